#pragma once
// The one seeded random generator of the program. A seed makes a headless run repeatable
// to the bit. Integer ranges are inclusive-exclusive ([min, max)); float ranges are
// inclusive at both ends ([min, max]).
#include <cstdint>

namespace qv {

class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t seed();
    // Uniform integer in [min, max); returns min when max <= min.
    static int Range(int min, int maxExclusive);
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float Value();
    static uint32_t NextU32();
};

}  // namespace qv
