#pragma once
// SDL events -> engine input events. The mouse's left button is the single finger and a
// touch screen's first finger is too; Escape (and Android's back key) is the back key,
// letters are their lower-case codes. Positions are in drawable pixels with the origin
// at the bottom-left, as InputState wants: SDL reports window points from the top-left,
// so y is flipped and both axes are scaled by drawable size / window size (high-DPI).
#include <SDL2/SDL.h>

#include "engine/core/input.h"

namespace qv::sdl {

class InputMapper {
public:
    // Window size in points and drawable size in pixels; call on every resize.
    void SetSizes(int windowW, int windowH, int drawableW, int drawableH);
    // True when `e` becomes an engine event, written to `out`.
    bool Translate(const SDL_Event& e, InputEvent& out);
    // Window points (origin top-left) to engine pixels (origin bottom-left).
    Vec2 ToScreen(float x, float y) const;

private:
    int windowW_ = 540, windowH_ = 960, drawableW_ = 540, drawableH_ = 960;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
};

}  // namespace qv::sdl
