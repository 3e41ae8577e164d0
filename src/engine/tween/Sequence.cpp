/*
 * Lays tweens and callbacks on a timeline that lengthens as they are placed. The sequence is
 * itself a tween, so GotoElapsed drives it into Apply, which turns progress into local time and
 * moves the children to it. Placed tweens are flagged nested, which makes TweenManager leave their
 * stepping to the sequence.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

namespace engine {

void Sequence::Grow(float end) {
    if (end > duration_) duration_ = end;
}

void Sequence::Place(float at, const TweenPtr& tween) {
    tween->nested_ = true;
    items_.push_back({at, tween, nullptr});
    lastStart_ = at;
    const float total = tween->TotalDuration();
    // An endless child counts as its delay plus one loop: delay 0.5 and duration 2 placed at 1
    // give an end of 3.5.
    Grow(at + (total < 0.0f ? tween->Delay() + tween->Duration() : total));
}

Sequence& Sequence::Append(const TweenPtr& tween) {
    Place(duration_, tween);
    return *this;
}

Sequence& Sequence::Join(const TweenPtr& tween) {
    Place(lastStart_, tween);
    return *this;
}

Sequence& Sequence::Insert(float at, const TweenPtr& tween) {
    Place(at, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    Grow(duration_ + seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    return InsertCallback(duration_, std::move(callback));
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    // lastStart_ is left alone, so a Join after a callback still lines up with the last placed
    // tween.
    items_.push_back({at, nullptr, std::move(callback)});
    Grow(at);
    return *this;
}

void Sequence::Apply(float progress, int loopIndex) {
    const float local = progress * duration_;
    if (loopIndex != lastLoop_ || local < lastLocal_) {
        // A new loop: children play again from their start or, for incremental loops, on from
        // where the last loop left them.
        const bool incremental = loopType_ == LoopType::Incremental;
        for (Item& item : items_) {
            item.fired = false;
            if (!item.tween) continue;
            const Tween& child = *item.tween;
            const int perLoop = child.loopType_ == LoopType::Incremental ? std::max(child.loops_, 1) : 1;
            // In sequence loop 2 an incremental child of 3 loops resumes with 6 loops behind it,
            // any other child with 2.
            item.tween->Rewind(incremental ? loopIndex * perLoop : 0);
        }
    }
    lastLoop_ = loopIndex;
    lastLocal_ = local;
    for (size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        if (local < item.start) continue;
        if (item.tween) {
            if (item.tween->IsActive()) item.tween->GotoElapsed(local - item.start);
        } else if (!item.fired) {
            item.fired = true;
            // Copied because the callback may add items, which can move the storage that item
            // refers to.
            auto callback = item.callback;
            callback();
        }
    }
}

}
