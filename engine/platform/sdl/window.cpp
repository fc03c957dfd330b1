#include "engine/platform/sdl/window.h"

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

void GLWindow::TryContext(bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    es_ = es;
}

bool GLWindow::Open(const WindowOptions& o, std::string& error) {
    Close();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    for (bool es : {true, false}) {
        TryContext(es);
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        const char* missing = nullptr;
        if (context_ && glx::LoadGL(GetProc, es, context_, &missing)) {
            SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
            auto str = [](GLenum e) {
                const GLubyte* s = glx::gl.GetString(e);
                return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
            };
            description_ = str(GL_VERSION) + " / " + str(GL_RENDERER);
            return true;
        }
        error = context_ ? std::string("the GL driver lacks ") + missing
                         : std::string("cannot create an OpenGL ES 2 or OpenGL 2.1 context: ") +
                               SDL_GetError();
        Close();
    }
    return false;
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
