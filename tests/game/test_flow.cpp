// Game flow: the page manager's switches (timings with and without the loading panel, the
// new page, lost second requests, the previous page), the keep-alive object across scene
// loads, the navigation's reload behind its panel and the back-key rules, the fading
// value, the match's state machine through play, game over, replay and revive, and the
// real scene's wiring: every part found through the world and replaced by every reload.
#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/scene.h"
#include "core/constants.h"
#include "core/wiring.h"
#include "dialogs/incentive_popup.h"
#include "dialogs/popup.h"
#include "engine/sdk/social.h"
#include "engine/storage/prefs.h"
#include "fixture.h"
#include "hud/hud.h"
#include "match/enemy_controller.h"
#include "match/game_manager.h"
#include "match/match_state.h"
#include "match/score_manager.h"
#include "pages/navigation.h"
#include "pages/page_manager.h"
#include "pages/screens.h"
#include "services/ad_service.h"
#include "services/social_service.h"
#include "sound/sound_manager.h"

using qvtest::About;
using qvtest::kDt;
using qvtest::TestScreen;
using qvtest::TestWorld;
using Strings = std::vector<std::string>;

namespace {

// ---- the page manager on a canvas, with the scene's menu page already in place --------

struct Pages {
    // The three raw pointers stay valid through a switch, because the canvas that holds the
    // manager and the panel is not replaced by it.
    game::PageManager* ui = nullptr;
    qv::GameObject* canvas = nullptr;
    qv::Image* panel = nullptr;
    // Held by Ref, since a switch with destroy set removes this page. The tests read the emptied
    // reference as false instead of touching a dead object.
    qv::Ref<qv::GameObject> menu;
};

// The navigation as the scene builds it: its own canvas with a panel, hidden.
game::Navigation& BuildNavigation(TestWorld& w, qv::Color panel = {0, 0, 0, 0}) {
    qv::GameObject* root = w.Make("Navigation");
    root->AddComponent<game::DontDestroy>();
    auto& nav = root->AddComponent<game::Navigation>();
    qv::GameObject* canvas = w.world.CreateObject("NavigationCanvas", root);
    canvas->AddComponent<qv::RectTransform>();
    nav.canvas = &canvas->AddComponent<qv::Canvas>();
    nav.panel = &w.MakeImage("NavigationPanel", canvas, panel);
    // The canvas starts hidden, and panelUp() in NavScene reads exactly this state to tell when a
    // fade begins and ends.
    canvas->SetActive(false);
    // The root is switched on last, after canvas and panel have been assigned, so its components
    // wake with their fields filled.
    root->SetActive(true);
    return nav;
}

// The page manager with its test pages, the game manager it follows and a navigation.
Pages BuildPages(TestWorld& w, float menuExit, const std::string& menuName = "MenuPage") {
    Pages p;
    w.Manager();
    // NavScene's builder calls BuildNavigation before it comes here, so a navigation is made only
    // when the world has none. Without the test those scenes would hold two in a single build.
    if (!w.world.First<game::Navigation>()) BuildNavigation(w);
    p.canvas = w.Make("Canvas");
    p.canvas->AddComponent<qv::RectTransform>(qv::Vec2{1080, 1920});
    auto& canvas = p.canvas->AddComponent<qv::Canvas>();
    p.ui = &p.canvas->AddComponent<game::PageManager>();
    p.ui->UICanvas = &canvas;
    p.ui->menuPrefab = qvtest::TestPage("MenuPage", menuExit);
    p.ui->gamePlayPrefab = qvtest::TestPage("GamePlayPage", 0.25f);
    p.ui->gameOverPrefab = qvtest::TestPage("GameOverPage", 0);
    p.ui->purchasePrefab = qvtest::TestPage("StorePage", 0);
    qv::GameObject* menu = w.world.Instantiate(*p.ui->menuPrefab, p.canvas);
    // Renaming comes after instantiation, so a case can give the scene's page a name that differs
    // from its template's. The manager matches the first page to a template by this name.
    menu->SetName(menuName);
    p.menu = menu;
    p.ui->currentActivePage = menu;
    p.panel = &w.MakeImage("LoadingPanel", p.canvas, qv::Color(0.1f, 0.1f, 0.1f, 0));
    // The panel begins both transparent and inactive. A switch that does not ask for it must leave
    // it inactive, which the tests check through activeSelf().
    p.panel->gameObject().SetActive(false);
    p.ui->iLoadingPanel = p.panel;
    p.canvas->SetActive(true);
    return p;
}

// Gives null for an empty or destroyed page as well as for one without a TestScreen, so a caller
// that cannot be sure of the page has to check the result.
TestScreen* ScreenOf(const qv::Ref<qv::GameObject>& page) { return page ? page->GetComponent<TestScreen>() : nullptr; }

}  // namespace

TEST_CASE("page manager: a switch waits for the panel and the old page's exit, then makes the page") {
    struct Case {
        bool panel;
        float menuExit;
        bool destroy;
    };
    // Traced for the second case: the panel needs 0.2 s to fade in, then the menu is asked to hide
    // and takes 0.3 s, so the new page exists at 0.5 s and the panel is gone at 0.7 s. In the
    // first case the hide request comes at 0 s and the page at 0.3 s.
    for (const Case& c : {Case{false, 0.3f, true}, Case{true, 0.3f, true}, Case{true, 0, false},
                          Case{false, 0.5f, false}}) {
        CAPTURE(c.panel);
        CAPTURE(c.menuExit);
        CAPTURE(c.destroy);
        TestWorld w("switch");
        Pages p = BuildPages(w, c.menuExit);
        w.Frames(1);
        // A Ref again, because in the destroying cases the screen goes with its page. The later
        // checks on it all run before the switch ends.
        qv::Ref<TestScreen> menu = ScreenOf(p.menu);
        REQUIRE(menu);
        CHECK(menu->shownCalls == 1);
        const double panelIn = c.panel ? 0.2 : 0;

        p.ui->Show(p.ui->gamePlayPrefab, c.destroy, c.panel);
        CHECK(p.ui->isLoading);
        CHECK(p.panel->gameObject().activeSelf() == c.panel);
        // Until returns the time since its own call, so tHide, tMade and tOff are consecutive
        // stretches and are not all counted from Show.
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
        // Zero offsets at both corners put the page's edges exactly on its anchors. An offset left
        // over from instantiation would shift or shrink the page within the canvas.
        CHECK(rt->offsetMin() == qv::Vec2{0, 0});
        CHECK(rt->offsetMax() == qv::Vec2{0, 0});
        CHECK(page->GetComponent<game::UIPage>());

        // The panel fades out over 0.2 s and goes; when it was not shown it stays off.
        double tOff = w.Until([&] { return !p.panel->gameObject().activeSelf(); }, 1);
        if (c.panel) {
            CHECK(About(tOff, 0.2));
            CHECK(p.panel->color.a == 0.f);
        } else {
            // Until returns 0 when its condition already holds at the call. The further 0.3 s is
            // longer than a 0.2 s fade, so a panel switched on late would still be caught.
            CHECK(tOff == 0);
            w.Seconds(0.3);
            CHECK_FALSE(p.panel->gameObject().activeSelf());
        }
        CHECK(bool(p.menu) == !c.destroy);
        // The previous page is remembered as its template and not as the instance, so it stays
        // usable even in the cases where the old page has been destroyed.
        CHECK(p.ui->previousActivePage == p.ui->menuPrefab);
    }
}

TEST_CASE("page manager: a page that answers at once makes the whole switch happen inside Show") {
    TestWorld w("sync");
    Pages p = BuildPages(w, 0);
    w.Frames(1);
    // With an exit time of 0 and no panel there is nothing to wait for. No frame is run between
    // this call and the checks below, so they see only what Show did itself.
    p.ui->Show(p.ui->gameOverPrefab, true, false);
    CHECK_FALSE(p.ui->isLoading);
    REQUIRE(p.ui->currentActivePage);
    CHECK(p.ui->currentActivePage->name() == "GameOverPage");
    // Destruction is deferred: right after Show the old page is merely marked and the reference
    // still holds. It empties once the next frame has run.
    CHECK(p.menu->pendingDestroy());
    w.Frames(1);
    CHECK_FALSE(p.menu);
}

TEST_CASE("page manager: a Show during a switch is lost, and the next one after it works") {
    TestWorld w("lost");
    Pages p = BuildPages(w, 0.3f);
    w.Frames(1);
    p.ui->Show(p.ui->gamePlayPrefab, true, false);
    w.Seconds(0.1);
    p.ui->Show(p.ui->gameOverPrefab, true, true);  // while the menu still leaves
    // The second request asked for the panel, so the panel staying off shows that the call was
    // dropped before it changed anything visible.
    CHECK_FALSE(p.panel->gameObject().activeSelf());
    REQUIRE(w.Until([&] { return !p.ui->isLoading; }) >= 0);
    // At this point the first switch is over. Half a second is enough for a request that had been
    // queued instead of dropped to begin and show itself as a GameOverPage or as a hide request to
    // the new page.
    w.Seconds(0.5);
    CHECK(p.ui->currentActivePage->name() == "GamePlayPage");
    CHECK(w.world.FindIncludingInactive("GameOverPage") == nullptr);
    CHECK(ScreenOf(p.ui->currentActivePage)->hideRequests == 0);

    // The game-play page takes 0.25 s to leave; the store switch then goes through.
    qv::Ref<qv::GameObject> play = p.ui->currentActivePage;
    p.ui->Show(p.ui->purchasePrefab, true, true);
    double t = w.Until([&] { return !p.ui->isLoading; });
    // The two waits add up: 0.2 s for the panel to turn opaque, then 0.25 s for the game-play
    // page's exit, 0.45 s in all.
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
    // In the second case no template is called "MenuPage (scene)", so the lookup finds nothing and
    // the previous page stays empty. The switch itself is not stopped by that.
    for (const Case& c : {Case{"MenuPage", true}, Case{"MenuPage (scene)", false}}) {
        CAPTURE(c.menuName);
        TestWorld w("previous");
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
    TestWorld w("list");
    w.Manager();
    BuildNavigation(w);
    qv::GameObject* o = w.Make("Canvas");
    auto& ui = o->AddComponent<game::PageManager>();
    // Game over is assigned before the menu on purpose: the list must come out menu first, which
    // shows that its order follows the fields and not the assignments. The two templates left
    // unset take no slot, hence a size of 2.
    ui.gameOverPrefab = qvtest::TestPage("GameOverPage", 0);
    ui.menuPrefab = qvtest::TestPage("MenuPage", 0);
    o->SetActive(true);
    REQUIRE(ui.pages.size() == 2);
    CHECK(ui.pages[0] == ui.menuPrefab);
    CHECK(ui.pages[1] == ui.gameOverPrefab);
    CHECK(w.world.First<game::PageManager>() == &ui);
}

TEST_CASE("page manager: a page without a screen to answer it stops the game with a message naming it") {
    TestWorld w("no screen");
    Pages p = BuildPages(w, 0);
    // The replacement has a RectTransform but nothing that can answer as a screen. Since the menu
    // leaves in 0 s, the whole switch runs inside Show and the exception comes out of that very
    // call, where the check can catch it.
    p.ui->gameOverPrefab = qv::MakeTemplate("GameOverPage", [](qv::GameObject& r) { r.AddComponent<qv::RectTransform>(); });
    w.Frames(1);
    CHECK_THROWS_WITH_AS(p.ui->Show(p.ui->gameOverPrefab, true, false),
                         "wiring: \"Canvas\" (PageManager): the page \"GameOverPage\" has no PageScreen",
                         game::WiringError);
}

TEST_CASE("keep-alive: the first copy survives scene loads and each reloaded duplicate removes itself") {
    TestWorld w("keep");
    // The builder runs again for every load, so each load creates another Keeper next to the
    // surviving one. That is the duplicate the component has to remove.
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
        // Removal of objects is deferred, so frames are run before the roots are counted.
        w.Frames(2);
        CHECK(keeper);
        CHECK_FALSE(other);
        // Other has no keep-alive component, so the old one is gone and the builder's new one is
        // picked up, ready to be checked against the next load.
        other = w.world.Find("Other");
        CHECK(other);
        int keepers = 0;
        for (qv::GameObject* r : w.world.roots()) keepers += r->name() == "Keeper";
        CHECK(keepers == 1);
        // Counting names is not enough: one Keeper would also remain if the newcomer had won.
        // Comparing the component pointer proves that the original stayed.
        CHECK(w.world.First<game::DontDestroy>() == first.get());
    }
}

// ---- navigation ---------------------------------------------------------------------

namespace {

// The scene as far as navigation sees it: the surviving navigation with its canvas and
// panel, the page manager with a menu page, and the dialogs. Rebuilt by every load.
struct NavScene {
    TestWorld& w;
    // Counts runs of the builder. The constructor accounts for the first, so a single reload
    // brings it to 2.
    int builds = 0;
    // Zero lets the menu answer a hide request at once, so page switches add no time of their own
    // to the navigation's timings.
    float menuExit = 0;
    explicit NavScene(TestWorld& fw) : w(fw) {
        // The lambda captures this and the world keeps it for later loads, so a NavScene must stay
        // alive, and in place, as long as its world may load a scene.
        w.world.SetSceneBuilder([this](qv::World&) {
            ++builds;
            BuildNavigation(w, qv::Color(0.2f, 0.3f, 0.4f, 0));
            BuildPages(w, menuExit);
            qvtest::BuildDialogs(w);
        });
        w.world.BuildScene();
        w.Frames(1);
    }
    // These getters look the parts up on every call. A reload replaces the dialogs and the page
    // manager, so a reference kept across one would point to a destroyed object.
    game::Navigation& nav() { return w.Get<game::Navigation>(); }
    game::PopUp& pop() { return w.Get<game::PopUp>(); }
    game::IncentivePopUp& inc() { return w.Get<game::IncentivePopUp>(); }
    game::PageManager& ui() { return w.Get<game::PageManager>(); }
    qv::Image& panel() { return *nav().panel; }
    bool panelUp() { return nav().canvas && nav().canvas->gameObject().activeSelf(); }
};

}  // namespace

TEST_CASE("navigation: a reload fades the panel in over 0.6 s, loads once, and fades it out over 0.6 s") {
    TestWorld w("reload");
    NavScene s(w);
    qv::Ref<game::Navigation> nav = &s.nav();
    int loads = w.world.scenesLoaded();
    // The first fade runs from alpha 0 to 1 in 0.6 s, the scene loads, and the second runs back in
    // another 0.6 s. The navigation counts as loading for the full 1.2 s, and both repeated
    // requests below fall inside that time.
    s.nav().LoadScene(0, true);
    CHECK(s.nav().loading());
    CHECK(s.panelUp());
    CHECK(s.panel().color.a < 0.05f);
    s.nav().LoadScene(0, true);  // a second replay request is lost
    double tLoad = w.Until([&] { return w.world.scenesLoaded() > loads; });
    CHECK(About(tLoad, 0.6));
    CHECK(s.panel().color.a > 0.95f);
    // Only the alpha is animated: the red value given to BuildNavigation must come through the
    // fade unchanged.
    CHECK(s.panel().color.r == doctest::Approx(0.2f));
    CHECK(nav.get() == w.world.First<game::Navigation>());  // the navigation survived
    CHECK(s.nav().loading());
    s.nav().LoadScene(0, true);  // still lost while the panel fades out
    double tOff = w.Until([&] { return !s.panelUp(); });
    CHECK(About(tOff, 0.6));
    CHECK(s.panel().color.a == 0.f);
    CHECK_FALSE(s.nav().loading());
    // Longer than a complete fade in and out, so a repeated request that had merely been postponed
    // would show up in the load count.
    w.Seconds(1.5);
    CHECK(w.world.scenesLoaded() == loads + 1);
    CHECK(s.builds == 2);
    REQUIRE(w.world.First<game::PageManager>());
    CHECK(s.ui().currentActivePage->name() == "MenuPage");
}

TEST_CASE("navigation: a load without animation happens at the end of the frame, and blocks later requests") {
    TestWorld w("instant");
    NavScene s(w);
    int loads = w.world.scenesLoaded();
    s.nav().LoadScene(0, false);
    // Even without animation the load does not happen inside the call; the count rises only after
    // the frame has run.
    CHECK_FALSE(s.panelUp());
    w.Frames(1);
    CHECK(w.world.scenesLoaded() == loads + 1);
    // After the load the panel routine runs from a transparent panel and ends the load.
    w.Seconds(1);
    CHECK_FALSE(s.nav().loading());
    // The load count going up again shows that the end of the panel routine released the block on
    // new requests.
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
        TestWorld w("back");
        NavScene s(w);
        switch (c.setup) {
            case Setup::DialogOpen:
                s.pop().Open("", "RATE US?", "OK", "", false, nullptr, nullptr);
                break;
            case Setup::RewardOpen:
                s.inc().Open("50 COINS!", "OK", false, nullptr);
                break;
            case Setup::Store:
                w.Get<game::GameManager>().OpenStore();
                s.ui().Show(s.ui().purchasePrefab, true, false);
                break;
            case Setup::InPlay:
                w.Get<game::GameManager>().DoPlay();  // the page manager shows the game-play page
                break;
            case Setup::Menu:
                break;
            case Setup::GameOver:
                w.Get<game::GameManager>().DoPlay();
                w.Frames(1);
                w.Get<game::GameManager>().DoGameOver();
                break;
        }
        // A dialog's isOpen turns true only some time after Open, more than 0.1 s later. Without
        // this wait the key press would find no open dialog and fall through to a later rule.
        w.Seconds(0.5);
        // Stored before the key press, because closing the dialog resets the flag that the later
        // check depends on.
        const bool popWasOpen = s.pop().isOpen;
        REQUIRE(popWasOpen == (c.setup == Setup::DialogOpen));
        REQUIRE(s.inc().isOpen == (c.setup == Setup::RewardOpen));
        const int loads = w.world.scenesLoaded();

        w.Key(qv::Key::Escape);
        w.Seconds(1);
        // A dialog that was open is closed; nothing else happens.
        if (popWasOpen) CHECK(s.pop().details->text == "RATE US?");
        CHECK_FALSE(s.inc().isOpen);
        // For the generic dialog this must be false in the end: the key closes it, and the exit
        // question, which uses the same popup, must not follow.
        CHECK(s.pop().isOpen == c.exitDialog);
        if (c.exitDialog) {
            CHECK(s.pop().details->text == "ARE YOU SURE YOU WANT TO EXIT??");
            CHECK(s.pop().submitTextValue->text == "YES");
            CHECK(s.pop().cancelTextValue->text == "NO");
            CHECK(s.pop().submit->activeSelf());
            CHECK(s.pop().cancel->activeSelf());
        }
        // One second after the key the store's reload has passed its load at 0.6 s, but the panel
        // fades until 1.2 s, so loading still reads true. The next second lets it finish before
        // the loads are compared.
        CHECK(s.nav().loading() == c.reload);
        w.Seconds(1);
        CHECK((w.world.scenesLoaded() > loads) == c.reload);
        if (c.reload) CHECK(s.ui().currentActivePage->name() == "MenuPage");
        // Asking the question must not quit by itself; in these cases nobody has answered it.
        CHECK_FALSE(qv::Program::Get().quitRequested());
    }
}

TEST_CASE("navigation: the exit question quits on YES, closes on NO, and a second back key closes it") {
    struct Case {
        const char* answer;
        bool quits;
    };
    // Program is reached through one global accessor and the quitting case runs first, so the two
    // cases that expect false rely on the quit request not carrying over from one TestWorld to the
    // next.
    for (const Case& c : {Case{"yes", true}, Case{"no", false}, Case{"back", false}}) {
        CAPTURE(c.answer);
        TestWorld w("exit");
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
        // All three answers close the dialog in the same 0.4 s, whether or not the program is
        // asked to quit.
        double tClosed = w.Until([&] { return !s.pop().isOpen; });
        CHECK(About(tClosed, 0.4, 3));
        CHECK(qv::Program::Get().quitRequested() == c.quits);
        CHECK_FALSE(s.pop().canvas->gameObject().activeSelf());
        CHECK_FALSE(s.nav().loading());
        CHECK(s.ui().currentActivePage->name() == "MenuPage");
    }
}

TEST_CASE("fading: from its defaults the alpha reaches 0 in 1.25 s and stays; BeginFade(1) climbs back") {
    TestWorld w("fading");
    qv::GameObject* o = w.Make("Fader");
    auto& f = o->AddComponent<game::Fading>();
    o->SetActive(true);
    CHECK(f.alpha == 1.f);
    // The alpha falls by 0.8 a second, so 1 / 0.8 gives 1.25 s. Stopping two frames short shows it
    // close to the end but not there yet.
    w.Seconds(1.25 - 2 * kDt);
    CHECK(f.alpha > 0.f);
    CHECK(f.alpha < 0.05f);
    w.Seconds(2 * kDt);
    CHECK(f.alpha == doctest::Approx(0).epsilon(1e-5));
    w.Seconds(1);
    // An exact comparison is right here: once the value has passed the end it is clamped, so
    // rounding from the summed steps no longer shows.
    CHECK(f.alpha == 0.f);
    // Emptying the log first leaves only the lines of the next frame. There is exactly one, the
    // alpha as text, although the fade has already come to rest.
    qv::Log::TakeNew();
    w.Frames(1);
    CHECK(qv::Log::TakeNew() == Strings{std::to_string(0.f)});

    // BeginFade sets the direction and returns the speed, 0.8. Climbing from 0, the alpha is 0.5 *
    // 0.8 = 0.4 after half a second, and one second more would give 1.2, which is clamped to 1.
    CHECK(f.BeginFade(1) == doctest::Approx(0.8f));
    w.Seconds(0.5);
    CHECK(f.alpha == doctest::Approx(0.4f).epsilon(1e-4));
    w.Seconds(1);
    CHECK(f.alpha == 1.f);
    // A new scene turns the direction back to -1, so a fade that had climbed to 1 clears again.
    f.OnSceneLoaded();
    CHECK(f.fadeDir == -1);
}

// ---- the match's state machine --------------------------------------------------------

namespace {

// The game's managers on one root, the page manager with pages whose screens are the
// game's own (menu and game play leave through a 0.35 s and 0.3 s exit animation), the
// surviving navigation, a coin counter and the lasting root.
struct GameScene {
    TestWorld& w;
    // Unlike NavScene, this constructor runs no frame. A test can therefore still change the parts
    // before their first start, as the first test does with the sound index.
    explicit GameScene(TestWorld& fw) : w(fw) {
        w.world.SetSceneBuilder([this](qv::World& world) { Build(world); });
        w.world.BuildScene();
    }
    void Build(qv::World& world) {
        qv::GameObject* root = world.CreateObject("GameManager");
        root->AddComponent<game::GameManager>();
        auto& sound = root->AddComponent<game::SoundManager>();
        sound.bg = &w.MakeSource("Music", 30, true);
        sound.bg->gameObject().SetParent(root);
        sound.results = &w.MakeSource("ResultsMusic", 30, true);
        sound.results->gameObject().SetParent(root);
        for (int i = 0; i < 3; ++i) sound.perfects.emplace_back(&w.MakeSource("Perfect" + std::to_string(i)));
        root->AddComponent<game::ScoreManager>();
        BuildNavigation(w);

        qv::GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<qv::RectTransform>(qv::Vec2{1080, 1920});
        auto& ui = canvas->AddComponent<game::PageManager>();
        ui.UICanvas = &canvas->AddComponent<qv::Canvas>();
        ui.menuPrefab = qv::MakeTemplate("MenuPage", [](qv::GameObject& r) {
            r.AddComponent<qv::RectTransform>();
            r.AddComponent<game::UIMenu>();
            r.AddComponent<qv::Animator>(qvtest::ExitController(0.35f));
        });
        ui.gamePlayPrefab = qv::MakeTemplate("GamePlayPage", [](qv::GameObject& r) {
            r.AddComponent<qv::RectTransform>();
            auto& gp = r.AddComponent<game::UIGamePlay>();
            gp.anim = &r.AddComponent<qv::Animator>(qvtest::ExitController(0.3f));
        });
        ui.gameOverPrefab = qv::MakeTemplate("GameOverPage", [this](qv::GameObject& r) {
            r.AddComponent<qv::RectTransform>();
            auto& page = r.AddComponent<game::UIGameOver>();
            auto& scores = r.AddComponent<game::UIGameOverScore>();
            scores.currentScoreText = &w.MakeText("Score", &r);
            scores.bestScoreText = &w.MakeText("Best", &r);
            page.scores = &scores;
        });
        // The first page is an instance put in place by hand, as no switch has run yet. It keeps
        // its template's name here, so the manager can recognise it.
        ui.currentActivePage = world.Instantiate(*ui.menuPrefab, canvas);
        qv::GameObject* coins = world.CreateObject("CoinCounter", canvas);
        coins->AddComponent<qv::RectTransform>();
        coins->AddComponent<game::UIGamePlayCurrency>().currencyText = &w.MakeText("Coins", coins);
        w.Lasting();
    }
    game::GameManager& gm() { return w.Get<game::GameManager>(); }
    game::SoundManager& sound() { return w.Get<game::SoundManager>(); }
    game::ScoreManager& score() { return w.Get<game::ScoreManager>(); }
    const game::MatchState& state() { return w.state(); }
    // Returns an empty string when there is no manager or no page, so Until can poll it at any
    // time, including around a reload.
    std::string page() {
        game::PageManager* ui = w.world.First<game::PageManager>();
        return ui && ui->currentActivePage ? ui->currentActivePage->name() : "";
    }
    bool flags(bool play, bool over) { return state().inPlay() == play && state().over() == over; }
};

}  // namespace

TEST_CASE("game manager: the first start resets the state, plays the music and shows the balance") {
    TestWorld w("first");
    w.StartAnalytics();
    qv::Prefs::SetInt("VIRTUAL_CURRENCY", 42);
    GameScene s(w);
    // A value the start has to overwrite. Left at its default, the later check for 0 would prove
    // nothing about the reset.
    s.sound().index = 2;
    w.Frames(1);
    CHECK(s.flags(false, false));
    CHECK_FALSE(s.state().revived());
    CHECK(s.state().score() == 0);
    CHECK(s.sound().bg->isPlaying());
    CHECK(s.sound().index == 0);
    CHECK(w.Get<game::UIGamePlayCurrency>().currencyText->text == "42");
    CHECK(s.page() == "MenuPage");
    // TakeEvents empties the list as it returns it, so each such check covers just the events
    // since the previous one.
    CHECK(qv::sdk::social::TakeEvents() == Strings{"menu_scene"});

    // A later reset clears what the last scene left: the store, the results, the score.
    s.gm().OpenStore();
    s.gm().StorePageShown();
    s.gm().ShowResults();
    s.score().IncreaseScore(9);
    // Makes sure the store flag was really set, so that finding it cleared after DoReset means
    // something.
    REQUIRE(s.state().inStore());
    s.gm().DoReset();
    CHECK(s.state().phase() == game::MatchState::Phase::Menu);
    CHECK_FALSE(s.state().inStore());
    CHECK_FALSE(s.state().storePageShown());
    CHECK_FALSE(s.state().resultsShown());
    CHECK(s.state().score() == 0);
}

TEST_CASE("game manager: play, game over and replay move the state and the pages") {
    TestWorld w("match");
    w.StartAnalytics();
    GameScene s(w);
    w.Frames(1);
    qv::sdk::social::TakeEvents();

    // The play button's request is taken from the menu only.
    s.gm().OpenStore();
    s.gm().StorePageShown();
    s.gm().RequestPlay();
    CHECK(s.flags(false, false));
    s.gm().DoReset();

    s.gm().RequestPlay();
    CHECK(s.flags(true, false));
    CHECK(qv::sdk::social::TakeEvents() == Strings{"game_play_scene"});
    s.gm().RequestPlay();  // ignored in play
    CHECK(qv::sdk::social::TakeEvents().empty());
    double tPlay = w.Until([&] { return s.page() == "GamePlayPage"; });
    CHECK(About(tPlay, 0.35, 3));  // the menu's exit animation
    w.Get<game::UIGamePlay>().CountDown("GO!");
    CHECK(s.state().countdownBegun());

    s.score().IncreaseScore(5);
    s.gm().DoGameOver();
    CHECK(s.flags(false, true));
    // The countdown flag belongs to one round of play: CountDown set it above and the game over
    // must clear it.
    CHECK_FALSE(s.state().countdownBegun());
    CHECK(qv::sdk::social::TakeEvents() == Strings{"game_over_scene"});
    s.gm().RequestPlay();  // ignored after game over
    CHECK(s.flags(false, true));
    double tOver = w.Until([&] { return s.page() == "GameOverPage"; });
    CHECK(About(tOver, 0.3, 3));  // the game-play page's exit, started by the trigger
    // The two loops do not overlap at once: when the page appears the music is still to wind down,
    // and the results loop starts only in the half second that follows.
    CHECK_FALSE(s.sound().results->isPlaying());
    w.Seconds(0.5);
    CHECK_FALSE(s.sound().bg->isPlaying());  // wound down
    CHECK(s.sound().results->isPlaying());   // and the results loop took over
    CHECK(s.state().resultsShown());         // no video loaded: the results at once

    int loads = w.world.scenesLoaded();
    // The second call finds the navigation already loading and is lost. The check after the final
    // 2 s, longer than a whole reload, confirms a single load.
    s.gm().DoReplay();
    s.gm().DoReplay();
    REQUIRE(w.Until([&] { return w.world.scenesLoaded() > loads; }) >= 0);
    // The new scene's parts start in its first frame, and the reset that clears the score and
    // returns to the menu runs there.
    w.Frames(1);
    CHECK(s.flags(false, false));
    CHECK(s.state().score() == 0);
    CHECK(s.page() == "MenuPage");
    CHECK(s.sound().bg->isPlaying());
    CHECK_FALSE(s.sound().results->isPlaying());
    CHECK_FALSE(s.state().resultsShown());
    w.Seconds(2);
    CHECK(w.world.scenesLoaded() == loads + 1);
}

TEST_CASE("game manager: a revive reloads into play at once with the score kept, once per match") {
    TestWorld w("revive");
    w.StartAnalytics();
    GameScene s(w);
    w.Frames(1);
    s.gm().DoPlay();
    REQUIRE(w.Until([&] { return s.page() == "GamePlayPage"; }) >= 0);
    s.score().IncreaseScore(12);
    s.gm().DoGameOver();
    REQUIRE(w.Until([&] { return s.page() == "GameOverPage"; }) >= 0);
    // Run before the events are emptied, so that anything the page reports while starting is not
    // mistaken for part of the revive.
    w.Frames(2);  // the page has started and shows its menu
    qv::sdk::social::TakeEvents();

    int loads = w.world.scenesLoaded();
    s.gm().DoRevive();
    // The flag is set before the load, since the reset in the new scene has to know that it must
    // go into play and keep the 12 points.
    CHECK(s.state().revived());
    CHECK(qv::sdk::social::TakeEvents() == Strings{"revival_scene"});
    REQUIRE(w.Until([&] { return w.world.scenesLoaded() > loads; }) >= 0);
    // The first frame of the new scene: the reset goes straight into play and the menu
    // answers its hide at once, so the game-play page is there within that frame.
    w.Frames(1);
    CHECK(s.flags(true, false));
    CHECK(s.page() == "GamePlayPage");
    CHECK(s.state().score() == 12);
    CHECK(s.state().revived());
    // The order shows the path: the reset first reports the menu as on a normal start, and then
    // enters play within the same frame.
    CHECK(qv::sdk::social::TakeEvents() == Strings{"menu_scene", "game_play_scene"});

    s.gm().DoGameOver();
    REQUIRE(w.Until([&] { return s.page() == "GameOverPage"; }) >= 0);
    w.Frames(1);
    CHECK_FALSE(s.state().revived());  // cleared by the game-over page
    CHECK(s.state().resultsShown());
}

// ---- the real scene ----------------------------------------------------------------------

namespace {
template <class T>
std::function<qv::Component*()> Finder(qvtest::SceneWorld& w) {
    // The lookup happens on each call and not when the table is built, so the same entry finds the
    // new part after a reload. It holds w by reference and must not outlive it.
    return [&w]() -> qv::Component* { return w.world.First<T>(); };
}
}  // namespace

TEST_CASE("scene: its one-of-a-kind parts are found through the world, and every reload replaces them") {
    qvtest::SceneWorld w("parts");
    struct Part {
        const char* name;
        std::function<qv::Component*()> find;
        bool survives;  // kept alive across loads (the same component stays)
    };
    const std::vector<Part> parts = {
        {"GameManager", Finder<game::GameManager>(w), false},
        {"PageManager", Finder<game::PageManager>(w), false},
        {"Navigation", Finder<game::Navigation>(w), true},
        {"DontDestroy", Finder<game::DontDestroy>(w), true},
        {"SoundManager", Finder<game::SoundManager>(w), false},
        {"PopUp", Finder<game::PopUp>(w), false},
        {"IncentivePopUp", Finder<game::IncentivePopUp>(w), false},
        {"UIMenu", Finder<game::UIMenu>(w), false},
        {"UISound", Finder<game::UISound>(w), false},
        {"UIGamePlayCurrency", Finder<game::UIGamePlayCurrency>(w), false},
        {"AdService", Finder<game::AdService>(w), false},
        {"SocialService", Finder<game::SocialService>(w), false},
        {"NativeActivity", Finder<game::NativeActivity>(w), true},
        {"MatchState", Finder<game::MatchState>(w), true},
        {"Wallet", Finder<game::Wallet>(w), true},
        {"ShownVideo", Finder<game::ShownVideo>(w), true},
    };
    // References instead of raw pointers, because a destroyed part then reads as false. A bare
    // address would tell nothing about whether its component still lives.
    std::vector<qv::Ref<qv::Component>> first;
    for (const Part& p : parts) {
        CAPTURE(p.name);
        qv::Component* c = p.find();
        CHECK(c);
        first.emplace_back(c);
    }
    CHECK(w.Get<game::PageManager>().currentActivePage->name() == "MenuPage");
    CHECK(w.Get<game::PageManager>().pages.size() == 4);

    const int loads = w.world.scenesLoaded();
    for (int load = 1; load <= 2; ++load) {
        CAPTURE(load);
        w.Get<game::Navigation>().LoadScene(0, false);
        // The load itself takes one frame, but the panel routine goes on for about 0.6 s and would
        // swallow the next round's request if it came sooner.
        w.Seconds(1);
        REQUIRE(w.world.scenesLoaded() == loads + load);
        for (size_t i = 0; i < parts.size(); ++i) {
            const Part& p = parts[i];
            CAPTURE(p.name);
            qv::Component* c = p.find();
            REQUIRE(c);
            // A replaced part lives in the new scene; its old component is gone.
            CHECK((c == first[i].get()) == p.survives);
            if (!p.survives) CHECK_FALSE(first[i]);
            // The baseline moves forward, so the second load is compared with what the first one
            // created and not with the very first scene.
            first[i] = c;
        }
        // Survivors are also built anew by each load. Counting the roots by name catches a
        // duplicate that First would hide, and two rounds show whether they pile up.
        int navigations = 0, natives = 0, runs = 0;
        for (qv::GameObject* r : w.world.roots()) {
            navigations += r->name() == "Navigation";
            natives += r->name() == "NativeActivity";
            runs += r->name() == "Run";
        }
        CHECK(navigations == 1);
        CHECK(natives == 1);
        CHECK(runs == 1);
        CHECK(w.Get<game::PageManager>().currentActivePage->name() == "MenuPage");
        CHECK_FALSE(w.Get<game::Navigation>().loading());
    }
}

TEST_CASE("scene: a missing wire stops the game with one message naming the object and the field") {
    struct Case {
        const char* name;
        std::function<void(TestWorld&)> build;
        const char* message;
    };
    const Case cases[] = {
        {"a pool left unset",
         [](TestWorld& w) {
             // The manager is set up and targetPlayer is filled, so the pool is the missing wire
             // that gets reported.
             w.Manager();
             qv::GameObject* o = w.Make("GameplayControllers");
             o->AddComponent<game::EnemyController>().targetPlayer = w.world.CreateObject("Player");
             o->SetActive(true);
         },
         "wiring: \"GameplayControllers\" (EnemyController): enemyPool is not set"},
        {"no match state in the scene",
         [](TestWorld& w) {
             qv::GameObject* o = w.Make("GameManager");
             o->AddComponent<game::GameManager>();
             o->SetActive(true);
         },
         "wiring: \"GameManager\" (GameManager): needs a MatchState in the scene"},
        {"a dialog without its box",
         [](TestWorld& w) {
             qv::GameObject* o = w.Make("PopUp");
             qv::GameObject* parent = w.world.CreateObject("Dialogs");
             // The popup is placed under a parent to show that the message gives the full path,
             // "Dialogs/PopUp", and not just the object's own name.
             o->SetParent(parent);
             o->AddComponent<game::PopUp>();
             o->SetActive(true);
         },
         "wiring: \"Dialogs/PopUp\" (PopUp): canvas is not set"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TestWorld w("wiring");
        CHECK_THROWS_WITH_AS(c.build(w), c.message, game::WiringError);
    }
}

TEST_CASE("scene: after a revive the game-play page shows the kept score from the moment it exists") {
    qvtest::SceneWorld w("revived score");
    auto& gm = w.Get<game::GameManager>();
    gm.DoPlay();
    w.Seconds(1);
    gm.DoGameOver();
    w.Seconds(1);
    // IncreaseScore adds, so the current score is subtracted to land on exactly 82 whatever the
    // real scene scored in that second. With 3 points on the board it would add 79.
    w.Get<game::ScoreManager>().IncreaseScore(82 - w.state().score());
    w.Get<game::GameManager>().DoRevive();  // as the revive video's callback does
    // Read after DoRevive, which works because the load comes later than the call. The comparison
    // below uses it to skip any label that still belongs to the old scene.
    const int loads = w.world.scenesLoaded();
    // Checked before every frame from the one the page first exists in.
    int framesShown = 0;
    REQUIRE(w.Until([&] {
        // Looked up afresh on each pass, since the reload destroys the old page's label.
        game::UIGamePlayScore* label = w.world.First<game::UIGamePlayScore>();
        if (!label || w.world.scenesLoaded() == loads) return false;
        // The first sight of the label must already read 82, so a page that showed 0 for one frame
        // would fail. Later passes compare with the live score, as play goes on and may add
        // points.
        if (framesShown == 0) CHECK(label->currentScoreText->text == "82");
        CHECK(label->currentScoreText->text == std::to_string(w.state().score()));
        // Ends the wait after 90 passes with the label present. If the label never came, Until
        // would run out and return a negative time, failing the REQUIRE.
        return ++framesShown == 90;
    }) >= 0);
    CHECK(w.state().inPlay());
    CHECK(w.state().score() >= 82);
    CHECK(w.Get<game::PageManager>().currentActivePage->name() == "GamePlayPage");
}
