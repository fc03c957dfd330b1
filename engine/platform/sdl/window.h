#pragma once
// A portrait, resizable, high-DPI aware SDL window with an OpenGL ES 2.0 context, or a
// desktop OpenGL 2.1 context where ES is not offered. Opening it loads the GL entry
// points (engine/gl/gl_api.h) for its context. SDL's video subsystem must be up.
//
// Multisampled buffers are asked of the window system when `samples` says so; where the
// driver cannot make them for a context kind, the same kind without them is made, so a
// window opens wherever it did before. samples() says what was had. The desktop and the
// offscreen renderer ask for none and draw into a multisampled target of their own
// (engine/gl/multisample.h says why); they fall back to asking here where the context
// has no such target.
//
// A shown window is never larger than the desktop's usable area (the work area less a
// title bar): a size asked for beyond it is scaled down, keeping its shape, so a 9:16
// window stays 9:16. Hidden windows keep the asked size: their drawable is the picture.
#include <SDL2/SDL.h>

#include <string>

namespace qv::sdl {

struct WindowOptions {
    int width = 540;   // in window points; the drawable may be larger on high-DPI screens
    int height = 960;
    std::string title = "Quorvane";
    bool hidden = false;  // offscreen rendering and tests
    bool vsync = true;
    int samples = 0;      // window-system multisampling asked for; 0 for none
};

// Scales width x height down, keeping the shape, until it fits usableWidth x
// usableHeight; a size that already fits, or a non-positive one, is left alone.
void FitToDisplay(int& width, int& height, int usableWidth, int usableHeight);

// Room kept above a shown window for the window manager's title bar, in window points.
constexpr int kTitleBarAllowance = 40;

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
    int samples() const { return samples_; }  // multisample count, 0 when none
    // "OpenGL ES 3.2 Mesa ... / llvmpipe ..." for logs.
    const std::string& description() const { return description_; }

private:
    void TryContext(bool es, int samples);
    bool TryOpen(const WindowOptions& o, int width, int height, bool es, int samples,
                 std::string& error);
    void KeepTitleBarOnScreen(const SDL_Rect& usable);
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool es_ = true;
    int samples_ = 0;
    std::string description_;
};

}  // namespace qv::sdl
