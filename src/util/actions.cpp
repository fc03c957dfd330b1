/*
 * Builds coroutines that animate the position, scale, rotation and colour of objects over several
 * frames, and computes the noise that drives the shake. The moves, zooms and fades that follow
 * frame time share Linear, which reads a start value once and writes a blend at each frame.
 * Routines hold their target as a Ref and look it up again after a wait before touching it, so a
 * destroyed target ends them. Nothing here keeps two routines from writing the same property of
 * one object; the caller has to avoid that.
 */
#include "util/actions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/particles.h"
#include "engine/render/renderers.h"
#include "engine/ui/graphic.h"

namespace game {

using qv::Color;
using qv::GameObject;
using qv::NextFrame;
using qv::Quat;
using qv::Ref;
using qv::Routine;
using qv::Vec3;

namespace {

// The share of the whole duration that this frame covers: a frame of 0.02 s in a fade of 0.5 s
// gives 0.04.
float Step(float duration) {
    // A zero duration gives an infinite progress, which the clamp turns into the target.
    if (duration <= 0) return std::numeric_limits<float>::infinity();
    return qv::Time::deltaTime() / duration;
}

// The common pattern: progress += frame time / duration; write(target, start, f) with f
// the clamped progress; the step that reaches 1 writes the target (f == 1 exactly) and
// the routine ends one frame later. Ends quietly when the target was destroyed.
template <class T, class Read, class Write>
Routine Linear(Ref<T> target, float duration, Read read, Write write) {
    // `read` and `write` were passed by value, so they and their captures live in the coroutine's
    // frame across the waits.
    T* t = target.get();
    if (!t) co_return;
    auto start = read(*t);
    float progress = 0;
    for (;;) {
        // Progress grows before the first write, so the start value itself is not written: at 0.25
        // a frame the writes get 0.25, 0.5, 0.75 and 1.
        progress += Step(duration);
        write(*t, start, qv::Clamp01(progress));
        co_await NextFrame{};
        // The old pointer may dangle after the wait, hence the new lookup before the next write.
        t = target.get();
        if (!t || progress >= 1) co_return;
    }
}

// Returns `b` itself at the end because a + (b - a) can miss it by a rounding error.
Vec3 LerpExact(Vec3 a, Vec3 b, float f) { return f >= 1 ? b : a + (b - a) * f; }
Color LerpExact(Color a, Color b, float f) { return f >= 1 ? b : a + (b - a) * f; }

// Works for a type with a `color` member. The start's red, green and blue are written back at each
// step, so a change made to them during the fade is overwritten.
template <class T>
Routine FadeColor(Ref<T> target, float aValue, float duration) {
    return Linear(
        target, duration, [](T& t) { return t.color; },
        [aValue](T& t, Color start, float f) { t.color = LerpExact(start, start.WithAlpha(aValue), f); });
}

}  // namespace

// Advances by one fixed step a frame, however long the frame really took: a duration of ten fixed
// steps reaches the end on the tenth write.
Routine Actions::MoveWithFixedTime(GameObject* gameObject, Vec3 endPosition, float seconds) {
    // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in the
    // coroutine's frame, while captures would be lost with the temporary lambda at the end of this
    // statement. The other routines written this way depend on the same rule.
    return [](Ref<GameObject> target, Vec3 position, float duration) -> Routine {
        GameObject* g = target.get();
        if (!g) co_return;
        Vec3 start = g->localPosition;
        // Progress after n steps is n x fixed step / duration, computed from the count so
        // that a whole number of steps lands on 1 without drift.
        long steps = 0;
        float progress = 0;
        for (;;) {
            ++steps;
            progress = duration > 0 ? float(double(steps) * qv::FrameTime::kFixedDelta / double(duration))
                                    : std::numeric_limits<float>::infinity();
            g->localPosition = LerpExact(start, position, qv::Clamp01(progress));
            co_await NextFrame{};
            g = target.get();
            if (!g || progress >= 1) co_return;
        }
    }(Ref<GameObject>(gameObject), endPosition, seconds);
}

// Follows measured frame time, so a long frame moves the object further, unlike MoveWithFixedTime.
Routine Actions::Move(GameObject* gameObject, Vec3 position, float duration) {
    return Linear(
        Ref<GameObject>(gameObject), duration, [](GameObject& g) { return g.localPosition; },
        [position](GameObject& g, Vec3 start, float f) { g.localPosition = LerpExact(start, position, f); });
}

Routine Actions::ZoomTo(GameObject* gameObject, Vec3 scale, float duration) {
    return Linear(
        Ref<GameObject>(gameObject), duration, [](GameObject& g) { return g.localScale; },
        [scale](GameObject& g, Vec3 start, float f) { g.localScale = LerpExact(start, scale, f); });
}

Routine Actions::FadeTo(GameObject* obj, float aValue, float aTime) {
    return Linear(
        Ref<GameObject>(obj), aTime,
        [](GameObject& g) {
            // Without a sprite renderer the start is white and nothing is written, yet the routine
            // still lasts its full time, so whoever waits for it keeps the same timing.
            auto* sr = g.GetComponent<qv::SpriteRenderer>();
            return sr ? sr->color : Color::White();
        },
        [aValue](GameObject& g, Color start, float f) {
            // The renderer is looked up at every step; red, green and blue stay the start's.
            if (auto* sr = g.GetComponent<qv::SpriteRenderer>())
                sr->color = start.WithAlpha(f >= 1 ? aValue : qv::Lerp(start.a, aValue, f));
        });
}

Routine Actions::FadeTo(qv::SpriteRenderer* sr, float aValue, float aTime) {
    return FadeColor(Ref<qv::SpriteRenderer>(sr), aValue, aTime);
}

// The colour sits in main.startColor and not in a `color` member, so FadeColor cannot be used
// here.
Routine Actions::FadeTo(qv::ParticleSystem* obj, float aValue, float aTime) {
    return Linear(
        Ref<qv::ParticleSystem>(obj), aTime, [](qv::ParticleSystem& p) { return p.main.startColor; },
        [aValue](qv::ParticleSystem& p, Color start, float f) {
            p.main.startColor = LerpExact(start, start.WithAlpha(aValue), f);
        });
}

Routine Actions::FadeTo(qv::Text* text, float aValue, float duration) {
    return FadeColor(Ref<qv::Text>(text), aValue, duration);
}

Routine Actions::FadeTo(qv::TextMesh* text, float aValue, float duration) {
    return FadeColor(Ref<qv::TextMesh>(text), aValue, duration);
}

Routine Actions::FadeTo(qv::Image* image, float aValue, float duration) {
    return FadeColor(Ref<qv::Image>(image), aValue, duration);
}

Routine Actions::ChangeColor(qv::Image* g, Color targetColor, float duration) {
    // Interpolates from the colour of the current frame, not from a stored start.
    return Linear(
        Ref<qv::Image>(g), duration, [](qv::Image&) { return 0; },
        [targetColor](qv::Image& img, int, float f) { img.color = LerpExact(img.color, targetColor, f); });
}

Routine Actions::ChangeColor(GameObject* obj, Color endColor, float seconds) {
    return [](Ref<GameObject> target, Color targetColor, float aTime) -> Routine {
        // Capturing by reference works here because targetColor and this lambda live in the same
        // coroutine frame.
        auto write = [&](GameObject& g, float f) {
            if (auto* sr = g.GetComponent<qv::SpriteRenderer>()) sr->color = sr->color + (targetColor - sr->color) * f;
        };
        GameObject* g = target.get();
        if (!g) co_return;
        float progress = 0;
        // A progress of 0 adds nothing, so the first visible change comes one frame later.
        write(*g, progress);
        for (;;) {
            co_await NextFrame{};
            g = target.get();
            if (!g) co_return;
            progress += Step(aTime);
            // Ends before writing, so the colour stops short of the target.
            if (progress >= 1) co_return;
            // At 0.25 a frame the gap left is 0.75, then 0.375, then about 0.094, where the
            // routine ends.
            write(*g, progress);
        }
    }(Ref<GameObject>(obj), endColor, seconds);
}

// The value Linear carries as the start is really the end rotation, converted once. Each step
// turns from the current localRotation, so the turn is uneven; the Quat overload below blends
// evenly from a stored start and uses rotation() and SetRotation instead.
Routine Actions::RotateTo(GameObject* obj, Vec3 target, float duration) {
    return Linear(
        Ref<GameObject>(obj), duration, [target](GameObject&) { return Quat::Euler(target); },
        [](GameObject& g, Quat to, float f) { g.localRotation = f >= 1 ? to : qv::Slerp(g.localRotation, to, f); });
}

Routine Actions::RotateTo(GameObject* obj, Quat target, float duration) {
    return Linear(
        Ref<GameObject>(obj), duration, [](GameObject& g) { return g.rotation(); },
        [target](GameObject& g, Quat start, float f) { g.SetRotation(f >= 1 ? target : qv::Slerp(start, target, f)); });
}

Routine Actions::RotateBy(GameObject* obj, Vec3 target, float duration) {
    struct Span {
        Quat from, to;
    };
    return Linear(
        Ref<GameObject>(obj), duration,
        [target](GameObject& g) {
            Quat start = g.rotation();
            // Multiplying on the right applies the turn in the object's own axes. Normalising
            // removes the rounding error of the product, since this value is written as the final
            // rotation.
            return Span{start, (start * Quat::Euler(target)).Normalized()};
        },
        [](GameObject& g, Span s, float f) { g.SetRotation(f >= 1 ? s.to : qv::Slerp(s.from, s.to, f)); });
}

// Has no end of its own: it runs until the object is destroyed or the routine is stopped. Scaling
// by frame time keeps the speed the same at any frame rate.
Routine Actions::RotateAlways(GameObject* g, Vec3 rotateDirection, float radiansPerSecond) {
    return [](Ref<GameObject> target, Vec3 axis, float speed) -> Routine {
        for (;;) {
            GameObject* o = target.get();
            if (!o) co_return;
            o->RotateLocal(axis, speed * qv::Time::deltaTime());
            co_await NextFrame{};
        }
    }(Ref<GameObject>(g), rotateDirection, radiansPerSecond);
}

Routine Actions::DoShake(GameObject* g, float seconds, float amplitude, float noiseSpeed) {
    return [](Ref<GameObject> target, float duration, float magnitude, float shakingSpeed) -> Routine {
        GameObject* o = target.get();
        if (!o) co_return;
        float elapsed = 0;
        Vec3 home = o->localPosition;
        // Starts each shake at a random place in the noise, so that two shakes do not follow the
        // same path.
        float seed = qv::Random::Range(-1000.f, 1000.f);
        // A duration of zero or less skips the loop, so the division below is not reached with
        // zero.
        while (elapsed < duration) {
            elapsed += qv::Time::deltaTime();
            float p = elapsed / duration;
            // shakingSpeed is the distance covered in the noise over the whole shake, not per
            // second: with the same value, a longer shake wobbles more slowly.
            double n = double(seed) + double(p) * double(shakingSpeed);
            // x and y are sampled along different axes of the noise, so that they do not move in
            // step.
            float nx = Util::Noise::GetNoise(n, 0, 0);
            float ny = Util::Noise::GetNoise(0, n, 0);
            // Full strength for the first half, then a straight fall to nothing: p = 0.5 gives 1,
            // 0.75 gives 0.5 and 1 gives 0.
            float damper = 1.f - qv::Clamp01(2.f * p - 1.f);
            // x and y are written as the offsets themselves: the shake is about 0.
            o->localPosition = {(2 * nx - 1) * magnitude * damper, (2 * ny - 1) * magnitude * damper, home.z};
            co_await NextFrame{};
            o = target.get();
            if (!o) co_return;
        }
        o->localPosition = o->localPosition + (home - o->localPosition) * qv::Clamp01(duration);
        co_await NextFrame{};
    }(Ref<GameObject>(g), seconds, amplitude, noiseSpeed);
}

// The jumpDuration argument acts as a speed, in units of distance a second: a jump over 10 units
// with a value of 5 lasts 2 seconds.
Routine Actions::Jump(GameObject* t, Vec3 startPosition, Vec3 endPosition, float jumpDuration, float jumpHeight) {
    return [](Ref<GameObject> target, Vec3 from, Vec3 to, float speed, float height) -> Routine {
        float distance = (to - from).Length();
        float d = 0;
        for (;;) {
            GameObject* o = target.get();
            if (!o) co_return;
            // Equal ends (no distance to cover) land at once instead of dividing 0 by 0.
            d += distance > 0 ? qv::Time::deltaTime() * speed / distance : std::numeric_limits<float>::infinity();
            // The arc is taken at most at d = 1: a frame long enough to carry d past 2
            // would otherwise lift the landing back onto the next half wave.
            float h = std::sin(qv::kPi * std::min(d, 1.f));
            Vec3 p = LerpExact(from, to, qv::Clamp01(d));
            // The arc is added to the straight line between the ends and peaks halfway, where the
            // sine is 1. The max drops a slightly negative sine that rounding may give at the
            // landing.
            p.y += height * std::max(0.f, h);
            o->localPosition = p;
            co_await NextFrame{};
            if (d >= 1) co_return;
        }
    }(Ref<GameObject>(t), startPosition, endPosition, jumpDuration, jumpHeight);
}

// Makes one step of a turn and must be called again at each frame to go on. A frame of 0.02 s
// passes 0.16 as the share of the remaining turn, so the object slows down as it nears its aim.
void Actions::RotateAgainstTarget(GameObject* obj, GameObject* target) {
    if (!obj || !target) return;
    Vec3 direction = target->position() - obj->position();
    Quat look = Quat::LookRotation(direction, Vec3::Forward());
    // With x and y cleared, what is left of the rotation is a turn about the z axis alone.
    look.x = 0;
    look.y = 0;
    obj->SetRotation(qv::Slerp(obj->rotation(), look, 8.f * qv::Time::deltaTime()));
}

// ---- noise -------------------------------------------------------------------------

namespace Util {

// GetNoise picks a row with a remainder of 12, so the number of rows and that divisor must change
// together.
const int Noise::grad3[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                 {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};

const int Noise::p[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Holds p twice in a row so that sums of indices need no second wrap: the largest is 255 + 1 + 255
// = 511, the last entry.
const std::array<int, 512> Noise::perm = [] {
    std::array<int, 512> a{};
    for (int i = 0; i < 512; ++i) a[size_t(i)] = p[i & 255];
    return a;
}();

namespace {

// Truncates toward zero, then steps down when the value is not positive (the reference
// form: 0 floors to -1).
int FastFloor(double x) { return x > 0 ? int(x) : int(x) - 1; }

double DotGrad(const int g[3], double x, double y, double z) { return g[0] * x + g[1] * y + g[2] * z; }
}  // namespace

// Three-dimensional simplex noise: finds the tetrahedron around the point and adds up what its
// four corners contribute. It keeps no state, so equal inputs give equal results, and nearby
// inputs give nearby ones, which is what makes the shake smooth.
float Noise::GetNoise(double xin, double yin, double zin) {
    const int* table = Noise::perm.data();
    constexpr double F3 = 1.0 / 3.0;
    constexpr double G3 = 1.0 / 6.0;
    // Skews space so that the tetrahedra fit into whole-numbered cubes, then measures the offset
    // from the cube's origin back in plain space. For (1, 0, 0), s is 1/3, the cube is (1, 0, 0),
    // t is 1/6 and all three offsets are 1/6.
    double s = (xin + yin + zin) * F3;
    int i = FastFloor(xin + s), j = FastFloor(yin + s), k = FastFloor(zin + s);
    double t = (i + j + k) * G3;
    double x0 = xin - (i - t), y0 = yin - (j - t), z0 = zin - (k - t);
    int i1, j1, k1, i2, j2, k2;
    // Ranks the offsets to choose the two middle corners: the path steps first along the largest
    // axis, then also along the second largest. Offsets 0.5, 0.3, 0.1 give (1, 0, 0) and then (1,
    // 1, 0).
    if (x0 >= y0) {
        if (y0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        } else if (x0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 0, k2 = 1;
        } else {
            i1 = 0, j1 = 0, k1 = 1, i2 = 1, j2 = 0, k2 = 1;
        }
    } else {
        if (y0 < z0) {
            i1 = 0, j1 = 0, k1 = 1, i2 = 0, j2 = 1, k2 = 1;
        } else if (x0 < z0) {
            i1 = 0, j1 = 1, k1 = 0, i2 = 0, j2 = 1, k2 = 1;
        } else {
            i1 = 0, j1 = 1, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        }
    }
    // In plain space each step of the path also shifts the corner by G3 on all axes, so the
    // second, third and last corners add it once, twice and three times.
    double x1 = x0 - i1 + G3, y1 = y0 - j1 + G3, z1 = z0 - k1 + G3;
    double x2 = x0 - i2 + 2 * G3, y2 = y0 - j2 + 2 * G3, z2 = z0 - k2 + 2 * G3;
    double x3 = x0 - 1 + 3 * G3, y3 = y0 - 1 + 3 * G3, z3 = z0 - 1 + 3 * G3;
    // Wraps the cube's numbers into the table, negative ones too: -1 becomes 255. The pattern
    // therefore repeats every 256 cubes along each axis.
    int ii = i & 255, jj = j & 255, kk = k & 255;
    int gi0 = table[ii + table[jj + table[kk]]] % 12;
    int gi1 = table[ii + i1 + table[jj + j1 + table[kk + k1]]] % 12;
    int gi2 = table[ii + i2 + table[jj + j2 + table[kk + k2]]] % 12;
    int gi3 = table[ii + 1 + table[jj + 1 + table[kk + 1]]] % 12;
    auto corner = [](const int g[3], double x, double y, double z) {
        double tt = 0.6 - x * x - y * y - z * z;
        // A corner too far away adds nothing. The test must come before the squaring, which would
        // turn a negative value into a positive contribution.
        if (tt < 0) return 0.0;
        tt *= tt;
        return tt * tt * DotGrad(g, x, y, z);
    };
    double sum = corner(grad3[gi0], x0, y0, z0) + corner(grad3[gi1], x1, y1, z1) + corner(grad3[gi2], x2, y2, z2) +
                 corner(grad3[gi3], x3, y3, z3);
    // Scales the sum to roughly -1 to 1 and then moves it to roughly 0 to 1. A sum of 0 gives 0.5,
    // which DoShake's 2 * n - 1 turns back into no offset.
    return float((32.0 * sum + 1.0) * 0.5);
}

}  // namespace Util
}  // namespace game
