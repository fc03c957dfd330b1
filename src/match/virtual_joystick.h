#pragma once
// Match gameplay: the on-screen joystick. A touch on the joystick's background becomes a
// steering direction on the ground plane (x right, z forward, y 0, length at most 1,
// zero while untouched) and moves the knob. PlayerMovement reads InputDirection() every
// frame. The component sits on the object that receives the pointer events: the
// background itself, or a larger area around it (the lower part of the screen), so that
// the joystick floats to wherever the thumb lands and steers from there; with
// returnOnRelease it goes back to where it rested when the thumb lifts.
//
// Wiring: all optional. Without bgImg no direction is read; without jsImg or jstick the
// knob or the joystick does not move; mainCam is the main camera, taken when first active.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/events.h"

namespace qv {
class Image;
class Camera;
}  // namespace qv

namespace game {

class VirtualJoystick : public qv::Component, public qv::PointerHandler {
public:
    qv::Ref<qv::Image> bgImg;        // touches are measured in this rectangle
    qv::Ref<qv::Image> jsImg;        // the knob
    qv::Ref<qv::GameObject> jstick;  // the joystick's root, moved under the finger when a touch begins
    qv::Ref<qv::Camera> mainCam;     // taken when first active
    bool returnOnRelease = false;    // jstick back to its place of the first frame when let go

    qv::Vec3 InputDirection() const { return inputDirection_; }

    void OnStart() override;
    // Pointer events on the background (press is handled exactly as a drag). A drag whose
    // point cannot be placed on the background's plane changes nothing.
    uint8_t pointerEvents() const override;
    void OnPointerDown(qv::PointerEventData& e) override { OnDrag(e); }
    void OnDrag(qv::PointerEventData& e) override;
    void OnPointerUp(qv::PointerEventData& e) override;

private:
    qv::Vec3 inputDirection_{};
    qv::Vec3 rest_{};
};

}  // namespace game
