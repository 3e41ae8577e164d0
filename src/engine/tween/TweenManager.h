#pragma once
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence;

// Runs every live tween once per frame, after the per-frame hooks.
class TweenManager {
public:
    static TweenManager& Instance();

    template <class T>
    std::shared_ptr<T> Add(std::shared_ptr<T> tween) {
        tweens_.push_back(tween);
        return tween;
    }
    std::shared_ptr<Sequence> NewSequence();

    void Update(float scaledDt, float unscaledDt);
    // Stops the tweens aimed at target; with complete they jump to their end first.
    int Kill(const Object* target, bool complete = false);
    bool IsTweening(const Object* target) const;
    size_t Count() const { return tweens_.size(); }
    void Clear() { tweens_.clear(); }

private:
    std::vector<TweenPtr> tweens_;
};

}
