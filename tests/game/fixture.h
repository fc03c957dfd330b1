#pragma once
// The game tests' one fixture and helpers (namespace qvtest).
//
// TestWorld is a world of the test's own: in-memory stored settings, a relaunch before and
// after (every piece of program-lifetime state put back), the platform stand-ins at their
// defaults with a data folder of their own (adverts fill after 0.5 s and pay out, sign-in
// succeeds), the wall clock under the test's hand, and helpers to run frames, to measure
// how much game time something takes and to make objects. Components built by hand find
// the scene's parts through the world, as in the game: Lasting() adds the lasting root the
// scene builds once per run (the match state, the wallet, the video on screen, the rating
// prompt).
//
// SceneWorld is the game's real scene, built from its content as at launch, on a screen of
// the given size; Get<T>() is the scene's component of a class.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <doctest/doctest.h>

#include "app/sdk_commands.h"
#include "content/install.h"
#include "content/scene.h"
#include "core/types.h"
#include "dialogs/incentive_popup.h"
#include "dialogs/popup.h"
#include "economy/store_manager.h"
#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/program.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "engine/render/render_world.h"
#include "engine/routine/routine.h"
#include "engine/sdk/permission.h"
#include "engine/sdk/sdk.h"
#include "engine/sdk/social.h"
#include "engine/storage/settings.h"
#include "engine/ui/ui.h"
#include "match/game_manager.h"
#include "match/match_state.h"
#include "pages/page_manager.h"
#include "pages/rate_service.h"
#include "services/ad_service.h"

namespace qvtest {

// 1/64 s: exact in binary, so accumulated times hit their thresholds without drift.
constexpr double kDt = 1.0 / 64;

// Runs one stand-in command in the driver's words ("ads nofill"); "" when done, otherwise
// what went wrong.
inline std::string Driver(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return app::RunStandInCommand(words);
}

struct TestWorld {
    // The program (and its own world) must exist before this test's world so that the
    // test's world is the current one; relaunching resets every AtRestart hook and the
    // stand-ins.
    struct Relaunch {
        Relaunch() { qv::Program::Get().Restart(); }
    } relaunch;
    qv::World world;
    qv::Settings settings;
    std::filesystem::path folder;
    double dt = kDt;  // the frame time of Frames, Seconds and Until
    int64_t wallClock = qv::LocalSecondsFromCivil({2024, 3, 7, 9, 5, 2});

    explicit TestWorld(const char* name, double frameTime = kDt) : dt(frameTime) {
        qv::Program::Get().SetSettings(&settings);
        folder = std::filesystem::temp_directory_path() / ("qv-test-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(folder);
        qv::sdk::SetDataFolder(folder);
        qv::sdk::permission::ResetDevice();
        for (const char* cmd : {"ads fill", "ads delay 0.5", "ads end reward", "signin ok"}) Driver(cmd);
        qv::Clock::SetSource([this] { return wallClock; });
        world.Frame(dt);  // a first frame so that Time::deltaTime is the test's step
        qv::sdk::social::TakeEvents();
        qv::Log::TakeNew();
    }
    ~TestWorld() {
        world.Clear();
        qv::Program::Get().Restart();
        qv::Clock::SetSource(nullptr);
        qv::Program::Get().SetSettings(nullptr);
        qv::Resources::Clear();
        std::filesystem::remove_all(folder);
    }
    TestWorld(const TestWorld&) = delete;

    // ---- frames and time
    // On: every frame is followed by what a front end does before drawing it (the steps
    // only the picture reads, OnBeforeDraw), as in a world that draws every frame.
    bool drawEveryFrame = false;
    void Frame(double frame) {
        world.Frame(frame);
        if (drawEveryFrame) world.Module<qv::RenderWorld>().PrepareDraw();
    }
    double now() const { return world.time().time; }
    void Frames(int n) { Frames(n, dt); }
    void Frames(int n, double frame) {
        for (int i = 0; i < n; ++i) Frame(frame);
    }
    // Runs frames until `s` more seconds of game time have passed.
    void Seconds(double s) { Seconds(s, dt); }
    void Seconds(double s, double frame) {
        double end = now() + s - 1e-9;
        while (now() < end) Frame(frame);
    }
    // Runs frames until `pred` holds (checked before each frame) and returns the game time
    // that took; -1 when it still does not hold after `limit` seconds.
    template <class F>
    double Until(F pred, double limit = 5) {
        double start = now();
        while (!pred()) {
            if (now() - start > limit) return -1;
            Frame(dt);
        }
        return now() - start;
    }
    void Key(int code) { world.input().QueueKey(code); }
    static std::string Driver(const std::string& line) { return qvtest::Driver(line); }
    void SetClock(const qv::LocalDateTime& t) { wallClock = qv::LocalSecondsFromCivil(t); }
    // Starts the analytics stand-in (it answers a frame or two later) and drops its
    // start-up events, so that a test sees only the events it causes.
    void StartAnalytics() {
        qv::sdk::social::Init([] {}, [](bool) {});
        Frames(3);
        qv::sdk::social::TakeEvents();
    }

    // ---- the scene's parts
    // The world's component of class T (the test fails without one).
    template <class T>
    T& Get() {
        T* found = world.First<T>();
        REQUIRE_MESSAGE(found, "no such component in the scene");
        return *found;
    }
    // The lasting root the scene builds once per run, for worlds built by hand: the match
    // state, the wallet, the video on screen and the rating prompt (made on first use).
    qv::GameObject& Lasting() {
        if (auto* state = world.First<game::MatchState>()) return state->gameObject();
        qv::GameObject* run = world.CreateObject("Run");
        run->AddComponent<game::MatchState>();
        run->AddComponent<game::Wallet>();
        run->AddComponent<game::ShownVideo>();
        run->AddComponent<game::RateService>();
        run->DontDestroyOnLoad();
        return *run;
    }
    // The lasting root and a game manager, the least that the match's rules and the pages
    // need. Outside a scene build a frame runs at once, so that the game manager has
    // started (reported "menu_scene", reset the game) before the test sets the match's
    // state; call it before making the rest. Inside a build it starts with the scene.
    game::GameManager& Manager() {
        Lasting();
        if (auto* gm = world.First<game::GameManager>()) return *gm;
        qv::GameObject* o = Make("GameManager");
        auto& gm = o->AddComponent<game::GameManager>();
        o->SetActive(true);
        if (!world.building()) world.Frame(dt);
        return gm;
    }
    const game::MatchState& state() { return Get<game::MatchState>(); }

    // ---- objects
    // An inactive object: components added to it get their creation hooks when it is
    // switched on, after the test has wired their fields (as a scene build does).
    qv::GameObject* Make(const std::string& name, qv::GameObject* parent = nullptr) {
        qv::GameObject* o = world.CreateObject(name, parent);
        o->SetActive(false);
        return o;
    }
    // A UI object with a rect and an image.
    qv::Image& MakeImage(const std::string& name, qv::GameObject* parent, qv::Color color = qv::Color::White()) {
        qv::GameObject* o = world.CreateObject(name, parent);
        o->AddComponent<qv::RectTransform>();
        auto& img = o->AddComponent<qv::Image>();
        img.color = color;
        return img;
    }
    qv::Text& MakeText(const std::string& name, qv::GameObject* parent) {
        qv::GameObject* o = world.CreateObject(name, parent);
        o->AddComponent<qv::RectTransform>();
        return o->AddComponent<qv::Text>();
    }
    // An audio source with a clip of `seconds` (silent samples are enough to play).
    qv::AudioSource& MakeSource(const std::string& name, float seconds = 1.f, bool loop = false) {
        auto clip = std::make_shared<qv::AudioClip>();
        clip->name = name;
        clip->sampleRate = 8000;
        clip->samples.assign(size_t(seconds * 8000), 0.f);
        auto& s = world.CreateObject(name)->AddComponent<qv::AudioSource>();
        s.clip = clip;
        s.loop = loop;
        return s;
    }
};

// The game's real scene in a world of the test's own, built from the content as at launch
// (the content's set-up, then the scene), after `before` has written the stored settings
// of earlier runs; a couple of frames have run.
// The phone's screen: its size in pixels and what the system covers at its edges.
struct Screen {
    int width = 540, height = 960;
    qv::World::Insets insets{};
};

struct SceneWorld : TestWorld {
    explicit SceneWorld(const char* name = "scene", const std::function<void()>& before = {}, Screen screen = {})
        : TestWorld(name) {
        world.screenWidth = screen.width;
        world.screenHeight = screen.height;
        world.safeInsets = screen.insets;
        content::SetUp();
        if (before) before();
        world.SetSceneBuilder(content::BuildScene);
        world.BuildScene();
        Frames(2);
    }
    // The object at a name path, active or not (the test fails without one).
    qv::GameObject& Named(const char* path) {
        qv::GameObject* o = world.FindIncludingInactive(path);
        REQUIRE_MESSAGE(o, path);
        return *o;
    }
};

// Game time between two moments, compared with a few frames of slack: the game's
// routines take their first step inside the call (so a target can be reached one frame
// early) and end one frame after the step that reaches it.
inline bool About(double measured, double expected, double slackFrames = 2) {
    return measured >= expected - kDt - 1e-9 && measured <= expected + slackFrames * kDt + 1e-9;
}

// A page screen for the page manager's tests: answers the hide request after
// `exitSeconds` of game time (at once when 0) and counts what it was asked.
class TestScreen : public qv::Component, public game::PageScreen {
public:
    float exitSeconds = 0;
    int hideRequests = 0;
    int shownCalls = 0;

    void OnPageHide(game::Callback done) override {
        ++hideRequests;
        if (exitSeconds <= 0) {
            done(true);
        } else {
            pending_ = std::move(done);
            StartRoutine(Exit());
        }
    }
    void OnPageShown() override { ++shownCalls; }

private:
    qv::Routine Exit() {
        co_await qv::WaitSeconds(exitSeconds);
        game::Callback done = std::move(pending_);
        if (done) done(true);
    }
    game::Callback pending_;
};

// A page template: a full-canvas rect given non-zero offsets and position (which the page
// manager must undo) and a TestScreen that leaves after `exitSeconds`.
inline qv::TemplateRef TestPage(const std::string& name, float exitSeconds) {
    return qv::MakeTemplate(name, [exitSeconds](qv::GameObject& root) {
        auto& rt = root.AddComponent<qv::RectTransform>();
        rt.SetAnchors({0, 0}, {1, 1});
        rt.SetOffsetMin({12, 34});
        rt.SetOffsetMax({-56, -78});
        root.localPosition = {5, 6, 7};
        root.AddComponent<TestScreen>().exitSeconds = exitSeconds;
    });
}

// An animator controller as the pages carry: a resting state and, on the trigger "exit",
// an exit clip of `length` seconds that ends by calling "OnExit".
inline qv::AnimatorControllerRef ExitController(float length) {
    auto ctl = std::make_shared<qv::AnimatorController>("TestPage");
    ctl->AddParameter("exit", qv::AnimatorParamType::Trigger);
    ctl->AddParameter("isToShow", qv::AnimatorParamType::Bool);
    auto idle = std::make_shared<qv::AnimationClip>();
    idle->name = "Idle";
    idle->loop = true;
    auto exit = std::make_shared<qv::AnimationClip>();
    exit->name = "Exit";
    exit->length = length;
    exit->AddEvent(length, "OnExit");
    ctl->AddState("Idle", idle);
    int e = ctl->AddState("Exit", exit);
    ctl->AddAnyStateTransition(e).WhenTrigger("exit");
    return ctl;
}

// The two dialogs wired as the scene wires them, each on its own always-active root with
// a canvas child that starts shown (the dialogs hide it themselves when created). The
// roots are switched on once wired, so the creation hooks see every field.
struct Dialogs {
    game::PopUp* pop = nullptr;
    game::IncentivePopUp* inc = nullptr;
};

inline Dialogs BuildDialogs(TestWorld& w) {
    Dialogs d;
    qv::World& world = w.world;
    w.Lasting();
    {
        qv::GameObject* root = w.Make("PopUp");
        auto& pop = root->AddComponent<game::PopUp>();
        qv::GameObject* canvas = world.CreateObject("PopUpCanvas", root);
        canvas->AddComponent<qv::RectTransform>();
        pop.canvas = &canvas->AddComponent<qv::Canvas>();
        pop.panel = &w.MakeImage("Backdrop", canvas, qv::Color(0.1f, 0.2f, 0.3f, 0));
        qv::GameObject* box = world.CreateObject("PopUpBox", canvas);
        box->AddComponent<qv::RectTransform>();
        box->localScale = {0, 0, 0};
        pop.popUpBox = box;
        pop.details = &w.MakeText("Details", box);
        pop.submitTextValue = &w.MakeText("PopUpSubmit", box);
        pop.submit = &pop.submitTextValue->gameObject();
        pop.cancelTextValue = &w.MakeText("PopUpCancel", box);
        pop.cancel = &pop.cancelTextValue->gameObject();
        qv::GameObject* revive = world.CreateObject("RevivePopUp", canvas);
        revive->AddComponent<qv::RectTransform>();
        revive->SetActive(false);
        pop.revivePopUp = revive;
        d.pop = &pop;
        root->SetActive(true);
    }
    {
        qv::GameObject* root = w.Make("IncentivePopUp");
        auto& inc = root->AddComponent<game::IncentivePopUp>();
        qv::GameObject* canvas = world.CreateObject("IncentiveCanvas", root);
        canvas->AddComponent<qv::RectTransform>();
        inc.canvas = &canvas->AddComponent<qv::Canvas>();
        inc.panel = &w.MakeImage("Backdrop", canvas, qv::Color(0.1f, 0.2f, 0.3f, 0));
        qv::GameObject* reward = world.CreateObject("RewardBox", canvas);
        reward->AddComponent<qv::RectTransform>();
        inc.popUpBox = reward;
        inc.details = &w.MakeText("Details", reward);
        inc.buttonTextValue = &w.MakeText("RewardButton", reward);
        qv::GameObject* holder = world.CreateObject("CharacterHolder", reward);
        holder->AddComponent<qv::RectTransform>();
        inc.characterHolder = holder;
        inc.characterImage = &w.MakeImage("CharacterImage", holder);
        qv::GameObject* coins = world.CreateObject("CoinBox", canvas);
        coins->AddComponent<qv::RectTransform>();
        inc.coinPopUpBox = coins;
        qv::GameObject* watch = world.CreateObject("CoinWatchButton", coins);
        watch->AddComponent<qv::RectTransform>();
        inc.watchAd = watch;
        d.inc = &inc;
        root->SetActive(true);
    }
    return d;
}

}  // namespace qvtest
