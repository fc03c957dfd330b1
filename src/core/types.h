#pragma once
// Shared types of the game.
#include <functional>

namespace game {
// A completion callback: reports the end of an action with one flag (a page's exit is
// finished, a dialog button was pressed, a video paid out, a sign-in succeeded).
using Callback = std::function<void(bool)>;
}  // namespace game
