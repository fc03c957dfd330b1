// The phone SDK stand-ins under the web build's own C++ library: their answers wait in
// the World's answer queue for frames or game time and must still arrive (an answer kept
// for a later frame was once lost there while the desktop build delivered it). Compiled
// with Emscripten and run with node, data folder in the in-memory file system.
#include <doctest/doctest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/sdk/ads.h"
#include "engine/sdk/callbacks.h"
#include "engine/sdk/sdk.h"
#include "engine/sdk/social.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {
constexpr double kDt = 1.0 / 60;

// A fresh world and fresh stand-ins writing into an empty folder of their own.
struct Stand {
    World world;
    fs::path folder = "/tmp/qv-web-sdk";
    Stand() {
        fs::remove_all(folder);
        sdk::SetDataFolder(folder);
        sdk::Reset();
        sdk::ads::SetFill(true);
        sdk::ads::SetFillDelay(0.5);
    }
    ~Stand() {
        sdk::Reset();
        fs::remove_all(folder);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
};

std::vector<std::string> Lines(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
}  // namespace

TEST_CASE("web stand-ins: every queued answer runs once, in the first frame it is due, due ones in post order") {
    Stand s;
    struct Wait {
        int frames;
        double seconds;
        int64_t runsIn;  // frame number, posted before frame 1
    };
    // Waits that are not yet due lead the queue, so answers that stay put for a frame
    // sit in front of ones that leave.
    const Wait waits[] = {
        {3, 0, 3}, {5, 0, 5}, {1, 0, 1}, {2, 0, 2}, {1, 0.05, 3}, {0, 0, 1}, {1, 0.1, 6}, {2, 0, 2},
    };
    std::vector<std::pair<int, int64_t>> ran;  // (index of the wait, frame it ran in)
    for (int i = 0; i < int(std::size(waits)); ++i)
        sdk::detail::Post([&ran, &s, i] { ran.emplace_back(i, s.world.time().frame); },
                          {waits[i].frames, waits[i].seconds});

    // Also posted from inside a delivery: waits for a frame after the one delivering.
    int64_t chainedIn = -1;
    sdk::detail::Post([&] { sdk::detail::Post([&] { chainedIn = s.world.time().frame; }, {1, 0}); }, {4, 0});

    s.Frames(8);
    std::vector<std::pair<int, int64_t>> expected;
    for (int64_t frame = 1; frame <= 8; ++frame)
        for (int i = 0; i < int(std::size(waits)); ++i)
            if (waits[i].runsIn == frame) expected.emplace_back(i, frame);
    CHECK(ran == expected);
    CHECK(chainedIn == 5);
    CHECK(s.world.Module<sdk::detail::CallbackQueue>().pendingCount() == 0);
}

TEST_CASE("web stand-ins: the advert and analytics SDKs start, an advert fills and events reach the data folder") {
    Stand s;
    int adsReady = 0, socialReady = 0;
    sdk::ads::Initialize([&] { ++adsReady; });
    sdk::social::Init([&] { ++socialReady; }, [](bool) {});
    auto ad = sdk::ads::RewardedAd::Create("test-unit");
    int loaded = 0;
    ad->OnAdLoaded.Add([&] { ++loaded; });
    ad->Load(sdk::ads::AdRequest{});

    s.Frames(1);
    CHECK(adsReady == 0);
    CHECK(socialReady == 0);
    s.Frames(1);
    CHECK(adsReady == 1);
    CHECK(socialReady == 1);
    CHECK(sdk::ads::IsInitialized());
    CHECK(sdk::social::IsInitialized());

    sdk::social::LogAppEvent("menu_scene");
    const std::vector<std::string> lines = Lines(s.folder / "analytics.jsonl");
    REQUIRE(lines.size() == 1);
    CHECK(lines[0].find("\"event\":\"menu_scene\"") != std::string::npos);

    // The fill waits half a second of game time: 30 frames at 60 a second.
    s.Frames(27);
    CHECK(loaded == 0);
    s.Frames(2);
    CHECK(loaded == 1);
    CHECK(ad->IsLoaded());
    s.Frames(5);
    CHECK(loaded == 1);
}
