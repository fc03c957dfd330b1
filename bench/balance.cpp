// The designer's report: seeded bot matches played headless on one core, each from a
// fresh launch (seed i for match i) through the menu's play button to its end, with the
// driver's autopilot steering. A match ends when the footballer is caught (his last life
// lost) or when its time is up (a minute of play by default). Prints how fast the
// matches ran (matches and simulated minutes of play per minute of wall time, launches
// and menus included) and the distribution of match length, score, coins taken,
// opponent collisions, lives lost and cause of the end, then one BALANCE line for
// bench/run. The rates are per second of the main thread's processor time, which other
// work on a shared machine does not inflate; the wall time is printed beside it.
//
//   bench_balance [--matches N] [--seconds S]      (defaults: 1000 matches, 60 s)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/harness/harness.h"
#include "engine/storage/prefs.h"
#include "match/match_state.h"
#include "match/player_controller.h"

namespace {

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Match {
    double seconds = 0;
    int score = 0, coins = 0, collisions = 0, livesLost = 0;
    bool caught = false;
};

int LivesLeft(const bench::Game& g) {
    const game::PlayerController* lives = g.Live<game::PlayerController>();
    return lives ? std::max(0, lives->livesLeft()) : 0;
}

int Score(const bench::Game& g) {
    const game::MatchState* state = g.Live<game::MatchState>();
    return state ? state->score() : 0;
}

Match Play(bench::Game& g, uint64_t seed, double limit) {
    Match m;
    g.ToMenu(seed);
    const int coins0 = qv::Prefs::GetInt("VIRTUAL_CURRENCY");
    if (!g.StartMatch()) return m;
    const int lives0 = LivesLeft(g);
    g.SetBot(true);
    const int frames = int(limit / bench::kDt + 0.5);
    int score = Score(g);
    int f = 0;
    for (; f < frames && g.inPlay(); ++f) {
        g.Frame();
        int now = Score(g);
        // A second of play scores 1, a collision 2; at most one second passes a frame.
        m.collisions += (now - score) / 2;
        score = now;
    }
    g.SetBot(false);
    m.seconds = f * bench::kDt;
    m.caught = g.over();
    m.score = score;
    m.coins = qv::Prefs::GetInt("VIRTUAL_CURRENCY") - coins0;
    m.livesLost = lives0 - LivesLeft(g);
    return m;
}

void Distribution(const char* name, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    auto at = [&](double p) { return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))]; };
    double mean = 0;
    for (double x : v) mean += x;
    mean /= double(v.size());
    std::printf("%-12s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", name, v.front(), at(0.1), at(0.25),
                at(0.5), at(0.75), at(0.9), v.back());
    std::printf("%-12s mean %.2f\n", "", mean);
}

}  // namespace

int main(int argc, char** argv) {
    int matches = 1000;
    double seconds = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--matches"))
            matches = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atof(argv[i + 1]);
        else {
            std::fprintf(stderr, "bench_balance: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (matches < 1 || !(seconds > 0)) {
        std::fprintf(stderr, "bench_balance: --matches must be at least 1 and --seconds above 0\n");
        return 2;
    }
    bench::Game& g = bench::Game::Get();
    std::vector<Match> all;
    all.reserve(size_t(matches));
    auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = ThreadSeconds();
    for (int i = 0; i < matches; ++i) all.push_back(Play(g, uint64_t(i + 1), seconds));
    const double cpu = ThreadSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    double played = 0;
    int caught = 0;
    std::vector<double> length, score, coins, collisions, lives;
    for (const Match& m : all) {
        played += m.seconds;
        caught += m.caught;
        length.push_back(m.seconds);
        score.push_back(m.score);
        coins.push_back(m.coins);
        collisions.push_back(m.collisions);
        lives.push_back(m.livesLost);
    }
    std::printf("%d bot matches of at most %.0f s, seeds 1 to %d: %.2f s of processor time (%.2f s of wall time)\n",
                matches, seconds, matches, cpu, wall);
    std::printf("%.1f matches a second, %.0f a minute; %.0f simulated minutes of play a minute\n\n",
                matches / cpu, matches / cpu * 60, played / cpu);
    std::printf("%-12s %8s %8s %8s %8s %8s %8s %8s\n", "", "min", "p10", "p25", "median", "p75", "p90", "max");
    Distribution("length (s)", length);
    Distribution("score", score);
    Distribution("coins", coins);
    Distribution("collisions", collisions);
    Distribution("lives lost", lives);
    std::printf("\nend: caught %d (%.1f%%), time up %d (%.1f%%)\n", caught, 100.0 * caught / matches,
                matches - caught, 100.0 * (matches - caught) / matches);
    std::printf("BALANCE matches=%d cpu_s=%.3f wall_s=%.3f matches_per_min=%.1f sim_minutes_per_min=%.1f\n",
                matches, cpu, wall, matches / cpu * 60, played / cpu);
    return 0;
}
