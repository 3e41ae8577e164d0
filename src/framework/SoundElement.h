#pragma once
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioSource;
}

namespace Orvanta::Playframe {

// One reusable effect source, kept per element key by the sound manager.
class SoundElement : public engine::Component {
    ENGINE_COMPONENT(SoundElement)
public:
    engine::Ref<engine::AudioSource> audioSource;
    float time = 0.0f;  // game time before which the element may not start again
    std::vector<std::function<void()>> onDestroyAction;

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
};

}
