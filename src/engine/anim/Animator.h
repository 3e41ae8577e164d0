#pragma once
#include <map>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"
#include "engine/serial/Asset.h"

namespace engine {

// Plays an animator controller on the node's named children. Triggers move between states;
// a non-looping state returns to the default state when its clip ends. Clip overrides replace
// the clip of a slot for this animator only. Events reach OnAnimationEvent of the components
// on the animator's node. A disabled animator holds its pose.
class Animator : public Component {
    ENGINE_COMPONENT(Animator)
public:
    Asset controller;  // content path of the controller

    void Visit(FieldVisitor& v) override;
    void Awake() override;

    static int StringToHash(const std::string& name);

    void SetController(const Asset& controllerAsset);
    const AnimatorController* Controller() const { return controller_.get(); }

    void SetTrigger(int hash);
    void SetTrigger(const std::string& name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int hash);
    void Play(const std::string& stateName);  // at once, from the start
    bool IsInState(const std::string& stateName) const;  // layer 0, short name
    const std::string& CurrentState() const { return state_; }
    float StateTime() const { return stateTime_; }

    // Override layer: from now on, the slot plays this clip (empty path clears the override).
    void OverrideClip(const std::string& slot, const std::string& clipPath);
    void ClearOverrides();
    ClipPtr ClipForSlot(const std::string& slot) const;

    // Advances by dt: called once per frame by the animation system for enabled animators.
    void Advance(float dt);

private:
    void Enter(const std::string& stateName);
    void ApplyPose();
    void FireEvents(float from, float to);

    ControllerPtr controller_;
    std::map<std::string, std::string> overrides_;
    std::map<int, bool> pendingTriggers_;
    std::string state_;
    ClipPtr clip_;
    float stateTime_ = 0.0f;
    // Cross-fade from the previous pose
    ClipPtr fadeFrom_;
    float fadeFromTime_ = 0.0f;
    float fadeLeft_ = 0.0f;
};

}
