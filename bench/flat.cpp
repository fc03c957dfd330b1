// The limit: the per-frame work of bench/crowd done on flat arrays, with no objects,
// components, phases or messages. The same chase, steer and turn arithmetic (the
// engine's vector maths: RotateTowards, LookRotation, Slerp) for the footballer and for
// every opponent up; the same trigger contacts (spheres of the same sizes at the same
// heights) found through a uniform grid of 2-unit columns, with the same rules: two
// opponents that meet fall, an opponent that meets the footballer falls, a coin he runs
// over goes back; fallen opponents lie 4 s and go back to the pool; 30 coins spin and
// bob; a 3 x 3 floor follows him; and a pose sampled from baked per-bone keys (nine
// bones, a position and a rotation each, one sample and one blend per bone) for every
// footballer on the pitch, fallen ones included. Both readings of bench/crowd, the same
// N, the same weave of the joystick, the same warm-up; counters as there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace {

using qv::Quat;
using qv::Vec3;
using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.f / 60.f;
constexpr int kBones = 9;
constexpr float kCell = 2.f;
constexpr float kPlayerSpeed = 9.6f, kSlow = 8.5f, kFast = 9.3f;
constexpr float kFallSeconds = 4.f;
constexpr float kTile = 36.f;
constexpr int kCoins = 30;

// ---- baked clips: per bone, keys at a fixed rate ----------------------------------------
struct BakedClip {
    float length = 0, rate = 30;
    bool loop = false;
    int keys = 0;
    std::vector<Vec3> pos;   // [key * kBones + bone]
    std::vector<Quat> rot;
};

BakedClip Bake(float length, bool loop, float swing) {
    BakedClip c;
    c.length = length;
    c.loop = loop;
    c.keys = int(std::ceil(length * c.rate)) + 1;
    for (int k = 0; k < c.keys; ++k)
        for (int b = 0; b < kBones; ++b) {
            float ph = 2 * qv::kPi * float(k) / float(c.keys - 1) + float(b);
            c.pos.push_back({0, 0.95f + 0.05f * std::sin(ph), 0});
            c.rot.push_back(Quat::Euler(swing * std::sin(ph), 0, 0));
        }
    return c;
}

struct Pose {
    Vec3 pos[kBones];
    Quat rot[kBones];
};

void Sample(const BakedClip& c, float t, Pose& out) {
    if (c.loop) t = std::fmod(t, c.length);
    t = std::clamp(t, 0.f, c.length);
    float f = t * c.rate;
    int k = std::min(int(f), c.keys - 2);
    float u = f - float(k);
    const Vec3* p0 = &c.pos[size_t(k * kBones)];
    const Quat* q0 = &c.rot[size_t(k * kBones)];
    for (int b = 0; b < kBones; ++b) {
        out.pos[b] = qv::Lerp(p0[b], p0[b + kBones], u);
        const Quat a = q0[b], z = q0[b + kBones];
        out.rot[b] = Quat{a.x + (z.x - a.x) * u, a.y + (z.y - a.y) * u, a.z + (z.z - a.z) * u,
                          a.w + (z.w - a.w) * u}.Normalized();
    }
}

// ---- the match ------------------------------------------------------------------------
struct Rng {
    uint64_t s = 0x9E3779B97F4A7C15ull;
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return uint32_t(s >> 32);
    }
    int Range(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo)); }
};

struct Opponents {  // one entry per pooled copy, structure of arrays
    std::vector<Vec3> pos;
    std::vector<Quat> rot;
    std::vector<float> speed, fallen;  // fallen: seconds lying, < 0 while up
    std::vector<uint8_t> active;
    std::vector<float> animTime;
    std::vector<Pose> pose;
};

struct Match {
    int n = 0;
    bool rules = true;
    Rng rng;
    Vec3 playerPos{};
    Quat playerRot{};
    float playerAnim = 0;
    Pose playerPose;
    Opponents opp;
    int up = 0, onPitch = 0;
    std::array<Vec3, kCoins> coin{};
    std::array<Quat, kCoins> coinSpin{};
    std::array<Vec3, 9> tiles{};
    Vec3 camera{};
    BakedClip run = Bake(0.5f, true, 38), fall = Bake(0.8f, false, 80);
    std::vector<Vec3> ring;
    // The grid: entries sorted by cell key, rebuilt each frame into reused buffers.
    struct Entry {
        uint64_t key;
        uint32_t who;  // opponent index, or kPlayer, or kCoin + i
    };
    std::vector<Entry> grid, scratch;
    std::vector<uint32_t> count;
    static constexpr uint32_t kPlayer = 0x80000000u, kCoin = 0x40000000u;
    long long score = 0, hits = 0, coins = 0;

    explicit Match(int count_, bool rules_) : n(count_), rules(rules_) {
        for (int i = -1; i < 13; ++i) {
            const float gap = 30 * qv::kDeg2Rad;
            float a = i < 0 ? 0.f : gap + (2 * qv::kPi - 2 * gap) * float(i) / 11.f;
            float r = 8 + 20 * (1 + std::cos(a)) * 0.5f;
            ring.push_back({r * std::sin(a), 0, r * std::cos(a)});
        }
        for (int i = 0; i < kCoins; ++i) coin[size_t(i)] = CoinPlace();
        for (int i = 0; i < 9; ++i) tiles[size_t(i)] = {-kTile * 1.5f + float(i / 3) * kTile, 0, -kTile * 1.5f + float(i % 3) * kTile};
        opp.pos.reserve(size_t(n) * 8);
        grid.reserve(size_t(n) * 40 + 256);
        scratch.reserve(grid.capacity());
    }

    Vec3 CoinPlace() {
        return playerPos + Vec3{float(rng.Range(-54, 54)), 0.9f, float(rng.Range(-54, 54))};
    }

    size_t Take() {  // first free copy, or a new one
        for (size_t i = 0; i < opp.active.size(); ++i)
            if (!opp.active[i]) return i;
        opp.pos.push_back({});
        opp.rot.push_back({});
        opp.speed.push_back(0);
        opp.fallen.push_back(-1);
        opp.active.push_back(0);
        opp.animTime.push_back(0);
        opp.pose.push_back({});
        return opp.active.size() - 1;
    }

    void Spawn() {
        size_t i = Take();
        opp.pos[i] = playerPos + ring[size_t(rng.Range(0, int(ring.size())))];
        opp.fallen[i] = -1;
        opp.active[i] = 1;
        opp.animTime[i] = 0;
        ++up;
    }

    void Fall(size_t i) {
        opp.fallen[i] = 0;
        opp.animTime[i] = 0;
        --up;
    }

    static void Steer(Vec3& pos, Quat& rot, Vec3 toward, float speed, float moveSpeed, float turn) {
        Vec3 forward = rot * Vec3::Forward();
        pos += forward * (moveSpeed * kDt);
        Vec3 steered = qv::RotateTowards(forward, toward, speed * kDt);
        rot = qv::Slerp(rot, Quat::LookRotation(steered, Vec3::Up()), qv::Clamp01(kDt / turn));
    }

    static uint64_t Key(int x, int z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }
    void Insert(Vec3 c, float r, uint32_t who) {
        const int x0 = int(std::floor((c.x - r) / kCell)), x1 = int(std::floor((c.x + r) / kCell));
        const int z0 = int(std::floor((c.z - r) / kCell)), z1 = int(std::floor((c.z + r) / kCell));
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) grid.push_back({Key(x, z), who});
    }
    Vec3 Centre(uint32_t who) const {
        if (who & kPlayer) return playerPos + Vec3{0, 0.9f, 0};
        if (who & kCoin) return coin[who & 0xffff];
        return opp.pos[who] + Vec3{0, 0.9f, 0};
    }
    static int Kind(uint32_t who) { return (who & kPlayer) ? 1 : (who & kCoin) ? 2 : 0; }
    float Radius(uint32_t who) const { return (who & kPlayer) ? 0.5f : (who & kCoin) ? 0.8f * 1.35f : 0.55f; }

    void Contact(uint32_t a, uint32_t b) {
        if ((a & kCoin) && (b & kCoin)) return;
        if (((a | b) & kCoin) && !((a | b) & kPlayer)) return;
        Vec3 d = Centre(a) - Centre(b);
        float r = Radius(a) + Radius(b);
        if (d.SqrLength() > r * r) return;
        if ((a | b) & kCoin) {  // the footballer takes a coin
            uint32_t c = (a & kCoin ? a : b) & 0xffff;
            coin[c] = CoinPlace();
            ++coins;
            return;
        }
        if ((a | b) & kPlayer) {
            uint32_t o = a & kPlayer ? b : a;
            if (opp.fallen[o] < 0) {
                Fall(o);
                ++hits;
            }
            return;
        }
        if (!rules || opp.fallen[a] >= 0 || opp.fallen[b] >= 0) return;
        Fall(a);
        Fall(b);
        score += 2;
    }

    void Frame(Vec3 input) {
        // The footballer, the camera and the floor.
        Steer(playerPos, playerRot, input, kPlayerSpeed, kPlayerSpeed, 0.02f);
        camera = playerPos + Vec3{0, 14, -9.5f};
        Vec3 playerForward = playerRot * Vec3::Forward();
        int cell = -1;
        for (int i = 0; i < 9 && cell < 0; ++i) {
            const Vec3& t = tiles[size_t(i)];
            if (t.x <= playerPos.x && playerPos.x <= t.x + kTile && t.z <= playerPos.z && playerPos.z <= t.z + kTile) cell = i;
        }
        if (cell >= 0 && cell != 4) {
            Vec3 shift{float(cell / 3 - 1) * kTile, 0, float(cell % 3 - 1) * kTile};
            for (auto& t : tiles) t += shift;
        }
        // Spawns: one a frame while fewer than N are up.
        if (up < n) Spawn();
        // The chase; fallen ones time out.
        onPitch = 0;
        for (size_t i = 0; i < opp.active.size(); ++i) {
            if (!opp.active[i]) continue;
            if (opp.fallen[i] >= 0) {
                opp.fallen[i] += kDt;
                if (opp.fallen[i] >= kFallSeconds) {
                    opp.active[i] = 0;
                    continue;
                }
            } else {
                Vec3 forward = opp.rot[i] * Vec3::Forward();
                float di = (playerForward - forward).Length();
                float speed = di > 0.5f ? kSlow : kFast;
                opp.speed[i] += (speed - opp.speed[i]) * qv::Clamp01(kDt / 0.3f);
                Vec3 toPlayer = (playerPos - opp.pos[i]).Normalized();
                Steer(opp.pos[i], opp.rot[i], toPlayer, speed, opp.speed[i], 0.03f);
            }
            ++onPitch;
        }
        // Coins spin and bob.
        const Quat spin = Quat::AngleAxis(120 * kDt, Vec3::Up());
        for (int i = 0; i < kCoins; ++i) {
            coinSpin[size_t(i)] = (coinSpin[size_t(i)] * spin).Normalized();
            coin[size_t(i)].y = 0.9f + 0.15f * std::sin(playerAnim * 2.6f + float(i));
        }
        // Contacts through the grid: sort the entries by cell, test each cell's pairs.
        grid.clear();
        Insert(Centre(kPlayer), Radius(kPlayer), kPlayer);
        for (int i = 0; i < kCoins; ++i) Insert(coin[size_t(i)], Radius(kCoin), kCoin | uint32_t(i));
        for (size_t i = 0; i < opp.active.size(); ++i)
            if (opp.active[i] && opp.fallen[i] < 0) Insert(Centre(uint32_t(i)), 0.55f, uint32_t(i));
        // Layer first: within a cell the opponents come first, then the footballer, then
        // the coins, and only the kinds that meet are paired (opponents with each other
        // only under the scene's rules).
        std::sort(grid.begin(), grid.end(), [](const Entry& a, const Entry& b) {
            return a.key != b.key ? a.key < b.key : Kind(a.who) < Kind(b.who);
        });
        for (size_t s = 0; s < grid.size();) {
            size_t e = s, mid = s;
            while (e < grid.size() && grid[e].key == grid[s].key) {
                if (Kind(grid[e].who) == 0) mid = e + 1;
                ++e;
            }
            if (rules)
                for (size_t p = s; p < mid; ++p)
                    for (size_t q = p + 1; q < mid; ++q) Contact(grid[p].who, grid[q].who);
            for (size_t p = mid; p < e && Kind(grid[p].who) == 1; ++p)
                for (size_t q = s; q < e; ++q)
                    if (q != p) Contact(grid[p].who, grid[q].who);
            s = e;
        }
        // Poses for every footballer on the pitch.
        playerAnim += kDt;
        Sample(run, playerAnim, playerPose);
        for (size_t i = 0; i < opp.active.size(); ++i) {
            if (!opp.active[i]) continue;
            opp.animTime[i] += kDt;
            Sample(opp.fallen[i] >= 0 ? fall : run, opp.animTime[i], opp.pose[i]);
        }
    }
};

Vec3 Weave(int frame) {
    float a = 1.1f * std::sin(2 * qv::kPi * float(frame) / 180.f);
    return {std::sin(a), 0, std::cos(a)};
}

int WarmupFrames(int n) { return std::max(8 * 60, n + 4 * 60); }

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void BM_Flat(benchmark::State& state) {
    const int n = int(state.range(0));
    Match m(n, state.range(1) != 0);
    int frame = 0;
    for (; frame < WarmupFrames(n); ++frame) m.Frame(Weave(frame));
    std::vector<double> times;
    times.reserve(size_t(state.max_iterations));
    double up = 0, pitch = 0;
    for (auto _ : state) {
        Vec3 in = Weave(frame++);
        auto t0 = Clock::now();
        m.Frame(in);
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        times.push_back(s);
        up += m.up;
        pitch += m.onPitch;
    }
    benchmark::DoNotOptimize(m.opp.pose.data());
    const double frames = double(state.iterations());
    state.counters["median_us"] = Percentile(times, 0.5) * 1e6;
    state.counters["p99_us"] = Percentile(times, 0.99) * 1e6;
    state.counters["up"] = up / frames;
    state.counters["pitch"] = pitch / frames;
}
BENCHMARK(BM_Flat)
    ->ArgNames({"n", "rules"})
    ->Args({4, 1})->Args({50, 1})->Args({200, 1})->Args({1000, 1})
    ->Args({4, 0})->Args({50, 0})->Args({200, 0})->Args({1000, 0})
    ->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
