/*
 * Maps browser positions to engine pixels and decides which mouse and touch events become pointer
 * events. A press by either device sets its flag and blocks further presses from both until its
 * own release or Cancel clears it. Accepted mouse and touch events store their position in last_,
 * which Cancel reuses because it is given none.
 */
#include "engine/platform/web/pointer.h"

#include <cstring>

namespace qv::web {

void PointerMap::SetSizes(double cssWidth, double cssHeight, int drawableWidth, int drawableHeight) {
    // A canvas not laid out yet reports 0 x 0: keep a unit scale rather than divide by 0.
    cssW_ = cssWidth > 0 ? cssWidth : drawableWidth;
    cssH_ = cssHeight > 0 ? cssHeight : drawableHeight;
    drawW_ = drawableWidth;
    drawH_ = drawableHeight;
}

Vec2 PointerMap::ToScreen(double cssX, double cssY) const {
    // The stored CSS size can still be 0 when the drawable size was 0 too.
    double sx = cssW_ > 0 ? drawW_ / cssW_ : 1.0;
    double sy = cssH_ > 0 ? drawH_ / cssH_ : 1.0;
    // With a 360x640 canvas and a 1080x1920 drawable, (100, 40) gives (300, 1800), and ToCss turns
    // that back into (100, 40).
    return {float(cssX * sx), float((cssH_ - cssY) * sy)};
}

Vec2 PointerMap::ToCss(Vec2 screen) const {
    double sx = drawW_ > 0 ? cssW_ / drawW_ : 1.0;
    double sy = drawH_ > 0 ? cssH_ / drawH_ : 1.0;
    return {float(screen.x * sx), float(cssH_ - screen.y * sy)};
}

bool PointerMap::TouchStart(long id, double x, double y, InputEvent& out) {
    if (fingerDown_ || mouseDown_) return false;
    fingerDown_ = true;
    finger_ = id;
    last_ = ToScreen(x, y);
    out = {InputEvent::PointerDown, last_, 0};
    return true;
}

bool PointerMap::TouchMove(long id, double x, double y, InputEvent& out) {
    if (!fingerDown_ || id != finger_) return false;
    last_ = ToScreen(x, y);
    out = {InputEvent::PointerMove, last_, 0};
    return true;
}

bool PointerMap::TouchEnd(long id, double x, double y, InputEvent& out) {
    if (!fingerDown_ || id != finger_) return false;
    fingerDown_ = false;
    last_ = ToScreen(x, y);
    out = {InputEvent::PointerUp, last_, 0};
    return true;
}

bool PointerMap::MouseDown(int button, double x, double y, InputEvent& out) {
    if (button != 0 || fingerDown_ || mouseDown_) return false;
    mouseDown_ = true;
    last_ = ToScreen(x, y);
    out = {InputEvent::PointerDown, last_, 0};
    return true;
}

bool PointerMap::MouseMove(double x, double y, InputEvent& out) {
    if (fingerDown_) return false;  // the finger's emulated mouse follows it
    last_ = ToScreen(x, y);
    out = {InputEvent::PointerMove, last_, 0};
    return true;
}

bool PointerMap::MouseUp(int button, double x, double y, InputEvent& out) {
    // No finger check is needed: TouchStart and MouseDown each refuse while the other holds the
    // pointer.
    if (button != 0 || !mouseDown_) return false;
    mouseDown_ = false;
    last_ = ToScreen(x, y);
    out = {InputEvent::PointerUp, last_, 0};
    return true;
}

bool PointerMap::Cancel(InputEvent& out) {
    if (!held()) return false;
    // With both flags cleared, the device's own later release is rejected, so the press ends once.
    fingerDown_ = mouseDown_ = false;
    out = {InputEvent::PointerUp, last_, 0};
    return true;
}

int KeyCode(const char* domKey) {
    if (!domKey) return 0;
    if (!std::strcmp(domKey, "Escape") || !std::strcmp(domKey, "GoBack") ||
        !std::strcmp(domKey, "BrowserBack"))
        return Key::Escape;
    char c = domKey[0];
    // Testing c first keeps an empty string from being read past its terminator; "Enter" fails on
    // its second character.
    if (c && !domKey[1] && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return Key::Letter(c);
    return 0;
}

}  // namespace qv::web
