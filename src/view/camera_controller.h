#pragma once
// The view of the match: the camera rig follows the footballer (position only) after each
// frame, and the main camera's vertical field of view (degrees) eases toward currentFOV,
// covering frame time / CameraDef::easeSeconds of the gap per frame: the menu's view
// first, the wider one while the joystick is held (BeginDrag), a settled one after
// (EndDrag).
//
// Framing, all optional (CameraDef):
//   - poses: the camera sits on the rig at the menu's pose from creation, and swings round
//     the footballer to the match's pose once play is asked for (the first BeginDrag or
//     EndDrag), smoothly, over poseSeconds; a match already under way when the camera's
//     first frame runs (a revived one) is shown from the match's pose at once;
//   - the aspect fit: the fields of view are given for a screen of referenceAspect (width
//     over height); on a narrower screen the vertical view widens so that the view across
//     stays the same, and a taller phone sees more of the pitch ahead and behind, never
//     less of its sides;
//   - the shake: Shake(amplitude, seconds) jolts the camera across the screen and lets it
//     settle, decaying to nothing within the seconds given. It is a fixed wobble, not a
//     random one: effects never draw from the game's seeded generator.
// None of these touch the rig itself, so what hangs on the rig (the opponents' spawn
// points) stays where the rules put it.
//
// Wiring: needs target and camRoot (checked when created). The main camera is taken when
// created and again after each frame until there is one.
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace qv {
class Camera;
}

namespace game {

// Where the camera sits on the rig: `height` above the footballer and `distance` from him
// over the ground, on the side `yaw` degrees round from straight behind (0: behind him,
// looking up the pitch; 180: in front, looking back at him), looking `pitch` degrees down.
struct CameraPose {
    float height = 10, distance = 10, yaw = 0, pitch = 45;
    qv::Vec3 offset() const;
    qv::Quat rotation() const;
};

struct CameraDef {
    float menuFOV = 60;
    float beginDragFOV = 60;
    float endDragFOV = 60;
    float easeSeconds = 0.2f;
    // Off: the camera keeps the place the scene gave it.
    bool posed = false;
    CameraPose menuPose, playPose;
    float poseSeconds = 0.8f;
    // 0: the fields of view as given, on any screen.
    float referenceAspect = 0;
};

class CameraController : public qv::Component {
public:
    CameraDef def;
    qv::Ref<qv::GameObject> target;   // the footballer
    qv::Ref<qv::GameObject> camRoot;  // the rig's root
    qv::Ref<qv::Camera> mainCam;      // taken when created
    float currentFOV = 60;

    void OnCreate() override;
    void OnLateUpdate() override;
    void BeginDrag() {
        currentFOV = def.beginDragFOV;
        inPlayPose_ = true;
    }
    void EndDrag() {
        currentFOV = def.endDragFOV;
        inPlayPose_ = true;
    }
    // A jolt of `amplitude` world units that dies away over `seconds`; a stronger jolt
    // replaces a weaker one still settling.
    void Shake(float amplitude, float seconds);
    // The field of view the camera eases to on a screen of `aspect`: `fov` widened by the
    // aspect fit.
    float FittedFOV(float fov, float aspect) const;

private:
    void PlaceCamera(qv::GameObject& eye);
    bool inPlayPose_ = false;
    bool started_ = false;
    float pose_ = 0;  // 0 the menu's pose .. 1 the match's
    float shakeAmplitude_ = 0, shakeSeconds_ = 0, shakeAge_ = 0;
    bool placed_ = false;
    qv::Vec3 restOffset_{};
    qv::Quat restRotation_{};
};

}  // namespace game
