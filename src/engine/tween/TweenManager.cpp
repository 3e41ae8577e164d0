/*
 * Owns the list of running tweens and steps them with scaled or unscaled time. Tweens enter
 * through Add and leave at the end of the Update in which they are found finished, killed or
 * nested.
 */
#include "engine/tween/TweenManager.h"

#include "engine/tween/Sequence.h"

namespace engine {

TweenManager& TweenManager::Instance() {
    static TweenManager manager;
    return manager;
}

// The sequence is listed while still empty; fill it before the next Update, since with no length
// or delay it would finish on its first step.
std::shared_ptr<Sequence> TweenManager::NewSequence() { return Add(std::make_shared<Sequence>()); }

void TweenManager::Update(float scaledDt, float unscaledDt) {
    // Tweens added by callbacks during this pass land past count and wait for the next Update.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // Holding a shared pointer keeps the tween valid if a callback adds tweens and the vector
        // reallocates.
        TweenPtr tween = tweens_[i];
        if (tween->IsNested() || !tween->IsActive()) continue;
        if (!tween->Target().IsNull() && !Object::Resolve(tween->Target())) {
            tween->Kill(false);
            continue;
        }
        tween->Step(tween->Unscaled() ? unscaledDt : scaledDt);
    }
    // Removal waits until the loop is over so the indices hold. Nested tweens live on through
    // their sequence's items.
    std::erase_if(tweens_, [](const TweenPtr& t) { return t->IsNested() || !t->IsActive(); });
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    const ObjectId id = target->Id();
    // Completing may start new tweens on the same target; those stay.
    const std::vector<TweenPtr> snapshot = tweens_;
    for (const TweenPtr& tween : snapshot) {
        if (tween->IsNested() || !tween->IsActive() || !(tween->Target() == id)) continue;
        tween->Kill(complete);
        ++killed;
    }
    return killed;
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    for (const TweenPtr& tween : tweens_)
        if (tween->IsActive() && !tween->IsNested() && tween->Target() == target->Id()) return true;
    return false;
}

}
