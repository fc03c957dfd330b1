/*
 * One global generator feeds every draw, so the same seed and order of calls repeat the same
 * numbers, and an extra draw shifts those after it.
 */
#include "engine/core/random.h"

namespace qv {
namespace {
// PCG32 (O'Neill): small, fast and good enough for a game; same stream on every platform.
struct Pcg32 {
    uint64_t state = 0x853c49e6748fea9bULL;
    uint64_t inc = 0xda3e39cb94b95bdbULL;
    uint64_t seed = 0;
    uint32_t Next() {
        uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        auto rot = uint32_t(old >> 59u);
        // With rot 0 the mask makes the left shift 0; shifting by 32 would be undefined.
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    void Seed(uint64_t s) {
        seed = s;
        state = 0;
        inc = (s << 1u) | 1u;
        Next();
        state += 0x853c49e6748fea9bULL ^ s;
        Next();
    }
};
Pcg32 g_rng;
}  // namespace

void Random::Seed(uint64_t s) { g_rng.Seed(s); }
uint64_t Random::seed() { return g_rng.seed; }
uint32_t Random::NextU32() { return g_rng.Next(); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    auto span = uint32_t(int64_t(maxExclusive) - int64_t(min));
    // Lemire's unbiased bounded draw.
    uint64_t m = uint64_t(g_rng.Next()) * span;
    auto l = uint32_t(m);
    if (l < span) {
        // t is 2^32 mod span, the low words to redraw so results stay equally likely: Range(-2, 3)
        // has span 5 and t 1, so only l == 0 draws again.
        uint32_t t = (0u - span) % span;
        while (l < t) {
            m = uint64_t(g_rng.Next()) * span;
            l = uint32_t(m);
        }
    }
    return int(int64_t(min) + int64_t(m >> 32));
}

// Both 0 and 1 can come out, so the float Range can return max itself.
float Random::Value() { return float(double(g_rng.Next()) / 4294967295.0); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace qv
