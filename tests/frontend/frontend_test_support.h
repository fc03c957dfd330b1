#pragma once
// Shared by the front-end tests: keeps one hidden GL window open for the whole run.
//
// SDL unloads the GL driver when its last GL window closes. Tests open and close
// windows one after another, and the leak checker can only name the driver's own
// (suppressed) allocations while the driver's libraries are still loaded at exit.
#include <SDL2/SDL.h>

namespace qv::test {

inline void KeepGLDriverLoaded() {
    static bool done = [] {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_Window* w = SDL_CreateWindow("keep", 0, 0, 8, 8, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        return w != nullptr;  // left open on purpose, for the whole run
    }();
    (void)done;
}

}  // namespace qv::test
