#pragma once
// Shared by the front-end tests: keeps one hidden GL window open for the whole run, and
// the anti-aliasing test picture.
//
// SDL unloads the GL driver when its last GL window closes. Tests open and close
// windows one after another, and the leak checker can only name the driver's own
// (suppressed) allocations while the driver's libraries are still loaded at exit.
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/render.h"

namespace qv::test {

inline void KeepGLDriverLoaded() {
    static bool done = [] {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_Window* w = SDL_CreateWindow("keep", 0, 0, 8, 8, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        return w != nullptr;  // left open on purpose, for the whole run
    }();
    (void)done;
}

// Anti-aliasing's test picture: a white square 6 units wide turned 20 degrees, unlit,
// on black, seen by an orthographic camera from z -10 over -5..5. Returns the camera.
inline GameObject* SlantedSquare(World& w) {
    GameObject* cam = w.CreateObject("Camera");
    cam->localPosition = {0, 0, -10};
    auto& c = cam->AddComponent<Camera>();
    c.orthographic = true;
    c.orthographicSize = 5;
    c.backgroundColor = Color(0, 0, 0);
    GameObject* sq = w.CreateObject("Square", cam);
    sq->localPosition = {0, 0, 10};
    sq->localRotation = Quat::Euler(0, 0, 20);
    sq->AddComponent<MeshFilter>(shapes::Quad(6, 6));
    auto white = Material::Make("white", Color(1, 1, 1));
    white->lit = false;
    sq->AddComponent<MeshRenderer>().SetSharedMaterial(white);
    return cam;
}

// Of an RGB picture of the square at 100 x 100: with one sample a pixel is black or
// white; multisampled, the pixels its edge crosses take the share of them covered. The
// outline is about 4 x 60 pixels long.
inline bool LooksAntiAliased(const std::vector<uint8_t>& rgb) {
    int between = 0, lit = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        if (rgb[i] > 25 && rgb[i] < 230) ++between;
        if (rgb[i] >= 230) ++lit;
    }
    return lit > 3000 && between > 120;
}

}  // namespace qv::test
