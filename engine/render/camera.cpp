/*
 * Turns a camera's settings and its object's place in the hierarchy into view and projection
 * matrices, converts points between world, viewport and pixels, and works out fog visibility.
 * Enabled cameras register in a list of their world's RenderWorld, which the main camera lookup
 * scans afresh on each call. Point conversions bypass the projection matrix: both directions scale
 * by the same half extents of the view at the point's depth, which keeps them inverses of each
 * other.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/render_world.h"

namespace qv {

Camera* Camera::main() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    RenderWorld& rw = RenderWorld::Of(*w);
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    rw.cameras.ForEach([&](Camera& c) {
        if (!first) first = &c;
        if (!tagged && c.gameObject().tag == "MainCamera") tagged = &c;
    });
    return tagged ? tagged : first;
}

void Camera::OnEnable() { RenderWorld::Of(world()).cameras.Add(this, phaseSlot_); }
void Camera::OnDisable() { RenderWorld::Of(world()).cameras.Remove(this, phaseSlot_); }

float Camera::aspect() const {
    const World& w = world();
    // A screen without height counts as square, which avoids a division by zero; 1920 x 1080 gives
    // about 1.78.
    return w.screenHeight > 0 ? float(w.screenWidth) / float(w.screenHeight) : 1.f;
}

Mat4 Camera::ViewMatrix() const { return ViewMatrixFrom({}); }

Mat4 Camera::ViewMatrixFrom(Vec3 origin) const {
    // Unit scale keeps a scaled camera object from stretching the view. Only the translation
    // depends on the origin.
    return Mat4::TRS(PositionFrom(gameObject(), origin), gameObject().rotation(), Vec3::One()).Inverse();
}

// As GameObject::LocalToWorld and position(), with the origin taken off at the root.
Mat4 LocalToWorldFrom(const GameObject& o, Vec3 origin) {
    const GameObject* p = o.parent();
    // Only the root subtracts the origin; doing so at each level would take it off repeatedly.
    // With an unrotated, unscaled root at x = 100000, a child at 2 and the origin at 100001, the
    // root lands at -1 and the child at 1.
    Mat4 local = Mat4::TRS(p ? o.localPosition : o.localPosition - origin, o.localRotation, o.localScale);
    return p ? LocalToWorldFrom(*p, origin) * local : local;
}

Vec3 PositionFrom(const GameObject& o, Vec3 origin) {
    const GameObject* p = o.parent();
    return p ? LocalToWorldFrom(*p, origin).MultiplyPoint3x4(o.localPosition) : o.localPosition - origin;
}

Mat4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return Mat4::Ortho(-w, w, -h, h, nearClip, farClip);
    }
    return Mat4::Perspective(fieldOfView, aspect(), nearClip, farClip);
}

// View-space half sizes of the view at distance z (1 for orthographic scaling).
static void HalfExtents(const Camera& c, float z, float& hx, float& hy) {
    if (c.orthographic) {
        hy = c.orthographicSize;
    } else {
        // At 60 degrees and z = 10 this is 10 x tan(30°), about 5.77. A point behind the camera
        // gives a negative extent.
        hy = z * std::tan(c.fieldOfView * kDeg2Rad * 0.5f);
    }
    hx = hy * c.aspect();
}

Vec3 Camera::WorldToViewportPoint(Vec3 p) const {
    Vec3 v = ViewMatrix().MultiplyPoint3x4(p);
    float hx, hy;
    HalfExtents(*this, v.z, hx, hy);
    // In perspective the extents vanish at the camera's own plane (z = 0), so the centre is
    // returned instead of dividing by zero.
    if (std::fabs(hy) < 1e-12f) return {0.5f, 0.5f, v.z};
    return {0.5f + 0.5f * v.x / hx, 0.5f + 0.5f * v.y / hy, v.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
    Vec3 vp = WorldToViewportPoint(p);
    const World& w = world();
    return {vp.x * float(w.screenWidth), vp.y * float(w.screenHeight), vp.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    const World& w = world();
    // Maps pixels to -1..1 across the view: x = 1440 of 1920 gives 0.5. A zero-sized screen maps
    // to the centre.
    float nx = w.screenWidth > 0 ? s.x / float(w.screenWidth) * 2 - 1 : 0;
    float ny = w.screenHeight > 0 ? s.y / float(w.screenHeight) * 2 - 1 : 0;
    float hx, hy;
    HalfExtents(*this, s.z, hx, hy);
    Vec3 view{nx * hx, ny * hy, s.z};
    return gameObject().position() + gameObject().rotation() * view;
}

Ray Camera::ScreenPointToRay(Vec3 s) const {
    Vec3 a = ScreenToWorldPoint({s.x, s.y, nearClip});
    Vec3 dir;
    if (orthographic) {
        dir = gameObject().forward();
    } else {
        // A second point under the same pixel, one unit deeper, gives the slant of the ray.
        Vec3 b = ScreenToWorldPoint({s.x, s.y, nearClip + 1.f});
        dir = (b - a).Normalized();
    }
    return {a, dir};
}

// ---- RenderSettings ------------------------------------------------------------------

RenderSettings& RenderSettings::Get() { return World::Current().Module<RenderSettings>(); }

float RenderSettings::FogFactor(float d) const {
    if (!fog) return 1.f;
    switch (fogMode) {
        case FogMode::Linear: {
            float span = fogEndDistance - fogStartDistance;
            // An empty or reversed range becomes a hard step at the end distance, as dividing by
            // the span would fail. Otherwise, a range of 0 to 300 leaves 0.75 at distance 75.
            if (span <= 0) return d < fogEndDistance ? 1.f : 0.f;
            return Clamp01((fogEndDistance - d) / span);
        }
        case FogMode::Exponential:
            return Clamp01(std::exp(-fogDensity * d));
        case FogMode::ExponentialSquared: {
            float x = fogDensity * d;
            return Clamp01(std::exp(-x * x));
        }
    }
    return 1.f;
}

// The scene's builder sets its own values; a new scene starts from the defaults.
void RenderSettings::OnSceneUnloaded() { *this = RenderSettings(); }

}  // namespace qv
