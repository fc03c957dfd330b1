#include "view/camera_controller.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace game {

void CameraController::OnCreate() {
    mainCam = qv::Camera::main();
    currentFOV = menuFOV;
}

void CameraController::OnLateUpdate() {
    // The camera may be enabled after this component was created.
    if (!mainCam) mainCam = qv::Camera::main();
    if (qv::Camera* cam = mainCam.get()) {
        float f = qv::Clamp01(qv::Time::deltaTime() / 0.2f);
        cam->fieldOfView = cam->fieldOfView + (currentFOV - cam->fieldOfView) * f;
    }
    if (camRoot && target) camRoot->SetPosition(target->position());
}

}  // namespace game
