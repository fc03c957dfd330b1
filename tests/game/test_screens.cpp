// Screens and button handlers: the menu's settings slide and its hide request, the
// game-over page's start sequence with and without a revive on offer and its menu, the
// small views, and the handlers: play, the free gift, the coin video and the unlock.
#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "match/game_manager.h"
#include "match/global_data.h"
#include "engine/sdk/ads.h"
#include "engine/sdk/social.h"
#include "engine/storage/prefs.h"
#include "match/score_manager.h"
#include "pages/incentive_service.h"
#include "services/ad_service.h"
#include "sound/sound_manager.h"
#include "economy/purchase_manager.h"
#include "economy/store_manager.h"
#include "pages/store_page.h"
#include "tests/game/flow_fixture.h"
#include "pages/screens.h"
#include "pages/ui_button.h"

using flowtest::About;
using flowtest::FlowWorld;
using flowtest::kDt;
using game::GlobalData;
using Strings = std::vector<std::string>;

namespace {

// The managers a screen talks to, with the sources whose playing shows what was heard.
struct ScreenWorld : FlowWorld {
    game::SoundManager* sound = nullptr;
    flowtest::Dialogs dialogs;
    game::UIButton* buttons = nullptr;

    explicit ScreenWorld(const char* name, bool withAds = false, std::vector<game::NonConsumableProduct> items = {})
        : FlowWorld(name) {
        StartAnalytics();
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
        dialogs = flowtest::BuildDialogs(*this);
        Frames(1);
        if (withAds) REQUIRE(Until([] { return game::AdService::IsVideoAvailable(); }) >= 0);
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
        go.anim = &page->AddComponent<qv::Animator>(flowtest::ExitController(0.3f));
        go.resumeButton = Box("ReviveWidget", page, false);
        go.resumeButton->localPosition.y = -300;
        go.replyButton = Box("ReplayButton", page, false);
        go.replyButton->localPosition.y = -260;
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
    page->AddComponent<qv::Animator>(flowtest::ExitController(0.35f));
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
        GlobalData::isReviveTaken = c.reviveTaken;
        std::vector<bool> answers;
        r.menu->gameObject().SendMessage("OnUIDisabling", game::Callback([&](bool f) { answers.push_back(f); }));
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

TEST_CASE("coin counter: writes the balance in digits and ignores updates while absent") {
    game::UIGamePlayCurrency::UpdateCurrency(5);  // no counter: nothing to write, no failure
    ScreenWorld w("currency");
    qv::GameObject* o = w.Make("CoinCounter");
    auto& counter = o->AddComponent<game::UIGamePlayCurrency>();
    counter.currencyText = &w.MakeText("Coins", o);
    o->SetActive(true);
    for (int balance : {0, 7, 1250}) {
        game::UIGamePlayCurrency::UpdateCurrency(balance);
        CHECK(counter.currencyText->text == std::to_string(balance));
    }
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
        game::ScoreManager::score = 17;
        GlobalData::isReviveTaken = c.reviveTaken;
        qv::Text& playScore = w.MakeGamePlayScore();
        game::UIGameOver& go = w.MakeGameOverPage();
        w.Frames(1);  // the page starts
        CHECK_FALSE(GlobalData::isReviveTaken);
        // Hidden when the page starts; the menu shows it for the new best of 17.
        CHECK(go.highScoreLabel->activeSelf() == !c.offersRevive);
        CHECK(game::UIGameOverScore::Instance->currentScoreText->text == "17");
        CHECK(GlobalData::isToShowGameOverUI == !c.offersRevive);
        CHECK(go.anim->GetBool("isToShow") == !c.offersRevive);
        CHECK(go.replyButton->activeSelf() == !c.offersRevive);
        w.Seconds(0.3);
        CHECK(playScore.gameObject().localScale == qv::Vec3{0, 0, 0});  // shrunk in 0.2 s
        w.Seconds(0.3);
        if (c.offersRevive) {
            CHECK(go.resumeButton->activeSelf());
            CHECK(Near(go.resumeButton->localPosition.y, 0));  // up to 10, back to its rest
            CHECK(go.bestParent->localScale.x < 0.05f);
            CHECK_FALSE(go.replyButton->activeSelf());
            CHECK(qv::Prefs::GetInt("best_score_key") == 0);  // the menu stores the best
            // The revive widget's countdown ends: the menu shows and the widget slides away.
            go.ShowGameOverMenu();
            CHECK(GlobalData::isToShowGameOverUI);
            w.Seconds(0.6);
        } else {
            CHECK_FALSE(go.resumeButton->activeSelf());
        }
        CHECK(Near(go.resumeButton->localPosition.y, -315));
        CHECK(go.replyButton->activeSelf());
        CHECK(Near(go.replyButton->localPosition.y, 0));
        CHECK(Near(go.bestParent->localScale.x, 1));
        CHECK(qv::Prefs::GetInt("best_score_key") == 17);
        CHECK(game::UIGameOverScore::Instance->bestScoreText->text == "BEST 17");
        CHECK(go.freeGift->activeSelf());  // the offers: a first-time gift is always due
    }
}

// ---- button handlers ----------------------------------------------------------------------

TEST_CASE("play button: starts play only from the menu") {
    enum class State { Menu, InPlay, GameOver, Store };
    for (State s : {State::Menu, State::InPlay, State::GameOver, State::Store}) {
        CAPTURE(int(s));
        ScreenWorld w("play");
        qv::GameObject* gm = w.Make("GameManager");
        gm->AddComponent<game::GameManager>();
        gm->SetActive(true);
        w.Frames(1);  // the manager's reset at scene start
        if (s == State::InPlay) GlobalData::isInGamePlay = true;
        if (s == State::GameOver) GlobalData::isGameOver = true;
        if (s == State::Store) {
            qv::GameObject* store = w.Make("StorePage");
            store->AddComponent<game::UIPurchase>();
            store->SetActive(true);
            REQUIRE(game::UIPurchase::Instance);
        }
        w.Frames(1);
        qv::sdk::social::TakeEvents();
        w.buttons->Play();
        const bool played = s == State::Menu;
        CHECK(qv::sdk::social::TakeEvents() == (played ? Strings{"game_play_scene"} : Strings{}));
        CHECK(bool(GlobalData::isGameOver) == (s == State::GameOver));
        CHECK(bool(GlobalData::isInGamePlay) == (s == State::Menu || s == State::InPlay));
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
            GlobalData::isReviveTaken = true;  // straight to the menu and its offers
            go = &w.MakeGameOverPage();
            w.Frames(2);
            REQUIRE(go->watchAd->activeSelf());
        }
        FlowWorld::Driver(c.end);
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
        for (bool isBall : {false, true}) {
            CAPTURE(isBall);
            ScreenWorld w("unlock", false, c.items);
            qv::Prefs::SetInt("VIRTUAL_CURRENCY", c.coins);
            w.buttons->UnlockItem(isBall);
            CHECK(qv::sdk::social::TakeEvents() == Strings{"character_unlocked"});
            CHECK_FALSE(w.sound->unlock->isPlaying());
            CHECK_FALSE(w.sound->popUp->isPlaying());
            w.Seconds(0.5);
            CHECK_FALSE(w.inc().isOpen);
            CHECK(qv::Prefs::GetInt("VIRTUAL_CURRENCY") == c.coins);
        }
    }
}
