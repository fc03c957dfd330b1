#pragma once
// Timed transitions: static operations that each return a new timed routine changing one
// property of one object a little every frame until done (position, scale, colour,
// rotation). Start the routine on one of your own components; await its handle inside a
// routine of your own to chain movements. Nothing happens until the routine is started,
// and the start value is read then, not when the routine is made.
//
// The common pattern (ZoomTo, Move, the FadeTo family, ...): progress += frame time /
// duration; the fraction used is the progress clamped to 0..1 (no easing); the step that
// carries progress to 1 writes exactly the target and the routine ends one frame later.
// The first step is made inside the start call. A routine whose target object was
// destroyed ends quietly. Util::Noise is the smooth noise the shake uses.
#include <array>

#include "engine/core/math.h"
#include "engine/routine/routine.h"

namespace qv {
class GameObject;
class SpriteRenderer;
class ParticleSystem;
class Text;
class TextMesh;
class Image;
}  // namespace qv

namespace game {

struct Actions {
    // Local position, linear; progress advances by the fixed physics step once per frame,
    // so it lasts duration / fixed step frames whatever the frame rate.
    static qv::Routine MoveWithFixedTime(qv::GameObject* gameObject, qv::Vec3 position, float duration);
    // Local position, linear, frame time.
    static qv::Routine Move(qv::GameObject* gameObject, qv::Vec3 position, float duration);

    // Alpha of the object's sprite renderer (looked up at every step); red, green and
    // blue stay those of the start colour.
    static qv::Routine FadeTo(qv::GameObject* obj, float aValue, float aTime);
    // The colour, linear from the start colour to the start colour with alpha aValue.
    static qv::Routine FadeTo(qv::SpriteRenderer* sr, float aValue, float aTime);
    static qv::Routine FadeTo(qv::ParticleSystem* obj, float aValue, float aTime);  // start colour
    static qv::Routine FadeTo(qv::Text* text, float aValue, float duration);
    static qv::Routine FadeTo(qv::TextMesh* text, float aValue, float duration);
    static qv::Routine FadeTo(qv::Image* image, float aValue, float duration);

    // Local scale, linear.
    static qv::Routine ZoomTo(qv::GameObject* gameObject, qv::Vec3 scale, float duration);

    // From the image's colour of each frame toward targetColor by the clamped progress;
    // the last step writes targetColor exactly.
    static qv::Routine ChangeColor(qv::Image* g, qv::Color targetColor, float duration);
    // The sprite renderer's colour: the first step writes no change; later steps add to
    // the progress first and end as soon as it reaches 1, so the colour stops short of
    // targetColor.
    static qv::Routine ChangeColor(qv::GameObject* obj, qv::Color targetColor, float aTime);

    // Local rotation, from the rotation of each frame toward Euler angles (degrees).
    static qv::Routine RotateTo(qv::GameObject* obj, qv::Vec3 target, float duration);
    // World rotation, spherical from the start rotation to `target`.
    static qv::Routine RotateTo(qv::GameObject* obj, qv::Quat target, float duration);
    // World rotation, from the start rotation to start * Euler(target) (the offset is
    // applied in the object's own axes), ending exactly on it.
    static qv::Routine RotateBy(qv::GameObject* obj, qv::Vec3 target, float duration);
    // speed degrees per second about rotateDirection in the object's own axes; never ends.
    static qv::Routine RotateAlways(qv::GameObject* g, qv::Vec3 rotateDirection, float speed);

    // Shakes the local x and y about 0 with noise (damped over the second half), then
    // moves back toward home by the fraction min(duration, 1).
    static qv::Routine DoShake(qv::GameObject* g, float duration, float magnitude, float shakingSpeed);
    // Straight line plus a half-sine arc of jumpHeight; jumpDuration is a speed in units
    // per second along the line. Start and end must differ.
    static qv::Routine Jump(qv::GameObject* t, qv::Vec3 startPosition, qv::Vec3 endPosition,
                            float jumpDuration, float jumpHeight);

    // One immediate step (call once per frame): turns obj about the z axis toward the
    // direction from obj to target, by the fraction 8 x frame time.
    static void RotateAgainstTarget(qv::GameObject* obj, qv::GameObject* target);
};

namespace Util {
// Three-dimensional simplex noise in its reference form, mapped to about 0..1. The same
// input always gives the same output.
struct Noise {
    static float GetNoise(double pX, double pY, double pZ);
    static const int grad3[12][3];
    static const int p[256];
    static const std::array<int, 512> perm;  // perm[i] = p[i mod 256]
};
}  // namespace Util

}  // namespace game
