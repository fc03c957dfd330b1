#pragma once
// What the benchmarks that play the whole game share: a count of the main thread's heap
// allocations (the program's global operator new is replaced in every benchmark linked
// with this file), and the program opened once per process as a launch opens it (stored
// settings in a temporary folder, holding a coin balance as a returning player's do, the
// stand-ins' data folder beside them, a seed, the phone-shaped screen, the content
// installed, the scene built and one frame run).
//
// With QV_ALLOC_TRACE=1 in the environment each counted allocation also prints its call
// stack to stderr (module+offset lines: feed the offsets to addr2line -Cfe <binary>).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/headless/headless.h"

namespace qv {
class Settings;
class World;
class GameObject;
}  // namespace qv

namespace bench {

// Allocations and bytes asked of operator new on the main thread while counting is on.
struct AllocationCount {
    long long allocs = 0, bytes = 0;
};
// Counting is per thread: the settings writer and the benchmark library stay out.
void CountAllocations(bool on);
AllocationCount Allocations();

// Counts the allocations of stretches of frames and hands them to a benchmark, per frame.
class AllocationMeter {
public:
    void Begin() {
        start_ = Allocations();
        CountAllocations(true);
    }
    void End() {
        CountAllocations(false);
        AllocationCount now = Allocations();
        allocs_ += now.allocs - start_.allocs;
        bytes_ += now.bytes - start_.bytes;
    }
    long long allocs() const { return allocs_; }
    void Report(benchmark::State& state, double framesPerIteration = 1) const {
        double frames = double(state.iterations()) * framesPerIteration;
        state.counters["allocs"] = benchmark::Counter(double(allocs_) / frames);
        state.counters["bytes"] = benchmark::Counter(double(bytes_) / frames);
    }

private:
    AllocationCount start_;
    long long allocs_ = 0, bytes_ = 0;
};

constexpr double kDt = 1.0 / 60.0;

// The program, opened once for the whole process.
class Game {
public:
    static Game& Get();
    qv::World& world() const;
    // The live scene's component of class T, or null.
    template <class T>
    T* Live() const {
        return world().template First<T>();
    }
    double coldStartSeconds() const { return coldStart_; }

    void Frame();
    void Frames(int n);
    // Back to a fresh launch (seeded), on the menu, a few frames in.
    void ToMenu(uint64_t seed = 1);
    // From the menu: play tapped, frames run until the match is on (false if it never is).
    bool StartMatch();
    bool inPlay() const;
    bool over() const;  // the match is lost
    void SetBot(bool on);
    // A press and a release at the centre of a named UI element, a frame each.
    bool Tap(const char* name);

    // Grows the opponents' pool to `opponents` copies and the labels' pool to `labels` of
    // each kind, ahead of the frames that would grow them, as a game sized for a crowd
    // would preload them: the copies are switched on and off again, no frame between.
    void SizePoolsAhead(int opponents, int labels);

    // Opponents spawned and not fallen; opponent copies active on the pitch, fallen too.
    int OpponentsUp() const;
    int OpponentsOnPitch() const;
    int CoinsOut() const;

private:
    Game();
    ~Game();
    std::filesystem::path folder_;
    std::unique_ptr<qv::Settings> settings_;
    qv::HeadlessPlatform platform_;
    double coldStart_ = 0;
};

// Holds the joystick like a thumb would: pressed at the centre of its background, then
// dragged each frame to centre + direction x half its size (x right, z up the screen).
class Thumb {
public:
    // False when the game-play page's joystick is not on screen.
    bool Steer(qv::World& w, qv::Vec3 direction);
    void Release(qv::World& w);

private:
    qv::Ref<qv::GameObject> stick_;  // found once per page
    bool holding_ = false;
    qv::Vec2 at_{};
};

}  // namespace bench
