#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/serial/Asset.h"

namespace engine {

// Plays an animator controller on the node's named children. Triggers move between states;
// a non-looping state returns to the default state when its clip ends. Clip overrides replace
// the clip of a slot for this animator only. Events reach OnAnimationEvent of the components
// on the animator's node, each once per play of a state. A disabled animator holds its pose.
// Entering a state by a trigger, a return to the default state or an override of the playing
// slot cross-fades over kCrossFade seconds; Play() jumps at once.
class Animator : public Component {
    ENGINE_COMPONENT(Animator)
public:
    static constexpr float kCrossFade = 0.15f;

    Asset controller;  // content path of the controller

    void Visit(FieldVisitor& v) override;
    void Awake() override;

    // Stable 32-bit hash of a trigger or state name (FNV-1a).
    static int StringToHash(const std::string& name);

    void SetController(const Asset& controllerAsset);
    const AnimatorController* Controller() const { return controller_.get(); }

    // Pending until a transition from the current state takes it; ignored when no transition uses it.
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
    using Property = AnimationClip::Property;
    struct Binding {
        const AnimationClip::Track* track;
        Ref<Node> target;
        glm::vec3 fromValue{0.0f};  // the pose when the cross-fade began
        glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    void Enter(const std::string& stateName, bool crossFade);
    void Bind(bool crossFade);
    void TakeTrigger();
    // Moves the state's time on, firing the events passed and ending a clip that does not loop.
    void AdvanceTime(float step);
    bool StateLoops() const;
    // Fires the events of this play up to the given time; false when a handler changed the play
    // or destroyed the animator.
    bool FireEventsUpTo(float time);
    void Deliver(const std::string& eventName);
    void ApplyPose();

    ControllerPtr controller_;
    std::map<std::string, std::string> overrides_;
    std::set<int> pendingTriggers_;
    std::string state_;
    const AnimatorController::State* stateInfo_ = nullptr;
    ClipPtr clip_;
    std::vector<Binding> bindings_;
    float stateTime_ = 0.0f;
    size_t nextEvent_ = 0;
    unsigned playId_ = 0;
    float fadeLeft_ = 0.0f;
};

}
