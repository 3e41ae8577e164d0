#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "engine/serial/Asset.h"
#include "match/OvBehaviour.h"

namespace engine {
class Animator;
}

namespace Orvanta {

// Put on a character model: replaces the clips of its animator's slots for this model only
// (the animator's override layer), and sets triggers depending on the current state.
class AnimatorManager : public OvBehaviour {
    ENGINE_COMPONENT(AnimatorManager)
public:
    // The model's animator: on this node, else the first one below it.
    engine::Ref<engine::Animator> animator;
    // The controller the override layer currently wraps.
    engine::Asset _animatorOverrideController;

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;

    // Another controller; the replaced clips stay replaced (they are kept by slot name).
    void SetAnimator(const engine::Asset& rac);
    // From now on the slot `name` plays `clip`; an empty clip gives the slot its own clip back.
    void ChangeClip(const std::string& name, const engine::Asset& clip);
    void TriggerOnlyOn(const std::string& stateName, int animationToPlayHash);
    void TriggerNotOn(const std::string& stateName, int animationToPlayHash);

private:
    // Null with an error line when the model has no animator.
    engine::Animator* FindAnimator();
};

}
