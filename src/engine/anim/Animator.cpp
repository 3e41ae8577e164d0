/*
 * Plays one state of a controller at a time and writes the sampled clip onto the animator's node
 * and those below it. Enter is the one way into a state: it resets the time, picks the clip, binds
 * tracks to nodes and starts the fade. Advance takes a pending trigger, moves the time while
 * firing events, and writes the pose last. Event handlers may call back into the animator or
 * destroy it, so playId_ and a handle to itself tell the later steps whether to go on.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator)

namespace {
// Shorter looping clips are played as if they did not loop, so a frame cannot spin forever.
constexpr float kMinLoopLength = 1e-3f;
// Cycles of a looping clip whose events still fire when one frame spans many of them.
constexpr int kMaxCyclesPerFrame = 8;

// Once per clip and path: a crowd of models missing the same part would repeat it endlessly.
void ReportMissingTarget(const AnimationClip& clip, const std::string& path, const Node& model) {
    static std::set<std::string> reported;
    if (reported.insert(clip.name + "|" + path).second)
        Log::Error("[Anim] clip \"" + clip.name + "\" animates \"" + path + "\", which " + model.Name() + " lacks");
}
}

void Animator::Visit(FieldVisitor& v) { v.Field("controller", controller); }

void Animator::Awake() {
    if (!controller_ && !controller.Empty()) SetController(controller);
}

// Bytes are read as unsigned, so names outside ASCII hash alike whether char is signed or not. The
// product wraps at 32 bits and the result may be negative: "a" gives -468965076.
int Animator::StringToHash(const std::string& name) {
    uint32_t hash = 2166136261u;
    for (const unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

void Animator::SetController(const Asset& controllerAsset) {
    controller = controllerAsset;
    controller_ = AnimatorController::Load(controllerAsset.path);
    pendingTriggers_.clear();
    if (controller_) {
        Enter(controller_->defaultState, false);
        return;
    }
    state_.clear();
    // It pointed into the previous controller, which may be gone by now; Advance takes null as
    // nothing to play.
    stateInfo_ = nullptr;
    clip_.reset();
    bindings_.clear();
}

void Animator::SetTrigger(int hash) {
    if (!controller_) return;
    const bool used = std::any_of(controller_->transitions.begin(), controller_->transitions.end(),
                                  [hash](const AnimatorController::Transition& t) { return t.triggerHash == hash; });
    if (used) pendingTriggers_.insert(hash);
}

void Animator::ResetTrigger(int hash) { pendingTriggers_.erase(hash); }

void Animator::Play(const std::string& stateName) {
    if (!controller_) return;
    Enter(stateName, false);
    ApplyPose();
}

bool Animator::IsInState(const std::string& stateName) const { return !state_.empty() && state_ == stateName; }

void Animator::OverrideClip(const std::string& slot, const std::string& clipPath) {
    if (clipPath.empty()) overrides_.erase(slot);
    else overrides_[slot] = clipPath;
    // Clips are cached by path, so an equal pointer means the same clip and the state plays on
    // undisturbed. A different clip restarts the state from zero with a fade.
    if (stateInfo_ && stateInfo_->slot == slot && ClipForSlot(slot) != clip_) Enter(state_, true);
}

void Animator::ClearOverrides() {
    overrides_.clear();
    if (stateInfo_ && ClipForSlot(stateInfo_->slot) != clip_) Enter(state_, true);
}

// An override wins outright: if its clip fails to load, the result is null, not the state's
// default clip.
ClipPtr Animator::ClipForSlot(const std::string& slot) const {
    if (const auto it = overrides_.find(slot); it != overrides_.end()) return AnimationClip::Load(it->second);
    if (!controller_) return nullptr;
    const AnimatorController::State* state = controller_->FindStateBySlot(slot);
    if (!state || state->clip.empty()) return nullptr;
    return AnimationClip::Load(state->clip);
}

void Animator::Advance(float dt) {
    if (!controller_ || !stateInfo_) return;
    TakeTrigger();
    // The fade runs on plain dt, untouched by the state's speed. A trigger just taken has set it
    // to 0.15, so with dt 0.05 the first weight is 1 - 0.10 / 0.15, about 0.33.
    fadeLeft_ = std::max(0.0f, fadeLeft_ - dt);
    const Ref<Animator> self(this);
    AdvanceTime(dt * std::max(0.0f, stateInfo_->speed));
    if (self) ApplyPose();
}

void Animator::AdvanceTime(float step) {
    float time = stateTime_ + step;
    const float length = clip_ ? clip_->length : 0.0f;
    if (!StateLoops() || length <= kMinLoopLength) {
        stateTime_ = std::min(time, length);
        if (!FireEventsUpTo(stateTime_)) return;
        // Without a clip the length is 0, so a state other than the default ends on its first
        // step. The default state holds its last frame instead. Time beyond the end is dropped,
        // since Enter starts at zero.
        if (time >= length && state_ != controller_->defaultState) Enter(controller_->defaultState, true);
        return;
    }
    // With length 1, time 0.9 and step 0.3, events up to 1 fire, then the next cycle fires those
    // up to 0.2. For a time of 20.5, eight cycles fire in full, the 12.5 left shrinks to 0.5, and
    // events up to there fire.
    for (int cycle = 1; time >= length; ++cycle) {
        stateTime_ = length;
        if (!FireEventsUpTo(length)) return;
        time -= length;
        nextEvent_ = 0;
        if (cycle >= kMaxCyclesPerFrame) {
            time = std::fmod(time, length);
            break;
        }
    }
    stateTime_ = time;
    FireEventsUpTo(time);
}

void Animator::TakeTrigger() {
    if (pendingTriggers_.empty()) return;
    for (const auto& transition : controller_->transitions) {
        if (transition.from != "any" && transition.from != state_) continue;
        // Tested after the source state, so a trigger that no transition can take yet stays
        // pending. One call takes one transition; other triggers wait.
        if (pendingTriggers_.erase(transition.triggerHash) == 0) continue;
        Enter(transition.to, true);
        return;
    }
}

bool Animator::StateLoops() const { return (stateInfo_ && stateInfo_->loop) || (clip_ && clip_->loop); }

void Animator::Enter(const std::string& stateName, bool crossFade) {
    const AnimatorController::State* state = controller_->FindState(stateName);
    if (!state) {
        Log::Error("[Anim] " + GetNode()->Name() + " has no animator state \"" + stateName + "\"");
        return;
    }
    stateInfo_ = state;
    state_ = state->name;
    stateTime_ = 0.0f;
    nextEvent_ = 0;
    ++playId_;
    clip_ = ClipForSlot(state->slot);
    // The nodes still hold the old pose here, which Bind records as the start of the fade.
    Bind(crossFade);
    fadeLeft_ = crossFade ? kCrossFade : 0.0f;
}

void Animator::Bind(bool crossFade) {
    bindings_.clear();
    if (!clip_) return;
    for (const auto& track : clip_->tracks) {
        Node* target = GetNode()->FindPath(track.path);
        if (!target) {
            ReportMissingTarget(*clip_, track.path, *GetNode());
            continue;
        }
        Binding binding{&track, target};
        if (crossFade) {
            binding.fromRotation = target->LocalRotation();
            binding.fromValue =
                track.property == Property::Scale ? target->LocalScale() : target->LocalPosition();
        }
        bindings_.push_back(binding);
    }
}

bool Animator::FireEventsUpTo(float time) {
    if (!clip_) return true;
    const ClipPtr clip = clip_;
    const Ref<Animator> self(this);
    const unsigned play = playId_;
    // Stops at the first later event, so events must be in time order. The index moves on before
    // delivery, so a handler that causes another pass does not fire its own event again.
    while (nextEvent_ < clip->events.size() && clip->events[nextEvent_].time <= time) {
        const std::string name = clip->events[nextEvent_++].name;
        Deliver(name);
        // Entering a state raises playId_, even for the same state, so the caller must then leave
        // the new play's time alone.
        if (!self || playId_ != play) return false;
    }
    return true;
}

void Animator::Deliver(const std::string& eventName) {
    std::vector<Ref<Component>> receivers;
    for (const auto& component : GetNode()->Components()) receivers.emplace_back(component.get());
    for (const auto& receiver : receivers)
        if (Component* c = receiver.Get()) c->OnAnimationEvent(eventName);
}

void Animator::ApplyPose() {
    if (!clip_) return;
    const float weight = fadeLeft_ > 0.0f ? 1.0f - fadeLeft_ / kCrossFade : 1.0f;
    for (const Binding& b : bindings_) {
        Node* node = b.target.Get();
        if (!node) continue;
        if (b.track->property == Property::Rotation) {
            const glm::quat q = clip_->SampleRotation(*b.track, stateTime_);
            node->SetLocalRotation(weight < 1.0f ? glm::slerp(b.fromRotation, q, weight) : q);
            continue;
        }
        glm::vec3 value = clip_->Sample(*b.track, stateTime_);
        // Visibility is not blended: it switches at once, even during a fade.
        if (b.track->property == Property::Active) {
            node->SetActive(value.x >= 0.5f);
            continue;
        }
        if (weight < 1.0f) value = glm::mix(b.fromValue, value, weight);
        if (b.track->property == Property::Scale) node->SetLocalScale(value);
        else node->SetLocalPosition(value);
    }
}

}
