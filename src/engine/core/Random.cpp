/*
 * Draws random numbers from one generator shared by the whole process, seeded from the clock until
 * Seed is called; the same seed and the same calls then repeat the same sequence.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <random>

namespace engine {

namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 generator(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return generator;
}
}

void Random::Seed(uint64_t seed) { Generator().seed(seed); }

uint64_t Random::Next() { return Generator()(); }

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns its lower bound without advancing the generator.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
    return dist(Generator());
}

float Random::Value() { return Range(0.0f, 1.0f); }

}
