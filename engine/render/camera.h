#pragma once
// Cameras and the scene's render settings (fog, ambient and the sun).
//
// A Camera looks along +z of its object (left-handed, y up). Screen points are pixels
// with the origin at the bottom-left of the screen (Screen::width/height); the z of a
// screen point is the distance in front of the camera along its view axis. The aspect
// follows the screen. Camera::main() is the first enabled camera tagged "MainCamera",
// else the first enabled camera, else null.
//
// Drawing far from the origin: float32 keeps about seven digits, so 100 km out its steps
// are 8 mm, and a world-space vertex or a view matrix that carries the distance shakes a
// footballer apart (a GPU that runs 16-bit floats loses him entirely). The renderer
// therefore places everything relative to an origin at the eye: LocalToWorldFrom takes
// the origin off the root of the object's hierarchy, one float subtraction that is exact
// when the two are close, and composes the rest from small numbers; ViewMatrixFrom is the
// view for points placed that way. A scene 1000 km out then draws like one at the origin.
#include "engine/render/phase_list.h"
#include "engine/core/world.h"

namespace qv {

struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};  // unit
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClear { SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.f;
    bool orthographic = false;
    float orthographicSize = 5.f;  // half the view height in units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    CameraClear clear = CameraClear::SolidColor;
    float depth = 0;     // cameras draw in increasing depth
    int cullingMask = ~0;  // layers drawn

    static Camera* main();

    float aspect() const;  // screen width / height
    // World to view space: no scale, camera at the origin looking along +z.
    Mat4 ViewMatrix() const;
    // The same for points given relative to `origin` (see LocalToWorldFrom).
    Mat4 ViewMatrixFrom(Vec3 origin) const;
    Mat4 ProjectionMatrix() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Inverse of WorldToScreenPoint: screen.z is the distance along the view axis.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // From the near plane through the screen point (z ignored).
    Ray ScreenPointToRay(Vec3 screen) const;
    // Viewport coordinates: 0..1 across the screen.
    Vec3 WorldToViewportPoint(Vec3 world) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    PhaseSlot phaseSlot_;  // this component's entry in its module's list
};

// LocalToWorld and position of `o` with `origin` subtracted before the hierarchy's
// big translation meets its small offsets (see the banner).
Mat4 LocalToWorldFrom(const GameObject& o, Vec3 origin);
Vec3 PositionFrom(const GameObject& o, Vec3 origin);

enum class FogMode { Linear, Exponential, ExponentialSquared };

// One per World (World::Module<RenderSettings>()); reset to defaults when a scene is
// unloaded, since the scene's builder sets it.
class RenderSettings : public WorldModule {
public:
    explicit RenderSettings(World&) {}
    static RenderSettings& Get();  // of the current world

    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
    FogMode fogMode = FogMode::Linear;
    float fogStartDistance = 0.f;
    float fogEndDistance = 300.f;
    float fogDensity = 0.01f;
    Color ambientLight{0.21f, 0.23f, 0.26f, 1.f};
    // The sun: light travels along `sunDirection` (unit).
    Vec3 sunDirection = Vec3(0.3f, -0.8f, 0.5f).Normalized();
    Color sunColor{1.f, 0.96f, 0.84f, 1.f};
    float sunIntensity = 1.f;

    // How much of a surface's colour survives at `distance` (1 near, 0 fully fogged).
    float FogFactor(float distance) const;

    void OnSceneUnloaded() override;

private:
    RenderSettings() = default;
};

}  // namespace qv
