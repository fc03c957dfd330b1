// Dialogs: the generic dialog's open and close timings and the moments it counts as open,
// submit and cancel without animation, the revive box's synchronous close, buttons hidden
// by empty labels; the reward dialog's kept label and kept callback, the coin dialog's
// watch button and the C key; every button acting once per opening; the frames on which a
// dialog counts as open and closed; a callback that opens the next dialog.
#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"
#include "services/ad_service.h"
#include "sound/sound_manager.h"

using qvtest::About;
using qvtest::kDt;
using qvtest::TestWorld;

namespace {

// What a dialog's callback saw: the flag, and whether the dialog still counted as open.
struct Calls {
    std::vector<bool> flags;
    std::vector<bool> openAtCall;
    game::Callback Make(const bool* isOpen) {
        return [this, isOpen](bool f) {
            flags.push_back(f);
            openAtCall.push_back(*isOpen);
        };
    }
};

// The dialogs with a sound manager whose `popUp` and `button` sources can be heard.
struct DialogWorld : TestWorld {
    qvtest::Dialogs d;
    game::SoundManager* sound = nullptr;
    explicit DialogWorld(const char* name) : TestWorld(name) {
        qv::GameObject* o = Make("Sound");
        sound = &o->AddComponent<game::SoundManager>();
        sound->popUp = &MakeSource("PopUpSound");
        sound->button = &MakeSource("ButtonSound");
        o->SetActive(true);
        d = qvtest::BuildDialogs(*this);
        Frames(1);
    }
    game::PopUp& pop() { return *d.pop; }
    game::IncentivePopUp& inc() { return *d.inc; }
    bool canvasShown(const qv::Ref<qv::Canvas>& c) { return c && c->gameObject().activeSelf(); }
};

bool Near(qv::Vec3 a, qv::Vec3 b) {
    return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
}

}  // namespace

TEST_CASE("generic dialog: open after 0.2 s while the box settles, closed after 0.4 s, then the callback") {
    DialogWorld w("popup");
    CHECK_FALSE(w.canvasShown(w.pop().canvas));  // hidden when created
    Calls submitted, replaced;
    w.pop().Open("", "OLD", "A", "B", false, replaced.Make(&w.pop().isOpen), replaced.Make(&w.pop().isOpen));
    w.pop().Open("ignored title", "RATE US?", "RATE", "LATER", false, submitted.Make(&w.pop().isOpen), nullptr);
    CHECK(w.sound->popUp->isPlaying());
    CHECK(w.canvasShown(w.pop().canvas));
    CHECK_FALSE(w.pop().isOpen);
    CHECK(w.pop().details->text == "RATE US?");

    double tOpen = w.Until([&] { return w.pop().isOpen; });
    CHECK(About(tOpen, 0.2));
    // At its peak: the settle back to 1 has just taken its first step.
    CHECK(w.pop().popUpBox->localScale.x > 1.08f);
    CHECK(w.pop().popUpBox->localScale.z == 0.f);
    w.Seconds(0.25);
    CHECK(Near(w.pop().popUpBox->localScale, {1, 1, 0}));
    CHECK(w.pop().panel->color.a == doctest::Approx(0.7f));
    CHECK(w.pop().panel->color.r == doctest::Approx(0.1f));

    w.pop().Submit();
    CHECK(w.sound->button->isPlaying());
    CHECK(submitted.flags.empty());
    double tClosed = w.Until([&] { return !w.pop().isOpen; });
    CHECK(About(tClosed, 0.4, 3));
    CHECK(submitted.flags == std::vector<bool>{true});
    CHECK(submitted.openAtCall == std::vector<bool>{false});
    CHECK_FALSE(w.canvasShown(w.pop().canvas));
    CHECK(w.pop().popUpBox->localScale == qv::Vec3{0, 0, 0});
    CHECK(w.pop().panel->color.a == 0.f);
    w.Seconds(0.5);
    CHECK(submitted.flags.size() == 1);
    CHECK(replaced.flags.empty());
}

TEST_CASE("generic dialog without animation: submit calls back before the close, cancel after it") {
    struct Case {
        bool submit;
        bool calledAtOnce;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        CAPTURE(c.submit);
        DialogWorld w("noanim");
        Calls calls;
        w.pop().Open("", "NO NETWORK", "OK", "CANCEL", true, calls.Make(&w.pop().isOpen),
                     calls.Make(&w.pop().isOpen));
        CHECK(w.pop().isOpen);  // at once
        CHECK(w.pop().popUpBox->localScale == qv::Vec3{1, 1, 0});
        CHECK(w.pop().panel->color.a == doctest::Approx(0.7f));
        if (c.submit)
            w.pop().Submit();
        else
            w.pop().Cancel();
        CHECK(calls.flags.size() == (c.calledAtOnce ? 1u : 0u));
        double tClosed = w.Until([&] { return !w.pop().isOpen; });
        CHECK(About(tClosed, 0.4, 3));
        REQUIRE(calls.flags.size() == 1);
        CHECK(calls.flags[0]);
        CHECK(calls.openAtCall[0] == c.calledAtOnce);
        w.Seconds(0.5);
        CHECK(calls.flags.size() == 1);
    }
}

TEST_CASE("generic dialog: the revive box comes over its backdrop; Close with it shown hides everything inside the call") {
    struct Case {
        bool withCallback;
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        CAPTURE(c.withCallback);
        DialogWorld w("revive");
        Calls yes, no, closed;
        w.pop().OpenRevivePopUp(yes.Make(&w.pop().isOpen), no.Make(&w.pop().isOpen));
        CHECK(w.pop().isOpen);
        CHECK(w.canvasShown(w.pop().canvas));
        CHECK(w.pop().revivePopUp->activeSelf());
        CHECK_FALSE(w.pop().popUpBox->activeSelf());
        CHECK_FALSE(w.sound->popUp->isPlaying());
        // Its backdrop fades in as the message box's does, over the page under it.
        w.Seconds(0.3);
        CHECK(w.pop().panel->color.a == doctest::Approx(0.7f));

        w.pop().Close(c.withCallback ? closed.Make(&w.pop().isOpen) : game::Callback{});
        CHECK_FALSE(w.pop().isOpen);
        CHECK_FALSE(w.canvasShown(w.pop().canvas));
        CHECK_FALSE(w.pop().revivePopUp->activeSelf());
        CHECK(closed.flags == (c.withCallback ? std::vector<bool>{true} : std::vector<bool>{}));
        w.Seconds(0.5);
        CHECK(yes.flags.empty());
        CHECK(no.flags.empty());
    }
}

TEST_CASE("generic dialog: a button shows only when it has a label") {
    struct Case {
        const char* submit;
        const char* cancel;
    };
    for (const Case& c : {Case{"YES", "NO"}, Case{"OK", ""}, Case{"", "LATER"}, Case{"", ""}}) {
        CAPTURE(c.submit);
        CAPTURE(c.cancel);
        DialogWorld w("labels");
        w.pop().Open("", "?", c.submit, c.cancel, false, nullptr, nullptr);
        CHECK(w.pop().submit->activeSelf() == (*c.submit != 0));
        CHECK(w.pop().cancel->activeSelf() == (*c.cancel != 0));
        if (*c.submit) CHECK(w.pop().submitTextValue->text == c.submit);
        if (*c.cancel) CHECK(w.pop().cancelTextValue->text == c.cancel);
        // A dialog without buttons still closes through Close.
        w.Seconds(0.5);
        w.pop().Close(nullptr);
        CHECK(w.Until([&] { return !w.pop().isOpen; }) >= 0);
    }
}

TEST_CASE("reward dialog: an empty button label keeps the last one; the character frame replaces the text") {
    DialogWorld w("reward");
    Calls first, second;
    w.inc().characterImage->gameObject().SetActive(true);
    w.inc().Open("50 COINS!", "COLLECT", false, first.Make(&w.inc().isOpen));
    CHECK(w.sound->popUp->isPlaying());
    CHECK_FALSE(w.inc().characterImage->gameObject().activeSelf());
    CHECK(w.inc().details->gameObject().activeSelf());
    CHECK_FALSE(w.inc().characterHolder->activeSelf());
    CHECK(w.inc().popUpBox->activeSelf());
    CHECK_FALSE(w.inc().coinPopUpBox->activeSelf());
    double tOpen = w.Until([&] { return w.inc().isOpen; });
    CHECK(About(tOpen, 0.2));
    w.Seconds(0.25);
    CHECK(Near(w.inc().popUpBox->localScale, {1, 1, 1}));
    w.inc().ButtonAction();
    double tClosed = w.Until([&] { return !w.inc().isOpen; });
    CHECK(About(tClosed, 0.4, 3));
    CHECK(first.flags == std::vector<bool>{true});
    CHECK(first.openAtCall == std::vector<bool>{false});
    CHECK_FALSE(w.inc().canvas->gameObject().activeSelf());

    w.inc().Open("", "", true, second.Make(&w.inc().isOpen));
    CHECK(w.inc().buttonTextValue->text == "COLLECT");
    CHECK(w.inc().characterHolder->activeSelf());
    CHECK_FALSE(w.inc().details->gameObject().activeSelf());
    w.Seconds(0.5);
    w.inc().Cancel(false);
    w.Seconds(0.5);
    CHECK(second.flags == std::vector<bool>{true});
    CHECK(first.flags.size() == 1);
}

TEST_CASE("coin dialog: the watch button shows only when a video is loaded as it opens") {
    struct Case {
        bool loaded;
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        CAPTURE(c.loaded);
        DialogWorld w("coins");
        qv::GameObject* o = w.Make("Ads");
        o->AddComponent<game::AdService>();
        o->SetActive(true);
        if (c.loaded) REQUIRE(w.Until([&] { return game::AdService::IsVideoAvailable(w.world); }) >= 0);
        REQUIRE(game::AdService::IsVideoAvailable(w.world) == c.loaded);
        w.inc().OpenCoinPopUp();
        CHECK_FALSE(w.sound->popUp->isPlaying());
        CHECK(w.inc().coinPopUpBox->activeSelf());
        CHECK_FALSE(w.inc().popUpBox->activeSelf());
        CHECK(w.inc().watchAd->activeSelf() == c.loaded);
        w.Seconds(2);  // a video loads meanwhile: the open dialog does not change
        CHECK(game::AdService::IsVideoAvailable(w.world));
        CHECK(w.inc().watchAd->activeSelf() == c.loaded);
        CHECK(w.inc().isOpen);
        CHECK(Near(w.inc().coinPopUpBox->localScale, {1, 1, 1}));
    }
}

TEST_CASE("coin dialog: its close calls the last reward dialog's callback, if any") {
    struct Case {
        bool rewardBefore;
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        CAPTURE(c.rewardBefore);
        DialogWorld w("coinclose");
        Calls reward;
        if (c.rewardBefore) {
            w.inc().Open("50 COINS!", "OK", false, reward.Make(&w.inc().isOpen));
            w.Seconds(0.5);
            w.inc().ButtonAction();
            w.Seconds(0.5);
            REQUIRE(reward.flags.size() == 1);
        }
        w.inc().OpenCoinPopUp();
        w.Seconds(0.5);
        w.inc().Cancel(true);
        double tClosed = w.Until([&] { return !w.inc().isOpen; });
        CHECK(About(tClosed, 0.4, 3));
        CHECK(w.inc().coinPopUpBox->localScale == qv::Vec3{0, 0, 0});
        CHECK(reward.flags == (c.rewardBefore ? std::vector<bool>{true, true} : std::vector<bool>{}));
    }
}

TEST_CASE("coin dialog: the C key opens it") {
    DialogWorld w("ckey");
    w.Key(qv::Key::Letter('C'));
    w.Frames(1);
    CHECK(w.inc().canvas->gameObject().activeSelf());
    CHECK(w.inc().coinPopUpBox->activeSelf());
    CHECK_FALSE(w.inc().popUpBox->activeSelf());
    CHECK(w.Until([&] { return w.inc().isOpen; }) >= 0);
    CHECK_FALSE(w.pop().isOpen);
}

TEST_CASE("dialogs: a button acts once per opening; later taps until the next opening do nothing") {
    // A quick double tap lands its second tap while the box zooms out, and a tap can also
    // come after the dialog was closed by other means (the back key).
    enum Box { Message, Instant, Revive, Reward, Coin };
    using Press = void (*)(DialogWorld&);
    const Press submit = [](DialogWorld& w) { w.pop().Submit(); };
    const Press cancel = [](DialogWorld& w) { w.pop().Cancel(); };
    const Press close = [](DialogWorld& w) { w.pop().Close(nullptr); };
    const Press ok = [](DialogWorld& w) { w.inc().ButtonAction(); };
    const Press rewardClose = [](DialogWorld& w) { w.inc().Cancel(false); };
    const Press coinClose = [](DialogWorld& w) { w.inc().Cancel(true); };
    const Press backKey = [](DialogWorld& w) { w.inc().StartToClose([](bool) {}, false); };
    struct Case {
        const char* name;
        Box box;
        Press first, second;
        int submits, cancels;  // calls of each callback after both presses
    };
    const Case cases[] = {
        {"message: submit twice", Message, submit, submit, 1, 0},
        {"message: cancel twice", Message, cancel, cancel, 0, 1},
        {"message: submit, then cancel", Message, submit, cancel, 1, 0},
        {"message: cancel, then submit", Message, cancel, submit, 0, 1},
        {"message: closed, then submit", Message, close, submit, 0, 0},
        {"without animation: submit twice", Instant, submit, submit, 1, 0},
        {"without animation: cancel, then submit", Instant, cancel, submit, 0, 1},
        {"revive: yes twice", Revive, submit, submit, 1, 0},
        {"revive: no, then yes", Revive, cancel, submit, 0, 1},
        {"reward: OK twice", Reward, ok, ok, 1, 0},
        {"reward: OK, then its close", Reward, ok, rewardClose, 1, 0},
        {"reward: closed by the back key, then OK", Reward, backKey, ok, 0, 0},
        {"coin: close twice", Coin, coinClose, coinClose, 1, 0},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        CAPTURE(name);
        DialogWorld w("once");
        int submits = 0, cancels = 0;
        game::Callback yes = [&](bool) { ++submits; };
        game::Callback no = [&](bool) { ++cancels; };
        auto open = [&] {
            switch (c.box) {
                case Message: w.pop().Open("", "SHARE?", "ACCEPT", "SHARE ANYWAY", false, yes, no); break;
                case Instant: w.pop().Open("", "NO NETWORK", "OK", "CANCEL", true, yes, no); break;
                case Revive: w.pop().OpenRevivePopUp(yes, no); break;
                case Reward: w.inc().Open("50 COINS!", "OK", false, yes); break;
                case Coin: w.inc().OpenCoinPopUp(); break;  // closes with the last reward's callback
            }
            w.Seconds(0.5);
        };
        if (c.box == Coin) {
            w.inc().Open("50 COINS!", "OK", false, yes);
            w.Seconds(0.5);
            w.inc().ButtonAction();
            w.Seconds(1);
            REQUIRE(submits == 1);
            submits = 0;
        }
        for (int opening = 1; opening <= 2; ++opening) {
            CAPTURE(opening);
            open();
            c.first(w);
            w.Frames(1);
            c.second(w);
            w.Seconds(0.25);
            c.second(w);
            w.Seconds(1);
            c.second(w);
            w.Seconds(1);
            // The second opening answers again, once more.
            CHECK(submits == c.submits * opening);
            CHECK(cancels == c.cancels * opening);
        }
    }
}

// ---- to the frame ----------------------------------------------------------------------

namespace {

// 1/20 s: every duration of the dialogs (0.2, 0.4 s) is a whole number of frames, so a
// rule can be pinned to the frame.
constexpr double kStep = 0.05;

// Runs frames of kStep until `pred` holds (tested before each frame) and returns how many
// frames that took; -1 after `limit` frames.
template <class F>
int FramesUntil(TestWorld& w, F pred, int limit = 200) {
    for (int n = 0; n <= limit; ++n) {
        if (pred()) return n;
        w.world.Frame(kStep);
    }
    return -1;
}

// The dialogs, with a last frame of kStep so that the first step of a routine started by a
// call is kStep too.
struct StepWorld : DialogWorld {
    explicit StepWorld(const char* name) : DialogWorld(name) { world.Frame(kStep); }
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
        StepWorld w("frames");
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
        StepWorld w("chain");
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

