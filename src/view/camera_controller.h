#pragma once
// The view of the match: the camera rig follows the footballer (position only) after each
// frame, and the main camera's vertical field of view (degrees) eases toward currentFOV,
// covering frame time / CameraDef::easeSeconds of the gap per frame: the menu's view
// first, the wider one while the joystick is held (BeginDrag), a settled one after
// (EndDrag).
//
// Wiring: needs target and camRoot (checked when created). The main camera is taken when
// created and again after each frame until there is one.
#include "engine/core/object.h"

namespace qv {
class Camera;
}

namespace game {

struct CameraDef {
    float menuFOV = 60;
    float beginDragFOV = 60;
    float endDragFOV = 60;
    float easeSeconds = 0.2f;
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
    void BeginDrag() { currentFOV = def.beginDragFOV; }
    void EndDrag() { currentFOV = def.endDragFOV; }
};

}  // namespace game
