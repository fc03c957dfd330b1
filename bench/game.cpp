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
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "app/game/game.h"
#include "app/registry.h"
#include "content/install.h"
#include "engine/core/program.h"
#include "engine/core/random.h"
#include "engine/platform/headless/headless.h"
#include "engine/sdk/sdk.h"
#include "engine/storage/settings.h"
#include "engine/ui/ui.h"
#include "match/coin_controller.h"
#include "match/enemy_controller.h"
#include "match/match_state.h"
#include "match/player_controller.h"
#include "util/object_pool.h"

// ---- allocation counting ------------------------------------------------------------
// Only the main thread counts, and only while a benchmark has switched counting on: the
// settings writer's thread and the benchmark library's own bookkeeping stay out. With
// QV_ALLOC_TRACE=1 in the environment each counted allocation also prints its call stack
// to stderr (module+offset lines: feed the offsets to addr2line -Cfe bench_game), to find them.
namespace {
thread_local bool tCounting = false;
std::atomic<long long> gAllocs{0}, gBytes{0};
const bool kTrace = [] {
    const char* v = std::getenv("QV_ALLOC_TRACE");
    return v && *v == '1';
}();

void* Allocate(std::size_t n, std::size_t align = 0) {
    if (tCounting) {
        gAllocs.fetch_add(1, std::memory_order_relaxed);
        gBytes.fetch_add((long long)n, std::memory_order_relaxed);
        if (kTrace) {
            tCounting = false;  // backtrace() may allocate on its first call
            void* frames[24];
            int depth = backtrace(frames, 24);
            dprintf(2, "alloc %zu bytes\n", n);
            backtrace_symbols_fd(frames + 1, depth - 1, 2);
            tCounting = true;
        }
    }
    if (n == 0) n = 1;
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align)
                                                : std::malloc(n);
    return p;
}
}  // namespace

void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = Allocate(n, std::size_t(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = Allocate(n, std::size_t(a))) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
// The library inlines these replacements into callers and then sees free() meet new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kBusyOpponents = 12;  // opponents chasing at once (the game's cap is 4)

// Counts the allocations of one stretch of frames and hands them to the benchmark.
class AllocationMeter {
public:
    void Begin() {
        allocs0_ = gAllocs.load();
        bytes0_ = gBytes.load();
        tCounting = true;
    }
    void End() {
        tCounting = false;
        allocs_ += gAllocs.load() - allocs0_;
        bytes_ += gBytes.load() - bytes0_;
    }
    void Report(benchmark::State& state, double framesPerIteration = 1) const {
        double frames = double(state.iterations()) * framesPerIteration;
        state.counters["allocs"] = benchmark::Counter(double(allocs_) / frames);
        state.counters["bytes"] = benchmark::Counter(double(bytes_) / frames);
    }

private:
    long long allocs0_ = 0, bytes0_ = 0, allocs_ = 0, bytes_ = 0;
};

// The program, opened once for the whole run like a launch does.
class Game {
public:
    static Game& Get() {
        static Game game;
        return game;
    }
    qv::World& world() { return qv::Program::Get().world(); }
    double coldStartSeconds() const { return coldStart_; }

    void Frame() { qv::Program::Get().Frame(kDt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // Back to a fresh launch on the menu, a few frames in.
    void ToMenu() {
        SetBot(false);
        qv::Program::Get().Restart();
        Frames(30);
    }

    // A fresh launch, play tapped, and the bot playing for a few seconds. The bot dodges
    // so well that a normal match levels off near ten opponents on the pitch; the cap of
    // opponents kept up at once is raised to a dozen, which with those still falling puts
    // about twenty on the pitch, as in a crowded late game.
    void ToBusyMatch() {
        ToMenu();
        Tap("PlayButton");
        for (int i = 0; i < 300 && !Live<game::MatchState>().inPlay(); ++i) Frame();
        Live<game::EnemyController>().def.minEnemyCount = kBusyOpponents;
        SetBot(true);
        Frames(6 * 60);
    }
    bool inPlay() { return Live<game::MatchState>().inPlay(); }
    bool over() { return Live<game::MatchState>().over(); }

    int ActiveEnemies() {
        int n = 0;
        for (auto& o : Live<game::EnemyController>().enemyPool->list)
            if (o && o->activeSelf()) ++n;
        return n;
    }
    int CoinsOut() { return Live<game::CoinController>().currentCoin; }

    // The live scene's component of class T (the benchmark stops without one).
    template <class T>
    T& Live() {
        T* found = world().First<T>();
        if (!found) std::abort();
        return *found;
    }

    void SetBot(bool on) {
        if (const auto& bot = app::registry::Autopilot()) bot(on);
    }

private:
    Game() {
        folder_ = std::filesystem::temp_directory_path() / ("qv-bench-game-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        auto t0 = std::chrono::steady_clock::now();
        qv::Program& program = qv::Program::Get();
        settings_ = std::make_unique<qv::Settings>(folder_ / "settings.txt");
        program.SetSettings(settings_.get());
        qv::sdk::SetDataFolder(folder_);
        qv::Random::Seed(1);
        program.world().screenWidth = 540;
        program.world().screenHeight = 960;
        program.SetPlatform(&platform_);
        app::RegisterBot();
        content::Install();
        program.Start();
        Frame();
        coldStart_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    ~Game() {
        settings_->Flush();
        qv::Program::Get().SetSettings(nullptr);
        qv::Program::Get().SetPlatform(nullptr);
        std::filesystem::remove_all(folder_);
    }

    // A press and a release at the centre of a named UI element, a frame each.
    void Tap(const char* name) {
        qv::GameObject* target = world().Find(name);
        std::optional<qv::Vec2> at = target ? qv::UI::ScreenCenterOf(target) : std::nullopt;
        if (!at) std::abort();
        world().input().QueuePointerDown(*at);
        Frame();
        world().input().QueuePointerUp(*at);
        Frame();
    }

    std::filesystem::path folder_;
    std::unique_ptr<qv::Settings> settings_;
    qv::HeadlessPlatform platform_;
    double coldStart_ = 0;
};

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
    g.ToBusyMatch();
    AllocationMeter meter;
    double enemies = 0, coins = 0;
    int64_t samples = 0;
    for (auto _ : state) {
        if (!g.inPlay()) {
            state.PauseTiming();
            g.ToBusyMatch();
            state.ResumeTiming();
        }
        meter.Begin();
        g.Frame();
        meter.End();
        if ((++samples & 63) == 0) {
            enemies += g.ActiveEnemies();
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
    g.ToBusyMatch();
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
