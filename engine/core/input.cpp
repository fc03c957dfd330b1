#include "engine/core/input.h"

#include <algorithm>

namespace qv {

void InputState::BeginFrame() {
    wentDown_ = wentUp_ = false;
    keysDown_.clear();
    applying_.swap(queue_);
    for (const InputEvent& e : applying_) {
        switch (e.kind) {
            case InputEvent::PointerDown:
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
    queue_.clear();
    keysDown_.clear();
    held_ = wentDown_ = wentUp_ = false;
}

bool InputState::keyWentDown(int code) const {
    return std::find(keysDown_.begin(), keysDown_.end(), code) != keysDown_.end();
}

}  // namespace qv
