/*
 * Declares a tween made of other tweens and callbacks, each held as an item with a start time. The
 * public methods place items and stretch the inherited duration; Apply plays them back, using the
 * last loop and local time to notice a restart.
 */
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

// Tweens and callbacks placed on one timeline.
class Sequence : public Tween {
public:
    // Linear easing keeps local time in proportion to elapsed time, so children run at their own
    // pace.
    Sequence() : Tween(0.0f) { SetEase(Ease::Linear); }

    Sequence& Append(const TweenPtr& tween);
    Sequence& Join(const TweenPtr& tween);
    Sequence& Insert(float at, const TweenPtr& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);

protected:
    void Apply(float easedProgress, int loopIndex) override;

private:
    struct Item {
        float start;
        TweenPtr tween;
        std::function<void()> callback;
        bool fired = false;
    };
    void Place(float at, const TweenPtr& tween);
    void Grow(float end);

    std::vector<Item> items_;
    float lastStart_ = 0.0f;
    int lastLoop_ = 0;
    // Negative, so the first Apply is not mistaken for time running backwards.
    float lastLocal_ = -1.0f;
};

using SequencePtr = std::shared_ptr<Sequence>;

}
