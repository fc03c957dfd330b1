// Game flow: the page manager's switches (timings with and without the loading panel, the
// new page, lost second requests, the previous page), the keep-alive object across scene
// loads, the navigation's reload behind its panel and the back-key rules, the fading
// value, and the match's state machine through play, game over, replay and revive.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "match/game_manager.h"
#include "match/global_data.h"
#include "pages/navigation.h"
#include "pages/page_manager.h"
#include "engine/sdk/social.h"
#include "engine/storage/prefs.h"
#include "match/score_manager.h"
#include "sound/sound_manager.h"
#include "tests/game/flow_fixture.h"
#include "pages/screens.h"

using flowtest::About;
using flowtest::FlowWorld;
using flowtest::kDt;
using flowtest::TestScreen;
using game::GlobalData;
using Strings = std::vector<std::string>;

namespace {

// ---- the page manager on a canvas, with the scene's menu page already in place --------

struct Pages {
    game::UI* ui = nullptr;
    qv::GameObject* canvas = nullptr;
    qv::Image* panel = nullptr;
    qv::Ref<qv::GameObject> menu;
};

Pages BuildPages(FlowWorld& w, float menuExit, const std::string& menuName = "MenuPage") {
    Pages p;
    p.canvas = w.Make("Canvas");
    p.canvas->AddComponent<qv::RectTransform>(qv::Vec2{1080, 1920});
    auto& canvas = p.canvas->AddComponent<qv::Canvas>();
    p.ui = &p.canvas->AddComponent<game::UI>();
    p.ui->UICanvas = &canvas;
    p.ui->menuPrefab = flowtest::TestPage("MenuPage", menuExit);
    p.ui->gamePlayPrefab = flowtest::TestPage("GamePlayPage", 0.25f);
    p.ui->gameOverPrefab = flowtest::TestPage("GameOverPage", 0);
    p.ui->purchasePrefab = flowtest::TestPage("StorePage", 0);
    qv::GameObject* menu = w.world.Instantiate(*p.ui->menuPrefab, p.canvas);
    menu->SetName(menuName);
    p.menu = menu;
    p.ui->currentActivePage = menu;
    p.panel = &w.MakeImage("LoadingPanel", p.canvas, qv::Color(0.1f, 0.1f, 0.1f, 0));
    p.panel->gameObject().SetActive(false);
    p.ui->iLoadingPanel = p.panel;
    p.canvas->SetActive(true);
    return p;
}

TestScreen* ScreenOf(const qv::Ref<qv::GameObject>& page) { return page ? page->GetComponent<TestScreen>() : nullptr; }

}  // namespace

TEST_CASE("page manager: a switch waits for the panel and the old page's exit, then makes the page") {
    struct Case {
        bool panel;
        float menuExit;
        bool destroy;
    };
    for (const Case& c : {Case{false, 0.3f, true}, Case{true, 0.3f, true}, Case{true, 0, false},
                          Case{false, 0.5f, false}}) {
        CAPTURE(c.panel);
        CAPTURE(c.menuExit);
        CAPTURE(c.destroy);
        FlowWorld w("switch");
        Pages p = BuildPages(w, c.menuExit);
        w.Frames(1);
        qv::Ref<TestScreen> menu = ScreenOf(p.menu);
        REQUIRE(menu);
        CHECK(menu->enableMessages == 1);
        const double panelIn = c.panel ? 0.2 : 0;

        p.ui->Show(p.ui->gamePlayPrefab, c.destroy, c.panel);
        CHECK(p.ui->isLoading);
        CHECK(p.panel->gameObject().activeSelf() == c.panel);
        double tHide = w.Until([&] { return menu->hideRequests > 0; });
        CHECK(About(tHide, panelIn));
        CHECK(menu->hideRequests == 1);
        // Opaque while the old page leaves (the fade-out starts with the new page).
        if (c.panel && c.menuExit > 0) CHECK(p.panel->color.a == 1.f);
        double tMade = w.Until([&] { return !p.ui->isLoading; });
        CHECK(About(tMade, c.menuExit));

        qv::GameObject* page = p.ui->currentActivePage.get();
        REQUIRE(page);
        CHECK(page->name() == "GamePlayPage");
        CHECK(page->parent() == p.canvas);
        CHECK(page->localPosition == qv::Vec3{0, 0, 0});
        auto* rt = page->GetComponent<qv::RectTransform>();
        REQUIRE(rt);
        CHECK(rt->offsetMin() == qv::Vec2{0, 0});
        CHECK(rt->offsetMax() == qv::Vec2{0, 0});
        CHECK(page->GetComponent<game::UIPage>());

        // The panel fades out over 0.2 s and goes; when it was not shown it stays off.
        double tOff = w.Until([&] { return !p.panel->gameObject().activeSelf(); }, 1);
        if (c.panel) {
            CHECK(About(tOff, 0.2));
            CHECK(p.panel->color.a == 0.f);
        } else {
            CHECK(tOff == 0);
            w.Seconds(0.3);
            CHECK_FALSE(p.panel->gameObject().activeSelf());
        }
        CHECK(bool(p.menu) == !c.destroy);
        CHECK(p.ui->previousActivePage == p.ui->menuPrefab);
    }
}

TEST_CASE("page manager: a page that answers at once makes the whole switch happen inside Show") {
    FlowWorld w("sync");
    Pages p = BuildPages(w, 0);
    w.Frames(1);
    p.ui->Show(p.ui->gameOverPrefab, true, false);
    CHECK_FALSE(p.ui->isLoading);
    REQUIRE(p.ui->currentActivePage);
    CHECK(p.ui->currentActivePage->name() == "GameOverPage");
    CHECK(p.menu->pendingDestroy());
    w.Frames(1);
    CHECK_FALSE(p.menu);
}

TEST_CASE("page manager: a Show during a switch is lost, and the next one after it works") {
    FlowWorld w("lost");
    Pages p = BuildPages(w, 0.3f);
    w.Frames(1);
    p.ui->Show(p.ui->gamePlayPrefab, true, false);
    w.Seconds(0.1);
    p.ui->Show(p.ui->gameOverPrefab, true, true);  // while the menu still leaves
    CHECK_FALSE(p.panel->gameObject().activeSelf());
    REQUIRE(w.Until([&] { return !p.ui->isLoading; }) >= 0);
    w.Seconds(0.5);
    CHECK(p.ui->currentActivePage->name() == "GamePlayPage");
    CHECK(w.world.FindIncludingInactive("GameOverPage") == nullptr);
    CHECK(ScreenOf(p.ui->currentActivePage)->hideRequests == 0);

    // The game-play page takes 0.25 s to leave; the store switch then goes through.
    qv::Ref<qv::GameObject> play = p.ui->currentActivePage;
    p.ui->Show(p.ui->purchasePrefab, true, true);
    double t = w.Until([&] { return !p.ui->isLoading; });
    CHECK(About(t, 0.2 + 0.25, 3));
    CHECK(p.ui->currentActivePage->name() == "StorePage");
    CHECK(p.ui->previousActivePage == p.ui->gamePlayPrefab);
    w.Frames(1);
    CHECK_FALSE(play);
}

TEST_CASE("page manager: the previous page is the menu template only when the scene's page bears its name") {
    struct Case {
        const char* menuName;
        bool found;
    };
    for (const Case& c : {Case{"MenuPage", true}, Case{"MenuPage (scene)", false}}) {
        CAPTURE(c.menuName);
        FlowWorld w("previous");
        Pages p = BuildPages(w, 0, c.menuName);
        w.Frames(1);
        CHECK_FALSE(p.ui->previousActivePage);
        CHECK(p.ui->pages.size() == 4);
        p.ui->Show(p.ui->gamePlayPrefab, true, false);
        CHECK(bool(p.ui->previousActivePage) == c.found);
        if (c.found) CHECK(p.ui->previousActivePage == p.ui->menuPrefab);
    }
}

TEST_CASE("page manager: the page list holds the set templates in field order") {
    FlowWorld w("list");
    qv::GameObject* o = w.Make("Canvas");
    auto& ui = o->AddComponent<game::UI>();
    ui.gameOverPrefab = flowtest::TestPage("GameOverPage", 0);
    ui.menuPrefab = flowtest::TestPage("MenuPage", 0);
    o->SetActive(true);
    REQUIRE(ui.pages.size() == 2);
    CHECK(ui.pages[0] == ui.menuPrefab);
    CHECK(ui.pages[1] == ui.gameOverPrefab);
    CHECK(game::UI::Instance.get() == &ui);
}

TEST_CASE("keep-alive: the first copy survives scene loads and each reloaded duplicate removes itself") {
    FlowWorld w("keep");
    w.world.SetSceneBuilder([](qv::World& world) {
        world.CreateObject("Keeper")->AddComponent<game::DontDestroy>();
        world.CreateObject("Other");
    });
    w.world.BuildScene();
    qv::Ref<qv::GameObject> keeper = w.world.Find("Keeper");
    qv::Ref<qv::GameObject> other = w.world.Find("Other");
    REQUIRE(keeper);
    qv::Ref<game::DontDestroy> first = keeper->GetComponent<game::DontDestroy>();
    for (int load = 0; load < 2; ++load) {
        CAPTURE(load);
        w.world.LoadScene(0);
        w.Frames(2);
        CHECK(keeper);
        CHECK_FALSE(other);
        other = w.world.Find("Other");
        CHECK(other);
        int keepers = 0;
        for (qv::GameObject* r : w.world.roots()) keepers += r->name() == "Keeper";
        CHECK(keepers == 1);
        CHECK(game::DontDestroy::Instance.get() == first.get());
    }
}

// ---- navigation ---------------------------------------------------------------------

namespace {

// The scene as far as navigation sees it: the surviving navigation with its canvas and
// panel, the page manager with a menu page, and the dialogs. Rebuilt by every load.
struct NavScene {
    FlowWorld& w;
    int builds = 0;
    float menuExit = 0;
    explicit NavScene(FlowWorld& fw) : w(fw) {
        w.world.SetSceneBuilder([this](qv::World& world) {
            ++builds;
            qv::GameObject* root = world.CreateObject("Navigation");
            root->AddComponent<game::DontDestroy>();
            auto& nav = root->AddComponent<game::Navigation>();
            qv::GameObject* canvas = world.CreateObject("NavigationCanvas", root);
            canvas->AddComponent<qv::RectTransform>();
            nav.canvas = &canvas->AddComponent<qv::Canvas>();
            nav.panel = &w.MakeImage("NavigationPanel", canvas, qv::Color(0.2f, 0.3f, 0.4f, 0));
            canvas->SetActive(false);
            BuildPages(w, menuExit);
            flowtest::BuildDialogs(w);
        });
        w.world.BuildScene();
        w.Frames(1);
    }
    game::Navigation& nav() { return *game::Navigation::Instance; }
    game::PopUp& pop() { return *game::PopUp::Instance; }
    game::IncentivePopUp& inc() { return *game::IncentivePopUp::Instance; }
    game::UI& ui() { return *game::UI::Instance; }
    qv::Image& panel() { return *nav().panel; }
    bool panelUp() { return nav().canvas && nav().canvas->gameObject().activeSelf(); }
};

}  // namespace

TEST_CASE("navigation: a reload fades the panel in over 0.6 s, loads once, and fades it out over 0.6 s") {
    FlowWorld w("reload");
    NavScene s(w);
    qv::Ref<game::Navigation> nav = &s.nav();
    int loads = w.world.scenesLoaded();
    s.nav().LoadScene(0, true);
    CHECK(s.nav().loading());
    CHECK(s.panelUp());
    CHECK(s.panel().color.a < 0.05f);
    s.nav().LoadScene(0, true);  // a second replay request is lost
    double tLoad = w.Until([&] { return w.world.scenesLoaded() > loads; });
    CHECK(About(tLoad, 0.6));
    CHECK(s.panel().color.a > 0.95f);
    CHECK(s.panel().color.r == doctest::Approx(0.2f));
    CHECK(nav.get() == game::Navigation::Instance.get());  // the navigation survived
    CHECK(s.nav().loading());
    s.nav().LoadScene(0, true);  // still lost while the panel fades out
    double tOff = w.Until([&] { return !s.panelUp(); });
    CHECK(About(tOff, 0.6));
    CHECK(s.panel().color.a == 0.f);
    CHECK_FALSE(s.nav().loading());
    w.Seconds(1.5);
    CHECK(w.world.scenesLoaded() == loads + 1);
    CHECK(s.builds == 2);
    REQUIRE(game::UI::Instance);
    CHECK(s.ui().currentActivePage->name() == "MenuPage");
}

TEST_CASE("navigation: a load without animation happens at the end of the frame, and blocks later requests") {
    FlowWorld w("instant");
    NavScene s(w);
    int loads = w.world.scenesLoaded();
    s.nav().LoadScene(0, false);
    CHECK_FALSE(s.panelUp());
    w.Frames(1);
    CHECK(w.world.scenesLoaded() == loads + 1);
    // After the load the panel routine runs from a transparent panel and ends the load.
    w.Seconds(1);
    CHECK_FALSE(s.nav().loading());
    s.nav().LoadScene(0, false);
    w.Frames(1);
    CHECK(w.world.scenesLoaded() == loads + 2);
}

TEST_CASE("navigation: the back key rules, first match wins") {
    enum class Setup { DialogOpen, RewardOpen, Store, InPlay, Menu, GameOver };
    struct Case {
        const char* name;
        Setup setup;
        bool exitDialog;  // the exit question opens
        bool reload;      // a scene load starts
    };
    const Case cases[] = {
        {"generic dialog open", Setup::DialogOpen, false, false},
        {"reward dialog open", Setup::RewardOpen, false, false},
        {"store page", Setup::Store, false, true},
        {"in play", Setup::InPlay, false, false},
        {"menu", Setup::Menu, true, false},
        {"game over page", Setup::GameOver, true, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        FlowWorld w("back");
        NavScene s(w);
        switch (c.setup) {
            case Setup::DialogOpen:
                s.pop().Open("", "RATE US?", "OK", "", false, nullptr, nullptr);
                break;
            case Setup::RewardOpen:
                s.inc().Open("50 COINS!", "OK", false, nullptr);
                break;
            case Setup::Store:
                s.ui().Show(s.ui().purchasePrefab, true, false);
                GlobalData::isInPurchasePage = true;
                break;
            case Setup::InPlay:
                s.ui().Show(s.ui().gamePlayPrefab, true, false);
                GlobalData::isInGamePlay = true;
                break;
            case Setup::Menu:
                break;
            case Setup::GameOver:
                s.ui().Show(s.ui().gameOverPrefab, true, false);
                GlobalData::isGameOver = true;
                break;
        }
        w.Seconds(0.5);
        const bool popWasOpen = s.pop().isOpen;
        REQUIRE(popWasOpen == (c.setup == Setup::DialogOpen));
        REQUIRE(s.inc().isOpen == (c.setup == Setup::RewardOpen));
        const int loads = w.world.scenesLoaded();

        w.Key(qv::Key::Escape);
        w.Seconds(1);
        // A dialog that was open is closed; nothing else happens.
        if (popWasOpen) CHECK(s.pop().details->text == "RATE US?");
        CHECK_FALSE(s.inc().isOpen);
        CHECK(s.pop().isOpen == c.exitDialog);
        if (c.exitDialog) {
            CHECK(s.pop().details->text == "ARE YOU SURE YOU WANT TO EXIT??");
            CHECK(s.pop().submitTextValue->text == "YES");
            CHECK(s.pop().cancelTextValue->text == "NO");
            CHECK(s.pop().submit->activeSelf());
            CHECK(s.pop().cancel->activeSelf());
        }
        CHECK(s.nav().loading() == c.reload);
        w.Seconds(1);
        CHECK((w.world.scenesLoaded() > loads) == c.reload);
        if (c.reload) CHECK(s.ui().currentActivePage->name() == "MenuPage");
        CHECK_FALSE(qv::Program::Get().quitRequested());
    }
}

TEST_CASE("navigation: the exit question quits on YES, closes on NO, and a second back key closes it") {
    struct Case {
        const char* answer;
        bool quits;
    };
    for (const Case& c : {Case{"yes", true}, Case{"no", false}, Case{"back", false}}) {
        CAPTURE(c.answer);
        FlowWorld w("exit");
        NavScene s(w);
        w.Key(qv::Key::Escape);
        w.Frames(1);
        // Not yet open 0.1 s after: a back key now counts as if no dialog were open.
        w.Seconds(0.1);
        CHECK_FALSE(s.pop().isOpen);
        w.Seconds(0.3);
        REQUIRE(s.pop().isOpen);
        const std::string answer = c.answer;
        if (answer == "yes") s.pop().Submit();
        if (answer == "no") s.pop().Cancel();
        if (answer == "back") w.Key(qv::Key::Escape);
        double tClosed = w.Until([&] { return !s.pop().isOpen; });
        CHECK(About(tClosed, 0.4, 3));
        CHECK(qv::Program::Get().quitRequested() == c.quits);
        CHECK_FALSE(s.pop().canvas->gameObject().activeSelf());
        CHECK_FALSE(s.nav().loading());
        CHECK(s.ui().currentActivePage->name() == "MenuPage");
    }
}

TEST_CASE("fading: from its defaults the alpha reaches 0 in 1.25 s and stays; BeginFade(1) climbs back") {
    FlowWorld w("fading");
    qv::GameObject* o = w.Make("Fader");
    auto& f = o->AddComponent<game::Fading>();
    o->SetActive(true);
    CHECK(f.alpha == 1.f);
    w.Seconds(1.25 - 2 * kDt);
    CHECK(f.alpha > 0.f);
    CHECK(f.alpha < 0.05f);
    w.Seconds(2 * kDt);
    CHECK(f.alpha == doctest::Approx(0).epsilon(1e-5));
    w.Seconds(1);
    CHECK(f.alpha == 0.f);
    qv::Log::TakeNew();
    w.Frames(1);
    CHECK(qv::Log::TakeNew() == Strings{std::to_string(0.f)});

    CHECK(f.BeginFade(1) == doctest::Approx(0.8f));
    w.Seconds(0.5);
    CHECK(f.alpha == doctest::Approx(0.4f).epsilon(1e-4));
    w.Seconds(1);
    CHECK(f.alpha == 1.f);
    f.OnSceneLoaded();
    CHECK(f.fadeDir == -1);
}

// ---- the match's state machine --------------------------------------------------------

namespace {

// The game's managers on one root, the page manager with pages whose screens are the
// game's own (menu and game play leave through a 0.35 s and 0.3 s exit animation), the
// surviving navigation, and a coin counter.
struct GameScene {
    FlowWorld& w;
    explicit GameScene(FlowWorld& fw) : w(fw) {
        w.world.SetSceneBuilder([this](qv::World& world) { Build(world); });
        w.world.BuildScene();
    }
    void Build(qv::World& world) {
        qv::GameObject* root = world.CreateObject("GameManager");
        root->AddComponent<game::GameManager>();
        auto& sound = root->AddComponent<game::SoundManager>();
        sound.bg = &w.MakeSource("Music", 30, true);
        sound.bg->gameObject().SetParent(root);
        for (int i = 0; i < 3; ++i) sound.perfects.emplace_back(&w.MakeSource("Perfect" + std::to_string(i)));

        qv::GameObject* nav = world.CreateObject("Navigation");
        nav->AddComponent<game::DontDestroy>();
        auto& n = nav->AddComponent<game::Navigation>();
        qv::GameObject* navCanvas = world.CreateObject("NavigationCanvas", nav);
        navCanvas->AddComponent<qv::RectTransform>();
        n.canvas = &navCanvas->AddComponent<qv::Canvas>();
        n.panel = &w.MakeImage("NavigationPanel", navCanvas, qv::Color(0, 0, 0, 0));
        navCanvas->SetActive(false);

        qv::GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<qv::RectTransform>(qv::Vec2{1080, 1920});
        auto& ui = canvas->AddComponent<game::UI>();
        ui.UICanvas = &canvas->AddComponent<qv::Canvas>();
        ui.menuPrefab = qv::MakeTemplate("MenuPage", [](qv::GameObject& r) {
            r.AddComponent<qv::RectTransform>();
            r.AddComponent<game::UIMenu>();
            r.AddComponent<qv::Animator>(flowtest::ExitController(0.35f));
        });
        ui.gamePlayPrefab = qv::MakeTemplate("GamePlayPage", [](qv::GameObject& r) {
            r.AddComponent<qv::RectTransform>();
            auto& gp = r.AddComponent<game::UIGamePlay>();
            gp.anim = &r.AddComponent<qv::Animator>(flowtest::ExitController(0.3f));
        });
        ui.gameOverPrefab = qv::MakeTemplate("GameOverPage", [](qv::GameObject& r) {
            r.AddComponent<qv::RectTransform>();
            r.AddComponent<game::UIGameOver>();
        });
        ui.currentActivePage = world.Instantiate(*ui.menuPrefab, canvas);
        qv::GameObject* coins = world.CreateObject("CoinCounter", canvas);
        coins->AddComponent<qv::RectTransform>();
        coins->AddComponent<game::UIGamePlayCurrency>().currencyText = &w.MakeText("Coins", coins);
    }
    game::GameManager& gm() { return *game::GameManager::Instance; }
    game::SoundManager& sound() { return *game::SoundManager::Instance; }
    std::string page() {
        game::UI* ui = game::UI::Instance.get();
        return ui && ui->currentActivePage ? ui->currentActivePage->name() : "";
    }
    bool flags(bool play, bool over) { return GlobalData::isInGamePlay == play && GlobalData::isGameOver == over; }
};

}  // namespace

TEST_CASE("game manager: the first start resets the state, plays the music and shows the balance") {
    FlowWorld w("first");
    w.StartAnalytics();
    qv::Prefs::SetInt("VIRTUAL_CURRENCY", 42);
    game::ScoreManager::score = 9;
    GlobalData::isToShowGameOverUI = true;
    GlobalData::isInPurchasePage = true;
    GameScene s(w);
    s.sound().index = 2;
    w.Frames(1);
    CHECK(s.flags(false, false));
    CHECK_FALSE(GlobalData::isToShowGameOverUI);
    CHECK_FALSE(GlobalData::isInPurchasePage);
    CHECK_FALSE(GlobalData::isReviveTaken);
    CHECK(game::ScoreManager::score == 0);
    CHECK(s.sound().bg->isPlaying());
    CHECK(s.sound().index == 0);
    CHECK(game::UIGamePlayCurrency::Instance->currencyText->text == "42");
    CHECK(s.page() == "MenuPage");
    CHECK(qv::sdk::social::TakeEvents() == Strings{"menu_scene"});
}

TEST_CASE("game manager: play, game over and replay move the flags and the pages") {
    FlowWorld w("match");
    w.StartAnalytics();
    GameScene s(w);
    w.Frames(1);
    qv::sdk::social::TakeEvents();

    s.gm().DoPlay(true);  // the flag is ignored
    CHECK(s.flags(true, false));
    CHECK(qv::sdk::social::TakeEvents() == Strings{"game_play_scene"});
    double tPlay = w.Until([&] { return s.page() == "GamePlayPage"; });
    CHECK(About(tPlay, 0.35, 3));  // the menu's exit animation
    game::UIGamePlay::Instance->CountDown("GO!");
    CHECK(GlobalData::isToMove);

    game::ScoreManager::score = 5;
    s.gm().DoGameOver();
    CHECK(s.flags(false, true));
    CHECK_FALSE(GlobalData::isToMove);
    CHECK(qv::sdk::social::TakeEvents() == Strings{"game_over_scene"});
    double tOver = w.Until([&] { return s.page() == "GameOverPage"; });
    CHECK(About(tOver, 0.3, 3));  // the game-play page's exit, started by the trigger
    w.Seconds(0.5);
    CHECK_FALSE(s.sound().bg->isPlaying());  // wound down
    CHECK(GlobalData::isToShowGameOverUI);   // no video loaded: the menu at once

    int loads = w.world.scenesLoaded();
    s.gm().DoReplay();
    s.gm().DoReplay();
    REQUIRE(w.Until([&] { return w.world.scenesLoaded() > loads; }) >= 0);
    w.Frames(1);
    CHECK(s.flags(false, false));
    CHECK(game::ScoreManager::score == 0);
    CHECK(s.page() == "MenuPage");
    CHECK(s.sound().bg->isPlaying());
    CHECK_FALSE(GlobalData::isToShowGameOverUI);
    w.Seconds(2);
    CHECK(w.world.scenesLoaded() == loads + 1);
}

TEST_CASE("game manager: a revive reloads into play at once with the score kept, once per match") {
    FlowWorld w("revive");
    w.StartAnalytics();
    GameScene s(w);
    w.Frames(1);
    s.gm().DoPlay(false);
    REQUIRE(w.Until([&] { return s.page() == "GamePlayPage"; }) >= 0);
    game::ScoreManager::score = 12;
    s.gm().DoGameOver();
    REQUIRE(w.Until([&] { return s.page() == "GameOverPage"; }) >= 0);
    w.Frames(2);  // the page has started and shows its menu
    qv::sdk::social::TakeEvents();

    GlobalData::isInPause = true;
    int loads = w.world.scenesLoaded();
    s.gm().DoRevive();
    CHECK(GlobalData::isReviveTaken);
    CHECK_FALSE(GlobalData::isInPause);
    CHECK(qv::sdk::social::TakeEvents() == Strings{"revival_scene"});
    REQUIRE(w.Until([&] { return w.world.scenesLoaded() > loads; }) >= 0);
    // The first frame of the new scene: the reset goes straight into play and the menu
    // answers its hide at once, so the game-play page is there within that frame.
    w.Frames(1);
    CHECK(s.flags(true, false));
    CHECK(s.page() == "GamePlayPage");
    CHECK(game::ScoreManager::score == 12);
    CHECK(GlobalData::isReviveTaken);
    CHECK(qv::sdk::social::TakeEvents() == Strings{"menu_scene", "game_play_scene"});

    s.gm().DoGameOver();
    REQUIRE(w.Until([&] { return s.page() == "GameOverPage"; }) >= 0);
    w.Frames(1);
    CHECK_FALSE(GlobalData::isReviveTaken);  // cleared by the game-over page
    CHECK(GlobalData::isToShowGameOverUI);
}
