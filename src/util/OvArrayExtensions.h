#pragma once
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace Orvanta {

class OvArrayExtensions {
public:
    // Fisher-Yates shuffle from the end, in place. Draws from the engine's random source,
    // so a seeded run shuffles the same way every time.
    template <class T>
    static std::vector<T>& RandomSelf(std::vector<T>& that) {
        for (int n = static_cast<int>(that.size()); n >= 2; --n) {
            const int k = engine::Random::Range(0, n);
            std::swap(that[n - 1], that[k]);
        }
        return that;
    }

    // The components whose enabled flag is set, in their order.
    template <class T>
    static std::vector<T*> RemoveDisable(const std::vector<T*>& that) {
        std::vector<T*> kept;
        for (T* element : that)
            if (element->Enabled()) kept.push_back(element);
        return kept;
    }
};

}
