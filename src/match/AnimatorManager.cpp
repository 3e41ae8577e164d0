/*
 * Gives other code one place to swap a model's controller or clips and to fire triggers that
 * depend on the current state. Each operation goes through FindAnimator, which caches the animator
 * it finds, and does nothing when there is none.
 */
#include "match/AnimatorManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldVisitor.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(AnimatorManager)

void AnimatorManager::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("animator", animator);
    v.Field("_animatorOverrideController", _animatorOverrideController);
}

void AnimatorManager::Awake() {
    OvBehaviour::Awake();
    if (engine::Animator* found = FindAnimator()) _animatorOverrideController = found->controller;
}

void AnimatorManager::SetAnimator(const engine::Asset& rac) {
    engine::Animator* target = FindAnimator();
    if (!target) return;
    _animatorOverrideController = rac;
    // The field is set only once an animator is found, so it does not record a controller that was
    // never applied.
    target->SetController(rac);
}

void AnimatorManager::ChangeClip(const std::string& name, const engine::Asset& clip) {
    if (engine::Animator* target = FindAnimator()) target->OverrideClip(name, clip.path);
}

void AnimatorManager::TriggerOnlyOn(const std::string& stateName, int animationToPlayHash) {
    engine::Animator* target = FindAnimator();
    if (target && target->IsInState(stateName)) target->SetTrigger(animationToPlayHash);
}

// Not the plain opposite of TriggerOnlyOn: without an animator neither of them fires.
void AnimatorManager::TriggerNotOn(const std::string& stateName, int animationToPlayHash) {
    engine::Animator* target = FindAnimator();
    if (target && !target->IsInState(stateName)) target->SetTrigger(animationToPlayHash);
}

// An assigned animator wins over the search. A failed search is not remembered, so each later call
// searches and logs again.
engine::Animator* AnimatorManager::FindAnimator() {
    if (animator) return animator.Get();
    engine::Node* node = GetNode();
    engine::Animator* found = node->GetComponent<engine::Animator>();
    if (!found) found = node->GetComponentInChildren<engine::Animator>(true);
    if (!found) {
        engine::Log::Error("[AnimatorManager] " + node->Name() + " has no animator");
        return nullptr;
    }
    animator = found;
    return found;
}

}
