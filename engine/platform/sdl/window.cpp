#include "engine/platform/sdl/window.h"

#include <algorithm>
#include <string>

#include "engine/gl/gl_api.h"

namespace qv::sdl {
namespace {
void* GetProc(const char* name) { return SDL_GL_GetProcAddress(name); }
}  // namespace

GLWindow::~GLWindow() { Close(); }

void GLWindow::Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (context_ && glx::gl.context == context_) glx::gl = glx::Api{};
    context_ = nullptr;
    window_ = nullptr;
}

void FitToDisplay(int& width, int& height, int usableWidth, int usableHeight) {
    if (width <= 0 || height <= 0 || usableWidth <= 0 || usableHeight <= 0) return;
    if (width <= usableWidth && height <= usableHeight) return;
    // One scale for both sides keeps the shape; rounding down keeps it inside.
    const double scale = std::min(double(usableWidth) / width, double(usableHeight) / height);
    width = std::max(1, int(width * scale));
    height = std::max(1, int(height * scale));
}

void GLWindow::TryContext(bool es, int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
    es_ = es;
}

bool GLWindow::Open(const WindowOptions& o, std::string& error) {
    Close();
    int width = o.width, height = o.height;
    SDL_Rect usable{};
    // A shown window fits the desktop's work area, its title bar included; a hidden one
    // (offscreen drawing) keeps the asked size, which is the picture's.
    const bool fit = !o.hidden && SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (fit) FitToDisplay(width, height, usable.w, usable.h - kTitleBarAllowance);
    // Multisampled where asked; a driver with no such buffers for a context kind gets the
    // same kind without them before the next kind is tried.
    for (bool es : {true, false})
        for (int samples = std::max(o.samples, 0);; samples = 0) {
            if (TryOpen(o, width, height, es, samples, error)) {
                if (fit) KeepTitleBarOnScreen(usable);
                return true;
            }
            if (samples == 0) break;
        }
    return false;
}

bool GLWindow::TryOpen(const WindowOptions& o, int width, int height, bool es, int samples,
                       std::string& error) {
    TryContext(es, samples);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width, height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    const char* missing = nullptr;
    if (context_ && glx::LoadGL(GetProc, es, context_, &missing)) {
        SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
        auto str = [](GLenum e) {
            const GLubyte* s = glx::gl.GetString(e);
            return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
        };
        GLint buffers = 0, got = 0;
        glx::gl.GetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
        glx::gl.GetIntegerv(GL_SAMPLES, &got);
        samples_ = buffers > 0 && got > 1 ? int(got) : 0;
        description_ = str(GL_VERSION) + " / " + str(GL_RENDERER);
        if (samples_) description_ += " / " + std::to_string(samples_) + "x MSAA";
        return true;
    }
    error = context_ ? std::string("the GL driver lacks ") + missing
                     : std::string("cannot create an OpenGL ES 2 or OpenGL 2.1 context: ") +
                           SDL_GetError();
    Close();
    return false;
}

void GLWindow::KeepTitleBarOnScreen(const SDL_Rect& usable) {
    // The window manager tells the decoration's size once the window is mapped, if at
    // all; when the allowance was too small, shrink the window to the rest.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    int fw = w, fh = h;
    FitToDisplay(fw, fh, usable.w - left - right, usable.h - top - bottom);
    if (fw != w || fh != h) {
        SDL_SetWindowSize(window_, fw, fh);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

void GLWindow::MakeCurrent() {
    if (!window_ || !context_) return;
    SDL_GL_MakeCurrent(window_, context_);
    // Another window's context may have been current: its table is not this one's.
    if (glx::gl.context != context_) glx::LoadGL(GetProc, es_, context_);
}

void GLWindow::WindowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }
void GLWindow::DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }
void GLWindow::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace qv::sdl
