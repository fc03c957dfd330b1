// The real scene with a crowd: the opponents kept up at once raised to N (4, 50, 200,
// 1000), the timed spawns off (the spawn counter never reaches its interval), the
// footballer kept alive (a life is lost on every hit, with its label, but never the last)
// and weaving (the joystick swings left and right every three seconds). Two readings:
//   rules     the scene's rules: opponents that run into each other fall (2 points) and
//             lie 4 s, so colliding thins the crowd at the rate the spawner adds to it;
//   contacts  opponent-opponent contacts off (layer 9 against itself), so exactly N are
//             up and chase.
// Per frame: the median and the 99th percentile of the frame time (`median_us`, `p99_us`;
// the benchmark's own time is the mean), opponents up and on the pitch (fallen ones
// included), and heap allocations on the main thread (`allocs`), all after a warm-up of
// eight seconds of play (longer for a crowd that takes longer to come up, one spawn a
// frame). One iteration is one frame of 1/60 s.
//
// Beside the crowd: a scene reload (the frame that performs it), taking an opponent from
// the pool of a crowded match, a routine started and finished, and a tween started and
// run to its end; these are what bench/run reports beside the frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/harness/harness.h"
#include "core/constants.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "match/enemy_controller.h"
#include "match/player_controller.h"
#include "util/object_pool.h"

// Under `valgrind --tool=callgrind --collect-atstart=no` only the timed frames count:
// collection is switched on before each and off after it.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QV_TOGGLE_COUNTING() CALLGRIND_TOGGLE_COLLECT
#else
#define QV_TOGGLE_COUNTING() ((void)0)
#endif

namespace {

using bench::Game;
using Clock = std::chrono::steady_clock;

// Eight seconds of play, and long enough for one spawn a frame to bring all N up.
int WarmupFrames(int n) { return std::max(8 * 60, n + 4 * 60); }

game::EnemyController* Enemies() { return Game::Get().Live<game::EnemyController>(); }

// The joystick's direction at a moment of the match: a weave either side of straight up
// the screen, a full swing every three seconds.
qv::Vec3 Weave(int frame) {
    float a = 1.1f * std::sin(2 * qv::kPi * float(frame) / 180.f);
    return {std::sin(a), 0, std::cos(a)};
}

// A crowded match, warmed up: returns false when the scene could not be set up.
bool SetUpCrowd(Game& g, int n, bool opponentContacts, bench::Thumb& thumb, int& frame) {
    g.ToMenu(1);
    auto& physics = g.world().Module<qv::PhysicsModule>();
    physics.SetLayerCollision(game::layers::kOpponent, game::layers::kOpponent, opponentContacts);
    if (!g.StartMatch()) return false;
    game::EnemyController* enemies = g.Live<game::EnemyController>();
    game::PlayerController* lives = g.Live<game::PlayerController>();
    if (!enemies || !lives) return false;
    enemies->def.minEnemyCount = n;
    enemies->def.spawnInterval = 1e9f;  // the counter never gets there
    lives->SetLivesLeft(1 << 30);       // lives to spare
    g.SizePoolsAhead(n + 320, 160);
    for (frame = 0; frame < WarmupFrames(n); ++frame) {
        thumb.Steer(g.world(), Weave(frame));
        g.Frame();
    }
    return g.inPlay();
}

void RestoreContacts(Game& g) {
    g.world().Module<qv::PhysicsModule>().SetLayerCollision(game::layers::kOpponent,
                                                             game::layers::kOpponent, true);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void BM_Crowd(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool contacts = state.range(1) != 0;
    Game& g = Game::Get();
    bench::Thumb thumb;
    int frame = 0;
    if (!SetUpCrowd(g, n, contacts, thumb, frame)) {
        state.SkipWithError("the match did not start");
        RestoreContacts(g);
        return;
    }
    std::vector<double> times;
    times.reserve(size_t(state.max_iterations));
    bench::AllocationMeter meter;
    double up = 0, pitch = 0;
    for (auto _ : state) {
        thumb.Steer(g.world(), Weave(frame++));
        meter.Begin();
        auto t0 = Clock::now();
        QV_TOGGLE_COUNTING();
        g.Frame();
        QV_TOGGLE_COUNTING();
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        meter.End();
        state.SetIterationTime(s);
        times.push_back(s);
        up += g.OpponentsUp();
        pitch += g.OpponentsOnPitch();
    }
    const double frames = double(state.iterations());
    meter.Report(state);
    state.counters["median_us"] = Percentile(times, 0.5) * 1e6;
    state.counters["p99_us"] = Percentile(times, 0.99) * 1e6;
    state.counters["up"] = up / frames;
    state.counters["pitch"] = pitch / frames;
    state.counters["alive"] = g.inPlay() ? 1 : 0;
    thumb.Release(g.world());
    RestoreContacts(g);
}
// Args: N, opponent contacts (1: the scene's rules, 0: off).
BENCHMARK(BM_Crowd)
    ->ArgNames({"n", "rules"})
    ->Args({4, 1})->Args({50, 1})->Args({200, 1})->Args({1000, 1})
    ->Args({4, 0})->Args({50, 0})->Args({200, 0})
    ->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Crowd)
    ->ArgNames({"n", "rules"})
    ->Args({1000, 0})
    ->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The frame that performs a scene reload as a replay asks for it (destroy, build, hooks).
void BM_SceneReload(benchmark::State& state) {
    Game& g = Game::Get();
    g.ToMenu(1);
    for (auto _ : state) {
        g.world().LoadScene(0);
        g.Frame();
        state.PauseTiming();
        g.Frame();  // the first-active hooks of the new scene, outside the timing
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneReload)->Unit(benchmark::kMicrosecond);

// Taking an opponent from the pool of a crowded match (N = 50, the scene's rules). The
// copy is left inactive, so every call searches the same pool.
void BM_PoolTake(benchmark::State& state) {
    Game& g = Game::Get();
    bench::Thumb thumb;
    int frame = 0;
    if (!SetUpCrowd(g, 50, true, thumb, frame)) {
        state.SkipWithError("the match did not start");
        return;
    }
    game::ObjectPool* pool = Enemies() ? Enemies()->enemyPool.get() : nullptr;
    if (!pool) {
        state.SkipWithError("no opponent pool");
        return;
    }
    qv::TemplateRef opponent = pool->firstPrefab();
    for (auto _ : state) benchmark::DoNotOptimize(pool->Pool(opponent));
    state.counters["copies"] = double(pool->count());
    thumb.Release(g.world());
}
BENCHMARK(BM_PoolTake)->Unit(benchmark::kNanosecond);

struct Runner : qv::Component {};

qv::Routine OneStep(int* ticks) {
    ++*ticks;
    co_return;
}

// A routine started and finished within the start call (its first step is its last).
void BM_RoutineStartFinish(benchmark::State& state) {
    qv::World world;
    auto& runner = world.CreateObject("runner")->AddComponent<Runner>();
    world.Frame(bench::kDt);
    int ticks = 0;
    for (auto _ : state) runner.StartRoutine(OneStep(&ticks));
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_RoutineStartFinish)->Unit(benchmark::kNanosecond);

// A tween of a local position started and run to its end over six frames of a world
// that holds nothing else.
void BM_Tween(benchmark::State& state) {
    qv::World world;
    qv::GameObject* o = world.CreateObject("mover");
    world.Frame(bench::kDt);
    float x = 0;
    for (auto _ : state) {
        x = x > 0 ? 0.f : 5.f;
        qv::Tween::LocalMoveX(o, x, 0.1f);
        for (int i = 0; i < 6; ++i) world.Frame(bench::kDt);
    }
    benchmark::DoNotOptimize(o->localPosition.x);
}
BENCHMARK(BM_Tween)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
