#pragma once
// Browser pointer input -> engine input events, for the web front end.
//
// The browser reports mouse and touch positions in CSS pixels from the canvas's top-left
// corner; the engine wants drawable pixels from the bottom-left (InputState). The canvas's
// backing store is its CSS size times the device pixel ratio, so both axes are scaled by
// drawable size / CSS size and y is flipped.
//
// One pointer at a time, as on the desktop: the first finger down owns the pointer until
// it lifts or is cancelled, other fingers are ignored; the left mouse button is the finger
// too, unless a finger already holds the pointer (browsers follow touches with emulated
// mouse events, which must not press twice). Mouse moves without a button are hover moves,
// queued like the desktop's. Pure logic, no browser calls: the front end feeds it.
#include "engine/core/input.h"

namespace qv::web {

class PointerMap {
public:
    // The canvas's CSS size and its drawable size in pixels; call on every resize.
    void SetSizes(double cssWidth, double cssHeight, int drawableWidth, int drawableHeight);
    // CSS pixels from the canvas's top-left to engine pixels from the bottom-left, and back.
    Vec2 ToScreen(double cssX, double cssY) const;
    Vec2 ToCss(Vec2 screen) const;

    // Each returns true when the browser event becomes an engine event, written to `out`.
    // Positions are CSS pixels relative to the canvas; `id` is the touch's identifier.
    bool TouchStart(long id, double x, double y, InputEvent& out);
    bool TouchMove(long id, double x, double y, InputEvent& out);
    // Lifting and cancelling (the browser took the touch over) both release the pointer.
    bool TouchEnd(long id, double x, double y, InputEvent& out);
    // `button` as the DOM numbers it: 0 is the primary (left) button.
    bool MouseDown(int button, double x, double y, InputEvent& out);
    bool MouseMove(double x, double y, InputEvent& out);
    bool MouseUp(int button, double x, double y, InputEvent& out);
    // The page lost the pointer (hidden, focus gone): a held pointer is released where it
    // last was, so nothing stays pressed while the game is away.
    bool Cancel(InputEvent& out);

    bool held() const { return fingerDown_ || mouseDown_; }

private:
    double cssW_ = 540, cssH_ = 960;
    int drawW_ = 540, drawH_ = 960;
    bool fingerDown_ = false, mouseDown_ = false;
    long finger_ = 0;
    Vec2 last_{};
};

// DOM key names -> engine key codes: "Escape" (and the browser's "GoBack"/"BrowserBack")
// is the back key, single letters are their lower-case codes. 0 for everything else.
int KeyCode(const char* domKey);

}  // namespace qv::web
