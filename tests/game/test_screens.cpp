// Screens and button handlers: the menu's settings slide and its hide request, the
// game-over page's start sequence with and without a revive on offer and its menu, the
// small views, and the handlers: play, the free gift, the coin video, the unlock, the links
// and sharing.
#include <doctest/doctest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "economy/purchase_manager.h"
#include "economy/store_manager.h"
#include "engine/render/renderers.h"
#include "engine/sdk/ads.h"
#include "engine/sdk/social.h"
#include "engine/storage/prefs.h"
#include "engine/storage/settings.h"
#include "fixture.h"
#include "hud/hud.h"
#include "match/game_manager.h"
#include "match/score_manager.h"
#include "pages/incentive_service.h"
#include "pages/navigation.h"
#include "pages/screens.h"
#include "pages/store_page.h"
#include "pages/ui_button.h"
#include "services/ad_service.h"
#include "services/settings.h"
#include "sound/sound_manager.h"

using qvtest::About;
using qvtest::kDt;
using qvtest::TestWorld;
using Strings = std::vector<std::string>;

namespace {

// The managers a screen talks to (the game manager and the lasting root among them), with
// the sources whose playing shows what was heard.
struct ScreenWorld : TestWorld {
    game::SoundManager* sound = nullptr;
    qvtest::Dialogs dialogs;
    game::UIButton* buttons = nullptr;

    explicit ScreenWorld(const char* name, bool withAds = false, std::vector<game::NonConsumableProduct> items = {})
        : TestWorld(name) {
        StartAnalytics();
        Manager();
        qv::GameObject* root = Make("Managers");
        sound = &root->AddComponent<game::SoundManager>();
        sound->button = &MakeSource("Button");
        sound->unlock = &MakeSource("Unlock");
        sound->popUp = &MakeSource("PopUpSound");
        auto& store = root->AddComponent<game::StoreManager>();
        store.nonConsumableProducts = std::move(items);
        root->AddComponent<game::PurchaseManager>();
        root->AddComponent<game::IncentiveService>();
        root->AddComponent<game::ScoreManager>();
        if (withAds) root->AddComponent<game::AdService>();
        buttons = &root->AddComponent<game::UIButton>();
        root->SetActive(true);
        dialogs = qvtest::BuildDialogs(*this);
        Frames(1);
        if (withAds) REQUIRE(Until([this] { return game::AdService::IsVideoAvailable(world); }) >= 0);
        qv::sdk::social::TakeEvents();
    }

    // A rect child under `parent` (the page's boxes and buttons).
    qv::GameObject* Box(const char* name, qv::GameObject* parent, bool active = true) {
        qv::GameObject* o = world.CreateObject(name, parent);
        o->AddComponent<qv::RectTransform>();
        o->SetActive(active);
        return o;
    }

    // The game-over page as the content makes it: revive widget and replay button hidden
    // below their rest places, the best-score group small, the four offer boxes.
    game::UIGameOver& MakeGameOverPage() {
        qv::GameObject* page = Make("GameOverPage");
        page->AddComponent<qv::RectTransform>();
        auto& go = page->AddComponent<game::UIGameOver>();
        go.anim = &page->AddComponent<qv::Animator>(qvtest::ExitController(0.3f));
        go.resumeButton = Box("ReviveWidget", page, false);
        go.resumeButton->localPosition.y = -300;
        go.replayButton = Box("ReplayButton", page, false);
        go.replayButton->localPosition.y = -260;
        go.bestParent = Box("BestParent", page);
        go.bestParent->localScale = {0.01f, 0.01f, 0.01f};
        go.highScoreLabel = Box("HighScoreLabel", page);
        go.watchAd = Box("watchAd", page, false);
        go.freeGift = Box("freeGift", page, false);
        go.unlockItem = Box("unlockItem", page, false);
        go.fbLike = Box("fbLike", page, false);
        auto& scores = page->AddComponent<game::UIGameOverScore>();
        scores.currentScoreText = &MakeText("Score", page);
        scores.bestScoreText = &MakeText("BestScore", page);
        go.scores = &scores;
        page->SetActive(true);
        return go;
    }
    // The game-play page's score label, which the game-over page shrinks away.
    qv::Text& MakeGamePlayScore() {
        qv::GameObject* page = Make("GamePlayPage");
        auto& s = page->AddComponent<game::UIGamePlayScore>();
        s.currentScoreText = &MakeText("Score", page);
        page->SetActive(true);
        return *s.currentScoreText;
    }
    game::IncentivePopUp& inc() { return *dialogs.inc; }
    game::GameManager& gm() { return Get<game::GameManager>(); }
};

bool Near(float a, float b) { return std::abs(a - b) < 1e-3f; }

}  // namespace

// ---- menu -----------------------------------------------------------------------------

namespace {

struct MenuRig {
    game::UIMenu* menu = nullptr;
    qv::GameObject* main = nullptr;
    qv::GameObject* settings = nullptr;
};

MenuRig MakeMenu(ScreenWorld& w) {
    MenuRig r;
    qv::GameObject* page = w.Make("MenuPage");
    page->AddComponent<qv::RectTransform>();
    r.menu = &page->AddComponent<game::UIMenu>();
    page->AddComponent<qv::Animator>(qvtest::ExitController(0.35f));
    r.main = w.Box("MenuButtons", page);
    r.main->localPosition = {0, 120, 3};
    r.settings = w.Box("SettingsButtons", page, false);
    r.settings->localPosition = {600, 120, 3};
    r.menu->menuButtons = r.main;
    r.menu->settingsMoreButton = r.settings;
    page->SetActive(true);
    w.Frames(1);
    return r;
}

}  // namespace

namespace {

// Runs a settings slide to its end and notes when each group stood on its lean (held for
// one frame, between its first and second move); a second toggle is tried at 0.3 s.
struct Slide {
    double firstLean = -1, secondLean = -1, done = -1;
    bool sounded = false;      // the toggle played the button sound
    bool soundedAgain = false;  // something played it again during the slide
};
Slide RunSlide(ScreenWorld& w, MenuRig& r, qv::GameObject* first, float firstLean, qv::GameObject* second,
               float secondLean) {
    Slide s;
    const double start = w.now();
    const uint64_t before = w.sound->button->voiceId();
    r.menu->ToggleSettingsButton();
    const uint64_t voice = w.sound->button->voiceId();
    s.sounded = voice != before;
    bool retried = false;
    while (r.menu->isTogglingSettingsButton && w.now() - start < 2) {
        w.Frames(1);
        const double t = w.now() - start;
        if (s.firstLean < 0 && Near(first->localPosition.x, firstLean)) s.firstLean = t;
        if (s.secondLean < 0 && Near(second->localPosition.x, secondLean)) s.secondLean = t;
        if (!retried && t >= 0.3) {
            r.menu->ToggleSettingsButton();  // within the slide: ignored
            retried = true;
        }
    }
    s.done = w.now() - start;
    s.soundedAgain = w.sound->button->voiceId() != voice;
    return s;
}

}  // namespace

TEST_CASE("menu: the settings slide moves the groups in 0.6 s, and a toggle during it is ignored") {
    ScreenWorld w("slide");
    MenuRig r = MakeMenu(w);

    // Opening: the main buttons lean left and fly right while the settings come in.
    Slide open = RunSlide(w, r, r.main, -20, r.settings, 20);
    CHECK(About(open.firstLean, 0.3));
    CHECK(About(open.secondLean, 0.6));
    CHECK(About(open.done, 0.6));
    CHECK(open.sounded);
    CHECK_FALSE(open.soundedAgain);  // the ignored toggle made no sound
    CHECK(r.settings->activeSelf());
    CHECK_FALSE(r.main->activeSelf());
    CHECK(Near(r.main->localPosition.x, 600));
    w.Seconds(0.4);
    CHECK(Near(r.settings->localPosition.x, 0));
    CHECK(r.settings->localPosition.y == 120);
    CHECK(r.settings->localPosition.z == 3);

    // Closing mirrors it: the settings lean right and fly left, the main group returns.
    Slide close = RunSlide(w, r, r.settings, 20, r.main, -20);
    CHECK(About(close.firstLean, 0.3));
    CHECK(About(close.secondLean, 0.6));
    CHECK(About(close.done, 0.6));
    CHECK(r.main->activeSelf());
    CHECK_FALSE(r.settings->activeSelf());
    CHECK(Near(r.settings->localPosition.x, -600));
    w.Seconds(0.4);
    CHECK(Near(r.main->localPosition.x, 0));
    CHECK(r.main->localPosition.y == 120);
}

TEST_CASE("menu: the hide request waits for the exit animation, except after a revive") {
    struct Case {
        bool reviveTaken;
        double answerAfter;
    };
    for (const Case& c : {Case{false, 0.35}, Case{true, 0}}) {
        CAPTURE(c.reviveTaken);
        ScreenWorld w("menuhide");
        MenuRig r = MakeMenu(w);
        if (c.reviveTaken) w.gm().DoRevive();
        std::vector<bool> answers;
        r.menu->OnPageHide([&](bool f) { answers.push_back(f); });
        CHECK(answers.size() == (c.reviveTaken ? 1u : 0u));
        double t = w.Until([&] { return !answers.empty(); });
        CHECK(About(t, c.answerAfter, 3));
        w.Seconds(0.5);
        CHECK(answers == std::vector<bool>{true});
    }
}

TEST_CASE("menu: the sound icon shows the switch when the page starts") {
    for (int stored : {0, 1}) {
        CAPTURE(stored);
        ScreenWorld w("menuicon");
        qv::Prefs::SetInt("isSound", stored);
        w.sound->CheckSound();
        qv::GameObject* page = w.Make("MenuPage");
        page->AddComponent<game::UIMenu>();
        auto& icon = page->AddComponent<game::UISound>();
        icon.soundOnSprite = qv::MakeSprite("on", nullptr);
        icon.soundOffSprite = qv::MakeSprite("off", nullptr);
        icon.soundImage = &w.MakeImage("Icon", page);
        page->SetActive(true);
        w.Frames(1);
        CHECK(icon.soundImage->sprite == (stored == 0 ? icon.soundOnSprite : icon.soundOffSprite));
    }
}

TEST_CASE("coin counter: shows the balance in digits at each scene start and after every wallet change") {
    ScreenWorld w("currency");
    qv::GameObject* o = w.Make("CoinCounter");
    auto& counter = o->AddComponent<game::UIGamePlayCurrency>();
    counter.currencyText = &w.MakeText("Coins", o);
    counter.currencyText->text = "none";
    o->SetActive(true);
    CHECK(counter.currencyText->text == "none");  // not before the scene starts
    qv::Prefs::SetInt("VIRTUAL_CURRENCY", 7);
    w.gm().DoReset();
    CHECK(counter.currencyText->text == "7");
    auto& wallet = w.Get<game::Wallet>();
    wallet.GiveProduct("VIRTUAL_CURRENCY", 1243);
    CHECK(counter.currencyText->text == "1250");
    qv::Prefs::SetInt("VIRTUAL_CURRENCY", 3);
    wallet.GiveProduct("shirt_1", 1);  // any change of the wallet refreshes it
    CHECK(counter.currencyText->text == "3");
    // Gone with its page, it leaves the wallet, which lasts for the run.
    const size_t subscribers = wallet.OnPurchaseComplete.size();
    w.world.Destroy(o);
    w.Frames(1);
    CHECK(wallet.OnPurchaseComplete.size() == subscribers - 1);
}

// ---- game over --------------------------------------------------------------------------

TEST_CASE("game over: the start offers the revive only with a video and no revive taken") {
    struct Case {
        bool video;
        bool reviveTaken;
        bool offersRevive;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
        CAPTURE(c.video);
        CAPTURE(c.reviveTaken);
        ScreenWorld w("gameover", c.video);
        w.Get<game::ScoreManager>().IncreaseScore(17);
        if (c.reviveTaken) w.gm().DoRevive();
        qv::Text& playScore = w.MakeGamePlayScore();
        game::UIGameOver& go = w.MakeGameOverPage();
        w.Frames(1);  // the page starts
        CHECK_FALSE(w.state().revived());
        // Hidden when the page starts; the menu shows it for the new best of 17.
        CHECK(go.highScoreLabel->activeSelf() == !c.offersRevive);
        CHECK(w.Get<game::UIGameOverScore>().currentScoreText->text == "17");
        CHECK(w.state().resultsShown() == !c.offersRevive);
        CHECK(go.anim->GetBool("isToShow") == !c.offersRevive);
        CHECK(go.replayButton->activeSelf() == !c.offersRevive);
        w.Seconds(0.3);
        CHECK(playScore.gameObject().localScale == qv::Vec3{0, 0, 0});  // shrunk in 0.2 s
        w.Seconds(0.3);
        if (c.offersRevive) {
            CHECK(go.resumeButton->activeSelf());
            CHECK(Near(go.resumeButton->localPosition.y, 0));  // up to 10, back to its rest
            CHECK(go.bestParent->localScale.x < 0.05f);
            CHECK_FALSE(go.replayButton->activeSelf());
            CHECK(qv::Prefs::GetInt("best_score_key") == 0);  // the menu stores the best
            // The revive widget's countdown ends: the menu shows and the widget slides away.
            go.ShowGameOverMenu();
            CHECK(w.state().resultsShown());
            w.Seconds(0.6);
        } else {
            CHECK_FALSE(go.resumeButton->activeSelf());
        }
        CHECK(Near(go.resumeButton->localPosition.y, -315));
        CHECK(go.replayButton->activeSelf());
        CHECK(Near(go.replayButton->localPosition.y, 0));
        CHECK(Near(go.bestParent->localScale.x, 1));
        CHECK(qv::Prefs::GetInt("best_score_key") == 17);
        CHECK(w.Get<game::UIGameOverScore>().bestScoreText->text == "BEST 17");
        CHECK(go.freeGift->activeSelf());  // the offers: a first-time gift is always due
    }
}

// ---- button handlers ----------------------------------------------------------------------

TEST_CASE("play button: starts play only from the menu") {
    enum class State { Menu, InPlay, GameOver, Store };
    for (State s : {State::Menu, State::InPlay, State::GameOver, State::Store}) {
        CAPTURE(int(s));
        ScreenWorld w("play");
        w.Frames(1);  // the manager's reset at scene start
        if (s == State::InPlay) w.gm().DoPlay();
        if (s == State::GameOver) w.gm().DoGameOver();
        if (s == State::Store) {
            w.gm().OpenStore();
            w.gm().StorePageShown();  // what the store page tells when it is made
        }
        w.Frames(1);
        qv::sdk::social::TakeEvents();
        w.buttons->Play();
        const bool played = s == State::Menu;
        CHECK(qv::sdk::social::TakeEvents() == (played ? Strings{"game_play_scene"} : Strings{}));
        CHECK(w.state().over() == (s == State::GameOver));
        CHECK(w.state().inPlay() == (s == State::Menu || s == State::InPlay));
        CHECK_FALSE(w.sound->button->isPlaying());
    }
}

TEST_CASE("free gift: 50 coins, the reward dialog, the clocks, and its box hidden despite the offer refresh") {
    ScreenWorld w("freegift");
    qv::Prefs::SetInt("VIRTUAL_CURRENCY", 5);
    game::UIGameOver& go = w.MakeGameOverPage();
    w.Frames(2);
    REQUIRE(go.freeGift->activeSelf());
    qv::sdk::social::TakeEvents();

    w.buttons->FreeGift();
    CHECK(qv::Prefs::GetInt("VIRTUAL_CURRENCY") == 55);
    CHECK(qv::Prefs::GetInt("FIRST_TIME_OFFER") == 1);
    CHECK(qv::Prefs::HasKey("DAILY_OFFER_TIME"));
    CHECK_FALSE(go.freeGift->activeSelf());
    CHECK(w.sound->unlock->isPlaying());
    Strings events = qv::sdk::social::TakeEvents();
    REQUIRE_FALSE(events.empty());
    CHECK(events.front() == "free_gift_taken");
    CHECK(w.inc().details->text == "50 COINS!");
    CHECK(w.inc().buttonTextValue->text == "OK");
    CHECK(w.Until([&] { return w.inc().isOpen; }) >= 0);
    w.Seconds(0.5);
    CHECK_FALSE(go.freeGift->activeSelf());
}

TEST_CASE("rewards: the coins are on disk before the reward dialog can be seen") {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qv-reward-disk-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::filesystem::path file = folder / "settings.txt";
    auto onDisk = [&] {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    for (bool video : {false, true}) {
        CAPTURE(video);
        std::filesystem::remove_all(folder);
        qv::Settings stored(file);  // outlives the world, which reads it while it closes
        ScreenWorld w("rewarddisk", video);
        qv::Program::Get().SetSettings(&stored);
        qv::Prefs::SetInt("VIRTUAL_CURRENCY", 5);
        // Frames of the world alone from here: nothing reaches the disk by itself.
        if (video) {
            w.buttons->WatchAd();
            REQUIRE(qv::sdk::ads::FinishVideo());  // the reward comes as the video closes
            REQUIRE(w.Until([&] { return w.inc().details->text == "50 COINS!"; }) >= 0);
        } else {
            w.buttons->FreeGift();
            REQUIRE(w.inc().details->text == "50 COINS!");
        }
        CHECK(onDisk().find("int VIRTUAL_CURRENCY 55\n") != std::string::npos);
        qv::Program::Get().SetSettings(&w.settings);
    }
    std::filesystem::remove_all(folder);
}

TEST_CASE("coin video: the event names where it was taken; coins and the dialog only for a reward") {
    struct Case {
        bool onGameOver;
        const char* end;
        const char* event;
        int coins;
    };
    const Case cases[] = {
        {true, "ads end reward", "coin_video_taken_from_gameover", 50},
        {true, "ads end close", "coin_video_taken_from_gameover", 0},
        {false, "ads end reward", "coin_video_offered_from_purchase_page", 50},
        {false, "ads end close", "coin_video_offered_from_purchase_page", 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.onGameOver);
        CAPTURE(std::string(c.end));
        ScreenWorld w("watchad", true);
        game::UIGameOver* go = nullptr;
        if (c.onGameOver) {
            w.gm().DoRevive();  // a revived match: straight to the menu and its offers
            go = &w.MakeGameOverPage();
            w.Frames(2);
            REQUIRE(go->watchAd->activeSelf());
        }
        qvtest::Driver(c.end);
        qv::sdk::social::TakeEvents();
        w.buttons->WatchAd();
        CHECK(w.sound->button->isPlaying());
        CHECK(qv::sdk::social::TakeEvents() == Strings{c.event});
        if (go) CHECK_FALSE(go->watchAd->activeSelf());
        REQUIRE(qv::sdk::ads::IsShowing());
        REQUIRE(qv::sdk::ads::FinishVideo());
        w.Seconds(0.5);
        CHECK(qv::Prefs::GetInt("VIRTUAL_CURRENCY") == c.coins);
        CHECK(w.inc().isOpen == (c.coins > 0));
        if (c.coins > 0) CHECK(w.inc().details->text == "50 COINS!");
    }
}

TEST_CASE("coin video: with no video loaded nothing is given, the box still hides and the event is sent") {
    ScreenWorld w("noad");
    game::UIGameOver& go = w.MakeGameOverPage();
    w.Frames(2);
    go.watchAd->SetActive(true);
    qv::sdk::social::TakeEvents();
    w.buttons->WatchAd();
    CHECK(qv::sdk::social::TakeEvents() == Strings{"coin_video_taken_from_gameover"});
    CHECK_FALSE(go.watchAd->activeSelf());
    w.Seconds(3);
    CHECK(qv::Prefs::GetInt("VIRTUAL_CURRENCY") == 0);
    CHECK_FALSE(w.inc().isOpen);
}

TEST_CASE("unlock: with nothing to win there is no dialog and no sound, only the event") {
    struct Case {
        const char* name;
        std::vector<game::NonConsumableProduct> items;
        int coins;
    };
    const Case cases[] = {
        {"empty catalogue", {}, 500},
        {"too dear", {{"shirt_2", 300, ""}}, 100},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        ScreenWorld w("unlock", false, c.items);
        qv::Prefs::SetInt("VIRTUAL_CURRENCY", c.coins);
        w.buttons->UnlockItem();
        CHECK(qv::sdk::social::TakeEvents() == Strings{"character_unlocked"});
        CHECK_FALSE(w.sound->unlock->isPlaying());
        CHECK_FALSE(w.sound->popUp->isPlaying());
        w.Seconds(0.5);
        CHECK_FALSE(w.inc().isOpen);
        CHECK(qv::Prefs::GetInt("VIRTUAL_CURRENCY") == c.coins);
    }
}

TEST_CASE("link and share buttons: their event, the click, and the address opened") {
    using Handler = void (game::UIButton::*)();
    struct Case {
        const char* name;
        Handler handler;
        std::vector<std::string> events;
        const char* url;  // nullptr: the browser is not opened
    };
    const Case cases[] = {
        {"rate", &game::UIButton::Rate, {"rate_clicked"}, game::GameSettings::RATE_URL},
        {"like", &game::UIButton::Like, {"fb_like_clicked"}, game::GameSettings::FB_PAGE},
        {"more", &game::UIButton::More, {}, game::GameSettings::MORE},
        {"share", &game::UIButton::Share, {"share_button_clicked"}, nullptr},
        {"free gift page", &game::UIButton::OpenFreeGiftPanel, {}, nullptr},
        {"character gift page", &game::UIButton::OpenCharacterGiftPanel, {}, nullptr},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TestWorld w("links");
        w.StartAnalytics();
        qv::GameObject* o = w.Make("Handlers");
        auto& sound = o->AddComponent<game::SoundManager>();
        sound.button = &w.MakeSource("ButtonSound");
        auto& buttons = o->AddComponent<game::UIButton>();
        o->SetActive(true);
        w.Frames(1);
        REQUIRE_FALSE(qv::Program::Get().lastURL());

        (buttons.*c.handler)();
        CHECK(sound.button->isPlaying());
        CHECK(qv::sdk::social::TakeEvents() == c.events);
        if (c.url) {
            REQUIRE(qv::Program::Get().lastURL());
            CHECK(*qv::Program::Get().lastURL() == c.url);
        } else {
            CHECK_FALSE(qv::Program::Get().lastURL());
        }
    }
    // The three links are three different pages.
    CHECK(std::string(game::GameSettings::RATE_URL) != game::GameSettings::FB_PAGE);
    CHECK(std::string(game::GameSettings::RATE_URL) != game::GameSettings::MORE);
    CHECK(std::string(game::GameSettings::FB_PAGE) != game::GameSettings::MORE);
}

TEST_CASE("a coin video from the store pays 50 coins once, whatever happens under it while it plays") {
    // The video takes every input, the back key included, so the keys cannot close the
    // dialog and leave the store under it; and a reward earned after the scene reloaded
    // anyway still reaches the wallet, once.
    struct Case {
        const char* name;
        bool backKeys;  // otherwise the scene reloads under the video
    };
    for (const Case& c : {Case{"back keys", true}, Case{"scene reload", false}}) {
        std::string name = c.name;
        CAPTURE(name);
        qvtest::SceneWorld w("store video");
        REQUIRE(w.Until([&] { return game::AdService::IsVideoAvailable(w.world); }) >= 0);
        // The handlers on the dialogs' object, which lives as long as the scene.
        auto* buttons = w.Get<game::IncentivePopUp>().gameObject().GetComponent<game::UIButton>();
        REQUIRE(buttons);
        buttons->Purchase();
        REQUIRE(w.Until([&] {
            return w.world.First<game::UIPurchase>() && !w.Get<game::PageManager>().isLoading;
        }) >= 0);
        w.Get<game::IncentivePopUp>().OpenCoinPopUp();
        REQUIRE(w.Until([&] { return w.Get<game::IncentivePopUp>().isOpen; }) >= 0);
        REQUIRE(w.Get<game::IncentivePopUp>().watchAd->activeSelf());
        const int loads = w.world.scenesLoaded();
        buttons->WatchAd();
        REQUIRE(qv::sdk::ads::IsShowing());

        if (c.backKeys) {
            for (int i = 0; i < 3; ++i) {
                w.Key(qv::Key::Escape);
                w.Seconds(0.6);
            }
            CHECK(w.world.scenesLoaded() == loads);
            CHECK_FALSE(w.Get<game::Navigation>().loading());
            CHECK(w.world.First<game::UIPurchase>());
            CHECK(w.Get<game::IncentivePopUp>().isOpen);
            CHECK_FALSE(w.Get<game::PopUp>().isOpen);
        } else {
            w.Get<game::Navigation>().LoadScene(0, true);
            REQUIRE(w.Until([&] { return w.world.scenesLoaded() > loads && !w.Get<game::Navigation>().loading(); }) >=
                    0);
            REQUIRE(qv::sdk::ads::IsShowing());
        }
        CHECK(game::Wallet::GetBalance("VIRTUAL_CURRENCY") == 0);
        REQUIRE(qvtest::Driver("ads finish") == "");
        w.Seconds(1);
        CHECK(game::Wallet::GetBalance("VIRTUAL_CURRENCY") == 50);
        CHECK(w.Get<game::IncentivePopUp>().isOpen);
        CHECK(w.Get<game::IncentivePopUp>().details->text == "50 COINS!");
        w.Seconds(6);
        CHECK(game::Wallet::GetBalance("VIRTUAL_CURRENCY") == 50);
        CHECK(game::AdService::IsVideoAvailable(w.world));  // the next video loaded
    }
}


TEST_CASE("showcase: the scene's footballer is not drawn while the menu or the store shows its own, and is in play") {
    qvtest::SceneWorld s("showcase");
    std::vector<qv::Renderer*> renderers;
    s.Named("Player").GetComponentsInChildren(renderers, true);
    REQUIRE(renderers.size() >= 3);  // body, face, hair, ball
    auto drawn = [&] {
        size_t n = 0;
        for (qv::Renderer* r : renderers) n += r->enabled() ? 1 : 0;
        return n;
    };
    auto click = [&](const char* name) {
        qv::GameObject* o = s.world.Find(name);
        REQUIRE_MESSAGE(o, name);
        o->GetComponent<qv::Button>()->Click();
    };
    CHECK(drawn() == 0);
    // The store's page is made before the menu's goes, which shows him as it goes: he is
    // hidden again before any frame draws him.
    click("StoreButton");
    for (int i = 0; i < 120; ++i) {
        s.world.Frame(kDt);
        CHECK(drawn() == 0);
    }
    REQUIRE(s.world.First<game::UIPurchase>());
    // Back to the menu (a reload), then play: once the menu has gone he is drawn.
    click("BackButton");
    s.Seconds(2);
    REQUIRE(s.world.First<game::UIMenu>());
    renderers.clear();
    s.Named("Player").GetComponentsInChildren(renderers, true);
    CHECK(drawn() == 0);
    click("PlayButton");
    s.Seconds(1);
    CHECK_FALSE(s.world.First<game::UIMenu>());
    CHECK(drawn() == renderers.size());
}
