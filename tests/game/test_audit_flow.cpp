// Flow audit: the rules of the game's flow, dialogs, screens, services and sound pinned
// frame by frame where the other tests allow a few frames of slack, and the faults found
// and mended (a dialog callback that opens the next dialog, names of the shared settings).
#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/gameplay.h"
#include "content/pages.h"
#include "content/scene.h"
#include "content/sounds.h"
#include "content/store.h"
#include "core/constants.h"
#include "core/controller.h"
#include "match/game_manager.h"
#include "match/global_data.h"
#include "pages/navigation.h"
#include "pages/page_manager.h"
#include "engine/sdk/ads.h"
#include "engine/ui/ui.h"
#include "match/score_manager.h"
#include "services/ad_service.h"
#include "services/settings.h"
#include "services/social_service.h"
#include "sound/sound_manager.h"
#include "economy/store_manager.h"
#include "pages/store_page.h"
#include "tests/game/flow_fixture.h"
#include "pages/screens.h"
#include "pages/ui_button.h"

using flowtest::FlowWorld;
using game::GlobalData;

namespace {

// 1/20 s: every duration of the flow (0.2, 0.3, 0.4, 0.6 s) is a whole number of frames,
// so a rule can be pinned to the frame.
constexpr double kStep = 0.05;

// Runs frames of kStep until `pred` holds (tested before each frame) and returns how many
// frames that took; -1 after `limit` frames.
template <class F>
int FramesUntil(FlowWorld& w, F pred, int limit = 200) {
    for (int n = 0; n <= limit; ++n) {
        if (pred()) return n;
        w.world.Frame(kStep);
    }
    return -1;
}

struct DialogWorld : FlowWorld {
    flowtest::Dialogs d;
    explicit DialogWorld(const char* name) : FlowWorld(name) {
        d = flowtest::BuildDialogs(*this);
        world.Frame(kStep);  // the frame time of the calls below is kStep
    }
    game::PopUp& pop() { return *d.pop; }
    game::IncentivePopUp& inc() { return *d.inc; }
};

}  // namespace

TEST_CASE("dialogs open and close on the frame: 0.2 s to count as open, 0.4 s to close") {
    // The box's zoom takes its first step inside the call and ends in the frame after it
    // reaches its target, which is when the dialog counts as open (4 frames of 0.05 s).
    struct Case {
        const char* name;
        bool generic;
        bool coin;
    };
    for (const Case& c : {Case{"generic", true, false}, Case{"reward", false, false}, Case{"coin", false, true}}) {
        CAPTURE(c.name);
        DialogWorld w("frames");
        auto isOpen = [&] { return c.generic ? w.pop().isOpen : w.inc().isOpen; };
        if (c.generic)
            w.pop().Open("", "RATE US?", "RATE", "LATER", false, nullptr, nullptr);
        else if (c.coin)
            w.inc().OpenCoinPopUp();
        else
            w.inc().Open("50 COINS!", "OK", false, nullptr);
        CHECK(FramesUntil(w, isOpen) == 4);
        bool called = false;
        bool openAtCall = true;
        game::Callback cb = [&](bool f) {
            called = f;
            openAtCall = isOpen();
        };
        if (c.generic)
            w.pop().Close(cb);
        else
            w.inc().StartToClose(cb, c.coin);
        // Two zooms of 4 steps each, each ending in the frame after its last step.
        CHECK(FramesUntil(w, [&] { return !isOpen(); }) == 8);
        CHECK(called);
        CHECK_FALSE(openAtCall);
    }
}

TEST_CASE("a dialog callback may open the next dialog, also when it runs before the close") {
    // A dialog opened without animation calls its submit callback at once, from the
    // dialog's own stored callback. A callback that opens the next dialog replaces that
    // stored callback while it runs; the callback must still be whole to its end.
    struct Case {
        bool cancelAnimation;
        bool submit;
    };
    for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        CAPTURE(c.cancelAnimation);
        CAPTURE(c.submit);
        DialogWorld w("chain");
        std::vector<std::string> seen;
        game::PopUp* pop = &w.pop();
        // Both callbacks hold a text and read it after the next dialog is opened.
        auto chain = [pop, &seen](std::string next) {
            return [pop, &seen, next](bool) {
                pop->Open("", next, "OK", "", false, nullptr, nullptr);
                seen.push_back(next);
            };
        };
        pop->Open("", "FIRST", "YES", "NO", c.cancelAnimation, chain(std::string(40, 's')),
                  chain(std::string(40, 'c')));
        REQUIRE(FramesUntil(w, [&] { return pop->isOpen; }) >= 0);
        if (c.submit)
            pop->Submit();
        else
            pop->Cancel();
        w.Seconds(1.5, kStep);
        REQUIRE(seen.size() == 1);
        CHECK(seen[0] == std::string(40, c.submit ? 's' : 'c'));
        CHECK(pop->details->text == seen[0]);
        // The dialog opened by the callback ends up open (a close that was still running
        // may hide it first; it then is opened again by nothing, so only check the text
        // when the close came before the callback).
        if (!(c.cancelAnimation && c.submit)) CHECK(pop->isOpen);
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
        {"rate", &game::UIButton::Rate, {"rate_clicked"}, game::CONSTANT::RATE_URL},
        {"like", &game::UIButton::Like, {"fb_like_clicked"}, game::CONSTANT::FB_PAGE},
        {"more", &game::UIButton::More, {}, game::CONSTANT::MORE},
        {"share", &game::UIButton::Share, {"share_button_clicked"}, nullptr},
        {"free gift page", &game::UIButton::OpenFreeGiftPanel, {}, nullptr},
        {"character gift page", &game::UIButton::OpenCharacterGiftPanel, {}, nullptr},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        FlowWorld w("links");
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
    CHECK(std::string(game::CONSTANT::RATE_URL) != game::CONSTANT::FB_PAGE);
    CHECK(std::string(game::CONSTANT::RATE_URL) != game::CONSTANT::MORE);
    CHECK(std::string(game::CONSTANT::FB_PAGE) != game::CONSTANT::MORE);
}

namespace {

// The whole scene of the game, built as at launch.
struct GameSceneWorld : FlowWorld {
    GameSceneWorld() : FlowWorld("audit-scene") {
        content::Sounds();
        content::RegisterPageArt();
        content::RegisterGameplayResources();
        content::RegisterCatalogue();
        world.SetSceneBuilder([](qv::World& wd) { content::BuildScene(wd); });
        world.BuildScene();
        Frames(2);
    }
    int Roots(const std::string& name) {
        int n = 0;
        for (qv::GameObject* r : world.roots()) n += r->name() == name;
        return n;
    }
};

// Where a registered instance lives: absent, or on a live object of the scene.
template <class T>
qv::GameObject* Home(const qv::Ref<T>& instance) {
    return instance ? &instance->gameObject() : nullptr;
}

}  // namespace

TEST_CASE("the scene's singletons are registered at start-up and replaced by every reload") {
    GameSceneWorld w;
    struct Singleton {
        const char* name;
        std::function<qv::GameObject*()> home;
        bool survives;  // kept alive across loads (the same component stays registered)
    };
    const std::vector<Singleton> singletons = {
        {"GameManager", [] { return Home(game::GameManager::Instance); }, false},
        {"UI", [] { return Home(game::UI::Instance); }, false},
        {"Navigation", [] { return Home(game::Navigation::Instance); }, true},
        {"DontDestroy", [] { return Home(game::DontDestroy::Instance); }, true},
        {"Controller", [] { return Home(game::Controller::self); }, false},
        {"SoundManager", [] { return Home(game::SoundManager::Instance); }, false},
        {"PopUp", [] { return Home(game::PopUp::Instance); }, false},
        {"IncentivePopUp", [] { return Home(game::IncentivePopUp::Instance); }, false},
        {"UIMenu", [] { return Home(game::UIMenu::Instance); }, false},
        {"UISound", [] { return Home(game::UISound::Instance); }, false},
        {"UIGamePlayCurrency", [] { return Home(game::UIGamePlayCurrency::Instance); }, false},
        {"AdService", [] { return Home(game::AdService::Instance); }, false},
        {"SocialService", [] { return Home(game::SocialService::Instance); }, false},
        {"NativeActivity", [] { return Home(game::NativeActivity::Instance); }, true},
    };
    std::vector<qv::Ref<qv::GameObject>> first;
    for (const Singleton& s : singletons) {
        CAPTURE(s.name);
        qv::GameObject* home = s.home();
        CHECK(home);
        first.emplace_back(home);
    }
    CHECK(game::UI::Instance->currentActivePage->name() == "MenuPage");
    CHECK(game::UI::Instance->pages.size() == 4);

    const int loads = w.world.scenesLoaded();
    for (int load = 1; load <= 2; ++load) {
        CAPTURE(load);
        game::Navigation::Instance->LoadScene(0, false);
        w.Seconds(1);
        REQUIRE(w.world.scenesLoaded() == loads + load);
        for (size_t i = 0; i < singletons.size(); ++i) {
            const Singleton& s = singletons[i];
            CAPTURE(s.name);
            qv::GameObject* home = s.home();
            REQUIRE(home);
            // A replaced instance lives in the new scene; its old object is gone.
            CHECK((home == first[i].get()) == s.survives);
            if (!s.survives) CHECK_FALSE(first[i]);
            first[i] = home;
        }
        CHECK(w.Roots("Navigation") == 1);
        CHECK(w.Roots("NativeActivity") == 1);
        CHECK(game::UI::Instance->currentActivePage->name() == "MenuPage");
        CHECK_FALSE(game::Navigation::Instance->loading());
    }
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
        GameSceneWorld w;
        REQUIRE(w.Until([] { return game::AdService::IsVideoAvailable(); }) >= 0);
        // The handlers on the dialogs' object, which lives as long as the scene.
        auto* buttons = game::IncentivePopUp::Instance->gameObject().GetComponent<game::UIButton>();
        REQUIRE(buttons);
        buttons->Purchase();
        REQUIRE(w.Until([] { return game::UIPurchase::Instance && !game::UI::Instance->isLoading; }) >= 0);
        game::IncentivePopUp::Instance->OpenCoinPopUp();
        REQUIRE(w.Until([] { return game::IncentivePopUp::Instance->isOpen; }) >= 0);
        REQUIRE(game::IncentivePopUp::Instance->watchAd->activeSelf());
        const int loads = w.world.scenesLoaded();
        buttons->WatchAd();
        REQUIRE(qv::sdk::ads::IsShowing());

        if (c.backKeys) {
            for (int i = 0; i < 3; ++i) {
                w.Key(qv::Key::Escape);
                w.Seconds(0.6);
            }
            CHECK(w.world.scenesLoaded() == loads);
            CHECK_FALSE(game::Navigation::Instance->loading());
            CHECK(game::UIPurchase::Instance);
            CHECK(game::IncentivePopUp::Instance->isOpen);
            CHECK_FALSE(game::PopUp::Instance->isOpen);
        } else {
            game::Navigation::Instance->LoadScene(0, true);
            REQUIRE(w.Until([&] { return w.world.scenesLoaded() > loads && !game::Navigation::Instance->loading(); }) >= 0);
            REQUIRE(qv::sdk::ads::IsShowing());
        }
        CHECK(game::StoreManager::GetBalance("VIRTUAL_CURRENCY") == 0);
        REQUIRE(w.Driver("ads finish") == "");
        w.Seconds(1);
        CHECK(game::StoreManager::GetBalance("VIRTUAL_CURRENCY") == 50);
        CHECK(game::IncentivePopUp::Instance->isOpen);
        CHECK(game::IncentivePopUp::Instance->details->text == "50 COINS!");
        w.Seconds(6);
        CHECK(game::StoreManager::GetBalance("VIRTUAL_CURRENCY") == 50);
        CHECK(game::AdService::IsVideoAvailable());  // the next video loaded
    }
}

TEST_CASE("after a revive the game-play page shows the kept score from the moment it exists") {
    GameSceneWorld w;
    game::GameManager::Instance->DoPlay(false);
    w.Seconds(1);
    game::GameManager::Instance->DoGameOver();
    w.Seconds(1);
    game::ScoreManager::score = 82;
    game::GameManager::Instance->DoRevive();  // as the revive video's callback does
    const int loads = w.world.scenesLoaded();
    // Checked before every frame from the one the page first exists in.
    int framesShown = 0;
    REQUIRE(w.Until([&] {
        game::UIGamePlayScore* label = game::UIGamePlayScore::Instance.get();
        if (!label || w.world.scenesLoaded() == loads) return false;
        if (framesShown == 0) CHECK(label->currentScoreText->text == "82");
        CHECK(label->currentScoreText->text == std::to_string(game::ScoreManager::score.get()));
        return ++framesShown == 90;
    }) >= 0);
    CHECK(game::GlobalData::isInGamePlay);
    CHECK(game::ScoreManager::score >= 82);
    CHECK(game::UI::Instance->currentActivePage->name() == "GamePlayPage");
}
