// Services: rewarded videos and their one callback, load retries, analytics before and
// after the SDK starts, sign-in and the network notice, achievements, the permission
// bridge and sharing (including a failing share).
#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/dialogs.h"
#include "core/constants.h"
#include "dialogs/popup.h"
#include "engine/sdk/ads.h"
#include "engine/sdk/games.h"
#include "engine/sdk/share.h"
#include "engine/storage/prefs.h"
#include "engine/ui/graphic.h"
#include "fixture.h"
#include "match/match_state.h"
#include "match/score_manager.h"
#include "services/ad_service.h"
#include "services/analytics_service.h"
#include "services/settings.h"
#include "services/social_service.h"

using game::AdService;
using game::AndroidPermission;
using game::NativeActivity;
using game::SocialService;
using qv::Prefs;
namespace ads = qv::sdk::ads;
namespace games = qv::sdk::games;
using Strings = std::vector<std::string>;

namespace {

// Show hands the service a callback that holds this world's address, so the world has to stay
// where it is until a pending video has ended.
struct AdWorld : qvtest::TestWorld {
    AdService* service = nullptr;
    std::vector<bool> calls;  // what the video callback received, in order
    explicit AdWorld(const char* name) : TestWorld(name, 1.0 / 60) {
        Lasting();
        service = &world.CreateObject("Ads")->AddComponent<AdService>();
        // Set before the first frame runs, so the id is in place when the service starts and loads
        // its first video.
        service->AndroidRewardedID = game::GameSettings::ANDROID_REWARDED_ID;
    }
    void Show() {
        // Each call is appended instead of setting a flag, so a second callback for one video
        // shows up as {true, true} against the wanted {true}.
        service->ShowVideoAd([this](bool rewarded) { calls.push_back(rewarded); });
    }
};

}  // namespace

TEST_CASE("services: a shown video calls back exactly once, then the next one loads") {
    struct Case {
        const char* end;
        std::vector<bool> want;
    };
    // Both endings must call back: a video closed early still reports, with false, so a caller
    // waiting for the answer is never left hanging.
    for (const Case& c : {Case{"ads end reward", {true}}, Case{"ads end close", {false}}}) {
        std::string end = c.end;
        CAPTURE(end);
        AdWorld w("video");
        CHECK_FALSE(w.service->IsVideoAvailable());  // the SDK has not started
        // One second covers the SDK's start and the first load. The steps below need a loaded
        // video, hence the REQUIRE after it.
        w.Seconds(1);
        REQUIRE(w.service->IsVideoAvailable());
        // Comparing the whole list also proves that nothing else was logged up to here.
        CHECK(qv::Log::TakeNew() == Strings{"On Initiasiled Ads"});
        // The ending is chosen before the show; FinishVideo then ends the video that way.
        w.Driver(c.end);
        w.Show();
        CHECK(ads::IsShowing());
        CHECK_FALSE(w.service->IsVideoAvailable());
        REQUIRE(ads::FinishVideo());
        // The result is checked a few frames after the video's end, so the callback need not run
        // inside FinishVideo itself.
        w.Frames(3);
        CHECK(w.calls == c.want);
        // The stored callback is cleared once used, so the end of a later video cannot call this
        // one again.
        CHECK(w.Get<game::ShownVideo>().onEnd == nullptr);
        CHECK_FALSE(w.service->IsVideoAvailable());  // the next video is loading
        // At 3 frames (0.05 s) after the end the next video is not ready, and by 0.65 s it is. The
        // calls are compared once more afterwards because loading must not report anything either.
        w.Seconds(0.6);
        CHECK(w.service->IsVideoAvailable());
        CHECK(w.calls == c.want);
    }
}

TEST_CASE("services: showing while no video is loaded does nothing and never calls back") {
    AdWorld w("notloaded");
    w.Show();  // before the SDK has started
    // Five frames are about 0.08 s: the SDK is up by then but the first load is still under way,
    // which is the second way of having no video.
    w.Frames(5);
    w.Show();  // while the first video loads
    CHECK_FALSE(ads::IsShowing());
    // Six seconds are far more than a load takes, so a request that had been remembered and shown
    // late would be caught here.
    w.Seconds(6);
    CHECK(w.calls.empty());
}

TEST_CASE("services: a failed load is tried again every 2 s until one fills") {
    AdWorld w("retry");
    // Set before the first frame, so that the very first load already fails.
    w.Driver("ads nofill");
    w.Frames(4);  // started; the first load has failed
    // A retry puts a new ad in this field, so comparing it with a saved one tells a new attempt
    // from mere waiting.
    auto first = w.service->rewardedAd;
    REQUIRE(first);
    // With the 4 frames above this is about 1.97 s after the start, just short of the 2 s wait.
    // The next 0.2 s lead to about 2.17 s, past it.
    w.Seconds(1.9);
    CHECK(w.service->rewardedAd == first);
    w.Seconds(0.2);
    auto second = w.service->rewardedAd;
    CHECK(second != first);
    w.Seconds(2);
    CHECK(w.service->rewardedAd != second);
    CHECK_FALSE(w.service->IsVideoAvailable());
    w.Driver("ads fill");
    // The switch to filling only helps the next attempt: up to 2 s until that one, plus the 0.6 s
    // that a load is given.
    w.Seconds(2.6);
    CHECK(w.service->IsVideoAvailable());
}

TEST_CASE("services: analytics events before the SDK has started are dropped; a later load only activates") {
    qvtest::TestWorld w("analytics", 1.0 / 60);
    w.world.CreateObject("Analytics")->AddComponent<game::AnalyticsService>();
    game::AnalyticsService::ReportToFacebook(game::AnalyticsService::MENU_SCENE);
    CHECK(qv::sdk::social::TakeEvents().empty());
    w.Frames(3);
    // Only the service's own start event is there: the menu event sent earlier was dropped, not
    // queued and delivered late.
    CHECK(qv::sdk::social::TakeEvents() == Strings{"game_start"});
    int activations = qv::sdk::social::Activations();
    CHECK(activations == 1);

    w.world.CreateObject("Analytics2")->AddComponent<game::AnalyticsService>();  // as after a reload
    w.Frames(3);
    // The SDK is already running, so the second service adds one activation. That it sends no
    // second "game_start" shows in the event list below, which holds the menu event alone.
    CHECK(qv::sdk::social::Activations() == activations + 1);
    game::AnalyticsService::ReportToFacebook(game::AnalyticsService::MENU_SCENE);
    CHECK(qv::sdk::social::TakeEvents() == Strings{"menu_scene"});
}

namespace {

// The games service with the dialogs it opens, the permission bridge and a score manager
// (the match score of the achievements).
struct SocialWorld : qvtest::TestWorld {
    game::PopUp* popUp = nullptr;
    qv::Text* details = nullptr;
    explicit SocialWorld(const char* name) : TestWorld(name, 1.0 / 60) {
        popUp = qvtest::BuildDialogs(*this).pop;
        // Borrowed from the pop-up, so that tests can read which message is on show.
        details = popUp->details.get();
        world.CreateObject("Bridge")->AddComponent<NativeActivity>();
        world.CreateObject("Score")->AddComponent<game::ScoreManager>();
    }
    // Kept out of the constructor so that a test can first store settings and choose the sign-in
    // answer; the service acts on both as it starts.
    SocialService& StartService() {
        auto& s = world.CreateObject("Social")->AddComponent<SocialService>();
        // Connected before any frame runs, so the service can already open its dialogs when it
        // starts.
        s.ask = content::AskInMessageBox;
        Frames(4);  // started; a silent sign-in has been answered
        return s;
    }
};

}  // namespace

TEST_CASE("services: start-up signs in silently unless the last sign-in failed, and posts the best score") {
    SocialWorld w("signin");
    Prefs::SetInt("best_score_key", 42);
    w.StartService();
    CHECK(games::IsAuthenticated());
    CHECK(Prefs::GetInt(game::keys::kSignInFailed) == 0);
    // The score is posted after the sign-in has been answered, so it gets two more frames to
    // arrive.
    w.Frames(2);
    CHECK(games::BestScore(game::GameSettings::LEADERBOARD_ID) == 42);

    SocialWorld f("signinfail");
    f.Driver("signin fail");
    f.StartService();
    CHECK_FALSE(games::IsAuthenticated());
    // The failure is stored, which is what keeps later starts from asking again.
    CHECK(Prefs::GetInt(game::keys::kSignInFailed) == 1);
    // The next start does not try, even when the service would now say yes.
    f.Driver("signin ok");
    f.world.Clear();
    SocialWorld again("signinlater");
    // Written by hand, so this part does not depend on what the world before it left in the
    // settings.
    Prefs::SetInt(game::keys::kSignInFailed, 1);
    again.StartService();
    // A sign-in would succeed now, so not being signed in means that none was tried.
    CHECK_FALSE(games::IsAuthenticated());
}

TEST_CASE("services: the leaderboard signs in first; a failed sign-in shows the network notice") {
    SocialWorld w("leaderboard");
    Prefs::SetInt(game::keys::kSignInFailed, 1);  // no silent sign-in
    w.StartService();
    // Chosen after the start: the stored flag already kept the service from signing in, so the
    // press below makes the first attempt.
    w.Driver("signin fail");
    SocialService::ShowLeaderBoard();
    w.Frames(3);
    CHECK_FALSE(games::IsShowingUI());
    w.Seconds(0.5);  // the notice's box pops in
    CHECK(w.popUp->isOpen);
    CHECK(w.details->text == "THERE WAS A PROBLEM CONNECTING TO NETWORK!");
    CHECK(Prefs::GetInt(game::keys::kSignInFailed) == 1);

    w.Driver("signin ok");
    // The same path through another button: this time the sign-in succeeds and the requested page
    // opens without a second press.
    SocialService::ShowAchievement();
    w.Frames(3);
    CHECK(games::IsAuthenticated());
    CHECK(games::IsShowingUI());
    // Success clears the flag, so the next start signs in silently again.
    CHECK(Prefs::GetInt(game::keys::kSignInFailed) == 0);
}

TEST_CASE("services: the leaderboard opened by the press that signs in lists the best score it posts") {
    SocialWorld w("leaderboardscore");
    Prefs::SetInt(game::keys::kSignInFailed, 1);  // no silent sign-in
    Prefs::SetInt("best_score_key", 42);
    w.StartService();
    // Makes sure that it is the press below that signs in; otherwise the score could have been
    // posted at start-up.
    REQUIRE_FALSE(games::IsAuthenticated());
    SocialService::ShowLeaderBoard();
    w.Frames(3);
    REQUIRE(games::IsShowingUI());
    // The entry holds 42 only if the score is posted before the page is filled. Opening first
    // would show a list without it.
    qv::GameObject* value = w.world.Find("GamesCard/GamesEntry/Value");
    REQUIRE(value);
    CHECK(value->GetComponent<qv::Text>()->text == "42");
    CHECK(w.world.Find("GamesCard/GamesEntry/Name")->GetComponent<qv::Text>()->text == "YOU");
}

TEST_CASE("services: achievements go to the entry of exactly the match score, when signed in") {
    SocialWorld w("achievements");
    SocialService& s = w.StartService();
    REQUIRE(games::IsAuthenticated());
    const std::string fifty = game::GameSettings::ACHIEVEMENT_IDS[1];
    auto& score = w.Get<game::ScoreManager>();
    // 51 is one past the entry for 50. A rule of "at least 50" would unlock it here, so all
    // entries must still be at 0.
    score.IncreaseScore(51);
    s.UnlockAchievement();
    w.Frames(2);
    for (const char* id : game::GameSettings::ACHIEVEMENT_IDS) CHECK(games::Progress(id) == 0);
    // 51 - 1 = 50, the exact score, and the same call now completes the entry.
    score.IncreaseScore(-1);
    s.UnlockAchievement();
    w.Frames(2);
    CHECK(games::Progress(fifty) == 100);
}

TEST_CASE("services: the permission bridge names permissions and keeps one copy alive across loads") {
    CHECK(NativeActivity::GetPermissionString(AndroidPermission::WRITE_EXTERNAL_STORAGE) ==
          "android.permission.WRITE_EXTERNAL_STORAGE");
    CHECK(NativeActivity::GetPermissionString(AndroidPermission::ACCESS_COARSE_LOCATION) ==
          "android.permission.ACCESS_COARSE_LOCATION");
    CHECK(NativeActivity::GetPermissionString(AndroidPermission::RECORD_AUDIO) == "android.permission.RECORD_AUDIO");

    qvtest::TestWorld w("bridge", 1.0 / 60);
    qv::GameObject* first = w.world.CreateObject("Bridge");
    first->AddComponent<NativeActivity>();
    // Adding the component renames its object, so the search for "Bridge" further down cannot find
    // this first one.
    CHECK(first->name() == "NativeActivity");
    CHECK(first->survivesLoads());
    qv::GameObject* second = w.world.CreateObject("Bridge");
    second->AddComponent<NativeActivity>();
    w.Frames(1);
    // Inactive objects are searched too, so a duplicate that was merely switched off would also be
    // found.
    CHECK(w.world.FindIncludingInactive("Bridge") == nullptr);
    CHECK(w.world.First<NativeActivity>() == first->GetComponent<NativeActivity>());

    std::vector<std::string> granted;
    // Listeners receive the platform's full permission string, not the enum value.
    first->GetComponent<NativeActivity>()->OnPermissionGranted.Add([&](const std::string& p) { granted.push_back(p); });
    CHECK_FALSE(NativeActivity::IsPermitted(AndroidPermission::CAMERA));
    NativeActivity::RequestPermission(AndroidPermission::CAMERA);
    w.Frames(2);
    CHECK(granted == Strings{"android.permission.CAMERA"});
    CHECK(NativeActivity::IsPermitted(AndroidPermission::CAMERA));
}

TEST_CASE("services: sharing asks for the permission and never lets a denial block it") {
    SUBCASE("already granted: the capture runs at the end of the same frame, no dialog") {
        SocialWorld w("sharegranted");
        SocialService& s = w.StartService();
        w.Driver("permission granted");
        // The test compares with the count before the call, so only this share matters.
        int before = qv::sdk::share::Shares();
        s.Share(true);
        w.Frames(1);
        CHECK(qv::sdk::share::Shares() == before + 1);
        CHECK_FALSE(w.popUp->isOpen);
        CHECK(std::filesystem::exists(w.folder / "shared" / "share-1.png"));
    }
    SUBCASE("denied once: the question; ACCEPT asks again, SHARE ANYWAY shares") {
        SocialWorld w("sharedenied");
        SocialService& s = w.StartService();
        w.Driver("permission denied-once");
        s.Share(true);
        w.Frames(2);
        CHECK(qv::sdk::share::Shares() == 0);
        w.Seconds(0.5);  // the question's box pops in
        REQUIRE(w.popUp->isOpen);
        CHECK(w.details->text == "TO SHARE SCREENSHOT WE NEED READ AND WRITE PERMISSION!");
        // Emptied so that finding the same sentence again proves the question was asked anew and
        // is not just left over.
        w.details->text.clear();
        w.popUp->Submit();  // "ACCEPT": still denied, so the question again
        // Long enough for the box to close, the second denial to arrive and the question to pop in
        // again.
        w.Seconds(1);
        CHECK(w.details->text == "TO SHARE SCREENSHOT WE NEED READ AND WRITE PERMISSION!");
        CHECK(qv::sdk::share::Shares() == 0);
        REQUIRE(w.popUp->isOpen);
        w.popUp->Cancel();  // "SHARE ANYWAY"
        w.Seconds(1);
        CHECK(qv::sdk::share::Shares() == 1);
    }
    SUBCASE("denied forever: shares without it") {
        SocialWorld w("shareforever");
        SocialService& s = w.StartService();
        w.Driver("permission denied-forever");
        s.Share(true);
        // With a lasting denial the question is left out, since asking again could not change the
        // answer; the share goes ahead directly.
        w.Frames(3);
        CHECK(qv::sdk::share::Shares() == 1);
        CHECK_FALSE(w.popUp->isOpen);
    }
}

TEST_CASE("services: a failing share ends with a log line and the game goes on") {
    SocialWorld w("sharefail");
    SocialService& s = w.StartService();
    qv::sdk::SetDataFolder({});  // the share plugin has nowhere to write
    // Throws away what start-up logged, so the single line expected below can only come from the
    // share.
    qv::Log::TakeNew();
    s.Share(false);
    w.Frames(1);
    Strings log = qv::Log::TakeNew();
    REQUIRE(log.size() == 1);
    // Searching backwards from position 0 tests for a prefix; the rest of the line, the reason, is
    // left open.
    CHECK(log[0].rfind("Sharing failed: ", 0) == 0);
    CHECK(qv::sdk::share::Shares() == 0);
    w.Frames(5);
    // With a folder again the same service shares normally: the failure left nothing behind that
    // blocks the next try, and it was not counted.
    qv::sdk::SetDataFolder(w.folder);
    s.Share(false);
    w.Frames(1);
    CHECK(qv::sdk::share::Shares() == 1);
}
