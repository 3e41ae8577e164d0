#pragma once
#include <functional>

#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Node;
}

namespace Orvanta {

class AMap;
class Desk;

// A curtain shield: hops onto a desk and drapes its contestant, who is invincible for the
// current question. Content moves it by name: the animation event "ChangePlayer".
class Invincibility : public OvBehaviour {
    ENGINE_COMPONENT(Invincibility)
public:
    static constexpr const char* EVENT_CHANGE_PLAYER = "ChangePlayer";

    engine::Ref<engine::Node> fullCurtain;
    engine::Ref<engine::Node> fxSleep;

    // Moves the shield to a random computer desk whose contestant is not shielded yet;
    // does nothing when there is none.
    void ChangePlayer();
    void SetDesk(Desk* desk);
    void MoveCurtainUp(bool up, std::function<void()> action);

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    bool OnAnimationEvent(const std::string& name) override;

private:
    AMap* Map() const;
    void Hop(Desk* desk);

    engine::Ref<engine::Node> _curtain;
    float _defaultScaleY = 1.0f;
};

}
