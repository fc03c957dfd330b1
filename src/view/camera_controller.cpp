#include "view/camera_controller.h"

#include "core/wiring.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace game {

void CameraController::OnCreate() {
    Required(*this, "CameraController", target, "target");
    Required(*this, "CameraController", camRoot, "camRoot");
    mainCam = qv::Camera::main();
    currentFOV = def.menuFOV;
}

void CameraController::OnLateUpdate() {
    // The camera may be enabled after this component was created.
    if (!mainCam) mainCam = qv::Camera::main();
    if (qv::Camera* cam = mainCam.get()) {
        float f = qv::Clamp01(qv::Time::deltaTime() / def.easeSeconds);
        cam->fieldOfView = cam->fieldOfView + (currentFOV - cam->fieldOfView) * f;
    }
    camRoot->SetPosition(target->position());
}

}  // namespace game
