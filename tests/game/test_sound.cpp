// Sound: the stored switch and its icon, toggling (music stopped or restarted), a played
// source at normal pitch from its start, the music's wind-down, the sequence of
// "perfect" sounds, the self-switching sound object and the pitch tween.
#include <doctest/doctest.h>

#include <optional>
#include <vector>

#include "engine/storage/prefs.h"
#include "fixture.h"
#include "pages/screens.h"
#include "sound/sound_manager.h"

using qvtest::About;
using qvtest::kDt;
using qvtest::TestWorld;
using game::SoundManager;

namespace {

// A sound manager and, made after it as the menu page is, the sound button's icon, which
// follows the switch.
struct SoundWorld : TestWorld {
    SoundManager* sm = nullptr;
    game::UISound* icon = nullptr;
    // The two sprites have no picture; only their identity matters, as iconOn and iconOff compare
    // references.
    qv::SpriteRef on = qv::MakeSprite("on", nullptr), off = qv::MakeSprite("off", nullptr);

    explicit SoundWorld(const char* name, std::optional<int> stored = std::nullopt) : TestWorld(name) {
        // Stored before the manager is made, because the manager reads the switch when it is
        // created. Without a value the setting stays absent, which is a case of its own.
        if (stored) qv::Prefs::SetInt("isSound", *stored);
        sm = &AddManager();
        qv::GameObject* view = Make("SoundButton");
        icon = &view->AddComponent<game::UISound>();
        icon->soundOnSprite = on;
        icon->soundOffSprite = off;
        icon->soundImage = &MakeImage("Icon", view);
        // Switched on last, so that whatever runs on activation finds the sprites and the image
        // already set.
        view->SetActive(true);
    }
    // Also used in mid-test to make a second manager, as after a relaunch. It leaves sm pointing
    // at the first one.
    SoundManager& AddManager() {
        qv::GameObject* o = Make("SoundManager");
        auto& m = o->AddComponent<SoundManager>();
        // The two music sources loop and last 20 s, so they never end by themselves during a test;
        // the button's 0.2 s is short enough to run out.
        m.bg = &MakeSource("Music", 20, true);
        m.results = &MakeSource("ResultsMusic", 20, true);
        m.button = &MakeSource("Button", 0.2f);
        for (int i = 0; i < 3; ++i) m.perfects.emplace_back(&MakeSource("Perfect" + std::to_string(i + 1)));
        o->SetActive(true);
        return m;
    }
    bool iconOn() { return icon->soundImage->sprite == on; }
    bool iconOff() { return icon->soundImage->sprite == off; }
};

}  // namespace

TEST_CASE("sound: the switch comes from the stored setting when the manager is created") {
    struct Case {
        std::optional<int> stored;
        bool on;
    };
    // The stored number is inverted: 0 means on and 1 means off. A missing setting counts as on.
    for (const Case& c : {Case{std::nullopt, true}, Case{0, true}, Case{1, false}}) {
        // -1 stands for "nothing stored" in a failure message, as the setting itself is 0 or 1.
        CAPTURE(c.stored.value_or(-1));
        SoundWorld w("switch", c.stored);
        CHECK(w.sm->isSound == c.on);
        w.sm->CheckSound();  // the icon hears the switch each time it is read
        CHECK(w.iconOn() == c.on);
        CHECK(w.iconOff() == !c.on);
        w.sm->PlaySound(w.sm->button);
        CHECK(w.sm->button->isPlaying() == c.on);
        CHECK(qv::Prefs::HasKey("isSound") == c.stored.has_value());  // reading stores nothing
    }
}

TEST_CASE("sound: toggling stores the switch, stops or restarts the music, and survives a relaunch") {
    SoundWorld w("toggle");
    w.sm->PlaySound(w.sm->bg);
    w.sm->PlaySound(w.sm->results);
    w.sm->PlaySound(w.sm->button);
    // Half of the button sound's 0.2 s, so it is still running when the switch goes off.
    w.Seconds(0.1);
    std::vector<bool> told;
    // The callback receives the new state, not the one before the toggle.
    w.sm->ToggleSound([&](bool v) { told.push_back(v); });
    CHECK(told == std::vector<bool>{false});
    CHECK_FALSE(w.sm->isSound);
    CHECK(qv::Prefs::GetInt("isSound") == 1);
    CHECK_FALSE(w.sm->bg->isPlaying());
    CHECK_FALSE(w.sm->results->isPlaying());  // either loop
    CHECK(w.sm->button->isPlaying());  // effects play to their end
    CHECK(w.iconOff());
    // 0.4 s in all since the button sound began, so it has run out by itself.
    w.Seconds(0.3);
    CHECK_FALSE(w.sm->button->isPlaying());

    w.Seconds(0.5);
    w.sm->ToggleSound([&](bool v) { told.push_back(v); });
    CHECK(told == std::vector<bool>{false, true});
    CHECK(qv::Prefs::GetInt("isSound") == 0);
    CHECK(w.sm->bg->isPlaying());
    // The music starts from the beginning and does not resume where the toggle stopped it.
    CHECK(w.sm->bg->time() == 0.f);
    CHECK(w.iconOn());

    // A third toggle, from on to off, leaves 1 in the settings for the next manager to read.
    w.sm->ToggleSound([](bool) {});
    // The next manager (a reload's, a relaunch's) reads the stored "off".
    SoundManager& again = w.AddManager();
    CHECK_FALSE(again.isSound);
    again.PlaySound(again.bg);
    CHECK_FALSE(again.bg->isPlaying());
}

TEST_CASE("sound: a played source starts over at normal pitch; a missing one is skipped") {
    SoundWorld w("play");
    w.sm->PlaySound(w.sm->bg);
    w.Seconds(0.5);
    w.sm->bg->pitch = 0.25f;
    // The position is now past 0.5 s and the pitch is off normal, so the values 0 and 1 below can
    // only come from the new PlaySound.
    w.Seconds(0.25);
    REQUIRE(w.sm->bg->time() > 0.5f);
    w.sm->PlaySound(w.sm->bg);
    CHECK(w.sm->bg->pitch == 1.f);
    CHECK(w.sm->bg->time() == 0.f);
    CHECK(w.sm->bg->isPlaying());
    // A null source and a field that was never set must both pass without effect; the test only
    // needs these calls to return.
    w.sm->PlaySound(static_cast<qv::AudioSource*>(nullptr));
    w.sm->PlaySound(w.sm->coin);  // never set
}

TEST_CASE("sound: the music winds down to a standstill in 0.5 s and stops on the next frame") {
    struct Case {
        double dt;
        int framesToZero;  // frames after the call until the pitch is 0 (0: within it)
    };
    // The pitch falls from 1 to 0 at 2 per second, and the call itself takes the first step. With
    // 0.2 s frames each step is 0.4: 0.6 within the call, 0.2 after one frame, 0 after two. A 0.5
    // s frame reaches 0 within the call, and 0.75 s is held at 0 instead of going negative.
    for (const Case& c : {Case{kDt, 31}, Case{0.5, 0}, Case{0.75, 0}, Case{0.2, 2}}) {
        CAPTURE(c.dt);
        SoundWorld w("stopbg");
        w.sm->PlaySound(w.sm->bg);
        // An unusual volume, so the check at the end shows that the wind-down works on the pitch
        // alone.
        w.sm->bg->volume = 0.8f;
        w.Frames(1, c.dt);  // the wind-down's first step uses the last frame time
        w.sm->StopBG(w.sm->bg.get());
        int frames = 0;
        std::vector<float> pitches{w.sm->bg->pitch};
        // The limit of 100 frames ends the loop if the pitch never reaches 0; the frame count then
        // fails the check below.
        while (w.sm->bg->pitch > 0 && frames < 100) {
            w.Frames(1, c.dt);
            ++frames;
            pitches.push_back(w.sm->bg->pitch);
        }
        CHECK(frames == c.framesToZero);
        for (size_t i = 1; i < pitches.size(); ++i) CHECK(pitches[i] < pitches[i - 1]);
        CHECK(w.sm->bg->isPlaying());  // still "playing" at pitch 0 for this frame
        w.Frames(1, c.dt);
        CHECK_FALSE(w.sm->bg->isPlaying());
        CHECK(w.sm->bg->volume == 0.8f);
        // The pitch stays at 0 after the stop, so the source would stand still if played directly.
        // PlaySound sets it back to 1.
        CHECK(w.sm->bg->pitch == 0.f);
    }
}

TEST_CASE("sound: the perfect sounds play in order, then repeat the last, until the sequence is reset") {
    SoundWorld w("perfects");
    auto playedNow = [&] {
        // Which sound a call started: the one whose voice changed.
        std::vector<uint64_t> before;
        // A source gets a new voice each time it starts, so a sound restarted while still playing
        // is noticed too, which isPlaying could not show.
        for (auto& s : w.sm->perfects) before.push_back(s->voiceId());
        w.sm->PlayPerfectSound();
        // Counted from 1, so 0 is left to mean that no sound started.
        int which = 0;
        for (size_t i = 0; i < before.size(); ++i)
            if (w.sm->perfects[i]->voiceId() != before[i]) which = int(i) + 1;
        return which;
    };
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) order.push_back(playedNow());
    CHECK(order == std::vector<int>{1, 2, 3, 3, 3});
    // The index stops at the last of the three sounds instead of running past the end of the list.
    CHECK(w.sm->index == 2);
    w.sm->ResetSequence();
    CHECK(playedNow() == 1);
    CHECK(playedNow() == 2);
}

TEST_CASE("sound: a sound object plays when switched on and switches itself off when done") {
    struct Case {
        bool soundOn;
        double offAfter;
    };
    for (const Case& c : {Case{true, 0.3}, Case{false, 0}}) {
        CAPTURE(c.soundOn);
        // The stored value is the inverse of the switch: 0 for sound on, 1 for off.
        SoundWorld w("object", c.soundOn ? 0 : 1);
        qv::AudioSource& src = w.MakeSource("Cheer", 0.3f);
        // The object is off while the component is added and given its source, because activation
        // is what starts the sound.
        src.gameObject().SetActive(false);
        auto& snd = src.gameObject().AddComponent<game::Sound>();
        snd.source = &src;
        src.gameObject().SetActive(true);
        CHECK(src.isPlaying() == c.soundOn);
        // With sound on, the object lasts as long as its 0.3 s clip. With sound off nothing plays,
        // so it counts as done at once and the time is 0.
        double t = w.Until([&] { return !src.gameObject().activeSelf(); });
        CHECK(About(t, c.offAfter));
    }
}

TEST_CASE("sound: a pitch change tweens from the current pitch and ends on the target") {
    SoundWorld w("pitch");
    w.sm->PlaySound(w.sm->bg);
    w.sm->ChangePitch(w.sm->bg.get(), 1.5f, 0.5f);
    // Half of the 0.5 s tween: the pitch must lie strictly between 1 and 1.5, which rules out a
    // jump to the target but leaves the curve open.
    w.Seconds(0.25);
    CHECK(w.sm->bg->pitch > 1.f);
    CHECK(w.sm->bg->pitch < 1.5f);
    // 0.75 s in all, past the tween's end, so the pitch must also stay on the target and not run
    // beyond it.
    w.Seconds(0.5);
    CHECK(w.sm->bg->pitch == doctest::Approx(1.5f));
    // Playing again drops the tweened pitch, so a change made for one run of the music does not
    // carry over to the next.
    w.sm->PlaySound(w.sm->bg);
    CHECK(w.sm->bg->pitch == 1.f);
}
