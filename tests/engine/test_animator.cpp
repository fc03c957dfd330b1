// Animators: parameters and transitions, clip curves on child objects, events through
// SendMessage, speeds, and restarting on reactivation.
#include <doctest/doctest.h>

#include <any>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/render.h"

using namespace qv;

namespace {

// Records the handlers an animator's events reach, with their arguments.
struct Receiver : Component {
    std::vector<std::string> calls;
    void OnCreate() override {
        OnMessageOf<std::string>("CountDown", [this](const std::string& s) { calls.push_back("CountDown " + s); });
        OnMessageNoArg("OnExit", [this] { calls.push_back("OnExit"); });
        OnMessageOf<int>("Step", [this](int i) { calls.push_back("Step " + std::to_string(i)); });
        OnMessageOf<float>("Kick", [this](float f) { calls.push_back("Kick " + std::to_string(int(f * 10))); });
        OnMessageNoArg("Hide", [this] {
            calls.push_back("Hide");
            gameObject().SetActive(false);
        });
        OnMessageNoArg("Tick", [this] { calls.push_back("Tick"); });
    }
};

AnimationClipRef Clip(std::string name, float length, bool loop = false) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = loop;
    return c;
}

// idle (looping) <-> run on "speed" > 0 / bool "running"; any state -> fall on trigger
// "hit"; fall -> idle after it has played; dance on int "dance" == 2.
struct Rig {
    AnimatorControllerRef ctrl = std::make_shared<AnimatorController>("player");
    int idle, run, fall, dance;
    Rig() {
        ctrl->AddParameter("running", AnimatorParamType::Bool);
        ctrl->AddParameter("hit", AnimatorParamType::Trigger);
        ctrl->AddParameter("dance", AnimatorParamType::Int);
        ctrl->AddParameter("speed", AnimatorParamType::Float);
        idle = ctrl->AddState("idle", Clip("idle", 1, true));
        run = ctrl->AddState("run", Clip("run", 0.5f, true));
        fall = ctrl->AddState("fall", Clip("fall", 1));
        dance = ctrl->AddState("dance", Clip("dance", 2));
        ctrl->AddTransition(idle, run).WhenBool("running", true);
        ctrl->AddTransition(run, idle).WhenBool("running", false);
        ctrl->AddAnyStateTransition(fall).WhenTrigger("hit");
        ctrl->AddTransition(fall, idle).ExitTime(1.f);
        ctrl->AddTransition(idle, dance).WhenInt("dance", 2);
        ctrl->AddTransition(dance, idle).When("dance", ConditionMode::NotEqual, 2);
    }
};

}  // namespace

TEST_CASE("animator: bool, int and trigger transitions; triggers are consumed") {
    World w;
    Rig rig;
    auto& an = w.CreateObject("player")->AddComponent<Animator>(rig.ctrl);
    CHECK(an.currentStateName() == "idle");

    an.SetBool("running", true);
    w.Frame(0.1);
    CHECK(an.IsInState("run"));
    an.SetBool("running", false);
    w.Frame(0.1);
    CHECK(an.IsInState("idle"));

    an.SetTrigger("hit");
    CHECK(an.GetTrigger("hit"));
    w.Frame(0.1);
    CHECK(an.IsInState("fall"));
    CHECK_FALSE(an.GetTrigger("hit"));
    // Any-state does not restart the state it is already in, and the consumed trigger
    // cannot fire again.
    w.Frame(0.3);
    CHECK(an.IsInState("fall"));
    CHECK(an.stateTime() == doctest::Approx(0.4f));
    // Fall plays to its end, then exits to idle on the next check.
    w.Frame(0.6);
    CHECK(an.IsInState("fall"));
    w.Frame(0.1);
    CHECK(an.IsInState("idle"));

    struct Case {
        int value;
        const char* want;
    };
    for (Case k : {Case{1, "idle"}, Case{2, "dance"}, Case{2, "dance"}, Case{0, "idle"}}) {
        an.SetInteger("dance", k.value);
        w.Frame(0.1);
        CAPTURE(k.value);
        CHECK(an.currentStateName() == k.want);
    }
    CHECK(an.GetInteger("dance") == 0);

    // A trigger set while no transition can use it waits; ResetTrigger clears it.
    an.SetInteger("dance", 2);
    w.Frame(0.1);
    an.Play("dance");
    an.ResetTrigger("hit");
    an.SetTrigger("hit");
    an.ResetTrigger("hit");
    w.Frame(0.1);
    CHECK(an.IsInState("dance"));

    // Unknown names and wrong types change nothing.
    an.SetInteger("running", 5);
    an.SetBool("nope", true);
    CHECK_FALSE(an.GetBool("running"));
}

TEST_CASE("animator: greater/less conditions and exit time fractions") {
    World w;
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddParameter("lives", AnimatorParamType::Int, 3);
    int alive = ctrl->AddState("alive", Clip("alive", 1, true));
    int low = ctrl->AddState("low", Clip("low", 2));
    int dead = ctrl->AddState("dead", Clip("dead", 1));
    ctrl->AddTransition(alive, low).When("lives", ConditionMode::Less, 2);
    ctrl->AddTransition(low, alive).When("lives", ConditionMode::Greater, 1);
    ctrl->AddTransition(low, dead).When("lives", ConditionMode::Less, 1).ExitTime(0.5f);
    auto& an = w.CreateObject("hud")->AddComponent<Animator>(ctrl);
    CHECK(an.GetInteger("lives") == 3);
    an.SetInteger("lives", 1);
    w.Frame(0.1);
    CHECK(an.IsInState("low"));
    an.SetInteger("lives", 0);
    w.Frame(0.5);  // 0.5 s of 2: a quarter
    CHECK(an.IsInState("low"));
    w.Frame(0.6);  // now past half
    w.Frame(0.01);
    CHECK(an.IsInState("dead"));
}

TEST_CASE("animator: events fire once with their arguments, at the clip end and per loop") {
    World w;
    auto* page = w.CreateObject("GameOverPage");
    auto& rec = page->AddComponent<Receiver>();

    auto countdown = Clip("countdown", 3);
    countdown->AddEvent(0.f, "CountDown", std::string("3"));
    countdown->AddEvent(1.f, "CountDown", std::string("2"));
    countdown->AddEvent(2.f, "CountDown", std::string("1"));
    countdown->AddEvent(3.f, "CountDown", std::string("GO!"));
    auto exit = Clip("exit", 0.5f);
    exit->AddEvent(0.25f, "Kick", 1.5f);
    exit->AddEvent(0.5f, "OnExit");
    auto spin = Clip("spin", 1, true);
    spin->AddEvent(0.5f, "Step", 7);

    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddParameter("close", AnimatorParamType::Trigger);
    ctrl->AddParameter("spin", AnimatorParamType::Trigger);
    int cd = ctrl->AddState("countdown", countdown);
    int ex = ctrl->AddState("exit", exit);
    int sp = ctrl->AddState("spin", spin);
    ctrl->AddTransition(cd, ex).WhenTrigger("close");
    ctrl->AddAnyStateTransition(sp).WhenTrigger("spin");
    auto& an = page->AddComponent<Animator>(ctrl);

    // Frames of uneven length; the event at 0 fires on the first step.
    std::vector<double> frames = {0.016, 0.5, 0.484, 0.3, 0.9, 0.8, 1.0, 1.0};
    for (double dt : frames) w.Frame(dt);
    CHECK(rec.calls == std::vector<std::string>{"CountDown 3", "CountDown 2", "CountDown 1", "CountDown GO!"});

    rec.calls.clear();
    an.SetTrigger("close");
    w.Frame(0.2);
    w.Frame(0.2);
    w.Frame(0.2);  // clamps at the end: OnExit fires there, once
    w.Frame(0.2);
    CHECK(rec.calls == std::vector<std::string>{"Kick 15", "OnExit"});

    // A looping clip fires on every cycle, several in one long frame.
    rec.calls.clear();
    an.SetTrigger("spin");
    w.Frame(0.6);   // 0.5
    w.Frame(0.3);   // nothing
    w.Frame(2.2);   // 1.5, 2.5
    CHECK(rec.calls == std::vector<std::string>{"Step 7", "Step 7", "Step 7"});
}

TEST_CASE("animator: a handler that hides the object ends the run; reactivation restarts the default state") {
    World w;
    auto* page = w.CreateObject("page");
    auto& rec = page->AddComponent<Receiver>();
    auto clip = Clip("enter", 1);
    clip->AddEvent(0.2f, "Hide");
    clip->AddEvent(0.2f, "Tick");
    auto other = Clip("idle", 1, true);
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddParameter("go", AnimatorParamType::Bool);
    int enter = ctrl->AddState("enter", clip);
    int idle = ctrl->AddState("idle", other);
    ctrl->AddTransition(enter, idle).WhenBool("go", true);
    ctrl->AddTransition(idle, enter).WhenBool("go", false);
    auto& an = page->AddComponent<Animator>(ctrl);
    an.SetBool("go", true);
    w.Frame(0.1);
    CHECK(an.IsInState("idle"));
    an.SetBool("go", false);
    w.Frame(0.1);
    CHECK(an.IsInState("enter"));
    an.SetBool("go", true);
    page->SetActive(false);
    // Parameters went back to their defaults; the state restarts from the default one.
    CHECK_FALSE(an.GetBool("go"));
    page->SetActive(true);
    CHECK(an.IsInState("enter"));
    CHECK(an.stateTime() == 0.f);

    w.Frame(0.3);
    CHECK(rec.calls == std::vector<std::string>{"Hide"});
    CHECK_FALSE(page->activeSelf());
    // Inactive: no stepping.
    w.Frame(1.0);
    CHECK(rec.calls.size() == 1);
    page->SetActive(true);
    w.Frame(0.1);
    CHECK(an.stateTime() == doctest::Approx(0.1f));

    // A value set while inactive is kept for the next activation.
    page->SetActive(false);
    an.SetBool("go", true);
    page->SetActive(true);
    CHECK(an.GetBool("go"));
    w.Frame(0.1);
    CHECK(an.IsInState("idle"));
}

TEST_CASE("animator: curves move child objects by path, with speeds applied") {
    World w;
    auto* root = w.CreateObject("gift");
    auto* box = w.CreateObject("box", root);
    auto* lid = w.CreateObject("lid", box);
    auto* glow = w.CreateObject("glow", root);
    glow->SetActive(false);
    lid->localRotation = Quat::Euler(0, 30, 0);
    float alpha = -1;

    auto open = Clip("open", 1);
    open->AddCurve("box", AnimProperty::PositionY, {{0, 0}, {1, 2}});
    open->AddCurve("box", AnimProperty::ScaleX, {{0, 1}, {0.5f, 3}});
    open->AddCurve("box/lid", AnimProperty::RotationX, {{0, 0}, {1, -90}});
    open->AddCurve("glow", AnimProperty::Active, {{0, 0}, {0.5f, 1}}, Interpolation::Step);
    open->AddCustomCurve("", [&alpha](GameObject&, float v) { alpha = v; }, {{0, 0}, {1, 1}},
                         Interpolation::Smooth);
    open->AddCurve("missing/child", AnimProperty::PositionX, {{0, 5}});
    auto ctrl = std::make_shared<AnimatorController>();
    int s = ctrl->AddState("open", open, 2.f);  // state speed 2
    ctrl->SetDefaultState(s);
    auto& an = root->AddComponent<Animator>(ctrl);
    an.speed = 0.5f;  // cancels the state's speed: real time

    w.Frame(0.25);
    CHECK(box->localPosition.y == doctest::Approx(0.5f));
    CHECK(box->localScale.x == doctest::Approx(2.f));
    CHECK_FALSE(glow->activeSelf());
    CHECK(alpha == doctest::Approx(0.15625f));  // smoothstep(0.25)
    // The lid keeps its own yaw from when it was bound; only pitch is animated.
    Vec3 e = lid->localRotation.EulerAngles();
    CHECK(e.y == doctest::Approx(30.f).epsilon(1e-3));
    CHECK(e.x == doctest::Approx(360.f - 22.5f).epsilon(1e-3));

    w.Frame(0.5);
    CHECK(glow->activeSelf());
    CHECK(box->localScale.x == doctest::Approx(3.f));
    w.Frame(1.0);  // clamped at the end
    CHECK(box->localPosition.y == doctest::Approx(2.f));
    CHECK(alpha == doctest::Approx(1.f));
    CHECK(an.normalizedTime() == doctest::Approx(1.f));

    // A looping clip wraps; Play jumps to a fraction.
    open->loop = true;
    ctrl->states()[size_t(s)].loop = true;
    an.Play("open", 0.25f);
    w.Frame(1.0);  // 0.25 + 1.0 -> 1.25 of the clip -> wraps to 0.25
    CHECK(box->localPosition.y == doctest::Approx(0.5f));
}

TEST_CASE("animator: in a world that does not draw every frame, bones wait for drawing; the rest does not") {
    // A rig with one bone of a skinned body and one plain child, both moved by a run
    // clip; a one-shot fall moves the bone and ends at its last key.
    auto run = Clip("run", 1, true);
    run->AddCurve("Bone", AnimProperty::PositionX, {{0, 0}, {1, 10}});
    run->AddCurve("Bone", AnimProperty::RotationZ, {{0, 0}, {1, 90}});
    run->AddCurve("Plain", AnimProperty::PositionX, {{0, 0}, {1, 10}});
    auto fall = Clip("fall", 0.5f);
    fall->AddCurve("Bone", AnimProperty::PositionX, {{0, 0}, {0.5f, -4}});
    auto ctrl = std::make_shared<AnimatorController>("rig");
    ctrl->AddParameter("down", AnimatorParamType::Trigger);
    ctrl->AddState("run", run);
    int down = ctrl->AddState("fall", fall);
    ctrl->AddAnyStateTransition(down).WhenTrigger("down");

    for (bool draws : {true, false}) {
        CAPTURE(draws);
        World w;
        w.drawsEveryFrame = draws;
        GameObject* root = w.CreateObject("rig");
        GameObject* bone = w.CreateObject("Bone", root);
        GameObject* plain = w.CreateObject("Plain", root);
        root->AddComponent<SkinnedMeshRenderer>().bones.emplace_back(bone);
        auto& an = root->AddComponent<Animator>(ctrl);
        w.Frame(0.25);
        CHECK(plain->localPosition.x == doctest::Approx(2.5f));
        CHECK(bone->localPosition.x == (draws ? doctest::Approx(2.5f) : doctest::Approx(0)));
        RenderWorld::Of(w).PrepareDraw();
        CHECK(bone->localPosition.x == doctest::Approx(2.5f));
        CHECK(bone->localRotation == Quat::Euler(0, 0, 22.5f));
        w.Frame(0.25);
        // Entering the fall shows the run's last pose first, as every step would have.
        an.SetTrigger("down");
        w.Frame(0.5);  // the switch, then the whole fall
        RenderWorld::Of(w).PrepareDraw();
        CHECK(bone->localPosition.x == doctest::Approx(-4));
        CHECK(bone->localRotation == Quat::Euler(0, 0, 45));  // the fall leaves rotation alone
        // The fall is over: its pose is not applied again.
        bone->localPosition.x = 7;
        w.Frame(0.25);
        RenderWorld::Of(w).PrepareDraw();
        CHECK(bone->localPosition.x == 7);
    }
}

TEST_CASE("animator: a one-shot clip held at its end leaves it on a parameter and runs back at a negative speed") {
    // The fall moves only a bone and fires its event at its end; then it holds.
    auto run = Clip("run", 1, true);
    run->AddCurve("Bone", AnimProperty::PositionX, {{0, 0}, {1, 10}});
    auto fall = Clip("fall", 0.5f);
    fall->AddCurve("Bone", AnimProperty::PositionX, {{0, 0}, {0.5f, -4}});
    fall->events.push_back({0.5f, "Tick", {}});
    auto ctrl = std::make_shared<AnimatorController>("rig");
    ctrl->AddParameter("down", AnimatorParamType::Trigger);
    ctrl->AddParameter("up", AnimatorParamType::Trigger);
    int running = ctrl->AddState("run", run);
    int down = ctrl->AddState("fall", fall);
    ctrl->AddAnyStateTransition(down).WhenTrigger("down");
    ctrl->AddTransition(down, running).WhenTrigger("up");

    for (bool draws : {true, false}) {
        CAPTURE(draws);
        World w;
        w.drawsEveryFrame = draws;
        GameObject* root = w.CreateObject("rig");
        GameObject* bone = w.CreateObject("Bone", root);
        root->AddComponent<SkinnedMeshRenderer>().bones.emplace_back(bone);
        auto& an = root->AddComponent<Animator>(ctrl);
        auto& rx = root->AddComponent<Receiver>();
        w.Frame(0.1);
        an.SetTrigger("down");
        for (int i = 0; i < 10; ++i) w.Frame(0.1);  // the fall, then held at its end
        CHECK(an.IsInState("fall"));
        CHECK(an.stateTime() == doctest::Approx(0.5f));
        CHECK(rx.calls == std::vector<std::string>{"Tick"});
        RenderWorld::Of(w).PrepareDraw();
        CHECK(bone->localPosition.x == doctest::Approx(-4));

        an.SetTrigger("up");
        w.Frame(0.1);
        CHECK(an.IsInState("run"));
        CHECK(an.stateTime() == doctest::Approx(0.1f));

        an.SetTrigger("down");
        for (int i = 0; i < 10; ++i) w.Frame(0.1);
        CHECK(rx.calls == std::vector<std::string>{"Tick", "Tick"});
        an.speed = -1;
        w.Frame(0.1);
        CHECK(an.stateTime() == doctest::Approx(0.4f));
        RenderWorld::Of(w).PrepareDraw();
        CHECK(bone->localPosition.x == doctest::Approx(-3.2f));
    }
}

TEST_CASE("animator: a curve read at a time that is not a number holds its first key") {
    AnimationCurve c;
    c.keys = {{0, 1}, {1, 2}, {2, 3}};
    CHECK(c.Evaluate(std::nanf("")) == 1);
    CHECK(c.Evaluate(1.5f) == doctest::Approx(2.5f));
    CHECK(c.Evaluate(5) == 3);
}

TEST_CASE("animator: frame times and start points that are not finite move nothing and read no key past the last") {
    // A time that is not a number lands on no key: the curve holds its first one.
    AnimationCurve curve;
    curve.keys = {{0, 1}, {0.5f, 2}, {1, 3}};
    CHECK(curve.Evaluate(std::nanf("")) == 1.f);
    CHECK(curve.Evaluate(std::numeric_limits<float>::infinity()) == 3.f);
    CHECK(curve.Evaluate(-std::numeric_limits<float>::infinity()) == 1.f);

    World w;
    auto* root = w.CreateObject("ball");
    auto* body = w.CreateObject("body", root);
    auto spin = Clip("spin", 1, true);
    spin->AddCurve("body", AnimProperty::PositionY, {{0, 0}, {1, 2}});
    spin->AddEvent(0.5f, "Tick");
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->SetDefaultState(ctrl->AddState("spin", spin));
    auto& receiver = root->AddComponent<Receiver>();
    auto& an = root->AddComponent<Animator>(ctrl);

    w.Frame(0.25);
    REQUIRE(body->localPosition.y == doctest::Approx(0.5f));
    for (double bad : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        CAPTURE(bad);
        w.Frame(bad);
        CHECK(std::isfinite(body->localPosition.y));
        CHECK(std::isfinite(an.normalizedTime()));
    }
    an.speed = std::numeric_limits<float>::infinity();
    w.Frame(0.25);
    CHECK(std::isfinite(body->localPosition.y));
    an.speed = 1;
    an.Play("spin", std::nanf(""));
    w.Frame(0.25);
    CHECK(body->localPosition.y == doctest::Approx(0.5f));  // from the start again
    receiver.calls.clear();
    w.Frame(0.5);
    CHECK(body->localPosition.y == doctest::Approx(1.5f));
    CHECK(receiver.calls == std::vector<std::string>{"Tick"});
}
