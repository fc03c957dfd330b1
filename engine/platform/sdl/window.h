#pragma once
// A portrait, resizable, high-DPI aware SDL window with an OpenGL ES 2.0 context, or a
// desktop OpenGL 2.1 context where ES is not offered. Opening it loads the GL entry
// points (engine/gl/gl_api.h) for its context. SDL's video subsystem must be up.
#include <SDL2/SDL.h>

#include <string>

namespace qv::sdl {

struct WindowOptions {
    int width = 540;   // in window points; the drawable may be larger on high-DPI screens
    int height = 960;
    std::string title = "Quorvane";
    bool hidden = false;  // offscreen rendering and tests
    bool vsync = true;
};

class GLWindow {
public:
    GLWindow() = default;
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // False with a one-line reason when no window or no usable context could be made.
    bool Open(const WindowOptions& options, std::string& error);
    void Close();
    bool open() const { return window_ != nullptr; }

    SDL_Window* sdl() const { return window_; }
    uint32_t id() const { return window_ ? SDL_GetWindowID(window_) : 0; }
    void MakeCurrent();
    void WindowSize(int& w, int& h) const;
    void DrawableSize(int& w, int& h) const;
    void Present();
    bool es() const { return es_; }
    // "OpenGL ES 3.2 Mesa ... / llvmpipe ..." for logs.
    const std::string& description() const { return description_; }

private:
    void TryContext(bool es);
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool es_ = true;
    std::string description_;
};

}  // namespace qv::sdl
