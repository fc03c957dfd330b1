/*
 * Turns the events queued since the last frame into the state the game reads, and keeps the list
 * of screens that take the input. BeginFrame has to run before the tests of a frame, since it
 * clears what the frame before left. While captor() finds a live screen, the key test answers
 * false.
 */
#include "engine/core/input.h"

#include <algorithm>

#include "engine/core/object.h"

namespace qv {

void InputState::BeginFrame() {
    wentDown_ = wentUp_ = false;
    keysDown_.clear();
    // applying_ is empty here, so the swap leaves queue_ empty and both vectors keep their
    // storage.
    applying_.swap(queue_);
    for (const InputEvent& e : applying_) {
        switch (e.kind) {
            case InputEvent::PointerDown:
                // A press and release within one frame set both flags and leave held_ false.
                if (!held_) wentDown_ = true;
                held_ = true;
                position_ = e.position;
                break;
            case InputEvent::PointerMove:
                position_ = e.position;
                break;
            case InputEvent::PointerUp:
                if (held_) wentUp_ = true;
                held_ = false;
                // QueuePointerUp() without a position sends (0, 0), which keeps the last known
                // one.
                if (e.position.x != 0 || e.position.y != 0) position_ = e.position;
                break;
            case InputEvent::KeyDown:
                keysDown_.push_back(e.key);
                break;
        }
    }
    applying_.clear();
}

void InputState::Reset() {
    captors_.clear();
    queue_.clear();
    keysDown_.clear();
    held_ = wentDown_ = wentUp_ = false;
}

bool InputState::keyWentDown(int code) const {
    if (!captors_.empty() && captor()) return false;
    return std::find(keysDown_.begin(), keysDown_.end(), code) != keysDown_.end();
}

namespace {
bool Holds(const GameObject* o) { return o && o->activeInHierarchy() && !o->pendingDestroy(); }
}  // namespace

void InputState::Capture(GameObject& screen) {
    std::erase_if(captors_, [](const Ref<GameObject>& c) { return !c; });
    captors_.emplace_back(&screen);
}

void InputState::Release(const GameObject& screen) {
    std::erase_if(captors_, [&screen](const Ref<GameObject>& c) { return !c || c.get() == &screen; });
}

GameObject* InputState::captor() const {
    for (size_t i = captors_.size(); i-- > 0;)
        if (GameObject* o = captors_[i].get(); Holds(o)) return o;
    return nullptr;
}

}  // namespace qv
