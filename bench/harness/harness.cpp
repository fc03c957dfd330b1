/*
 * Replaces the global operator new and delete to count heap allocations, and opens the whole game
 * once per process so that benchmarks can step it without drawing. Each form of new goes through
 * one function, which adds to the shared totals only on a thread that has counting switched on.
 * The game is a single instance built on first use: a restart leads to the menu, a tap to the
 * match, and the autopilot or a simulated thumb steers. Pointer input is only queued, so callers
 * run a frame after each event.
 */
#include "bench/harness/harness.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "app/game/game.h"
#include "app/registry.h"
#include "content/install.h"
#include "core/constants.h"
#include "engine/core/program.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/sdk/sdk.h"
#include "engine/storage/prefs.h"
#include "engine/storage/settings.h"
#include "engine/ui/ui.h"
#include "match/coin_controller.h"
#include "match/enemy_controller.h"
#include "match/match_state.h"
#include "util/object_pool.h"
#include "view/effects.h"

// ---- allocation counting ------------------------------------------------------------
namespace {
thread_local bool tCounting = false;
// Running totals that are never reset: a reader takes the difference between two readings. Relaxed
// order is enough because nothing else is synchronised through them.
std::atomic<long long> gAllocs{0}, gBytes{0};
const bool kTrace = [] {
    const char* v = std::getenv("QV_ALLOC_TRACE");
    return v && *v == '1';
}();

// Returns null on failure and leaves it to the caller to throw or pass it on. The byte count is
// the size asked for, before any rounding, so a request for zero bytes counts as one allocation of
// 0 bytes.
void* Allocate(std::size_t n, std::size_t align = 0) {
    if (tCounting) {
        gAllocs.fetch_add(1, std::memory_order_relaxed);
        gBytes.fetch_add((long long)n, std::memory_order_relaxed);
        if (kTrace) {
            tCounting = false;  // backtrace() may allocate on its first call
            void* frames[24];
            int depth = backtrace(frames, 24);
            dprintf(2, "alloc %zu bytes\n", n);
            // Starts at the second entry, since the first is this function's own frame. The
            // symbols go straight to the descriptor, without a heap-allocated array of strings.
            backtrace_symbols_fd(frames + 1, depth - 1, 2);
            tCounting = true;
        }
    }
    // malloc(0) may return null, which the throwing forms would take for running out of memory.
    if (n == 0) n = 1;
    // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at 64 become (100
    // + 63) / 64 * 64 = 128. Ordinary requests pass 0 and go to malloc.
    return align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align)
                                             : std::malloc(n);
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
// The size and alignment can be ignored in all these forms, because free takes memory from both
// malloc and aligned_alloc.
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace bench {

void CountAllocations(bool on) { tCounting = on; }
AllocationCount Allocations() { return {gAllocs.load(), gBytes.load()}; }

// ---- the program --------------------------------------------------------------------

Game& Game::Get() {
    // Built by the first call, so that caller pays for the whole cold start; destroyed at process
    // exit.
    static Game game;
    return game;
}

qv::World& Game::world() const { return qv::Program::Get().world(); }

Game::Game() {
    // The process id keeps two runs at the same time out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("qv-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    // The cold start is timed from here, after the folder work, to the end of the first frame.
    auto t0 = std::chrono::steady_clock::now();
    qv::Program& program = qv::Program::Get();
    settings_ = std::make_unique<qv::Settings>(folder_ / "settings.txt");
    program.SetSettings(settings_.get());
    // A player who has played before: a coin balance is stored, so the first pick-up of
    // a run updates it instead of adding the setting (which would allocate in a frame).
    qv::Prefs::SetInt(game::keys::kCoins, 0);
    qv::sdk::SetDataFolder(folder_);
    qv::Random::Seed(1);
    // Set before the content is installed and the program started, so the first scene is built
    // with this size in place.
    program.world().screenWidth = 540;
    program.world().screenHeight = 960;
    program.SetPlatform(&platform_);
    app::RegisterBot();
    content::Install();
    program.Start();
    Frame();
    coldStart_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The program holds plain pointers to this object's settings and platform, so both are cleared
// before the members are destroyed. The flush comes first, while the folder still exists.
Game::~Game() {
    settings_->Flush();
    qv::Program::Get().SetSettings(nullptr);
    qv::Program::Get().SetPlatform(nullptr);
    std::filesystem::remove_all(folder_);
}

void Game::Frame() { qv::Program::Get().Frame(kDt); }
void Game::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

// Ends half a second into the menu: 30 frames of 1/60 s.
void Game::ToMenu(uint64_t seed) {
    SetBot(false);
    qv::Random::Seed(seed);
    qv::Program::Get().Restart();
    Frames(30);
}

bool Game::StartMatch() {
    if (!Tap("PlayButton")) return false;
    // Gives up after 300 frames, five seconds of game time, so a match that never begins cannot
    // hang the run.
    for (int i = 0; i < 300 && !inPlay(); ++i) Frame();
    return inPlay();
}

bool Game::inPlay() const {
    const game::MatchState* state = Live<game::MatchState>();
    return state && state->inPlay();
}

bool Game::over() const {
    const game::MatchState* state = Live<game::MatchState>();
    return state && state->over();
}

void Game::SetBot(bool on) {
    if (const auto& bot = app::registry::Autopilot()) bot(on);
}

// The position is worked out once, before the press, and reused for the release, so the element
// may move or vanish in the frame between. Returns false with nothing queued and no frame run when
// the element is not found or has no screen position.
bool Game::Tap(const char* name) {
    qv::GameObject* target = world().Find(name);
    std::optional<qv::Vec2> at = target ? qv::UI::ScreenCenterOf(target) : std::nullopt;
    if (!at) return false;
    world().input().QueuePointerDown(*at);
    Frame();
    world().input().QueuePointerUp(*at);
    Frame();
    return true;
}

namespace {
// Switching each copy on as it is taken keeps it from passing for an idle one on the next request,
// which makes the pool grow. They are switched off together only at the end.
void Grow(game::ObjectPool& pool, const qv::TemplateRef& prefab, int copies) {
    std::vector<qv::GameObject*> taken;
    for (int i = 0; i < copies; ++i) {
        qv::GameObject* o = pool.Pool(prefab);
        // A copy that is already active is in use, so it must stay out of the list that is
        // switched off below.
        if (o->activeSelf()) break;
        o->SetActive(true);
        taken.push_back(o);
    }
    for (qv::GameObject* o : taken) o->SetActive(false);
}
}  // namespace

// Does nothing for a controller or pool the scene lacks. The label count applies to each prefab: 5
// labels with 3 prefabs take up to 15 copies.
void Game::SizePoolsAhead(int opponents, int labels) {
    if (game::EnemyController* enemies = Live<game::EnemyController>()) {
        if (game::ObjectPool* pool = enemies->enemyPool.get())
            if (pool->firstPrefab()) Grow(*pool, pool->firstPrefab(), opponents);
        enemies->ReserveFalls(opponents);
    }
    if (game::MatchFeedback* feedback = Live<game::MatchFeedback>())
        if (game::ObjectPool* pool = feedback->labels.get())
            for (const qv::TemplateRef& t : pool->prefabs) Grow(*pool, t, labels);
}

int Game::OpponentsUp() const {
    const game::EnemyController* enemies = Live<game::EnemyController>();
    return enemies ? enemies->currentEnemy : 0;
}

int Game::OpponentsOnPitch() const {
    const game::EnemyController* enemies = Live<game::EnemyController>();
    if (!enemies || !enemies->enemyPool) return 0;
    int n = 0;
    for (auto& o : enemies->enemyPool->list)
        if (o && o->activeSelf()) ++n;
    return n;
}

int Game::CoinsOut() const {
    const game::CoinController* coins = Live<game::CoinController>();
    return coins ? coins->currentCoin : 0;
}

// ---- the thumb ----------------------------------------------------------------------

bool Thumb::Steer(qv::World& w, qv::Vec3 direction) {
    // Looked up again once the remembered joystick is gone or hidden, as after a scene reload.
    if (!stick_ || !stick_->activeInHierarchy()) stick_ = w.Find("Joystick");
    qv::GameObject* stick = stick_.get();
    qv::RectTransform* rt = stick ? qv::RectOf(*stick) : nullptr;
    qv::Canvas* canvas = stick ? stick->GetComponentInParent<qv::Canvas>() : nullptr;
    if (!rt || !canvas) return false;
    qv::UIRect r = qv::UI::ScreenRectOf(*rt, *canvas->rootCanvas());
    qv::Vec2 centre = r.center();
    // The first call only presses at the centre and ignores the direction; steering starts with
    // the next call.
    if (!holding_) {
        w.input().QueuePointerDown(centre);
        holding_ = true;
        at_ = centre;
        return true;
    }
    // With a background 200 wide and high centred at (270, 200), direction (0.6, 0, 0.8) gives
    // (330, 280). The length is not clamped, so a direction longer than 1 lands beyond the edge.
    at_ = {centre.x + direction.x * r.width * 0.5f, centre.y + direction.z * r.height * 0.5f};
    w.input().QueuePointerMove(at_);
    return true;
}

// Lifts at the last point pressed or dragged to, so it works even after the joystick has left the
// screen; queues nothing when no press is held.
void Thumb::Release(qv::World& w) {
    if (holding_) w.input().QueuePointerUp(at_);
    holding_ = false;
}

}  // namespace bench
