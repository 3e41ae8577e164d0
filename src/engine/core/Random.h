#pragma once
#include <cstdint>

namespace engine {

// The game's one uniform random source; seeded from the clock unless Seed() is called.
class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
    static uint64_t Next();
};

}
