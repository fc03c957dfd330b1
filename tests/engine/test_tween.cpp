// Tweens: targets reached exactly, easing, sequences, kill, owners, scene loads, chaining.
#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

using namespace qv;

namespace {
// Looks for the text anywhere inside any stored log line, so a message from an earlier step would
// also match. Callers clear the log first when they need to know that one particular call wrote
// it.
bool LogHas(const std::string& part) {
    for (const auto& l : Log::All())
        if (l.find(part) != std::string::npos) return true;
    return false;
}
}  // namespace

TEST_CASE("tween: ease curves start at 0, end at 1 and have the known midpoints") {
    struct Case {
        Ease e;
        float mid;
    };
    // Each midpoint follows from its curve at 0.5: InQuad is 0.5 * 0.5 = 0.25, OutQuad mirrors it
    // to 0.75, and InSine is 1 - cos(45 degrees) = 0.29289. The two Back curves leave the 0..1
    // range, so an eased value can lie below the start or beyond the target.
    const Case cases[] = {
        {Ease::Linear, 0.5f},      {Ease::InQuad, 0.25f},    {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},   {Ease::InCubic, 0.125f},  {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},  {Ease::InSine, 0.29289f}, {Ease::OutSine, 0.70711f},
        {Ease::InOutSine, 0.5f},   {Ease::InBack, -0.0877f}, {Ease::OutBack, 1.0877f},
    };
    for (const Case& c : cases) {
        CAPTURE(int(c.e));
        // Approx scales its tolerance by one plus the larger magnitude, so comparing against 0
        // still leaves a margin of about 1e-6.
        CHECK(EaseValue(c.e, 0.f) == doctest::Approx(0.f).epsilon(1e-6));
        CHECK(EaseValue(c.e, 1.f) == doctest::Approx(1.f).epsilon(1e-6));
        CHECK(EaseValue(c.e, 0.5f) == doctest::Approx(c.mid).epsilon(1e-3));
        // Progress outside 0..1 is clamped.
        CHECK(EaseValue(c.e, 2.f) == EaseValue(c.e, 1.f));
    }
}

TEST_CASE("tween: every kind lands exactly on its target and completes once") {
    World w;
    GameObject* o = w.CreateObject("o");
    float value = 0;
    Color colour{0, 0, 0, 0};
    struct Case {
        std::string name;
        std::function<TweenHandle()> start;
        std::function<bool()> atTarget;
    };
    // The cases share one object and the two variables above, so a case that depends on its start
    // value sets it again inside start. The targets are compared with ==, since adding a scaled
    // difference to the start could miss a value like 0.7f by a rounding step.
    const std::vector<Case> cases = {
        {"value from-to", [&] { return Tween::Value(o, 0.1f, 0.7f, 0.3f, [&](float v) { value = v; }); },
         [&] { return value == 0.7f; }},
        {"value from getter",
         [&] {
             // The case before leaves 0.7f here, so the start is reset before the getter can read
             // it.
             value = 3.3f;
             return Tween::Value(o, [&] { return value; }, -1.9f, 0.3f, [&](float v) { value = v; });
         },
         [&] { return value == -1.9f; }},
        {"colour",
         [&] {
             return Tween::ColorValue(o, [&] { return colour; }, Color(0.3f, 0.6f, 0.9f, 0.7f), 0.3f,
                                      [&](Color c) { colour = c; });
         },
         [&] { return colour == Color(0.3f, 0.6f, 0.9f, 0.7f); }},
        {"scale",
         [&] {
             o->localScale = {0.2f, 0.2f, 0.2f};
             return Tween::Scale(o, {1.1f, 1.1f, 0}, 0.3f);
         },
         [&] { return o->localScale == Vec3(1.1f, 1.1f, 0); }},
        {"local move",
         [&] {
             o->localPosition = {1, 2, 3};
             return Tween::LocalMove(o, {-0.3f, 0.7f, 9.1f}, 0.3f);
         },
         [&] { return o->localPosition == Vec3(-0.3f, 0.7f, 9.1f); }},
        {"local x only",
         [&] {
             // The three axes hold different values, so a write to the wrong axis, or a change to
             // the two that should stay at 2 and 3, fails the comparison.
             o->localPosition = {1, 2, 3};
             return Tween::LocalMoveX(o, -0.3f, 0.3f);
         },
         [&] { return o->localPosition == Vec3(-0.3f, 2, 3); }},
        {"local y only",
         [&] {
             o->localPosition = {1, 2, 3};
             return Tween::LocalMoveY(o, 0.7f, 0.3f);
         },
         [&] { return o->localPosition == Vec3(1, 0.7f, 3); }},
        {"local z only",
         [&] {
             o->localPosition = {1, 2, 3};
             return Tween::LocalMoveZ(o, 0.7f, 0.3f);
         },
         [&] { return o->localPosition == Vec3(1, 2, 0.7f); }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        int completions = 0;
        TweenHandle h = c.start();
        // The callback can be attached after the tween is created because nothing advances until
        // the next Frame call.
        h.OnComplete([&] { ++completions; });
        CHECK(h.IsPlaying());
        w.Frame(0.1);
        w.Frame(0.1);
        // At 0.2 s of 0.3 s the default OutQuad has covered 1 - (1/3)^2, about 0.89 of the way, so
        // no case can be at its target yet.
        CHECK(!c.atTarget());
        CHECK(completions == 0);
        w.Frame(0.1);  // 0.1 + 0.1 + 0.1 falls a hair short of 0.3f: still the end
        CHECK(c.atTarget());
        CHECK(completions == 1);
        CHECK(!h.IsPlaying());
        // One frame past the end shows that a finished tween neither calls back again nor moves
        // its value.
        w.Frame(0.1);
        CHECK(completions == 1);
        CHECK(c.atTarget());
    }
    // All cases ran in this one world, so a finished tween left behind by any of them would show
    // up in this count.
    CHECK(w.Module<TweenModule>().liveCount() == 0);
}

TEST_CASE("tween: OutQuad by default, the ease is per tween, and the first step is this frame's") {
    World w;
    struct Case {
        bool setEase;
        Ease ease;
        float atHalf;  // value of a 0 -> 10 tween over 1 s after 0.5 s
    };
    // The first row never applies its Ease::Linear, because setEase is false; its 7.5 is the
    // default OutQuad, 0.75 * 10. OutBack gives 1.0877 * 10 = 10.877, which is past the target at
    // half time.
    const Case cases[] = {{false, Ease::Linear, 7.5f},
                          {true, Ease::Linear, 5.f},
                          {true, Ease::InQuad, 2.5f},
                          {true, Ease::OutBack, 10.877f}};
    for (const Case& c : cases) {
        float v = -1;
        TweenHandle h = Tween::Value(nullptr, 0, 10, 1.0f, [&](float x) { v = x; });
        if (c.setEase) h.SetEase(c.ease);
        CHECK(v == -1);  // nothing is written before the tween phase
        w.Frame(0.5);
        CHECK(v == doctest::Approx(c.atHalf).epsilon(1e-3));
        // The tween is only half done and its setter holds a reference to v, which dies with this
        // loop pass. Without the kill, the next pass's Frame would write through a dangling
        // reference.
        h.Kill();
    }
}

TEST_CASE("tween: a tween started in a frame's update advances in that frame's tween phase") {
    World w;
    struct Starter : Component {
        float value = -1;
        bool started = false;
        void OnUpdate() override {
            if (started) return;
            // OnUpdate runs again in later frames, and the flag keeps it from starting a second
            // tween on the same value.
            started = true;
            // The setter captures this, so the tween is owned by the component's own object and
            // ends with it.
            Tween::Value(&gameObject(), 0, 1, 1.0f, [this](float v) { value = v; }).SetEase(Ease::Linear);
        }
    };
    auto& s = w.CreateObject("starter")->AddComponent<Starter>();
    w.Frame(0.25);
    // A linear 0 -> 1 tween over 1 s stands at 0.25 after this frame. Had it waited for the next
    // frame, the value would still be -1.
    CHECK(s.value == doctest::Approx(0.25f));
}

TEST_CASE("tween: a sequence runs its steps in turn, each from where the last one ended") {
    World w;
    GameObject* counter = w.CreateObject("counter");
    int done = 0;
    // Builds a new three-step sequence on each call. OnComplete follows the last Append, outside
    // its brackets, so it belongs to the whole sequence and done rises once per full run, not once
    // per step.
    auto shake = [&] {
        TweenSequence seq = Tween::Sequence(counter);
        seq.Append(Tween::LocalMoveX(counter, -9, 0.1f))
            .Append(Tween::LocalMoveX(counter, 9, 0.1f))
            .Append(Tween::LocalMoveX(counter, 0, 0.1f))
            .OnComplete([&] { ++done; });
        return seq;
    };

    SUBCASE("whole steps land on each target in turn") {
        TweenSequence seq = shake();
        const float expected[] = {-9, 9, 0};
        for (float x : expected) {
            CHECK(done == 0);
            w.Frame(0.1);
            CHECK(counter->localPosition.x == x);
        }
        CHECK(done == 1);
        CHECK(!seq.IsPlaying());
    }
    SUBCASE("time left over by a step runs the next one, eased by its own curve") {
        TweenSequence seq = shake();
        w.Frame(0.05);  // first step half-way: OutQuad gives 0.75 of the way to -9
        CHECK(counter->localPosition.x == doctest::Approx(-6.75f).epsilon(1e-4));
        // The first 0.05 s finishes step one at -9 and the other 0.05 s goes to step two: -9 +
        // 0.75 * 18 = 4.5.
        w.Frame(0.1);  // first step ends, second half-way from -9 to 9
        CHECK(counter->localPosition.x == doctest::Approx(4.5f).epsilon(1e-4));
        // The same split again: step two ends at 9, and step three is half-way to 0, at 9 - 0.75 *
        // 9 = 2.25.
        w.Frame(0.1);
        CHECK(counter->localPosition.x == doctest::Approx(2.25f).epsilon(1e-4));
        CHECK(done == 0);
        w.Frame(0.05);
        CHECK(counter->localPosition.x == 0);
        CHECK(done == 1);
    }
    SUBCASE("a restart kills the running shake where it stands") {
        TweenSequence first = shake();
        // Stops in the middle of the second step, near 4.5, so the restart begins away from both 0
        // and a step's target.
        w.Frame(0.15);
        float stood = counter->localPosition.x;
        first.Kill();
        TweenSequence second = shake();
        w.Frame(0.05);
        // The new first step starts from where the old one stood.
        CHECK(counter->localPosition.x == doctest::Approx(stood + (-9 - stood) * 0.75f).epsilon(1e-4));
        w.Frame(0.25);
        CHECK(counter->localPosition.x == 0);
        // Only the second shake counts, because the killed one never reports completion.
        CHECK(done == 1);
        CHECK(!first.IsPlaying());
    }
}

TEST_CASE("tween: sequence steps, intervals, nesting and the rules for appending") {
    World w;
    GameObject* o = w.CreateObject("o");
    std::vector<std::string> trace;

    SUBCASE("step callbacks, an interval and a nested sequence, in order") {
        TweenSequence inner = Tween::Sequence(o);
        // This OnComplete sits inside the Append brackets and so belongs to the step, while the
        // one on the next line belongs to the sequence.
        inner.Append(Tween::LocalMoveY(o, 4, 0.2f).SetEase(Ease::Linear).OnComplete([&] { trace.push_back("y"); }))
            .OnComplete([&] { trace.push_back("inner"); });
        TweenSequence outer = Tween::Sequence(o);
        outer.Append(Tween::Scale(o, {2, 2, 2}, 0.1f).OnComplete([&] { trace.push_back("scale"); }))
            .AppendInterval(0.2f)
            .Append(inner)
            .OnComplete([&] { trace.push_back("outer"); });
        w.Frame(0.1);
        CHECK(trace == std::vector<std::string>{"scale"});
        w.Frame(0.2);  // the pause
        CHECK(o->localPosition.y == 0);
        // The outer steps take 0.1, 0.2 and 0.2 s, so this frame ends half-way through the nested
        // move. Linear gives 2 of 4, where the default OutQuad would give 3.
        w.Frame(0.1);
        CHECK(o->localPosition.y == doctest::Approx(2.f));  // the step's own linear ease
        w.Frame(0.1);
        // Completion travels outwards: first the step, then the sequence holding it, then the
        // outer sequence.
        CHECK(trace == std::vector<std::string>{"scale", "y", "inner", "outer"});
        CHECK(o->localPosition.y == 4);
    }
    SUBCASE("a step that already ran, or is in another sequence, is refused") {
        Log::Clear();
        TweenHandle running = Tween::LocalMoveX(o, 5, 1.0f);
        // One frame of progress is what makes this tween unfit to be a step.
        w.Frame(0.1);
        TweenSequence seq = Tween::Sequence(o);
        seq.Append(running);
        CHECK(LogHas("step ignored"));
        TweenHandle step = Tween::LocalMoveY(o, 1, 0.1f);
        seq.Append(step);
        TweenSequence other = Tween::Sequence(o);
        // Clearing between attempts makes each refusal prove itself with its own message.
        Log::Clear();
        other.Append(step);
        CHECK(LogHas("step ignored"));
        Log::Clear();
        // A sequence that contained itself could never reach its end.
        seq.Append(seq);
        CHECK(LogHas("step ignored"));
        // This single 0.1 s frame finishes seq, since the refused appends added no steps and no
        // time to it.
        w.Frame(0.1);
        CHECK(o->localPosition.y == 1);
        CHECK(!seq.IsPlaying());
        CHECK(other.IsPlaying() == false);  // an empty sequence ends at its first step
        CHECK(running.IsPlaying());          // the refused tween runs on by itself
    }
    SUBCASE("killing a step kills its sequence") {
        TweenHandle step = Tween::LocalMoveX(o, 5, 0.1f);
        TweenSequence seq = Tween::Sequence(o);
        seq.Append(step).Append(Tween::LocalMoveY(o, 5, 0.1f)).OnComplete([&] { trace.push_back("seq"); });
        // A step already counts as playing while it waits in its sequence, before any frame has
        // run.
        CHECK(step.IsPlaying());
        step.Kill();
        CHECK(!seq.IsPlaying());
        w.Frame(0.2);
        CHECK(o->localPosition == Vec3(0, 0, 0));
        CHECK(trace.empty());
    }
}

TEST_CASE("tween: kill keeps the value where it stands and never calls back") {
    World w;
    float v = 0;
    bool called = false;
    TweenHandle h = Tween::Value(nullptr, 0, 10, 1.0f, [&](float x) { v = x; }).OnComplete([&] { called = true; });
    w.Frame(0.5);
    float stood = v;
    h.Kill();
    CHECK(!h.IsPlaying());
    w.Frame(1.0);
    CHECK(v == stood);
    CHECK(!called);

    // A stale handle must not reach the tween that now uses its slot.
    float v2 = 0;
    TweenHandle fresh = Tween::Value(nullptr, 0, 10, 1.0f, [&](float x) { v2 = x; });
    h.Kill();
    // The stale handle must not attach this callback to fresh either, or called would turn true
    // when fresh finishes below.
    h.OnComplete([&] { called = true; });
    CHECK(fresh.IsPlaying());
    w.Frame(1.0);
    CHECK(v2 == 10);
    CHECK(!called);
    // A default-constructed handle refers to no tween, yet it can be queried and killed.
    TweenHandle never;
    CHECK(!never.IsPlaying());
    never.Kill();  // does nothing
}

TEST_CASE("tween: a tween ends silently with its owner and at a scene load") {
    SUBCASE("owner destroyed") {
        World w;
        GameObject* owner = w.CreateObject("owner");
        GameObject* moved = w.CreateObject("moved");
        float v = 0;
        int calls = 0;
        TweenHandle value = Tween::Value(owner, 0, 10, 1.0f, [&](float x) { v = x; }).OnComplete([&] { ++calls; });
        TweenHandle move = Tween::LocalMoveX(moved, 10, 1.0f).OnComplete([&] { ++calls; });
        w.Frame(0.5);
        w.Destroy(owner);
        w.Destroy(moved);
        w.Frame(0.1);  // destroyed at the end of this frame
        // Read only after the frame in which the owner goes, because the tween may still write
        // during that frame.
        float stood = v;
        // Long enough to finish both tweens had they survived, so the unchanged value and zero
        // calls show that they ended early.
        w.Frame(1.0);
        CHECK(!value.IsPlaying());
        CHECK(!move.IsPlaying());
        CHECK(v == stood);
        CHECK(calls == 0);
        CHECK(w.Module<TweenModule>().liveCount() == 0);
    }
    SUBCASE("scene load, survivors included") {
        World w;
        w.SetSceneBuilder([](World& world) { world.CreateObject("scene object"); });
        w.BuildScene();
        GameObject* keeper = w.CreateObject("keeper");
        keeper->DontDestroyOnLoad();
        int calls = 0;
        // The three tweens differ in ownership: a belongs to an object that survives the load, b
        // has no owner, and s belongs to a scene object. The load itself must therefore end them,
        // not just the loss of an owner.
        TweenHandle a = Tween::Scale(keeper, {3, 3, 3}, 1.0f).OnComplete([&] { ++calls; });
        TweenHandle b = Tween::Value(nullptr, 0, 1, 1.0f, [](float) {}).OnComplete([&] { ++calls; });
        TweenSequence s = Tween::Sequence(w.Find("scene object"));
        s.Append(Tween::Value(nullptr, 0, 1, 1.0f, [](float) {}));
        w.Frame(0.5);
        w.LoadScene(0);
        w.Frame(0.1);  // tweens still run in this frame; the load comes at its end
        Vec3 stood = keeper->localScale;
        CHECK(!a.IsPlaying());
        CHECK(!b.IsPlaying());
        CHECK(!s.IsPlaying());
        w.Frame(1.0);
        CHECK(keeper->localScale == stood);
        CHECK(calls == 0);
        CHECK(w.Module<TweenModule>().liveCount() == 0);
    }
}

TEST_CASE("tween: a completion callback chains the next tween, which starts next frame") {
    World w;
    GameObject* label = w.CreateObject("label");
    bool back = false;
    Tween::LocalMoveY(label, 10, 0.3f).OnComplete([&] {
        // Created during the tween phase, so its first step waits for the next frame, unlike a
        // tween started from OnUpdate.
        Tween::LocalMoveY(label, 0, 0.2f).OnComplete([&] { back = true; });
    });
    w.Frame(0.1);
    w.Frame(0.1);
    w.Frame(0.1);
    CHECK(label->localPosition.y == 10);  // the end of the first move is seen for a frame
    w.Frame(0.1);
    // Half of the 0.2 s move back has run: 10 - 0.75 * 10 = 2.5.
    CHECK(label->localPosition.y == doctest::Approx(2.5f));
    CHECK(!back);
    w.Frame(0.1);
    CHECK(label->localPosition.y == 0);
    CHECK(back);
}

TEST_CASE("tween: a handle outlives its world") {
    // Declared outside the inner block so that the world is destroyed first. The handle must then
    // report not playing, and Kill must do nothing.
    TweenHandle h;
    {
        World w;
        h = Tween::Value(nullptr, 0, 1, 1.0f, [](float) {});
        CHECK(h.IsPlaying());
    }
    CHECK(!h.IsPlaying());
    h.Kill();
}
