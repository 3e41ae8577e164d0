/*
 * Keeps a tween's clock and turns elapsed time into a loop index and an eased progress for the
 * subclass's Apply. Step, Kill with completion and an enclosing sequence all go through
 * GotoElapsed, so they share the same handling of delay, loops and finishing. Killed is final,
 * while finished can be undone by Rewind.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace engine {

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}
Tween& Tween::SetDelay(float delay) {
    delay_ = delay;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return *this;
}
Tween& Tween::SetTarget(const Object* target) {
    // An id is kept instead of the pointer, so the manager can find out later whether the target
    // still exists.
    target_ = target ? target->Id() : ObjectId{};
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    unscaled_ = unscaled;
    return *this;
}

float Tween::TotalDuration() const { return loops_ < 0 ? -1.0f : delay_ + duration_ * static_cast<float>(loops_); }

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (!complete) {
        killed_ = true;
        return;
    }
    if (loops_ < 0) {
        // Endless: the loops done so far, rounded up to whole cycles, become its number of loops.
        const int perCycle = loopType_ == LoopType::Yoyo ? 2 : 1;
        const float played = std::max(0.0f, elapsed_ - delay_);
        const int loop = duration_ > 0.0f ? static_cast<int>(std::floor(played / duration_)) : 0;
        // A yoyo with duration 1 killed at 2.5 is in loop 2, so it gets 4 loops and ends back at
        // its start.
        loops_ = (loop / perCycle + 1) * perCycle;
    }
    GotoElapsed(TotalDuration());
}

bool Tween::Step(float dt) {
    if (!IsActive()) return false;
    GotoElapsed(elapsed_ + dt);
    return IsActive();
}

void Tween::Rewind(int carriedLoops) {
    // begun_ stays set, so OnBegin does not run again and the start values of the first play are
    // kept.
    elapsed_ = 0.0f;
    finished_ = false;
    carriedLoops_ = carriedLoops;
}

void Tween::GotoElapsed(float elapsed) {
    if (killed_) return;
    elapsed_ = elapsed;
    if (elapsed_ < delay_) return;
    if (!begun_) {
        begun_ = true;
        OnBegin();
    }
    const float t = elapsed_ - delay_;
    const bool endless = loops_ < 0;
    // With zero duration a finite tween goes straight to its end, without dividing by zero.
    int loopIndex = duration_ > 0.0f ? static_cast<int>(std::floor(t / duration_)) : loops_;
    float progress;
    bool done = false;
    if (!endless && loopIndex >= loops_) {
        // The end belongs to the last loop, not the one after it: a yoyo of 2 loops finishes in
        // loop 1, which runs backwards to progress 0.
        loopIndex = loops_ - 1;
        progress = 1.0f;
        done = true;
    } else {
        // With delay 0.5, duration 2 and 3 loops, elapsed 5.5 gives t 5, loop 2 and progress 0.5.
        progress = duration_ > 0.0f ? (t - static_cast<float>(loopIndex) * duration_) / duration_ : 1.0f;
    }
    const bool backwards = loopType_ == LoopType::Yoyo && loopIndex % 2 == 1;
    if (backwards) progress = 1.0f - progress;
    // The ends bypass the easing function, so they are exactly 0 and 1.
    const float eased = progress >= 1.0f ? 1.0f : (progress <= 0.0f ? 0.0f : ApplyEase(ease_, progress));
    Apply(eased, carriedLoops_ + (loopType_ == LoopType::Incremental ? loopIndex : 0));
    if (onUpdate_) onUpdate_();
    if (done) Finish();
}

void Tween::Finish() {
    finished_ = true;
    if (onComplete_) {
        // Moved out before the call, so the callback may set a new one, and a replay after Rewind
        // does not run the old one again.
        auto callback = std::move(onComplete_);
        onComplete_ = nullptr;
        callback();
    }
}

}
