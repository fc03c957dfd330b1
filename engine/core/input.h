#pragma once
// Input as the game sees it: one pointer (the primary button or finger; multi-touch off),
// key presses by code, all with "this frame" tests. Screen pixels, origin bottom-left.
// Front ends queue raw events at any time; they take effect in phase 1 of the next frame.
//
// A full-screen screen that is not the game's (a platform SDK's video or list screen)
// takes every input while it is up, as the platform's own activity would: from the call
// that captures the input, every key test answers false (the back key included) and the
// UI's pointer events reach only that screen's canvases (engine/ui/events.h); a press
// already under way on the game ends there. The capture ends when the screen releases
// it, is deactivated or is destroyed, so a screen that goes away never keeps the game
// deaf. Capturing allocates (once per screen shown); the tests cost one branch.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace qv {

class GameObject;

namespace Key {
constexpr int Escape = 27;  // the back key
// Letters are their lower-case ASCII codes: Key::Letter('c') == 'c'.
constexpr int Letter(char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }
}  // namespace Key

struct InputEvent {
    enum Kind : uint8_t { PointerDown, PointerMove, PointerUp, KeyDown } kind;
    Vec2 position{};
    int key = 0;
};

class InputState {
public:
    // ---- front ends and the driver
    void Queue(const InputEvent& e) { queue_.push_back(e); }
    void QueuePointerDown(Vec2 p) { Queue({InputEvent::PointerDown, p, 0}); }
    void QueuePointerMove(Vec2 p) { Queue({InputEvent::PointerMove, p, 0}); }
    void QueuePointerUp() { Queue({InputEvent::PointerUp, {}, 0}); }
    void QueuePointerUp(Vec2 p) { Queue({InputEvent::PointerUp, p, 0}); }
    void QueueKey(int code) { Queue({InputEvent::KeyDown, {}, code}); }
    // The events queued so far, which the next frame applies, oldest first.
    const std::vector<InputEvent>& queued() const { return queue_; }
    // Phase 1: clears last frame's "this frame" flags and applies the queued events.
    void BeginFrame();
    void Reset();

    // ---- the game
    bool pointerHeld() const { return held_; }
    bool pointerWentDown() const { return wentDown_; }
    bool pointerWentUp() const { return wentUp_; }
    Vec2 pointerPosition() const { return position_; }
    bool keyWentDown(int code) const;
    bool multiTouchEnabled = false;  // one finger at a time; kept for the game's setting

    // ---- screens that take every input (see above); the latest live one holds it
    void Capture(GameObject& screen);
    void Release(const GameObject& screen);
    // The screen holding the input, or null.
    GameObject* captor() const;

private:
    std::vector<Ref<GameObject>> captors_;
    std::vector<InputEvent> queue_, applying_;
    std::vector<int> keysDown_;
    bool held_ = false, wentDown_ = false, wentUp_ = false;
    Vec2 position_{};
};

}  // namespace qv
