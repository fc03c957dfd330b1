// What the whole game costs with drawing, on the desktop front end (run with
// SDL_VIDEODRIVER=offscreen: llvmpipe where there is no GPU), at the phone-shaped
// 540x960:
//  - start to the first drawn frame, once, in a fresh process, as `quorvane` does it:
//    SDL video, the window and its context, the renderer (shader, font atlas), the stored
//    settings, the content's art (meshes, textures, the stadiums), the scene built, one
//    frame run, drawn, presented and finished;
//  - one frame of a busy match (about twenty opponents, thirty coins, their shadows, the
//    stadium), stepped and drawn into the window as the desktop draws it (on a GPU into
//    its 4x multisampled target; on llvmpipe without, see DesktopOptions) and into the
//    4x multisampled offscreen target that headless screenshots use, each followed by
//    glFinish so the drawing counts. `samples` says which.
// The match is set up as bench/game.cpp sets it up: play tapped, the opponents' cap raised
// to a dozen and the driver's autopilot steering.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/game/game.h"
#include "app/launch.h"
#include "app/registry.h"
#include "content/install.h"
#include "engine/core/program.h"
#include "engine/gl/gl_api.h"
#include "engine/platform/sdl/desktop.h"
#include "engine/platform/sdl/offscreen.h"
#include "engine/ui/ui.h"
#include "match/enemy_controller.h"
#include "match/match_state.h"

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kBusyOpponents = 12;

// The program on the desktop front end, opened once for the whole run.
class DrawnGame {
public:
    static DrawnGame& Get() {
        static DrawnGame game;
        return game;
    }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Seconds from the start to: the window, context and renderer ready; the content
    // installed and the scene built; the first frame run, drawn and finished.
    struct Laps {
        double window = 0, content = 0, drawn = 0;
    };
    const Laps& startLaps() const { return laps_; }
    qv::sdl::Desktop& desktop() { return desktop_; }

    void Frame() {
        desktop_.ScriptFrame(kDt);
        qv::glx::gl.Finish();
    }

    void ToBusyMatch() {
        SetBot(false);
        qv::Program::Get().Restart();
        for (int i = 0; i < 30; ++i) Frame();
        Tap("PlayButton");
        for (int i = 0; i < 300 && !inPlay(); ++i) Frame();
        if (auto* enemies = qv::Program::Get().world().First<game::EnemyController>())
            enemies->def.minEnemyCount = kBusyOpponents;
        SetBot(true);
        for (int i = 0; i < 6 * 60; ++i) qv::Program::Get().Frame(kDt);  // no need to draw these
    }
    bool inPlay() const {
        const auto* state = qv::Program::Get().world().First<game::MatchState>();
        return state && state->inPlay();
    }
    void SetBot(bool on) {
        if (const auto& bot = app::registry::Autopilot()) bot(on);
    }

private:
    DrawnGame() {
        folder_ = std::filesystem::temp_directory_path() / ("qv-bench-drawn-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        app::Options options;
        options.dataFolder = folder_;
        options.seed = 1;
        auto t0 = std::chrono::steady_clock::now();
        qv::sdl::DesktopOptions desk;
        desk.sound = false;
        desk.window.vsync = false;
        auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
        if (!desktop_.Open(desk, error_)) return;
        laps_.window = since();
        app::RegisterBot();
        content::Install();
        if (!session_.Open(options, desktop_, error_)) return;
        laps_.content = since();
        desktop_.SyncScreenSize();
        qv::Program::Get().Frame(kDt);
        desktop_.Draw();
        qv::glx::gl.Finish();
        laps_.drawn = since();
    }
    ~DrawnGame() { std::filesystem::remove_all(folder_); }

    void Tap(const char* name) {
        qv::World& w = qv::Program::Get().world();
        qv::GameObject* target = w.Find(name);
        std::optional<qv::Vec2> at = target ? qv::UI::ScreenCenterOf(target) : std::nullopt;
        if (!at) return;
        w.input().QueuePointerDown(*at);
        Frame();
        w.input().QueuePointerUp(*at);
        Frame();
    }

    std::filesystem::path folder_;
    std::string error_;
    qv::sdl::Desktop desktop_;  // before the session: the session detaches from it first
    app::Session session_;
    Laps laps_;
};

// Must run first: the start is measured once, when the process makes the game.
void BM_StartToFirstDrawnFrame(benchmark::State& state) {
    DrawnGame& g = DrawnGame::Get();
    if (!g.ok()) {
        state.SkipWithError(g.error().c_str());
        return;
    }
    for (auto _ : state) {
    }
    const auto& laps = g.startLaps();
    state.counters["window_ms"] = laps.window * 1000;
    state.counters["content_ms"] = (laps.content - laps.window) * 1000;
    state.counters["first_frame_ms"] = (laps.drawn - laps.content) * 1000;
    state.counters["start_ms"] = laps.drawn * 1000;
}
BENCHMARK(BM_StartToFirstDrawnFrame)->Iterations(1);

// A busy match frame stepped and drawn: into the window (arg 0), or into the 4x
// multisampled offscreen target that headless screenshots use (arg 1).
void BM_BusyMatchFrameDrawn(benchmark::State& state) {
    DrawnGame& g = DrawnGame::Get();
    if (!g.ok()) {
        state.SkipWithError(g.error().c_str());
        return;
    }
    const bool offscreen = state.range(0) == 1;
    static qv::sdl::OffscreenRenderer* target = nullptr;  // kept, as the headless capture keeps its own
    if (offscreen && !target) {
        target = new qv::sdl::OffscreenRenderer;
        std::string error;
        if (!target->Open(540, 960, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    g.ToBusyMatch();
    qv::World& w = qv::Program::Get().world();
    auto step = [&] {
        if (offscreen) {
            qv::Program::Get().Frame(kDt);
            target->Render(w, true);
        } else {
            g.Frame();
        }
    };
    for (int i = 0; i < 10; ++i) step();  // buffers grown, textures uploaded
    for (auto _ : state) {
        if (!g.inPlay()) {
            state.PauseTiming();
            g.ToBusyMatch();
            state.ResumeTiming();
        }
        step();
    }
    const auto& stats = offscreen ? target->renderer().stats() : g.desktop().renderer().stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["samples"] = offscreen ? target->samples() : g.desktop().samples();
    if (offscreen) g.desktop().window().MakeCurrent();
    g.SetBot(false);
}
BENCHMARK(BM_BusyMatchFrameDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
