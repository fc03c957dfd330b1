#pragma once
// Match gameplay: the camera rig follows the footballer (position only) after each frame,
// and the main camera's vertical field of view (degrees) eases toward currentFOV,
// covering frame time / 0.2 of the gap per frame.
#include "engine/core/object.h"

namespace qv {
class Camera;
}

namespace game {

class CameraController : public qv::Component {
public:
    qv::Ref<qv::GameObject> target;   // the footballer
    qv::Ref<qv::GameObject> camRoot;  // the rig's root
    static inline qv::Ref<qv::Camera> mainCam;  // taken when created
    float gameplayFOV = 60;   // kept for the scene; no step reads it
    float menuFOV = 60;
    float currentFOV = 60;
    float beginDragFOV = 60;
    float endDragFOV = 60;

    void OnCreate() override;
    void OnLateUpdate() override;
    void BeginDrag() { currentFOV = beginDragFOV; }
    void EndDrag() { currentFOV = endDragFOV; }
};

}  // namespace game
