#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };

// A timed change of something over a duration: easing, delay, loops and a completion callback.
// Start values are taken when the tween begins (after its delay).
class Tween {
public:
    explicit Tween(float duration) : duration_(duration) {}
    virtual ~Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float delay);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1 loops forever
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& SetTarget(const Object* target);
    Tween& SetUnscaled(bool unscaled);

    // Stops at once; with complete, jumps to the end and runs the completion callback. An endless
    // tween ends its current cycle there: a yoyo back at its start, any other at its loop's end.
    void Kill(bool complete = false);
    bool IsActive() const { return !killed_ && !finished_; }
    float Duration() const { return duration_; }
    float Delay() const { return delay_; }
    float TotalDuration() const;  // delay plus every loop; negative when endless
    ObjectId Target() const { return target_; }
    bool Unscaled() const { return unscaled_; }
    bool IsNested() const { return nested_; }

    // Advances by dt; false once finished or killed.
    bool Step(float dt);
    // Places the tween at the given time since it was started (delay included).
    void GotoElapsed(float elapsed);
    // Back to its start, to play again after `carriedLoops` loops of its own (a loop of an
    // incremental sequence around it).
    void Rewind(int carriedLoops = 0);

protected:
    virtual void OnBegin() {}
    // loopIndex counts the loops done before this one when they add up (incremental), else 0.
    virtual void Apply(float easedProgress, int loopIndex) = 0;

private:
    friend class Sequence;
    void Finish();

    float duration_;
    float delay_ = 0.0f;
    float elapsed_ = 0.0f;
    int loops_ = 1;
    int carriedLoops_ = 0;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::OutQuad;
    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;
    ObjectId target_;
    bool unscaled_ = false;
    bool begun_ = false;
    bool finished_ = false;
    bool killed_ = false;
    bool nested_ = false;
};

using TweenPtr = std::shared_ptr<Tween>;

// A tween that calls a setter with a value between two ends; the start comes from a getter.
template <class V>
class ValueTween : public Tween {
public:
    using Getter = std::function<V()>;
    using Setter = std::function<void(const V&)>;
    using Lerp = std::function<V(const V&, const V&, float)>;

    ValueTween(Getter getter, Setter setter, V end, float duration, Lerp lerp)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end), lerp_(std::move(lerp)) {}

protected:
    void OnBegin() override { start_ = getter_(); }
    void Apply(float t, int loopIndex) override {
        if (loopIndex == 0) {
            setter_(lerp_(start_, end_, t));
            return;
        }
        // Incremental loops: each loop starts where the previous ended.
        const V step = end_ - start_;
        const V from = start_ + step * static_cast<float>(loopIndex);
        setter_(lerp_(from, from + step, t));
    }

private:
    Getter getter_;
    Setter setter_;
    V start_{};
    V end_;
    Lerp lerp_;
};

// A tween whose every frame is computed by a function of the eased progress. Incremental loops
// carry the progress on past 1 (loop 2 runs from 1 to 2), so a function that extrapolates adds each
// loop to the last.
class FunctionTween : public Tween {
public:
    FunctionTween(std::function<void()> begin, std::function<void(float)> apply, float duration)
        : Tween(duration), begin_(std::move(begin)), apply_(std::move(apply)) {}

protected:
    void OnBegin() override {
        if (begin_) begin_();
    }
    void Apply(float t, int loopIndex) override { apply_(static_cast<float>(loopIndex) + t); }

private:
    std::function<void()> begin_;
    std::function<void(float)> apply_;
};

}
