// What the whole game costs, headless (no drawing): one frame on the menu, one frame of
// a busy match (about twenty opponents, the coins, floating labels), one frame on the
// game-over page, a scene reload as a replay does it, and a program start up to its
// first frame. The match is steered by the driver's autopilot, whose own search for the
// opponents and coins is part of the measured frame (about a third of it). The game is set up as the
// program sets it up (app/launch.cpp): stored settings in a temporary folder, the
// stand-ins' data folder beside them, a fixed seed, the phone-shaped screen, the content
// installed and the program started.
//
// Every frame benchmark also counts the heap allocations made on the main thread while
// the timed frames run (a replacement of the global operator new), reported per frame as
// `allocs` and `bytes`. The steady-state frame should show zero or close to it.
#include <benchmark/benchmark.h>

#include "bench/harness/harness.h"
#include "engine/core/program.h"
#include "engine/core/world.h"
#include "match/enemy_controller.h"

namespace {

using bench::AllocationMeter;
using bench::Game;
constexpr int kBusyOpponents = 12;  // opponents chasing at once (the game's cap is 4)

// A fresh launch, play tapped, and the bot playing for a few seconds. The bot dodges so
// well that a normal match levels off near ten opponents on the pitch; the cap of
// opponents kept up at once is raised to a dozen, which with those still falling puts
// about twenty on the pitch, as in a crowded late game.
void ToBusyMatch(Game& g) {
    g.ToMenu();
    g.StartMatch();
    if (game::EnemyController* enemies = g.Live<game::EnemyController>()) enemies->def.minEnemyCount = kBusyOpponents;
    g.SetBot(true);
    g.Frames(6 * 60);
}

// (a) One frame on the menu: the footballer runs, the pages idle, no one else is out.
void BM_MenuFrame(benchmark::State& state) {
    Game& g = Game::Get();
    g.ToMenu();
    AllocationMeter meter;
    for (auto _ : state) {
        meter.Begin();
        g.Frame();
        meter.End();
    }
    meter.Report(state);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

// (b) One frame of a busy match with the bot steering. Should the bot be caught and the
// match end, a new one is set up outside the timing.
void BM_MatchFrame(benchmark::State& state) {
    Game& g = Game::Get();
    ToBusyMatch(g);
    AllocationMeter meter;
    double enemies = 0, coins = 0;
    int64_t samples = 0;
    for (auto _ : state) {
        if (!g.inPlay()) {
            state.PauseTiming();
            ToBusyMatch(g);
            state.ResumeTiming();
        }
        meter.Begin();
        g.Frame();
        meter.End();
        if ((++samples & 63) == 0) {
            enemies += g.OpponentsOnPitch();
            coins += g.CoinsOut();
        }
    }
    meter.Report(state);
    double n = double(samples / 64);
    if (n > 0) {
        state.counters["enemies"] = enemies / n;
        state.counters["coins"] = coins / n;
    }
    g.SetBot(false);
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond);

// One frame on the game-over page, its entry animation over: the pitch still runs
// behind it, with the opponents that caught the footballer.
void BM_GameOverFrame(benchmark::State& state) {
    Game& g = Game::Get();
    ToBusyMatch(g);
    g.SetBot(false);
    for (int i = 0; i < 300 * 60 && !g.over(); ++i) g.Frame();
    g.Frames(5 * 60);
    AllocationMeter meter;
    for (auto _ : state) {
        meter.Begin();
        g.Frame();
        meter.End();
    }
    meter.Report(state);
    state.counters["gameOver"] = g.over() ? 1 : 0;
}
BENCHMARK(BM_GameOverFrame)->Unit(benchmark::kMicrosecond);

// (c) A replay's scene reload: the frame that destroys the scene and builds it anew, and
// the next, which runs the first-active hooks.
void BM_SceneReload(benchmark::State& state) {
    Game& g = Game::Get();
    g.ToMenu();
    AllocationMeter meter;
    for (auto _ : state) {
        meter.Begin();
        g.world().LoadScene(0);
        g.Frames(2);
        meter.End();
    }
    meter.Report(state, 2);
}
BENCHMARK(BM_SceneReload)->Unit(benchmark::kMillisecond);

// (d) Program start to the first frame, as a relaunch does it: every object and every
// program-lifetime value reset, the content's setup (art, resources) run again, the scene
// built and one frame run. `coldStart` is the very first start of the process, once.
void BM_StartToFirstFrame(benchmark::State& state) {
    Game& g = Game::Get();
    g.SetBot(false);
    for (auto _ : state) {
        qv::Program::Get().Restart();
        g.Frame();
    }
    state.counters["coldStart_ms"] = g.coldStartSeconds() * 1000;
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
