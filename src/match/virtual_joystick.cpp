#include "match/virtual_joystick.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace game {

void VirtualJoystick::OnStart() {
    mainCam = qv::Camera::main();
    inputDirection_ = {};
    if (jstick) rest_ = jstick->localPosition;
}

uint8_t VirtualJoystick::pointerEvents() const {
    return qv::PointerEvents::Down | qv::PointerEvents::Drag | qv::PointerEvents::Up;
}

void VirtualJoystick::OnDrag(qv::PointerEventData& e) {
    // At the start of each touch the joystick jumps under the finger. On an overlay
    // canvas world units are pixels, so the point under the finger is the pixel itself;
    // on a camera canvas it is the point on the canvas plane in front of the camera.
    if (world().input().pointerWentDown() && jstick) {
        qv::Canvas* canvas = bgImg ? bgImg->canvas() : nullptr;
        qv::Camera* cam = canvas ? canvas->camera() : nullptr;
        if (!cam) {
            jstick->SetPosition({e.position.x, e.position.y, jstick->position().z});
        } else {
            float depth = canvas->rootCanvas()->planeDistance;
            jstick->SetPosition(cam->ScreenToWorldPoint({e.position.x, e.position.y, depth}));
        }
    }
    if (!bgImg) return;
    qv::RectTransform* rt = bgImg->rectTransform();
    if (!rt) return;
    qv::Vec2 local;
    if (!qv::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, e.position, e.pressCamera, local))
        return;
    qv::UIRect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return;
    qv::Vec3 dir(2 * local.x / r.width, 0, 2 * local.y / r.height);
    if (dir.Length() > 1) dir = dir / dir.Length();
    inputDirection_ = dir;
    if (jsImg)
        if (qv::RectTransform* knob = jsImg->rectTransform())
            knob->SetAnchoredPosition({dir.x * r.width / 3, dir.z * r.height / 3});
}

void VirtualJoystick::OnPointerUp(qv::PointerEventData&) {
    inputDirection_ = {};
    if (returnOnRelease && jstick) jstick->localPosition = rest_;
    if (jsImg)
        if (qv::RectTransform* knob = jsImg->rectTransform()) knob->SetAnchoredPosition({0, 0});
}

}  // namespace game
