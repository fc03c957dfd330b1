#pragma once
// A world for the flow, dialog, screen and sound tests: in-memory stored settings, every
// piece of program-lifetime state (game-state flags, the score, the sound switch, the
// stand-ins, the quit request) put back by a relaunch before and after the test, and
// helpers to run frames and to measure how much game time something takes.
#include "driver_command.h"
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/program.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/sdk/sdk.h"
#include "engine/sdk/social.h"
#include "engine/storage/settings.h"
#include "engine/render/animator.h"
#include "engine/routine/routine.h"
#include "engine/ui/ui.h"
#include "core/types.h"
#include "dialogs/incentive_popup.h"
#include "dialogs/popup.h"

namespace flowtest {

// 1/64 s: exact in binary, so accumulated times hit their thresholds without drift.
constexpr double kDt = 1.0 / 64;

struct FlowWorld {
    // The program (and its own world) must exist before this test's world so that the
    // test's world is the current one; relaunching resets every Static and AtRestart hook.
    struct Relaunch {
        Relaunch() { qv::Program::Get().Restart(); }
    } relaunch;
    qv::World world;
    qv::Settings settings;
    std::filesystem::path folder;

    explicit FlowWorld(const char* name) {
        qv::Program::Get().SetSettings(&settings);
        folder = std::filesystem::temp_directory_path() / ("qv-flow-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(folder);
        qv::sdk::SetDataFolder(folder);
        for (const char* cmd : {"ads fill", "ads delay 0.5", "ads end reward"}) Driver(cmd);
        world.Frame(kDt);  // a first frame so that Time::deltaTime is the test's step
        qv::Log::TakeNew();
    }
    ~FlowWorld() {
        world.Clear();
        qv::Program::Get().Restart();
        qv::Program::Get().SetSettings(nullptr);
        qv::Resources::Clear();
        std::filesystem::remove_all(folder);
    }
    FlowWorld(const FlowWorld&) = delete;

    static std::string Driver(const std::string& line) { return testing_support::DriverCommand(line); }
    // Starts the analytics stand-in (it answers a frame or two later) and drops its
    // start-up events, so that a test sees only the events it causes.
    void StartAnalytics() {
        qv::sdk::social::Init([] {}, [](bool) {});
        Frames(3);
        qv::sdk::social::TakeEvents();
    }

    double now() const { return world.time().time; }
    void Frames(int n, double dt = kDt) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
    void Seconds(double s, double dt = kDt) {
        double end = now() + s - 1e-9;
        while (now() < end) world.Frame(dt);
    }
    // Runs frames until `pred` holds (checked before each frame) and returns the game time
    // that took; -1 when it still does not hold after `limit` seconds.
    template <class F>
    double Until(F pred, double limit = 5, double dt = kDt) {
        double start = now();
        while (!pred()) {
            if (now() - start > limit) return -1;
            world.Frame(dt);
        }
        return now() - start;
    }
    void Key(int code) { world.input().QueueKey(code); }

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

// Game time between two moments, compared with a few frames of slack: the game's
// routines take their first step inside the call (so a target can be reached one frame
// early) and end one frame after the step that reaches it.
inline bool About(double measured, double expected, double slackFrames = 2) {
    return measured >= expected - kDt - 1e-9 && measured <= expected + slackFrames * kDt + 1e-9;
}

// A page screen for the page manager's tests: answers the hide request after
// `exitSeconds` of game time (at once when 0) and counts what it was asked.
class TestScreen : public qv::Component {
public:
    float exitSeconds = 0;
    int hideRequests = 0;
    int enableMessages = 0;
    TestScreen() {
        OnMessageOf<game::Callback>("OnUIDisabling", [this](const game::Callback& done) {
            ++hideRequests;
            if (exitSeconds <= 0) {
                done(true);
            } else {
                pending_ = done;
                StartRoutine(Exit());
            }
        });
        OnMessageNoArg("OnUIEnable", [this] { ++enableMessages; });
    }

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

inline Dialogs BuildDialogs(FlowWorld& w) {
    Dialogs d;
    qv::World& world = w.world;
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

}  // namespace flowtest
