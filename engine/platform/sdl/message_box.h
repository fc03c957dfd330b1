#pragma once
// Telling a desktop player that the game cannot start. A player who starts the game from
// a menu never sees standard error, so a fatal start-up error (the data folder cannot be
// made, the game is already running on it, the window cannot open) is also shown in a
// modal message box: SDL's own, which needs no window and no video start-up. Main thread.
#include <functional>
#include <string>

namespace qv::sdl {

// Shows `message` in a modal error box titled `title` and returns once the player closed
// it. False when no box could be shown (no display to show it on).
bool ShowErrorBox(const std::string& title, const std::string& message);

// Replaces how the box is shown (tests, which have nobody to close it); an empty function
// puts SDL's box back.
using ErrorBox = std::function<bool(const std::string& title, const std::string& message)>;
void SetErrorBox(ErrorBox box);

}  // namespace qv::sdl
