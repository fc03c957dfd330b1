// Timed transitions: the common pattern's timing, the members that differ from it, and
// the noise behind the shake; a jump's landing and what each fade keeps.
#include <doctest/doctest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/particles.h"
#include "engine/render/renderers.h"
#include "engine/routine/routine.h"
#include "engine/ui/ui.h"
#include "fixture.h"
#include "util/actions.h"

using game::Actions;
using qv::Color;
using qv::Vec3;

namespace {

// Starts a routine from its first per-frame step, so the first step of a transition
// falls inside a frame as it does in the game.
struct Runner : qv::Component {
    // Holds the pending factory; an empty function means there is nothing to start. It is cleared
    // once the routine has been started, so each factory passed in runs a single time.
    std::function<qv::Routine()> make;
    // Assigned in the update that starts the routine, so it says nothing about a new routine until
    // a frame has run after `Start`.
    qv::RoutineHandle handle;
    void OnUpdate() override {
        if (make) {
            handle = StartRoutine(make());
            make = nullptr;
        }
    }
};

// A world with one target object and a separate runner that owns the routine. `w` must stay the
// first member: `obj` and `runner` are initialised from it, and members are built in declaration
// order.
struct Fixture {
    qv::World w;
    qv::GameObject* obj = w.CreateObject("Target");
    Runner& runner = w.CreateObject("Runner")->AddComponent<Runner>();
    // Only stores the factory. The routine is made and takes its first step in the runner's update
    // during the next `Frame`, so a test can still change the target between the two calls.
    void Start(std::function<qv::Routine()> make) { runner.make = std::move(make); }
    // Runs one frame and returns whether the routine is still going.
    bool Frame(double dt) {
        w.Frame(dt);
        // Read after the frame, so the frame in which the routine finishes already returns false.
        return !runner.handle.done();
    }
};

}  // namespace

// Each frame advances the progress by (1/16) / 0.25 = 0.25. These are all powers of two, so the
// values are exact in binary and the floats below can be compared with == instead of a tolerance.
TEST_CASE("actions: ZoomTo from 0 to 1 over 0.25 s at 1/16 s a frame") {
    Fixture f;
    f.obj->localScale = {0, 0, 0};
    f.Start([&] { return Actions::ZoomTo(f.obj, {1, 1, 1}, 0.25f); });
    std::vector<float> written;
    std::vector<bool> running;
    for (int i = 0; i < 5; ++i) {
        running.push_back(f.Frame(1.0 / 16));
        written.push_back(f.obj->localScale.x);
    }
    // The fifth value repeats 1 because the last frame only ends the routine: the target was
    // already written in the fourth.
    CHECK(written == std::vector<float>{0.25f, 0.5f, 0.75f, 1.f, 1.f});
    // Writes in the frame of the start and the next three, ends on the fifth.
    CHECK(running == std::vector<bool>{true, true, true, true, false});
}

TEST_CASE("actions: the start value is read when the routine is started, not when made") {
    Fixture f;
    f.obj->localPosition = {0, 0, 0};
    qv::Routine r = Actions::Move(f.obj, {10, 0, 0}, 1.f);
    // Moved after the routine is made but before it starts. Halfway from 6 to 10 is 8, which is
    // what the check expects; a start value captured at creation would give 5.
    f.obj->localPosition = {6, 0, 0};
    // std::function needs a copyable callable, so the lambda shares a pointer to the routine
    // instead of holding the routine itself. Moving it out leaves nothing for a second call, which
    // is fine because the runner calls its factory once.
    auto shared = std::make_shared<qv::Routine>(std::move(r));
    f.Start([shared] { return std::move(*shared); });
    f.Frame(0.5);
    CHECK(f.obj->localPosition.x == doctest::Approx(8.f));
    f.Frame(0.5);
    CHECK(f.obj->localPosition == Vec3(10, 0, 0));
}

TEST_CASE("actions: durations shorter than a frame or zero write the target at once") {
    // Zero covers a division by the duration, and 0.001 s is far below the 1/60 s frame, so the
    // first step already overshoots the end.
    for (float duration : {0.f, 0.001f}) {
        CAPTURE(duration);
        Fixture f;
        f.obj->localPosition = {1, 2, 3};
        f.Start([&] { return Actions::Move(f.obj, {-4, 5, 0.5f}, duration); });
        // The frame that writes the target still counts as running; the routine ends in the one
        // after it.
        CHECK(f.Frame(1.0 / 60));
        CHECK(f.obj->localPosition == Vec3(-4, 5, 0.5f));
        CHECK_FALSE(f.Frame(1.0 / 60));
    }
}

TEST_CASE("actions: MoveWithFixedTime counts fixed steps, whatever the frame time") {
    // Rounded rather than truncated, since the quotient may fall just below a whole number and
    // lose a step.
    const int steps = int(std::lround(1.0 / qv::FrameTime::kFixedDelta));  // 1 s of fixed steps
    for (double dt : {1.0 / 30, 1.0 / 144, 0.5}) {
        CAPTURE(dt);
        Fixture f;
        f.obj->localPosition = {0, 0, 0};
        f.Start([&] { return Actions::MoveWithFixedTime(f.obj, {5, 0, 0}, 1.f); });
        int frames = 0;
        // The exact comparison holds only once the target itself has been written. The cap of 1000
        // frames keeps a move that never arrives from looping for ever.
        while (f.obj->localPosition.x != 5.f && frames < 1000) {
            f.Frame(dt);
            ++frames;
        }
        // The same count is expected for every `dt`, so each frame advances the move by one fixed
        // step: frames of 0.5 s need as many as frames of 1/144 s.
        CHECK(frames == steps);
        CHECK(f.obj->localPosition == Vec3(5, 0, 0));
        CHECK_FALSE(f.Frame(dt));
    }
}

TEST_CASE("actions: ChangeColor on an image reaches the target, on a sprite renderer stops short") {
    const Color from{0, 0, 0, 1}, to{1, 0.5f, 0.25f, 1};
    SUBCASE("image") {
        Fixture f;
        auto& rt = f.obj->AddComponent<qv::RectTransform>();
        (void)rt;
        auto& img = f.obj->AddComponent<qv::Image>();
        img.color = from;
        f.Start([&] { return Actions::ChangeColor(&img, to, 0.25f); });
        f.Frame(1.0 / 16);
        // From the current colour by the clamped progress: 0 + (1 - 0) * 0.25.
        CHECK(img.color.r == doctest::Approx(0.25f));
        f.Frame(1.0 / 16);
        // Closes in faster than linearly: 0.25 + 0.75 * 0.5.
        CHECK(img.color.r == doctest::Approx(0.625f));
        while (f.Frame(1.0 / 16)) {
        }
        CHECK(img.color == to);
    }
    SUBCASE("sprite renderer") {
        Fixture f;
        auto& sr = f.obj->AddComponent<qv::SpriteRenderer>();
        sr.color = from;
        // Passing the object instead of an image selects the overload that recolours its sprite
        // renderer, whose steps lag one frame behind the image's.
        f.Start([&] { return Actions::ChangeColor(f.obj, to, 0.25f); });
        f.Frame(1.0 / 16);
        CHECK(sr.color == from);  // the first step writes no change
        f.Frame(1.0 / 16);
        CHECK(sr.color.r == doctest::Approx(0.25f));
        // Starts at 2 for the frames already run above. The loop adds only frames that leave the
        // routine running, so the one that ends it is not counted.
        int frames = 2;
        while (f.Frame(1.0 / 16)) ++frames;
        CHECK(frames == 4);
        // With progress 0, 0.25, 0.5 and 0.75 over the four frames, and each step starting from
        // the current colour, red goes 0, 0.25, 0.625, 0.90625. That lies between the two bounds
        // and never reaches 1.
        CHECK(sr.color.r < to.r);
        CHECK(sr.color.r > 0.8f);
    }
}

TEST_CASE("actions: FadeTo keeps red, green and blue and ends on the alpha") {
    Fixture f;
    auto& sr = f.obj->AddComponent<qv::SpriteRenderer>();
    sr.color = {0.2f, 0.4f, 0.6f, 1};
    f.Start([&] { return Actions::FadeTo(f.obj, 0.f, 0.5f); });
    f.Frame(0.25);
    CHECK(sr.color.a == doctest::Approx(0.5f));
    CHECK(sr.color.r == 0.2f);
    while (f.Frame(0.25)) {
    }
    // Compared exactly: red, green and blue must be carried through untouched, and the final alpha
    // must be the target itself and not a value close to it.
    CHECK(sr.color == Color(0.2f, 0.4f, 0.6f, 0));
}

TEST_CASE("actions: DoShake ends the fraction min(duration, 1) of the way from the last shake to home") {
    for (float duration : {0.5f, 1.f}) {
        CAPTURE(duration);
        Fixture f;
        const Vec3 home{4, 2, 7};
        f.obj->localPosition = home;
        f.Start([&] { return Actions::DoShake(f.obj, duration, 3.f, 5.f); });
        // Latched over the whole run, because the shake may pass through any position and only one
        // departure from home is needed to show that it moved the object.
        bool moved = false;
        while (f.Frame(0.05)) moved = moved || f.obj->localPosition != home;
        CHECK(moved);
        // The last shaken step is fully damped, at (0, 0, home.z).
        Vec3 expected = Vec3(0, 0, home.z) + (home - Vec3(0, 0, home.z)) * std::min(duration, 1.f);
        CHECK(f.obj->localPosition.x == doctest::Approx(expected.x));
        CHECK(f.obj->localPosition.y == doctest::Approx(expected.y));
        CHECK(f.obj->localPosition.z == home.z);
    }
}

TEST_CASE("actions: Jump with speed 10 over 5 units lasts 0.5 s and peaks a quarter second in") {
    Fixture f;
    const Vec3 a{0, 0, 0}, b{5, 0, 0};
    f.Start([&] { return Actions::Jump(f.obj, a, b, 10.f, 2.f); });
    std::vector<Vec3> path;
    bool running = true;
    int frames = 0;
    while (running) {
        running = f.Frame(0.05);
        // Recorded for the ending frame too, so `path.back()` is where the object rests once the
        // routine is over.
        path.push_back(f.obj->localPosition);
        ++frames;
    }
    // Ten steps of 0.05 s, then one frame to end.
    CHECK(frames == 11);
    CHECK(path[4].y == doctest::Approx(2.f));  // d = 0.5 after five steps (0.25 s)
    CHECK(path[4].x == doctest::Approx(2.5f));
    CHECK(path.back() == b);
}

TEST_CASE("actions: RotateAlways turns a quarter turn per second until its runner stops") {
    Fixture f;
    f.Start([&] { return Actions::RotateAlways(f.obj, {0, 1, 0}, 90.f); });
    // Ten frames of 0.1 s at 90 degrees per second make a quarter turn about y, which brings the
    // forward axis onto +x.
    for (int i = 0; i < 10; ++i) f.Frame(0.1);
    Vec3 fwd = f.obj->forward();
    CHECK(fwd.x == doctest::Approx(1.f).epsilon(1e-3));
    CHECK(fwd.z == doctest::Approx(0.f).scale(1));
    // The routine belongs to the runner, so switching off the runner stops it while the target
    // stays active. Another 0.5 s of turning would have added 45 degrees.
    f.runner.gameObject().SetActive(false);
    f.Frame(0.5);
    CHECK(f.obj->forward().x == doctest::Approx(fwd.x));
}

TEST_CASE("actions: rotations end on their targets") {
    const qv::Quat target = qv::Quat::Euler(0, 90, 0);
    SUBCASE("RotateTo a rotation, spherical from the start") {
        Fixture f;
        f.Start([&] { return Actions::RotateTo(f.obj, target, 0.5f); });
        f.Frame(0.25);
        CHECK(qv::Angle(f.obj->rotation(), target) == doctest::Approx(45.f).epsilon(1e-3));
        while (f.Frame(0.25)) {
        }
        CHECK(qv::Angle(f.obj->rotation(), target) == doctest::Approx(0.f).scale(1));
    }
    SUBCASE("RotateTo Euler angles, from the rotation of each frame") {
        Fixture f;
        f.Start([&] { return Actions::RotateTo(f.obj, Vec3(0, 90, 0), 0.5f); });
        f.Frame(0.25);
        CHECK(qv::Angle(f.obj->localRotation, target) == doctest::Approx(45.f).epsilon(1e-3));
        f.Frame(0.25);
        // The step that reaches full progress writes the target, so exact equality holds here,
        // unlike the spherical case above, which is checked by angle.
        CHECK(f.obj->localRotation == target);
    }
    SUBCASE("RotateBy an offset in the object's own axes") {
        Fixture f;
        // Starting from 90 degrees separates an offset from an absolute target: turning by 90 must
        // end at 180, whereas turning to 90 would leave the object where it is.
        f.obj->localRotation = qv::Quat::Euler(0, 90, 0);
        f.Start([&] { return Actions::RotateBy(f.obj, Vec3(0, 90, 0), 0.5f); });
        while (f.Frame(0.1)) {
        }
        CHECK(qv::Angle(f.obj->rotation(), qv::Quat::Euler(0, 180, 0)) == doctest::Approx(0.f).scale(1));
    }
}

TEST_CASE("noise: a permutation of 0..255, deterministic, about 0..1 and smooth") {
    // The set drops duplicates, so 256 distinct integers with minimum 0 and maximum 255 must be
    // each value of that range exactly once.
    std::set<int> values(std::begin(game::Util::Noise::p), std::end(game::Util::Noise::p));
    CHECK(values.size() == 256);
    CHECK(*values.begin() == 0);
    CHECK(*values.rbegin() == 255);
    const int head[6] = {151, 160, 137, 91, 90, 15};  // the reference permutation's start
    for (int i = 0; i < 6; ++i) CHECK(game::Util::Noise::p[i] == head[i]);
    // `perm` repeats `p` past index 255, so index 261 gives the same entry as 5.
    CHECK(game::Util::Noise::perm[256 + 5] == game::Util::Noise::p[5]);
    float lo = 1, hi = 0;
    for (int i = 0; i < 2000; ++i) {
        // The three coordinates advance at different rates so that the samples do not follow a
        // lattice line, and y runs from -40 to about 102, which covers negative inputs as well.
        double x = i * 0.173, y = i * 0.071 - 40, z = i * 0.013;
        float v = game::Util::Noise::GetNoise(x, y, z);
        CHECK(v == game::Util::Noise::GetNoise(x, y, z));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        // Nearby inputs give nearby outputs.
        CHECK(std::fabs(game::Util::Noise::GetNoise(x + 1e-4, y, z) - v) < 0.01f);
    }
    CHECK(lo > -0.1f);
    CHECK(hi < 1.1f);
    // A constant output would pass the range and smoothness checks, so the samples must also
    // spread over more than half the range.
    CHECK(hi - lo > 0.5f);
    // Simplex noise is zero at lattice points: the result is exactly the midpoint there.
    CHECK(game::Util::Noise::GetNoise(0, 0, 0) == doctest::Approx(0.5f));
}

// ---- landings and colours ---------------------------------------------------------------

namespace {
// Does nothing per frame; it only owns routines. Tests call `StartRoutine` on it directly, between
// frames, so the first step is taken inside that call and not in an update as with `Runner`.
struct BareRunner : qv::Component {};
}  // namespace

TEST_CASE("actions: Jump lands exactly on its end, even after a frame longer than the whole jump") {
    struct Case {
        Vec3 from, to;
        double dt;  // one frame: with speed 10, carries the progress to dt * 10 / distance
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, 0.25},   // progress 2.5: half a wave further on
        {{0, 0, 0}, {1, 0, 0}, 0.15},   // progress 1.5: the wave is below the line
        {{0, 0, 0}, {2, 0, 0}, 0.1},    // progress exactly 0.5, then 1
        {{3, 1, 3}, {3, 1, 3}, 0.0},    // equal ends and a frame of no time
        {{3, 1, 3}, {3, 1, 3}, 0.1},    // equal ends
    };
    for (const Case& c : cases) {
        CAPTURE(c.dt);
        CAPTURE(c.to.x);
        qvtest::TestWorld m("actions");
        qv::GameObject* o = m.world.CreateObject("Ball");
        auto& runner = o->AddComponent<BareRunner>();
        // Run before the start so that the world's current frame time is `c.dt` when
        // `StartRoutine` takes the first step at once.
        m.world.Frame(c.dt);
        runner.StartRoutine(Actions::Jump(o, c.from, c.to, 10, 2));
        // The zero case continues with frames of 0.1 s, since time has to pass for the jump to
        // end. Four frames are enough for the slowest case, which gains 0.5 of progress per step.
        for (int i = 0; i < 4; ++i) m.world.Frame(c.dt > 0 ? c.dt : 0.1);
        // Compared in all three axes, so any height left over from the wave would fail as well.
        CHECK(o->localPosition == c.to);
    }
}

TEST_CASE("actions: every FadeTo member keeps red, green and blue and ends exactly on the alpha") {
    // Each member's colour, read and written through the object it fades.
    struct Member {
        const char* name;
        // Returns a reference, so the same accessor sets the starting colour and reads the result.
        std::function<qv::Color&(qv::GameObject&)> colour;
        std::function<qv::Routine(qv::GameObject&)> fade;  // to alpha 0.25 over 0.5 s
    };
    // Captured by reference in the table below, so it has to outlive `members`.
    auto sprite = [](qv::GameObject& o) -> qv::SpriteRenderer& { return *o.GetComponent<qv::SpriteRenderer>(); };
    const Member members[] = {
        {"sprite renderer", [&](qv::GameObject& o) -> qv::Color& { return sprite(o).color; },
         [&](qv::GameObject& o) { return Actions::FadeTo(&sprite(o), 0.25f, 0.5f); }},
        {"object's sprite", [&](qv::GameObject& o) -> qv::Color& { return sprite(o).color; },
         [](qv::GameObject& o) { return Actions::FadeTo(&o, 0.25f, 0.5f); }},
        {"3D text", [](qv::GameObject& o) -> qv::Color& { return o.GetComponent<qv::TextMesh>()->color; },
         [](qv::GameObject& o) { return Actions::FadeTo(o.GetComponent<qv::TextMesh>(), 0.25f, 0.5f); }},
        {"UI text", [](qv::GameObject& o) -> qv::Color& { return o.GetComponent<qv::Text>()->color; },
         [](qv::GameObject& o) { return Actions::FadeTo(o.GetComponent<qv::Text>(), 0.25f, 0.5f); }},
        {"UI image", [](qv::GameObject& o) -> qv::Color& { return o.GetComponent<qv::Image>()->color; },
         [](qv::GameObject& o) { return Actions::FadeTo(o.GetComponent<qv::Image>(), 0.25f, 0.5f); }},
        {"particles", [](qv::GameObject& o) -> qv::Color& { return o.GetComponent<qv::ParticleSystem>()->main.startColor; },
         [](qv::GameObject& o) { return Actions::FadeTo(o.GetComponent<qv::ParticleSystem>(), 0.25f, 0.5f); }},
    };
    for (const Member& mb : members) {
        CAPTURE(std::string(mb.name));
        qvtest::TestWorld m("actions");
        qv::GameObject* canvas = m.world.CreateObject("Canvas");
        canvas->AddComponent<qv::RectTransform>();
        canvas->AddComponent<qv::Canvas>();
        qv::GameObject* o = m.world.CreateObject("Faded");
        o->AddComponent<qv::SpriteRenderer>();
        o->AddComponent<qv::TextMesh>();
        o->AddComponent<qv::ParticleSystem>().playOnAwake = false;
        qv::GameObject* ui = m.world.CreateObject("Faded", canvas);
        ui->AddComponent<qv::RectTransform>();
        qv::GameObject* img = m.world.CreateObject("Faded", canvas);
        img->AddComponent<qv::RectTransform>();
        img->AddComponent<qv::Image>();
        ui->AddComponent<qv::Text>();
        std::string name = mb.name;
        // Chosen by the table's names, which must match these strings: a renamed UI entry would
        // fall through to `o`, which has neither a Text nor an Image.
        qv::GameObject& target = name == "UI text" ? *ui : name == "UI image" ? *img : *o;
        auto& runner = m.world.CreateObject("Runner")->AddComponent<BareRunner>();
        mb.colour(target) = {0.2f, 0.4f, 0.6f, 1};
        // Sets the frame time to 0.125 s for the step made inside `StartRoutine`, a quarter of the
        // 0.5 s fade.
        m.world.Frame(0.125);
        qv::RoutineHandle h = runner.StartRoutine(mb.fade(target));
        // The first step is made at once: a quarter of the way from 1 to 0.25.
        CHECK(mb.colour(target).a == doctest::Approx(0.8125f));
        // Together with the step at the start this makes four steps of 0.125 s, the full 0.5 s, so
        // the third frame writes the target.
        m.Frames(3, 0.125);
        CHECK(mb.colour(target) == qv::Color(0.2f, 0.4f, 0.6f, 0.25f));
        CHECK_FALSE(h.done());  // ends one frame after writing the target
        m.world.Frame(0.125);
        CHECK(h.done());
    }
}

