// A busy match frame, stepped and drawn, at the phone-shaped 540x960 on the GL driver the
// machine has (llvmpipe where there is no GPU): the program opened headless as the
// benchmarks open it (bench/harness), drawn each frame by the desktop's renderer in a
// hidden window of SDL's offscreen video driver (EGL), glFinish after each draw so the
// drawing counts. Two readings (the argument, samples per pixel):
//   1  straight into the window, as the desktop draws on a software rasteriser (it
//      leaves out its multisampled target there);
//   4  into the 4x multisampled target the headless screenshots use, resolved, as the
//      desktop draws on a GPU (where the driver cannot, drawn without: `samples` 0).
//
// The match is the one a player meets a minute in: play tapped, the opponents kept up at
// once raised to a dozen (about twenty on the pitch with the fallen ones), coins out, the
// driver's autopilot steering, lives to spare so that it never ends; six seconds of play
// first, then ten drawn frames to grow the buffers and upload the textures.
//
// Per frame: the median and the 99th percentile of the whole frame (step and draw,
// `median_ms`, `p99_ms`; the benchmark's own time is their mean) and of the draw alone
// (`draw_median_ms`, `draw_p99_ms`), the draw calls and triangles of the last frame and
// the samples per pixel (0: drawn without multisampling). One iteration is one frame of
// 1/60 s. Skipped with the driver's reason where no GL context can be made.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/harness/harness.h"
#include "engine/gl/gl_api.h"
#include "engine/platform/sdl/offscreen.h"
#include "match/enemy_controller.h"
#include "match/player_controller.h"

namespace {

using bench::Game;
using Clock = std::chrono::steady_clock;

constexpr int kBusyOpponents = 12;
constexpr int kWarmupFrames = 6 * 60;
constexpr int kDrawnWarmupFrames = 10;

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// A busy match under way: false when it did not start.
bool SetUpBusyMatch(Game& g) {
    g.ToMenu(1);
    if (!g.StartMatch()) return false;
    auto* enemies = g.Live<game::EnemyController>();
    auto* lives = g.Live<game::PlayerController>();
    if (!enemies || !lives) return false;
    enemies->def.minEnemyCount = kBusyOpponents;
    lives->SetLivesLeft(1 << 30);
    g.SetBot(true);
    g.Frames(kWarmupFrames);
    return g.inPlay();
}

void BM_BusyMatchFrameDrawn540x960(benchmark::State& state) {
    const bool multisampled = state.range(0) > 1;
    Game& g = Game::Get();
    qv::World& w = g.world();
    static qv::sdl::OffscreenRenderer* target = nullptr;  // one context for the process
    if (!target) {
        target = new qv::sdl::OffscreenRenderer;
        std::string error;
        if (!target->Open(w.screenWidth, w.screenHeight, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    if (!SetUpBusyMatch(g)) {
        state.SkipWithError("the match did not start");
        g.SetBot(false);
        return;
    }
    auto draw = [&] {
        if (multisampled) {
            target->Render(w, true);
            return;
        }
        target->window().MakeCurrent();
        qv::glx::gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        target->renderer().Render(w, w.screenWidth, w.screenHeight);
        qv::glx::gl.Finish();
    };
    for (int i = 0; i < kDrawnWarmupFrames; ++i) {
        g.Frame();
        draw();
    }
    std::vector<double> frames, draws;
    frames.reserve(size_t(state.max_iterations));
    draws.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        g.Frame();
        const auto t1 = Clock::now();
        draw();
        const auto t2 = Clock::now();
        const double frame = std::chrono::duration<double>(t2 - t0).count();
        state.SetIterationTime(frame);
        frames.push_back(frame);
        draws.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["median_ms"] = Percentile(frames, 0.5) * 1e3;
    state.counters["p99_ms"] = Percentile(frames, 0.99) * 1e3;
    state.counters["draw_median_ms"] = Percentile(draws, 0.5) * 1e3;
    state.counters["draw_p99_ms"] = Percentile(draws, 0.99) * 1e3;
    state.counters["draw_calls"] = target->renderer().stats().drawCalls;
    state.counters["triangles"] = target->renderer().stats().triangles;
    state.counters["samples"] = multisampled ? target->samples() : 0;
    state.counters["width"] = w.screenWidth;
    state.counters["height"] = w.screenHeight;
    g.SetBot(false);
}
BENCHMARK(BM_BusyMatchFrameDrawn540x960)
    ->ArgName("samples")
    ->Arg(1)
    ->Arg(4)
    ->Iterations(1200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
