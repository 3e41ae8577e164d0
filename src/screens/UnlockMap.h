#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Image;
class Node;
class Text;
}

namespace Orvanta {

// The gauge that fills towards the saved unlock fill and unlocks the next map at 100 %.
class UnlockMap : public OvBehaviour {
    ENGINE_COMPONENT(UnlockMap)
public:
    static constexpr float FILL_SPEED = 0.5f;
    static constexpr float PULSE_SCALE = 1.2f;
    static constexpr float PULSE_TIME = 1.0f;
    static inline const std::string SOUND_UNLOCK = "uiunlock-unlock";

    engine::Ref<engine::Image> iImage;
    engine::Ref<engine::Image> iFill;
    engine::Ref<engine::Text> tFill;
    engine::Ref<engine::Node> fxReward;

    void AddFill(float fill);

    // The saved fill after adding a fill: unchanged for a fill that is not positive, capped at 1.
    static float AddedFill(float saved, float fill);
    static std::string PercentText(float fillAmount);

    void Visit(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void Update() override;
};

}
