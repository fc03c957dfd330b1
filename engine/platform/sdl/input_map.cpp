/*
 * Turns SDL mouse, touch and key events into engine input events, at most one per call. Translate
 * sends mouse points through ToScreen, which needs both sizes from SetSizes, while finger
 * positions arrive as fractions and need only the drawable size. The press flags and the owning
 * finger's id persist between calls, so whether an event passes depends on the ones before it.
 */
#include "engine/platform/sdl/input_map.h"

namespace qv::sdl {

void InputMapper::SetSizes(int windowW, int windowH, int drawableW, int drawableH) {
    // ToScreen divides by the window size, so it is kept at 1 or more; a missing drawable size
    // falls back to it, giving a scale of 1.
    windowW_ = windowW > 0 ? windowW : 1;
    windowH_ = windowH > 0 ? windowH : 1;
    drawableW_ = drawableW > 0 ? drawableW : windowW_;
    drawableH_ = drawableH > 0 ? drawableH : windowH_;
}

Vec2 InputMapper::ToScreen(float x, float y) const {
    float sx = float(drawableW_) / float(windowW_);
    float sy = float(drawableH_) / float(windowH_);
    // With a 540x960 window and a 1080x1920 drawable, (100, 200) becomes (200, 1520).
    return {x * sx, float(drawableH_) - y * sy};
}

bool InputMapper::Translate(const SDL_Event& e, InputEvent& out) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as synthetic mouse events; the finger events below
            // already carry them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Drops a repeated press and a release whose press was not accepted, so the mouse's
            // PointerDown and PointerUp alternate.
            if (down == mouseDown_) return false;
            mouseDown_ = down;
            out = {down ? InputEvent::PointerDown : InputEvent::PointerUp,
                   ToScreen(float(e.button.x), float(e.button.y)), 0};
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            out = {InputEvent::PointerMove, ToScreen(float(e.motion.x), float(e.motion.y)), 0};
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // One finger at a time: the first one down owns the pointer until it lifts.
            const SDL_TouchFingerEvent& f = e.tfinger;
            Vec2 p = {f.x * float(drawableW_), (1.0f - f.y) * float(drawableH_)};
            if (e.type == SDL_FINGERDOWN) {
                if (fingerDown_) return false;
                fingerDown_ = true;
                finger_ = f.fingerId;
                out = {InputEvent::PointerDown, p, 0};
                return true;
            }
            // finger_ keeps its old id after a lift, so the flag has to be tested along with it.
            if (!fingerDown_ || f.fingerId != finger_) return false;
            if (e.type == SDL_FINGERUP) {
                fingerDown_ = false;
                out = {InputEvent::PointerUp, p, 0};
            } else {
                out = {InputEvent::PointerMove, p, 0};
            }
            return true;
        }
        case SDL_KEYDOWN: {
            // Auto-repeat of a held key is dropped.
            if (e.key.repeat) return false;
            SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
                out = {InputEvent::KeyDown, {}, Key::Escape};
                return true;
            }
            if (k >= SDLK_a && k <= SDLK_z) {
                out = {InputEvent::KeyDown, {}, Key::Letter(char(k))};
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

}  // namespace qv::sdl
