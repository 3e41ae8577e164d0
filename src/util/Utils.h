#pragma once
#include <utility>

namespace Orvanta {

// Global switches and small value helpers.
class Utils {
public:
    // At most this many computer contestants are seated on a map.
    static constexpr int MAX_PLAYER = 100;
    // Development switch: keep the question banks in file order.
    static inline bool NOT_RANDOM = false;

    template <class T>
    static void Swap(T& lhs, T& rhs) {
        std::swap(lhs, rhs);
    }
};

}
