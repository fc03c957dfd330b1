/*
 * Shows an error box through the replacement function when one is set, otherwise through SDL,
 * whose zero for success becomes true here.
 */
#include "engine/platform/sdl/message_box.h"

#include <SDL2/SDL.h>

namespace qv::sdl {
namespace {
ErrorBox& Replacement() {
    static ErrorBox box;
    return box;
}
}  // namespace

bool ShowErrorBox(const std::string& title, const std::string& message) {
    if (Replacement()) return Replacement()(title, message);
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

void SetErrorBox(ErrorBox box) { Replacement() = std::move(box); }

}  // namespace qv::sdl
