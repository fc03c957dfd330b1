// The platform stand-ins: answer timings and orders, files in the data folder, plugin
// calls by class name, the connectivity probe and the driver's commands.
#include <doctest/doctest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/sdk_commands.h"
#include "engine/core/clock.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/program.h"
#include "engine/core/world.h"
#include "engine/sdk/ads.h"
#include "engine/sdk/games.h"
#include "engine/sdk/native.h"
#include "engine/sdk/network.h"
#include "engine/sdk/overlay.h"
#include "engine/sdk/permission.h"
#include "engine/sdk/sdk.h"
#include "engine/sdk/share.h"
#include "engine/sdk/social.h"
#include "engine/storage/disk.h"
#include "engine/ui/ui.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {
// A fresh world, fresh stand-ins with their default driver settings and an empty data
// folder of its own.
struct Fixture {
    // Destroyed after the body of the destructor has run, so the final sdk::Reset still has a live
    // world to work on.
    World world;
    fs::path folder;
    // The process id and the test's name keep parallel runs and other tests out of the folder. It
    // is only removed here, not created: a test that needs it before the SDK has written anything
    // creates it itself.
    explicit Fixture(const char* name) {
        folder = fs::temp_directory_path() / ("qv-sdk-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(folder);
        sdk::SetDataFolder(folder);
        sdk::Reset();
        // A reset stands for a relaunch and keeps the driver's settings, so the device's
        // permissions and the settings below are put back separately. Without this a test would
        // inherit what the previous one chose.
        sdk::permission::ResetDevice();
        for (const char* cmd : {"ads fill", "ads delay 0.5", "ads end reward", "signin ok"}) Driver(cmd);
        // Drains events left by an earlier test, so that TakeEvents returns only those of this
        // one.
        sdk::social::TakeEvents();
    }
    ~Fixture() {
        sdk::Reset();
        fs::remove_all(folder);
    }
    // Splits the line at white space and runs it as a driver command. The answer is empty on
    // success and a message otherwise, which is why tests compare it with "". Being static, it
    // also serves the restart test, which has no Fixture.
    static std::string Driver(const std::string& line) {
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string w; in >> w;) words.push_back(w);
        return app::RunStandInCommand(words);
    }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
    // Presses and releases the pointer at the centre of the named UI element, over two
    // frames, as a finger would; false when the element is missing or something else is
    // on top there.
    bool Tap(const char* name, double dt = 1.0 / 60) {
        GameObject* o = world.Find(name);
        RectTransform* rt = o ? RectOf(*o) : nullptr;
        Canvas* canvas = o ? o->GetComponentInParent<Canvas>() : nullptr;
        if (!rt || !canvas) return false;
        // Lays the UI out before the centre is read, so that an element created since the last
        // frame already has its place.
        UI::PrepareFrame(world);
        Vec2 centre = UI::ScreenRectOf(*rt, *canvas->rootCanvas()).center();
        bool clicked = false;
        auto* button = o->GetComponent<Button>();
        // A listener of its own tells a real click from a press that something on top took. An
        // element without a Button gets no listener, so for it the result is false.
        int id = button ? button->onClick.Add([&] { clicked = true; }) : 0;
        world.input().QueuePointerDown(centre);
        Frames(1, dt);
        world.input().QueuePointerUp(centre);
        Frames(1, dt);
        // The click may have destroyed the button, as it does for the close buttons, so the button
        // is touched only when the name still finds the same object. The listener then has to go,
        // because it refers to the local `clicked`.
        if (button && world.Find(name) == o) button->onClick.Remove(id);
        return clicked;
    }
};

// Binary, so that picture bytes come back unchanged. A file that cannot be opened gives an empty
// string.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A missing file gives no lines, and a last line without a newline still counts.
std::vector<std::string> Lines(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Records the events of a rewarded video in order.
struct AdTrace {
    std::vector<std::string> events;
    // The listeners keep `this`, so the trace must stay where it is for as long as frames run that
    // can fire the video's events.
    void Attach(sdk::ads::RewardedAd& ad) {
        ad.OnAdLoaded.Add([this] { events.push_back("loaded"); });
        ad.OnAdFailedToLoad.Add([this](const sdk::ads::AdError&) { events.push_back("failed"); });
        ad.OnAdOpening.Add([this] { events.push_back("opening"); });
        ad.OnUserEarnedReward.Add([this](const sdk::ads::Reward&) { events.push_back("reward"); });
        ad.OnAdClosed.Add([this] { events.push_back("closed"); });
    }
};

using Strings = std::vector<std::string>;

// A 1x1 PNG picture.
const char* kPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";
}  // namespace

TEST_CASE("sdk: ads start-up completes two frames later, never inside the call") {
    Fixture f("ads-init");
    int completed = 0;
    sdk::ads::SetRequestConfiguration({"0123456789abcdef0123456789abcdef", "fedcba9876543210fedcba9876543210"}, true);
    sdk::ads::Initialize([&] { ++completed; });
    CHECK(completed == 0);
    f.Frames(1);
    CHECK(completed == 0);
    // The flag turns true together with the callback in the second frame, not when Initialize is
    // called.
    CHECK_FALSE(sdk::ads::IsInitialized());
    f.Frames(1);
    CHECK(completed == 1);
    CHECK(sdk::ads::IsInitialized());
    CHECK(sdk::ads::GetRequestConfiguration().testDeviceIds.size() == 2);
    CHECK(sdk::ads::GetRequestConfiguration().sameAppKeyEnabled);
    // Further frames show that the callback fires once only.
    f.Frames(5);
    CHECK(completed == 1);
}

TEST_CASE("sdk: an ad load fills after the delay in game time, or fails next frame") {
    Fixture f("ads-load");
    struct Case {
        const char* setting;
        double dt;
        int framesBefore;  // frames with nothing answered yet
        Strings answer;
        bool loaded;
    };
    // Each row stops one frame short of the answer. In the second, three steps of 0.05 s reach
    // 0.15 s of the 0.2 s delay, and the fourth brings the video.
    const Case cases[] = {
        {"ads delay 0.5", 0.1, 4, {"loaded"}, true},  // 0.4 s: not yet; 0.5 s: loaded
        {"ads delay 0.2", 0.05, 3, {"loaded"}, true},
        {"ads delay 0", 0.1, 0, {"loaded"}, true},  // still the next frame, not inside Load
        {"ads nofill", 0.1, 0, {"failed"}, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.setting);
        // The rows share one fixture and settings last, so filling is switched on again before the
        // row's own setting is applied.
        REQUIRE(Fixture::Driver("ads fill") == "");
        REQUIRE(Fixture::Driver(c.setting) == "");
        auto ad = sdk::ads::RewardedAd::Create("unit");
        AdTrace trace;
        trace.Attach(*ad);
        ad->Load({});
        CHECK(trace.events.empty());
        f.Frames(c.framesBefore, c.dt);
        CHECK(trace.events.empty());
        CHECK_FALSE(ad->IsLoaded());
        f.Frames(1, c.dt);
        CHECK(trace.events == c.answer);
        CHECK(ad->IsLoaded() == c.loaded);
        // The videos of earlier rows were loaded and never shown, but were dropped at the end of
        // their row. The false expected in the last row therefore also shows that a dropped video
        // no longer counts as available.
        CHECK(sdk::GetDriverState().adsAvailable == c.loaded);
        // Runs well past the delay to show that one Load gives one answer.
        f.Frames(30, c.dt);
        CHECK(trace.events == c.answer);
    }
}

TEST_CASE("sdk: a shown video ends with the reward then the close, or the close only") {
    struct Case {
        const char* name;
        const char* endMode;
        // Three ways out of a video: the driver's command, the countdown running out, and the
        // player closing it early. The end mode decides about the reward in the first two; closing
        // early gives none even when the mode says reward.
        enum { Finish, Countdown, TapEarly } how;
        Strings after;  // events after the opening
    };
    const Case cases[] = {
        {"finish, reward", "ads end reward", Case::Finish, {"reward", "closed"}},
        {"finish, close", "ads end close", Case::Finish, {"closed"}},
        {"countdown, reward", "ads end reward", Case::Countdown, {"reward", "closed"}},
        {"countdown, close", "ads end close", Case::Countdown, {"closed"}},
        {"close button before the end", "ads end reward", Case::TapEarly, {"closed"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Fixture f("ads-show");
        REQUIRE(Fixture::Driver(c.endMode) == "");
        auto ad = sdk::ads::RewardedAd::Create("unit");
        AdTrace trace;
        trace.Attach(*ad);
        ad->Load({});
        // Sixty frames of 1/60 s make one second, past the 0.5 s load delay that the fixture sets.
        f.Frames(60);
        REQUIRE(ad->IsLoaded());
        // Drops "loaded", so that the trace starts with the opening.
        trace.events.clear();

        ad->Show();
        // The overlay stands as soon as Show returns, while the opening event waits for the next
        // frame.
        CHECK(sdk::GetDriverState().adsShowing);
        CHECK_FALSE(ad->IsLoaded());  // a video plays once
        CHECK(f.world.Find("AdCloseButton") != nullptr);
        GameObject* countdown = f.world.Find("AdRing/AdCountdown");
        REQUIRE(countdown);
        CHECK(countdown->GetComponent<Text>()->text == "5");
        CHECK(trace.events.empty());
        f.Frames(1);
        CHECK(trace.events == Strings{"opening"});

        switch (c.how) {
            case Case::Finish: REQUIRE(Fixture::Driver("ads finish") == ""); break;
            // 49 steps of 0.1 s after the one frame of 1/60 s come to about 4.92 s of the five, so
            // the video is still up and the single step further down ends it.
            case Case::Countdown: f.Frames(int(sdk::ads::kVideoSeconds * 10) - 1, 0.1); break;
            // The tap takes two frames and the video ends on the release, in the second. The close
            // event is therefore still to come when Tap returns.
            case Case::TapEarly: REQUIRE(f.Tap("AdCloseButton")); break;
        }
        if (c.how == Case::Countdown) {
            CHECK(sdk::GetDriverState().adsShowing);  // 4.9 s
            // Less than 0.1 s is left and the text still says 1, so the countdown rounds up to
            // whole seconds.
            CHECK(countdown->GetComponent<Text>()->text == "1");
            CHECK(trace.events == Strings{"opening"});
            f.Frames(1, 0.1);
        }
        CHECK_FALSE(sdk::GetDriverState().adsShowing);
        CHECK(f.world.Find("AdCloseButton") == nullptr);
        Strings expected{"opening"};
        CHECK(trace.events == Strings{"opening"});  // the overlay goes first
        f.Frames(1);
        // The reward and the close arrive in the same frame, one after the overlay has gone, with
        // the reward first.
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        CHECK(trace.events == expected);
        // A minute of game time on, nothing has fired again. A countdown left running after an
        // early end would show up here.
        f.Frames(600, 0.1);
        CHECK(trace.events == expected);
        CHECK(Fixture::Driver("ads finish") != "");  // nothing on screen any more
    }
}

TEST_CASE("sdk: showing a video that is not loaded does nothing") {
    Fixture f("ads-noshow");
    auto ad = sdk::ads::RewardedAd::Create("unit");
    AdTrace trace;
    trace.Attach(*ad);
    ad->Show();  // never loaded
    CHECK_FALSE(sdk::GetDriverState().adsShowing);
    ad->Load({});
    // A refused Show neither cancels the load under way nor is remembered for later: the video
    // still loads below, and no overlay appears once it has.
    ad->Show();  // still loading
    CHECK_FALSE(sdk::GetDriverState().adsShowing);
    f.Frames(60);
    CHECK(trace.events == Strings{"loaded"});
    CHECK(f.world.Find("AdOverlay") == nullptr);

    // Only the latest Load answers, and a video the game dropped hears nothing.
    ad->Load({});
    ad->Load({});
    f.Frames(60);
    CHECK(trace.events == Strings{"loaded", "loaded"});
    ad->Show();
    // The game lets go before the frame that would bring the opening event, so neither that event
    // nor the reward and close reach the trace, although the video itself plays to its end.
    ad.reset();
    CHECK(sdk::GetDriverState().adsShowing);  // the SDK holds the video on screen
    REQUIRE(Fixture::Driver("ads finish") == "");
    f.Frames(3);
    CHECK(trace.events == Strings{"loaded", "loaded"});
}

TEST_CASE("sdk: analytics events append JSON lines once the SDK is initialised") {
    Fixture f("social");
    // A fixed clock, so that the time written into each line can be compared exactly.
    Clock::SetSource([] { return LocalSecondsFromCivil({2024, 5, 1, 18, 30, 5}); });
    const fs::path log = f.folder / "analytics.jsonl";

    sdk::social::LogAppEvent("too_early");  // dropped, as the real SDK does
    int inits = 0;
    sdk::social::Init([&] { ++inits; }, [](bool) {});
    f.Frames(1);
    CHECK_FALSE(sdk::social::IsInitialized());
    f.Frames(1);
    CHECK(inits == 1);
    CHECK(sdk::social::IsInitialized());
    sdk::social::ActivateApp();
    CHECK(sdk::social::Activations() == 1);

    sdk::social::LogAppEvent("menu_scene");
    // The name holds quotes and a newline. The log has one event per line, so both must be
    // escaped: a raw newline would split this event and Lines would return three.
    sdk::social::LogAppEvent("say \"hi\"\n", 2.5, {{"k", "v"}});
    const Strings lines = Lines(log);
    // Two lines only, so the event sent before the start-up was dropped and not kept back for
    // later.
    REQUIRE(lines.size() == 2);
    auto first = Json::Parse(lines[0]);
    REQUIRE(first);
    // Comparing the whole object also shows that an event without a value or parameters has no
    // keys for them.
    CHECK(*first == *Json::Parse(R"({"time":"2024-05-01T18:30:05","event":"menu_scene"})"));
    auto second = Json::Parse(lines[1]);
    REQUIRE(second);
    CHECK(second->Get("event")->string() == "say \"hi\"\n");
    CHECK(second->Get("valueToSum")->number() == 2.5);
    CHECK(second->Get("params")->Get("k")->string() == "v");
    // The names come back as the game gave them, unescaped and in order, and taking them empties
    // the list.
    CHECK(sdk::social::TakeEvents() == Strings{"menu_scene", "say \"hi\"\n"});
    CHECK(sdk::social::TakeEvents().empty());

    // A relaunch forgets the start-up but keeps the log, and appends to it.
    sdk::Reset();
    CHECK_FALSE(sdk::social::IsInitialized());
    sdk::social::LogAppEvent("dropped_again");
    // Both callbacks may be null when nobody waits for the answer.
    sdk::social::Init(nullptr, nullptr);
    f.Frames(2);
    sdk::social::LogAppEvent("game_start");
    // Two lines from before the relaunch and one after it; the event sent between the reset and
    // the new start-up is not among them.
    CHECK(Lines(log).size() == 3);
    CHECK(sdk::social::TakeEvents() == Strings{"game_start"});
    // The clock source is shared by the whole program, so the fixed one is taken out again for the
    // tests that follow.
    Clock::SetSource(nullptr);
}

TEST_CASE("sdk: sign-in answers after two frames as the driver says") {
    struct Case {
        const char* setting;
        bool ok;
    };
    for (const Case& c : {Case{"signin ok", true}, Case{"signin fail", false}}) {
        CAPTURE(c.setting);
        // A new fixture for each row: its reset signs the player out, without which the second row
        // would start signed in and could not fail.
        Fixture f("signin");
        REQUIRE(Fixture::Driver(c.setting) == "");
        std::vector<bool> answers;
        sdk::games::Authenticate([&](bool ok) { answers.push_back(ok); });
        f.Frames(1);
        CHECK(answers.empty());
        f.Frames(1);
        CHECK(answers == std::vector<bool>{c.ok});
        CHECK(sdk::games::IsAuthenticated() == c.ok);
        CHECK(sdk::GetDriverState().signedIn == c.ok);
        // A signed-in player stays signed in whatever the driver says later.
        REQUIRE(Fixture::Driver("signin fail") == "");
        sdk::games::Authenticate([&](bool ok) { answers.push_back(ok); });
        f.Frames(2);
        // In the first row the player is already signed in and gets true despite the setting. In
        // the second nobody is, so the repeated attempt follows the driver and fails again.
        CHECK(answers == std::vector<bool>{c.ok, c.ok});
    }
}

TEST_CASE("sdk: scores and achievements are kept in leaderboard.json across relaunches") {
    Fixture f("games");
    std::vector<bool> answers;
    auto record = [&](bool ok) { answers.push_back(ok); };

    sdk::games::ReportScore(10, "board", record);  // nobody signed in
    sdk::games::ShowLeaderboardUI();
    f.Frames(1);
    CHECK(answers == std::vector<bool>{false});
    // The score reported while signed out was answered with false and also not kept.
    CHECK_FALSE(sdk::games::BestScore("board"));
    CHECK_FALSE(sdk::games::IsShowingUI());

    sdk::games::Authenticate(nullptr);
    f.Frames(2);
    REQUIRE(sdk::games::IsAuthenticated());
    sdk::games::ReportScore(40, "board", record);
    sdk::games::ReportScore(25, "board", record);  // lower: the best stays
    sdk::games::ReportProgress("ach_50", 100, record);
    sdk::games::ReportProgress("ach_75", 30, record);
    // Progress keeps its highest value as scores do, so 10 after 30 leaves 30.
    sdk::games::ReportProgress("ach_75", 10, record);
    CHECK(answers.size() == 1);  // answers come next frame
    f.Frames(1);
    // The false is from the report made while signed out. The other five are true, because a lower
    // score or progress is a successful report even though it changes nothing.
    CHECK(answers == std::vector<bool>{false, true, true, true, true, true});

    auto doc = Json::Parse(ReadText(f.folder / "leaderboard.json"));
    REQUIRE(doc);
    CHECK(*doc == *Json::Parse(R"({"leaderboards":{"board":40},"achievements":{"ach_50":100,"ach_75":30}})"));

    sdk::Reset();  // relaunch: signed out, the file stays
    CHECK_FALSE(sdk::games::IsAuthenticated());
    // Reading needs no sign-in: the values come from the file although the reset has just signed
    // the player out.
    CHECK(sdk::games::BestScore("board") == 40);
    CHECK(sdk::games::Progress("ach_75") == 30);

    sdk::games::Authenticate(nullptr);
    f.Frames(2);
    sdk::games::ShowAchievementsUI();
    CHECK(sdk::GetDriverState().gamesScreenShowing);
    CHECK(f.world.Find("GamesCard/GamesEntry") != nullptr);
    CHECK(f.Tap("GamesCloseButton"));
    CHECK_FALSE(sdk::GetDriverState().gamesScreenShowing);
    // Looks among inactive objects too, so closing must have removed the screen and not just
    // hidden it.
    CHECK(f.world.FindIncludingInactive("GamesCloseButton") == nullptr);

    // An unreadable file: logged, the service starts empty, the next change replaces it.
    sdk::Reset();
    { std::ofstream(f.folder / "leaderboard.json") << "{not json"; }
    // Broken text gives no score instead of an exception.
    CHECK_FALSE(sdk::games::BestScore("board"));
    sdk::games::Authenticate(nullptr);
    f.Frames(2);
    sdk::games::ReportScore(7, "board", nullptr);
    // Forgets what is in memory, so that the 7 below has to come from the file. It is lower than
    // the 40 kept before, which shows the service had started from nothing.
    sdk::Reset();
    CHECK(sdk::games::BestScore("board") == 7);
}

// The texts of a list screen's rows, top to bottom: "name value" per row (with the rank
// before them when there is one), a heading as it is.
std::vector<std::string> ListedRows(World& w) {
    std::vector<std::string> rows;
    // No screen gives no rows, just as an empty list does, so tests that must tell the two apart
    // look for the screen or its entry as well.
    GameObject* card = w.Find("GamesCard");
    if (!card) return rows;
    for (GameObject* row : card->children()) {
        // A path that is not there reads as an empty text. This is how rows without a rank come
        // out with no number in front.
        auto text = [&](const char* path) {
            GameObject* o = row->Find(path);
            return o ? o->GetComponent<Text>()->text : std::string();
        };
        if (row->name() == "GamesHeading") rows.push_back(text("Label"));
        // The line shown for an empty list is a GamesEntry too, but has no Name child, so it is
        // not counted as a row.
        if (row->name() == "GamesEntry" && row->Find("Name")) {
            const std::string rank = text("Rank/Label");
            rows.push_back((rank.empty() ? "" : rank + " ") + text("Name") + " " + text("Value"));
        }
    }
    return rows;
}

TEST_CASE("sdk: the list screens name boards and achievements readably and show what is kept while they are up") {
    Fixture f("listscreens");
    sdk::games::Authenticate(nullptr);
    f.Frames(2);
    sdk::games::ShowLeaderboardUI();
    CHECK(ListedRows(f.world).empty());
    CHECK(f.world.Find("GamesCard/GamesEntry")->GetComponent<Text>()->text == "No scores yet");

    // A score posted while the screen is up shows at once, under the board's own name.
    sdk::games::ReportScore(51, "quorvane.leaderboard.best_score", nullptr);
    // The heading is the last dotted part of the id, in capitals and with the underscore turned
    // into a space. The row reads rank, player, score.
    CHECK(ListedRows(f.world) == std::vector<std::string>{"BEST SCORE", "1 YOU 51"});
    sdk::games::ReportScore(40, "quorvane.leaderboard.best_score", nullptr);  // lower: nothing changes
    // An id without dots is used whole, and its hyphen becomes a space as well.
    sdk::games::ReportScore(7, "weekly-sprint", nullptr);
    f.Frames(1);
    CHECK(ListedRows(f.world) == std::vector<std::string>{"BEST SCORE", "1 YOU 51", "WEEKLY SPRINT", "1 YOU 7"});
    CHECK(f.world.Find("GamesOverlay") != nullptr);  // the same screen, its list replaced
    // Progress is not on the leaderboard.
    sdk::games::ReportProgress("quorvane.achievement.score_50", 100, nullptr);
    // Two headings and one row under each make four, as before the progress was reported.
    CHECK(ListedRows(f.world).size() == 4);

    // Called with the leaderboard still up: the achievements take the place of its list.
    sdk::games::ShowAchievementsUI();
    CHECK(ListedRows(f.world) == std::vector<std::string>{"SCORE 50 100%"});
    // A fraction of a percent is shown, while whole values have no decimals.
    sdk::games::ReportProgress("quorvane.achievement.score_5", 42.5, nullptr);
    sdk::games::ReportProgress("quorvane.achievement.score_100", 10, nullptr);
    // The leading zeros stay in the text, but the row sorts as 7, between 5 and 50.
    sdk::games::ReportProgress("quorvane.achievement.score_007", 10, nullptr);
    // In the order of their numbers, not of their ids' letters.
    CHECK(ListedRows(f.world) ==
          std::vector<std::string>{"SCORE 5 42.5%", "SCORE 007 10%", "SCORE 50 100%", "SCORE 100 10%"});
    CHECK(f.Tap("GamesCloseButton"));
    // Closed: a later score opens nothing.
    sdk::games::ReportScore(99, "quorvane.leaderboard.best_score", nullptr);
    CHECK_FALSE(sdk::games::IsShowingUI());
    CHECK(f.world.Find("GamesOverlay") == nullptr);
}

TEST_CASE("sdk: a list screen fills a phone of every shape readably, upright and sideways, its parts apart and on it") {
    struct Shape {
        int w, h;
        World::Insets insets;
    };
    // Upright and sideways, narrow and nearly square. Two of the shapes have insets, different on
    // each side, so that mixing up two sides would show.
    const Shape shapes[] = {{540, 960, {}},  {1080, 2340, {24, 24, 60, 130}}, {1536, 2048, {}},
                            {844, 390, {}},  {2340, 1080, {130, 24, 60, 0}},  {1024, 768, {}}};
    sdk::detail::GamesList one{"LEADERBOARD", {{"BEST SCORE", {{"1", "YOU", "104", -1, true}}}}, "", false};
    sdk::detail::GamesList many{"ACHIEVEMENTS", {{"", {}}}, "", true};
    // Twelve rows make a tall card, the case in which it could run into the title or the close
    // button.
    for (int i = 0; i < 12; ++i) many.sections[0].rows.push_back({"", "SCORE " + std::to_string(i * 10), "50%", 0.5});
    for (const Shape& shape : shapes) {
        for (const sdk::detail::GamesList* list : {&one, &many}) {
            CAPTURE(shape.w);
            CAPTURE(shape.h);
            CAPTURE(list->title);
            Fixture f("listshape");
            f.world.screenWidth = shape.w;
            f.world.screenHeight = shape.h;
            f.world.safeInsets = shape.insets;
            // Opened directly with a made-up list, so neither a sign-in nor a stored file is
            // needed.
            sdk::detail::OpenGamesScreen(*list);
            // Half a second, so that sizes are measured after the opening animation and not in the
            // middle of it.
            f.Frames(30);  // popped in
            UI::PrepareFrame(f.world);
            // A missing element ends the test here, before its rectangle is asked for.
            auto rectOf = [&](const char* name) {
                GameObject* o = f.world.Find(name);
                REQUIRE(o);
                return UI::ScreenRectOf(*RectOf(*o), *o->GetComponentInParent<Canvas>()->rootCanvas());
            };
            const UIRect title = rectOf("GamesTitle"), card = rectOf("GamesCard"), close = rectOf("GamesCloseButton");
            const float shorter = float(std::min(shape.w, shape.h));
            // Readable: the title's line a twelfth of the screen's shorter side tall at
            // least, a one-row card a fifth of it.
            CHECK(title.height >= 0.08f * shorter);
            // Both limits lie slightly under the fractions named above, leaving room for rounding.
            // On 540 x 960 the title needs 43.2 pixels, where a twelfth is 45, and the card 97.2,
            // where a fifth is 108.
            if (list == &one) CHECK(card.height >= 0.18f * shorter);
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // Sharing an edge counts as apart.
            auto apart = [](const UIRect& a, const UIRect& b) {
                return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            };
            CHECK(apart(title, card));
            CHECK(apart(close, card));
            CHECK(apart(close, title));
            for (const UIRect& r : {title, card, close}) {
                // Half a pixel is allowed on every side for rounding. The y axis runs upwards, so
                // the bottom inset limits y and the top inset limits y plus height.
                CHECK(r.x >= shape.insets.left - 0.5f);
                CHECK(r.y >= shape.insets.bottom - 0.5f);
                CHECK(r.x + r.width <= float(shape.w - shape.insets.right) + 0.5f);
                CHECK(r.y + r.height <= float(shape.h - shape.insets.top) + 0.5f);
            }
            sdk::detail::CloseGamesScreen();
        }
    }
}

TEST_CASE("sdk: the video and the list screens take every input while they are up") {
    struct Case {
        const char* name;
        const char* root;
        const char* close;
    };
    for (const Case& c : {Case{"video", "AdOverlay", "AdCloseButton"},
                          Case{"leaderboard", "GamesOverlay", "GamesCloseButton"}}) {
        CAPTURE(c.name);
        Fixture f("input");
        // A button of the game's own, where the screen will cover it.
        GameObject* canvas = f.world.CreateObject("GameCanvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* o = f.world.CreateObject("GameButton", canvas);
        o->AddComponent<RectTransform>().SetSizeDelta({200, 200});
        o->AddComponent<Image>();
        o->AddComponent<Button>();
        // Shows first that the button can be tapped with nothing over it. Without this, the failed
        // tap below could have another cause than the overlay.
        REQUIRE(f.Tap("GameButton"));

        std::shared_ptr<sdk::ads::RewardedAd> ad;
        if (std::string(c.name) == "video") {
            ad = sdk::ads::RewardedAd::Create("unit");
            ad->Load({});
            f.Frames(60);
            ad->Show();
        } else {
            sdk::games::Authenticate(nullptr);
            f.Frames(2);
            sdk::games::ShowLeaderboardUI();
        }
        // Input goes to the captor, so the root of the overlay has to be it and not some child or
        // an object of the game.
        REQUIRE(f.world.input().captor() == f.world.Find(c.root));
        f.world.input().QueueKey(Key::Escape);
        f.Frames(1);
        // The key was queued and a frame has run, yet the game does not see it: keys are held back
        // as well as the pointer.
        CHECK_FALSE(f.world.input().keyWentDown(Key::Escape));
        CHECK_FALSE(f.Tap("GameButton"));
        CHECK(f.Tap(c.close));
        // Closing must give the input back. If the captor stayed set, the game would remain deaf,
        // which the key and the tap below check from the game's side.
        CHECK(f.world.input().captor() == nullptr);
        f.world.input().QueueKey(Key::Escape);
        f.Frames(1);
        CHECK(f.world.input().keyWentDown(Key::Escape));
        CHECK(f.Tap("GameButton"));
    }
}

namespace {
// Writes down each answer as the message name and the permission. The handlers read `heard` when a
// message arrives, so it may be set after AddComponent but must be set before the first answer.
struct PermissionListener : Component {
    Strings* heard = nullptr;
    void OnCreate() override {
        // Each handler keeps its own copy of the pointer `m`. It points at a string literal, so it
        // stays valid after the loop.
        for (const char* m : {"_OnPermissionGranted", "_OnPermissionDeniedOnce", "_OnPermissionDeniedForever"})
            OnMessageOf<std::string>(m, [this, m](const std::string& p) { heard->push_back(std::string(m) + " " + p); });
    }
};
}  // namespace

TEST_CASE("sdk: permission answers arrive next frame as messages on NativeActivity") {
    const std::string perm = "android.permission.WRITE_EXTERNAL_STORAGE";
    struct Case {
        const char* setting;  // nullptr: the default (not yet asked, the player allows)
        bool hasBefore, deniedForever, hasAfter;
        const char* message;
    };
    // The first row is the only one in which the request changes anything: the permission is
    // missing before and there afterwards. The others get an answer that matches the state they
    // were in.
    const Case cases[] = {
        {nullptr, false, false, true, "_OnPermissionGranted"},
        {"permission granted", true, false, true, "_OnPermissionGranted"},
        {"permission denied-once", false, false, false, "_OnPermissionDeniedOnce"},
        {"permission denied-forever", false, true, false, "_OnPermissionDeniedForever"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.message);
        // A fresh fixture resets the device, so an answer given in one row does not decide the
        // next.
        Fixture f("permission");
        if (c.setting) REQUIRE(Fixture::Driver(c.setting) == "");
        Strings heard;
        // The answer is sent to an object of this name, so the listener has to sit on it.
        GameObject* receiver = f.world.CreateObject("NativeActivity");
        receiver->AddComponent<PermissionListener>().heard = &heard;

        sdk::NativeClass plugin(sdk::permission::kClassName);
        CHECK(plugin.CallStatic<bool>("hasPermission", perm) == c.hasBefore);
        CHECK(plugin.CallStatic<bool>("isPermissionDeniedForever", perm) == c.deniedForever);
        plugin.CallStatic("requestPermission", perm);
        // Nothing is heard inside the call, so a caller can finish its own work before the answer
        // comes.
        CHECK(heard.empty());
        f.Frames(1);
        CHECK(heard == Strings{std::string(c.message) + " " + perm});
        CHECK(plugin.CallStatic<bool>("hasPermission", perm) == c.hasAfter);
        f.Frames(3);
        // One request brings one answer, however many frames follow.
        CHECK(heard.size() == 1);
    }
}

TEST_CASE("sdk: native classes reject unknown names, methods, arities and result types") {
    Fixture f("native");
    // An unknown class fails when the object is made, before any method is called.
    CHECK_THROWS_AS(sdk::NativeClass("com.example.missing"), sdk::NativeError);
    sdk::NativeClass plugin(sdk::permission::kClassName);
    CHECK_THROWS_AS(plugin.CallStatic<bool>("noSuchMethod", "x"), sdk::NativeError);
    CHECK_THROWS_AS(plugin.CallStatic<bool>("hasPermission"), sdk::NativeError);
    CHECK_THROWS_AS(plugin.CallStatic<bool>("hasPermission", "a", "b"), sdk::NativeError);
    // The method returns a bool, and asking for an int is refused rather than converted.
    CHECK_THROWS_AS(plugin.CallStatic<int>("hasPermission", "a"), sdk::NativeError);
    // No NativeActivity object: the answer is lost, nothing breaks.
    plugin.CallStatic("requestPermission", "android.permission.CAMERA");
    // Runs past the frame in which the answer would be delivered.
    f.Frames(2);
}

TEST_CASE("sdk: Base64 round-trips and rejects malformed text") {
    // Lengths from zero to four go through every form of padding. The last entry gives its length
    // because it holds a zero byte, at which a plain literal would end.
    const std::vector<std::pair<std::string, std::string>> known = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {std::string("\xff\xfe\x00\x01", 4), "//4AAQ=="},
    };
    for (const auto& [raw, text] : known) {
        std::vector<uint8_t> bytes(raw.begin(), raw.end());
        CHECK(sdk::Base64Encode(bytes) == text);
        auto back = sdk::Base64Decode(text);
        REQUIRE(back);
        CHECK(*back == bytes);
    }
    // Covers missing or misplaced padding, white space, a character outside the alphabet, text
    // after the padding, and leftover bits that are not zero. If the last were let through, "Zh=="
    // would be a second way to write "f" beside "Zg==".
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm 9v", "Zm9-", "Z=g=", "Zm==Zm9v", "Zh==", "Zm9=",
                            "====", "Zm8=Zm8="}) {
        CAPTURE(bad);
        CHECK_FALSE(sdk::Base64Decode(bad));
    }
}

TEST_CASE("sdk: sharing writes the decoded picture and the texts, and rejects bad data") {
    Fixture f("share");
    sdk::NativeClass plugin(sdk::share::kClassName);
    // The title looks like a path leading out of the folder. It may only appear inside the text
    // file, never in a file name.
    const std::string title = "#Game ../../escape";
    const std::string message = "Hey!! Download this awesome game now!!";
    plugin.CallStatic("shareImage", title, message, kPngBase64);
    plugin.CallStatic("shareImage", "t", "m", kPngBase64);
    CHECK(sdk::GetDriverState().shares == 2);

    const fs::path dir = f.folder / "shared";
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory is read in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    CHECK(names == Strings{"share-1.png", "share-1.txt", "share-2.png", "share-2.txt"});
    std::string png = ReadText(dir / "share-1.png");
    CHECK(std::vector<uint8_t>(png.begin(), png.end()) == *sdk::Base64Decode(kPngBase64));
    CHECK(ReadText(dir / "share-1.txt") == title + "\n" + message + "\n");

    const std::string notPng = sdk::Base64Encode(std::vector<uint8_t>(64, 'x'));
    // Three different failures: text that is not Base64, valid Base64 of something that is no PNG,
    // and a picture cut short. The cut is at 20 characters, a multiple of four, so it still
    // decodes, to 15 bytes that begin like a PNG and then stop.
    for (const std::string& bad : {std::string("not base64!"), notPng, std::string(kPngBase64).substr(0, 20)}) {
        CAPTURE(bad);
        CHECK_THROWS_AS(plugin.CallStatic("shareImage", "t", "m", bad), sdk::NativeError);
    }
    // Rejected pictures are not counted as shares.
    CHECK(sdk::GetDriverState().shares == 2);

    // A relaunch starts counting again; the numbering goes on after the files on disk.
    sdk::Reset();
    // The count belongs to the launch and the numbers to the folder, so a count of zero must not
    // lead back to share-1 and overwrite it.
    CHECK(sdk::share::Shares() == 0);
    sdk::share::ShareImage("t", "m", kPngBase64);
    CHECK(fs::exists(dir / "share-3.png"));
}

TEST_CASE("sdk: the leaderboard and shared pictures are never written through a link") {
    Fixture f("links");
    // Lies beside the test's folder and not in it, so the fixture does not remove it and the test
    // has to do so at its end.
    const fs::path outside = f.folder.string() + "-outside";
    fs::create_directories(outside);
    // Nothing has been written yet, so the folder must be made before links can be put into it.
    fs::create_directories(f.folder);
    { std::ofstream(outside / "precious.txt") << "keep me\n"; }
    // Links where a write would go: the leaderboard's temporary file under its old fixed
    // name, and the folder of the shared pictures.
    fs::create_symlink(outside / "precious.txt", f.folder / "leaderboard.json.tmp");
    fs::create_symlink(outside, f.folder / "shared");
    { std::ofstream(f.folder / "leaderboard.json.tmp-1-1") << "{\"leaderb"; }  // a crash's leftover

    sdk::games::Authenticate(nullptr);
    f.Frames(2);
    sdk::games::ReportScore(40, "board", nullptr);
    // The link in the way of the temporary file does not stop the score from being saved.
    auto doc = Json::Parse(ReadText(f.folder / "leaderboard.json"));
    REQUIRE(doc);
    CHECK(doc->Get("leaderboards")->Get("board")->number() == 40);
    // When the folder itself is a link, sharing fails instead of following it.
    CHECK_THROWS_AS(sdk::share::ShareImage("t", "m", kPngBase64), sdk::NativeError);
    // The successful write also cleared away the temporary file left by a crash.
    CHECK_FALSE(fs::exists(f.folder / "leaderboard.json.tmp-1-1"));

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(outside)) names.push_back(e.path().filename().string());
    // Still the one file, so no picture was written on the other side of the link.
    CHECK(names == Strings{"precious.txt"});
    CHECK(ReadText(outside / "precious.txt") == "keep me\n");
    fs::remove_all(outside);
}

TEST_CASE("sdk: a failing analytics log is logged once until it works again, then once more when it fails again") {
    Fixture f("social-failing");
    sdk::social::Init(nullptr, nullptr);
    f.Frames(2);
    const fs::path log = f.folder / "analytics.jsonl";
    fs::create_directories(log);  // a folder where the log goes: every append fails
    Log::TakeNew();
    // Twenty failures in a row must give a single line, so that a lasting fault does not flood the
    // log.
    for (int i = 0; i < 20; ++i) sdk::social::LogAppEvent("event");
    Strings lines = Log::TakeNew();
    REQUIRE(lines.size() == 1);
    CHECK(lines[0].find("cannot append to " + log.string()) != std::string::npos);
    CHECK(sdk::social::TakeEvents().size() == 20);  // the game sent them all the same

    // The folder is empty, so this removes it and the next append can create a file in its place.
    fs::remove(log);
    sdk::social::LogAppEvent("event");
    sdk::social::LogAppEvent("event");
    lines = Log::TakeNew();
    REQUIRE(lines.size() == 1);
    CHECK(lines[0].find("works again") != std::string::npos);
    // Only the two events sent after the repair are there: those that failed are not written
    // later.
    CHECK(Lines(log).size() == 2);

    fs::remove(log);
    fs::create_directories(log);
    for (int i = 0; i < 5; ++i) sdk::social::LogAppEvent("event");
    // The recovery ended the silence, so a new failure is reported again, once for all five
    // events.
    CHECK(Log::TakeNew().size() == 1);
    fs::remove(log);
    sdk::social::TakeEvents();
}

TEST_CASE("sdk: a leaderboard write failing at any step is logged once; the file stays whole and the next change writes it") {
    Fixture f("games-faults");
    sdk::games::Authenticate(nullptr);
    f.Frames(2);
    sdk::games::ReportScore(1, "board", nullptr);  // the file exists from here on
    const fs::path file = f.folder / "leaderboard.json";
    // Reads the file anew on each call, so it sees what is on disk and not what the service holds
    // in memory.
    auto best = [&] {
        auto doc = Json::Parse(ReadText(file));
        REQUIRE(doc);  // whole, whatever failed
        return doc->Get("leaderboards")->Get("board")->number();
    };
    // An empty fault makes nothing fail. It is set so that the steps of one undisturbed write can
    // be counted.
    qv::disk::SetFault({});
    sdk::games::ReportScore(2, "board", nullptr);
    const long steps = qv::disk::StepsTaken();
    qv::disk::ClearFault();
    // The loop below fails each of these steps in turn, so it covers the whole write only while
    // the count is right. A change in how the file is written shows here first.
    REQUIRE(steps == 4);
    int score = 2;
    for (long k = 1; k <= steps; ++k) {
        CAPTURE(k);
        Log::TakeNew();
        // Step k, counted from 1, fails as if the disk were full. The fault is cleared right after
        // the report, so it cannot touch the reads and writes that follow.
        qv::disk::SetFault({.at = k, .error = ENOSPC});
        sdk::games::ReportScore(++score, "board", nullptr);
        qv::disk::ClearFault();
        const double onDisk = best();
        // Which of the two is found depends on whether the new content was in place before the
        // failing step. With k = 1 the score goes from 2 to 3, so the file may hold 2 or 3, but
        // nothing else and nothing half written.
        CHECK((onDisk == score - 1 || onDisk == score));  // old or new
        // One higher again, so that there is a change to write. With k = 1 this is 4, and it must
        // reach the disk.
        sdk::games::ReportScore(++score, "board", nullptr);
        CHECK(best() == score);
        const Strings lines = Log::TakeNew();
        // One line for the failure and one for the recovery, in that order, at whichever step the
        // write failed.
        REQUIRE(lines.size() == 2);
        CHECK(lines[0].find("No space left on device") != std::string::npos);
        CHECK(lines[1].find("works again") != std::string::npos);
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(f.folder)) names.push_back(e.path().filename().string());
        CHECK(names == Strings{"leaderboard.json"});  // no temporary file left behind
    }
}

namespace {
// A listening socket on 127.0.0.1; `reply` (if any) is sent to the first client.
struct LocalServer {
    int fd = -1;
    int port = 0;
    std::thread thread;
    // With `answer` false no thread is started: the system still completes a client's connection,
    // but no reply ever comes.
    explicit LocalServer(std::string reply, bool answer = true) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zeroed, so the port is 0 and the system picks a free one. The number is read back once
        // the socket is bound.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        REQUIRE(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
        // Listening starts before the thread does, so a client that comes before the thread
        // reaches accept waits in the queue instead of being refused.
        REQUIRE(::listen(fd, 4) == 0);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        if (answer)
            thread = std::thread([this, reply] {
                int c = ::accept(fd, nullptr, nullptr);
                if (c < 0) return;
                // The request is read before the reply goes out, since closing a socket with
                // unread input can reset the connection and cost the client the answer.
                char buf[512];
                (void)::recv(c, buf, sizeof buf, 0);
                (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
                ::close(c);
            });
    }
    ~LocalServer() {
        // The thread uses the socket, so it is joined before the socket is closed. It may still be
        // waiting in accept, so a test that asks for a reply has to connect, or this waits for
        // good.
        if (thread.joinable()) thread.join();
        ::close(fd);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
};
}  // namespace

TEST_CASE("sdk: the connectivity probe answers false on any failure") {
    int closedPort = 0;
    {
        // Opened and closed again only to learn a port on which nothing listens any more.
        LocalServer gone("", false);
        closedPort = gone.port;
    }  // the port is closed again
    CHECK_FALSE(sdk::network::HasInternet("http://127.0.0.1:" + std::to_string(closedPort) + "/", 1.0));
    {
        LocalServer silent("", false);  // accepts the connection, never answers
        // The connection succeeds, so only the 0.2 s limit can end this call.
        CHECK_FALSE(sdk::network::HasInternet(silent.url(), 0.2));
    }
    // Another scheme, no scheme, no host, a port above 65535 and a space in the path.
    for (const char* bad : {"https://127.0.0.1/", "127.0.0.1", "http://", "http://127.0.0.1:99999/",
                            "http://127.0.0.1/a b"}) {
        CAPTURE(bad);
        CHECK_FALSE(sdk::network::HasInternet(bad, 0.2));
    }
    {
        LocalServer notHttp("SSH-2.0-nope\r\n");
        // Something answers, but not in HTTP, so bytes arriving are not enough.
        CHECK_FALSE(sdk::network::HasInternet(notHttp.url(), 1.0));
    }
    {
        LocalServer error("HTTP/1.1 500 Internal Server Error\r\n\r\n");
        // An error status counts as no connection even though the server was reached.
        CHECK_FALSE(sdk::network::HasInternet(error.url(), 1.0));
    }
    {
        LocalServer ok("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
        CHECK(sdk::network::HasInternet(ok.url(), 1.0));
    }
    {
        // A host name goes through the name lookup ("localhost" never leaves the machine).
        LocalServer redirect("HTTP/1.0 301 Moved Permanently\r\n\r\n");
        // A redirect counts as an answer. The reply names no target, so there is nothing to
        // follow.
        CHECK(sdk::network::HasInternet("http://localhost:" + std::to_string(redirect.port) + "/generate_204", 1.0));
    }
}

TEST_CASE("sdk: driver commands check their words") {
    Fixture f("driver");
    // Settings outlast the test: the last ones leave sign-in failing and the permission denied for
    // good. The next fixture puts them back.
    for (const char* good : {"ads fill", "ads nofill", "ads delay 1.5", "ads delay 0", "ads end reward",
                             "ads end close", "signin ok", "signin fail", "permission granted",
                             "permission denied-once", "permission denied-forever"}) {
        CAPTURE(good);
        CHECK(Fixture::Driver(good) == "");
    }
    // Missing words, misspelt or surplus words, and delays that are negative, not a number or
    // followed by a letter. "ads finish" is spelt correctly and refused because no video is on
    // screen.
    for (const char* bad : {"ads", "ads fil", "ads delay", "ads delay -1", "ads delay 2s", "ads delay nan",
                            "ads end", "ads end later", "ads fill now", "ads finish", "signin", "signin maybe",
                            "permission", "permission denied", "bogus"}) {
        CAPTURE(bad);
        CHECK(Fixture::Driver(bad) != "");
    }
}

TEST_CASE("sdk: a relaunch forgets started SDKs, loaded videos and the player, not the driver's settings") {
    Fixture f("relaunch");
    REQUIRE(Fixture::Driver("ads nofill") == "");
    sdk::ads::Initialize(nullptr);
    sdk::social::Init(nullptr, nullptr);
    sdk::games::Authenticate(nullptr);
    REQUIRE(Fixture::Driver("ads fill") == "");
    auto ad = sdk::ads::RewardedAd::Create("unit");
    ad->Load({});
    // One second is enough for both the two-frame start-ups and the load delay.
    f.Frames(60);
    REQUIRE(sdk::ads::IsInitialized());
    REQUIRE(sdk::GetDriverState().adsAvailable);
    REQUIRE(sdk::GetDriverState().signedIn);

    // Answers still pending at the relaunch never arrive.
    bool late = false;
    sdk::games::Authenticate([&](bool) { late = true; });
    // Set before the reset, so that the failed load at the end shows the setting surviving it.
    REQUIRE(Fixture::Driver("ads nofill") == "");
    sdk::Reset();
    f.Frames(5);
    CHECK_FALSE(late);
    CHECK_FALSE(sdk::ads::IsInitialized());
    CHECK_FALSE(sdk::social::IsInitialized());
    // The game still holds this video from before the relaunch, but it can no longer be shown.
    CHECK_FALSE(ad->IsLoaded());
    const sdk::DriverState s = sdk::GetDriverState();
    CHECK_FALSE(s.adsAvailable);
    CHECK_FALSE(s.signedIn);
    CHECK(s.shares == 0);

    auto next = sdk::ads::RewardedAd::Create("unit");
    AdTrace trace;
    trace.Attach(*next);
    next->Load({});
    f.Frames(1);
    CHECK(trace.events == Strings{"failed"});  // `ads nofill` still holds
}

TEST_CASE("sdk: Program::Restart resets the stand-ins as a relaunch would") {
    Program& program = Program::Get();
    program.SetContent(nullptr, [](World&) {});
    program.Start();
    World& w = program.world();
    // The overlay is looked for in `w` below, so `w` has to be the world that is current when the
    // video is shown.
    REQUIRE(&World::Current() == &w);
    const fs::path folder = fs::temp_directory_path() / ("qv-sdk-" + std::to_string(::getpid()) + "-restart");
    fs::remove_all(folder);
    sdk::SetDataFolder(folder);
    // A Fixture would bring a second world, so its folder and reset steps are repeated here by
    // hand.
    sdk::Reset();
    REQUIRE(Fixture::Driver("signin ok") == "");
    REQUIRE(Fixture::Driver("ads fill") == "");

    sdk::games::Authenticate(nullptr);
    auto ad = sdk::ads::RewardedAd::Create("unit");
    ad->Load({});
    for (int i = 0; i < 60; ++i) program.Frame(1.0 / 60);
    sdk::games::ReportScore(99, "board", nullptr);
    ad->Show();
    REQUIRE(sdk::GetDriverState().adsShowing);
    REQUIRE(w.Find("AdOverlay") != nullptr);

    program.Restart();
    const sdk::DriverState s = sdk::GetDriverState();
    CHECK_FALSE(s.adsShowing);
    CHECK_FALSE(s.signedIn);
    // Looks through the reference taken before the restart, so this relies on the program keeping
    // the same World object.
    CHECK(w.Find("AdOverlay") == nullptr);
    // The score was written to the data folder, so it survives although the player is signed out.
    CHECK(sdk::games::BestScore("board") == 99);
    CHECK(Fixture::Driver("ads finish") != "");
    // One more frame after the restart, in which anything still pending from before it would run.
    program.Frame(1.0 / 60);

    sdk::Reset();
    fs::remove_all(folder);
}
