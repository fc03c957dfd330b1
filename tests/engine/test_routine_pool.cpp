// Routines whose frames and states are recycled: frames of many sizes (small ones from
// the pool, one too big for it) alive at once, ended in a different order than started,
// stopped mid-wait, and their memory handed to later routines, each keeping its own locals.
#include <doctest/doctest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/routine/routine.h"

using namespace qv;

namespace {
struct Runner : Component {};

// A routine whose frame holds `N` bytes of its own, filled with a pattern from `seed` and
// checked after every wait: a frame shared with another routine would break the pattern.
template <size_t N>
Routine Patterned(int seed, int frames, std::vector<std::string>* failures, int* finished,
                  std::shared_ptr<int> alive) {
    std::array<unsigned char, N> mine;
    for (size_t i = 0; i < N; ++i) mine[i] = (unsigned char)(seed + i);
    for (int f = 0; f < frames; ++f) {
        co_await NextFrame{};
        for (size_t i = 0; i < N; ++i)
            if (mine[i] != (unsigned char)(seed + i)) {
                failures->push_back("routine " + std::to_string(seed) + " lost its locals");
                break;
            }
    }
    ++*finished;
    (void)alive;  // held by the frame: released when the frame goes
}
}  // namespace

TEST_CASE("routine pool: frames of every size stay their own while reused") {
    World w;
    auto& runner = w.CreateObject("runner")->AddComponent<Runner>();
    std::vector<std::string> failures;
    int finished = 0;
    int started = 0;
    auto alive = std::make_shared<int>(0);
    // Three waves, so that the later ones run in frames the earlier ones gave back.
    for (int wave = 0; wave < 3; ++wave) {
        for (int i = 0; i < 12; ++i) {
            int seed = wave * 100 + i;
            int frames = 1 + (i * 7) % 5;  // ends in a different order than started
            switch (i % 4) {
                case 0: runner.StartRoutine(Patterned<8>(seed, frames, &failures, &finished, alive)); break;
                case 1: runner.StartRoutine(Patterned<200>(seed, frames, &failures, &finished, alive)); break;
                case 2: runner.StartRoutine(Patterned<900>(seed, frames, &failures, &finished, alive)); break;
                case 3: runner.StartRoutine(Patterned<5000>(seed, frames, &failures, &finished, alive)); break;
            }
            ++started;
        }
        // One more per wave that is stopped while it waits: its frame goes back at once.
        RoutineHandle stopped = runner.StartRoutine(Patterned<200>(wave, 100, &failures, &finished, alive));
        for (int f = 0; f < 2; ++f) w.Frame(1.0 / 60);
        stopped.Stop();
        CHECK(stopped.done());
        for (int f = 0; f < 6; ++f) w.Frame(1.0 / 60);
    }
    CHECK(failures.empty());
    CHECK(finished == started);
    // Every frame is gone (finished or stopped), with whatever it held.
    CHECK(alive.use_count() == 1);
}
