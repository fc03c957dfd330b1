// Timed routines: first step inside the start call, the four waits, stopping with the
// runner, and exceptions that end only their routine.
#include <doctest/doctest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/routine/routine.h"

using namespace qv;

namespace {
// Drives timed coroutines through a component whose routines write what they did, and in which
// frame, into a log that the tests compare as strings. A test starts a routine on the component,
// which runs it up to its first wait, and then moves time by calling Frame on a World of its own,
// so results depend on the steps given and not on real time. The handle returned by the start call
// tells whether the routine has ended. Failures take two ways: an ordinary exception ends up in
// the log, while a ProgrammerError reaches the caller.
struct Runner : Component {
    std::vector<std::string> log;
    Routine Steps() {
        log.push_back("first");
        co_await NextFrame{};
        log.push_back("frame " + std::to_string(Time::frameCount()));
        co_await WaitSeconds{0.25};
        log.push_back("seconds " + std::to_string(Time::frameCount()));
        co_await EndOfFrame{};
        log.push_back("end " + std::to_string(Time::frameCount()));
    }
    // Counts before it waits, so the count is 1 when the start call returns and grows by one per
    // frame. It has no end of its own: only a stop from outside ends it.
    Routine Forever(int* count) {
        while (true) {
            ++*count;
            co_await NextFrame{};
        }
    }
    Routine Inner() {
        log.push_back("inner start");
        co_await WaitSeconds{0.2};
        log.push_back("inner end");
    }
    Routine Outer() {
        log.push_back("outer start");
        // Inner runs to its first wait inside this call, before Outer itself suspends, so "inner
        // start" is already logged when the outer start call returns.
        co_await StartRoutine(Inner());
        log.push_back("outer after inner " + std::to_string(Time::frameCount()));
    }
    Routine Throws() {
        log.push_back("before");
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    // With atOnce the throw comes before any wait and so leaves through StartRoutine; otherwise it
    // comes on resuming and leaves through World::Frame.
    Routine Faults(bool atOnce) {
        if (atOnce) throw ProgrammerError("wired wrong");
        co_await NextFrame{};
        throw ProgrammerError("wired wrong later");
    }
};
}  // namespace

TEST_CASE("routine: first step at once, then next frame, seconds and end of frame") {
    World w;
    auto& r = w.CreateObject("r")->AddComponent<Runner>();
    RoutineHandle h = r.StartRoutine(r.Steps());
    CHECK(r.log == std::vector<std::string>{"first"});
    for (int i = 0; i < 6; ++i) w.Frame(0.1);
    // Frame 1 resumes after the frame wait; 0.25 s later is frame 4 (time 0.4 >= 0.1 +
    // 0.25); the end-of-frame wait resumes later in that same frame.
    CHECK(r.log == std::vector<std::string>{"first", "frame 1", "seconds 4", "end 4"});
    CHECK(h.done());
}

TEST_CASE("routine: a routine waiting on another resumes as soon as it ends") {
    World w;
    auto& r = w.CreateObject("r")->AddComponent<Runner>();
    r.StartRoutine(r.Outer());
    CHECK(r.log == std::vector<std::string>{"outer start", "inner start"});
    for (int i = 0; i < 4; ++i) w.Frame(0.1);
    // Inner waits 0.2 s from time 0, which two steps of 0.1 s reach. Outer goes on in that same
    // frame 2, not in frame 3.
    CHECK(r.log == std::vector<std::string>{"outer start", "inner start", "inner end", "outer after inner 2"});
}

TEST_CASE("routine: stops for good when the runner is disabled, deactivated or destroyed") {
    struct Case {
        const char* name;
        int how;
    };
    for (Case c : {Case{"disabled", 0}, Case{"deactivated", 1}, Case{"parent deactivated", 2},
                   Case{"destroyed", 3}}) {
        CAPTURE(c.name);
        World w;
        auto* parent = w.CreateObject("p");
        auto* o = w.CreateObject("r", parent);
        auto& r = o->AddComponent<Runner>();
        int count = 0;
        RoutineHandle h = r.StartRoutine(r.Forever(&count));
        w.Frame(0.1);
        CHECK(count == 2);
        switch (c.how) {
            case 0: r.SetEnabled(false); break;
            case 1: o->SetActive(false); break;
            case 2: parent->SetActive(false); break;
            default: w.Destroy(o); break;
        }
        w.Frame(0.1);
        w.Frame(0.1);
        CHECK(h.done());
        if (c.how == 0) {
            r.SetEnabled(true);  // re-enabling does not bring it back
            w.Frame(0.1);
        }
        // The count was 2 before the stop, so one more step is tolerated. A routine still running
        // would reach 4 after the two frames.
        CHECK(count <= 3);
    }
}

TEST_CASE("routine: an escaping exception ends that routine only, with a log line") {
    World w;
    auto& r = w.CreateObject("r")->AddComponent<Runner>();
    int count = 0;
    Log::TakeNew();
    r.StartRoutine(r.Forever(&count));
    RoutineHandle bad = r.StartRoutine(r.Throws());
    w.Frame(0.1);
    w.Frame(0.1);
    CHECK(bad.done());
    // One step in the start call plus one in each of two frames. The throw came in the first
    // frame, so the third step shows the other routine outliving it.
    CHECK(count == 3);  // the other routine goes on
    auto lines = Log::TakeNew();
    REQUIRE(lines.size() == 1);
    CHECK(lines[0].find("boom") != std::string::npos);
}

TEST_CASE("routine: a programmer error is not swallowed: it leaves the start call or the frame") {
    World w;
    auto* o = w.CreateObject("r");
    auto& r = o->AddComponent<Runner>();
    Log::TakeNew();
    CHECK_THROWS_WITH_AS(r.StartRoutine(r.Faults(true)), "wired wrong", ProgrammerError);
    r.StartRoutine(r.Faults(false));
    CHECK_THROWS_WITH_AS(w.Frame(0.1), "wired wrong later", ProgrammerError);
    // The error was handed to the caller, so it is not logged as well.
    CHECK(Log::TakeNew().empty());
    // The runner still goes, its ended routines with it.
    w.Destroy(o);
    w.Frame(0.1);
    CHECK(w.roots().empty());
}

TEST_CASE("routine: starting on an inactive component does nothing and says so") {
    World w;
    auto* o = w.CreateObject("r");
    auto& r = o->AddComponent<Runner>();
    o->SetActive(false);
    Log::TakeNew();
    RoutineHandle h = r.StartRoutine(r.Steps());
    CHECK(h.done());
    CHECK(r.log.empty());
    CHECK(Log::TakeNew().size() == 1);
}
