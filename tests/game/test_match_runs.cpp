// Whole matches played by the program under its script driver, with the autopilot or with
// the joystick held, at several frame rates: what only long matches show. The runs of a
// test play side by side, each in its own process and data folder.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "tests/program_run.h"

using qv::Json;
using qvtest::Run;
using qvtest::Sandbox;

namespace {

// Frame time `1/fps` (written so that it reads back exactly), then play starts.
std::string Kickoff(int fps) {
    char dt[32];
    std::snprintf(dt, sizeof dt, "%.17g", 1.0 / fps);
    return std::string("dt ") + dt + "\ntap PlayButton\nuntil page == \"GamePlayPage\" max 5\n";
}

// The state objects a run printed, one a line.
std::vector<Json> States(const Run& r) {
    std::vector<Json> states;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        if (auto j = Json::Parse(line)) states.push_back(std::move(*j));
    return states;
}

double Number(const Json& state, const char* object, const char* field) {
    const Json* o = state.Get(object);
    const Json* v = o ? o->Get(field) : nullptr;
    return v ? v->number() : NAN;
}

}  // namespace

TEST_CASE("matches: at 30, 60 and 120 frames per second, with the autopilot or the joystick held, every footballer stays on the pitch") {
    struct Play {
        const char* how;
        int seconds;
    };
    // Pulled straight back he turns round at once; held straight on, opponents come at him
    // from dead ahead and turn round as they pass.
    const Play plays[] = {{"bot on", 45}, {"steer 0 -1", 25}, {"steer 0 1", 25}, {"steer 1 -1", 25}};
    const int rates[] = {30, 60, 120};
    // One program per rate plays the matches one after another, relaunched in between.
    Sandbox box;
    std::vector<Sandbox::Child> children;
    for (int fps : rates) {
        std::string script;
        for (const Play& p : plays) {
            script += Kickoff(fps) + p.how + "\n";
            for (int i = 0; i < p.seconds * 4; ++i) script += "seconds 0.25\nstate\n";
            script += "bot off\nsteer off\nrestart\n";
        }
        children.push_back(box.StartScript(script, 1, "data" + std::to_string(fps)));
    }
    for (size_t rate = 0; rate < std::size(rates); ++rate) {
        const Run r = Sandbox::Wait(children[rate]);
        REQUIRE_MESSAGE(r.status == 0, r.err);
        const std::vector<Json> all = States(r);
        size_t next = 0;
        for (const Play& p : plays) {
            const std::string how = p.how;
            CAPTURE(rates[rate]);
            CAPTURE(how);
            REQUIRE(all.size() >= next + size_t(p.seconds * 4));
            const std::vector<Json> states(all.begin() + long(next), all.begin() + long(next + size_t(p.seconds * 4)));
            next += states.size();
            double height = 0;  // the largest height or forward y of anyone on the pitch
            size_t most = 0;    // the most opponents on the pitch at once
            int miscounted = 0;  // states whose opponents disagree with the spawner's counts
            for (const Json& s : states) {
                height = std::max({height, std::fabs(Number(s, "player", "y")), std::fabs(Number(s, "player", "fy"))});
                const Json* opponents = s.Get("opponents");
                REQUIRE(opponents);
                REQUIRE(opponents->isArray());
                int up = 0;
                for (const Json& o : opponents->items()) {
                    height = std::max(height, std::fabs(o.Get("y")->number()));
                    if (!o.Get("fallen")->boolean()) ++up;
                }
                most = std::max(most, opponents->size());
                if (double(opponents->size()) != s.Get("enemiesActive")->number() ||
                    double(up) != s.Get("enemies")->number())
                    ++miscounted;
            }
            CHECK(height < 1e-3);
            CHECK(most >= 3);
            CHECK(miscounted == 0);
        }
    }
}

TEST_CASE("matches: a blind straight run is caught about as soon at 30, 60, 90, 120 and 144 frames per second") {
    // Running on without looking, the footballer is caught by the first opponent that comes
    // from dead ahead; how soon depends on the draws of the spawn points and on how well
    // the opponents turn. The draws differ from rate to rate (coins and opponents come up
    // on whole frames), so the measure is the mean over several matches.
    const int rates[] = {30, 60, 90, 120, 144};
    const int seeds = 6;
    const double limit = 30;
    Sandbox box;
    std::vector<Sandbox::Child> children;
    for (int fps : rates)
        for (int seed = 1; seed <= seeds; ++seed) {
            std::string script = Kickoff(fps) + "steer 0 1\nstate\nuntil lives < 3 max 30\nstate\n";
            children.push_back(box.StartScript(script, seed, "data" + std::to_string(children.size())));
        }
    std::vector<double> mean;
    size_t next = 0;
    for (int fps : rates) {
        CAPTURE(fps);
        double sum = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            CAPTURE(seed);
            const Run r = Sandbox::Wait(children[next++]);
            const std::vector<Json> states = States(r);
            REQUIRE(!states.empty());
            // Status 1: the check of `until` failed, he was not caught within the limit.
            CHECK(r.status == 0);
            sum += r.status == 0 && states.size() == 2 ? states[1].Get("time")->number() - states[0].Get("time")->number()
                                                         : limit;
        }
        mean.push_back(sum / seeds);
    }
    const double at60 = mean[1];
    CHECK(at60 < 15);
    for (size_t i = 0; i < mean.size(); ++i) {
        CAPTURE(rates[i]);
        CHECK(mean[i] > at60 / 1.5);
        CHECK(mean[i] < at60 * 1.5);
    }
}
