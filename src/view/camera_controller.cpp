/*
 * Runs the match camera in OnLateUpdate: it eases the field of view, writes the camera's local
 * position and rotation, then moves the rig onto the target. BeginDrag, EndDrag and Shake move
 * nothing themselves; they store an aim, a flag or a jolt for the next late update to read.
 * PlaceCamera starts from the rest pose or the blended pose and adds the shake on top, so the
 * wobble never builds up from frame to frame.
 */
#include "view/camera_controller.h"

#include <cmath>

#include "core/wiring.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "match/match_state.h"

namespace game {

void CameraController::OnCreate() {
    Required(*this, "CameraController", target, "target");
    Required(*this, "CameraController", camRoot, "camRoot");
    mainCam = qv::Camera::main();
    currentFOV = def.menuFOV;
}

qv::Vec3 CameraPose::offset() const { return qv::Quat::Euler(0, yaw, 0) * qv::Vec3(0, height, -distance); }

qv::Quat CameraPose::rotation() const { return qv::Quat::Euler(pitch, yaw, 0); }

float CameraController::FittedFOV(float fov, float aspect) const {
    if (def.referenceAspect <= 0 || aspect <= 0 || aspect >= def.referenceAspect) return fov;
    // Keeps the width of the view: the half-angle's tangent grows by referenceAspect / aspect.
    // With fov 60, reference 0.6 and aspect 0.5 it goes from 0.577 to 0.693, which gives about
    // 69.4 degrees.
    const float half = std::tan(fov * 0.5f * qv::kDeg2Rad) * def.referenceAspect / aspect;
    return 2.f * std::atan(half) * qv::kRad2Deg;
}

void CameraController::Shake(float amplitude, float seconds) {
    if (seconds <= 0) return;
    // Strength left in the running jolt, falling linearly: 0.35 over 0.4 s has 0.175 left after
    // 0.2 s, so a new 0.1 is dropped and a 0.2 takes over from age 0.
    const float left = shakeSeconds_ > 0 ? shakeAmplitude_ * (1.f - qv::Clamp01(shakeAge_ / shakeSeconds_)) : 0.f;
    if (amplitude < left) return;
    shakeAmplitude_ = amplitude;
    shakeSeconds_ = seconds;
    shakeAge_ = 0;
}

void CameraController::PlaceCamera(qv::GameObject& eye) {
    // The scene's own pose is read once, before the first write below; read later, it could
    // already contain a shake.
    if (!placed_) {
        placed_ = true;
        restOffset_ = eye.localPosition;
        restRotation_ = eye.localRotation;
    }
    const float dt = qv::Time::deltaTime();
    qv::Vec3 offset = restOffset_;
    qv::Quat rotation = restRotation_;
    if (def.posed) {
        if (inPlayPose_) pose_ = def.poseSeconds > 0 ? qv::Clamp01(pose_ + dt / def.poseSeconds) : 1.f;
        // Round the footballer, not through him: height, distance, side and pitch blend.
        const float s = pose_ * pose_ * (3.f - 2.f * pose_);
        const CameraPose& a = def.menuPose;
        const CameraPose& b = def.playPose;
        const CameraPose now{qv::Lerp(a.height, b.height, s), qv::Lerp(a.distance, b.distance, s),
                             qv::Lerp(a.yaw, b.yaw, s), qv::Lerp(a.pitch, b.pitch, s)};
        offset = now.offset();
        rotation = now.rotation();
    }
    if (shakeSeconds_ > 0) {
        shakeAge_ += dt;
        const float left = 1.f - qv::Clamp01(shakeAge_ / shakeSeconds_);
        if (left <= 0) {
            shakeSeconds_ = 0;
        } else {
            // Two unrelated wobbles across and up the screen, fading as the square of
            // what is left, so the jolt is sharp and the settling soft.
            const float t = shakeAge_, a = shakeAmplitude_ * left * left;
            const qv::Vec3 across{a * (std::sin(t * 71.f) * 0.7f + std::sin(t * 43.f + 1.3f) * 0.3f),
                                  a * (std::sin(t * 59.f + 0.4f) * 0.7f + std::sin(t * 37.f + 2.1f) * 0.3f), 0};
            // Turned by the camera's rotation so the wobble stays in the plane of the screen
            // whatever the pitch and yaw.
            offset = offset + rotation * across;
        }
    }
    eye.localPosition = offset;
    eye.localRotation = rotation;
}

void CameraController::OnLateUpdate() {
    // The camera may be enabled after this component was created.
    if (!mainCam) mainCam = qv::Camera::main();
    if (qv::Camera* cam = mainCam.get()) {
        if (!started_) {
            started_ = true;
            const MatchState* match = world().First<MatchState>();
            if (def.posed && match && match->inPlay()) {
                // A revived match starts in play: straight to the match's view.
                EndDrag();
                pose_ = 1;
                cam->fieldOfView = FittedFOV(currentFOV, cam->aspect());
            }
        }
        float f = qv::Clamp01(qv::Time::deltaTime() / def.easeSeconds);
        const float aim = FittedFOV(currentFOV, cam->aspect());
        cam->fieldOfView = cam->fieldOfView + (aim - cam->fieldOfView) * f;
        // Once placed, the camera is written every frame, so a local move made elsewhere does not
        // last.
        if (def.posed || shakeSeconds_ > 0 || placed_) PlaceCamera(cam->gameObject());
    }
    camRoot->SetPosition(target->position());
}

}  // namespace game
