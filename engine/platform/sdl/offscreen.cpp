#include "engine/platform/sdl/offscreen.h"

#include "engine/core/log.h"
#include "engine/core/program.h"
#include "engine/gl/capture.h"
#include "engine/gl/gl_api.h"
#include "engine/platform/headless/headless.h"

namespace qv::sdl {

namespace {
constexpr int kSamples = 4;  // as the desktop window asks for
}  // namespace

OffscreenRenderer::~OffscreenRenderer() {
    if (window_.open()) {
        window_.MakeCurrent();
        target_.Release();
        renderer_.Release();
        window_.Close();
    }
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool OffscreenRenderer::Open(int width, int height, std::string& error) {
    if (!ownsVideo_ && !SDL_WasInit(SDL_INIT_VIDEO)) {
        // The offscreen driver, whatever SDL_VIDEODRIVER says: this never shows a window,
        // so it must not need a display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (rc != 0) {
            error = std::string("no GL driver: SDL's offscreen video does not start (") +
                    SDL_GetError() + ")";
            return false;
        }
        ownsVideo_ = true;
    }
    if (window_.open()) {
        window_.MakeCurrent();
        target_.Release();
        renderer_.Release();
        window_.Close();
    }
    WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.hidden = true;
    wo.vsync = false;
    wo.title = "Quorvane offscreen";
    std::string why;
    if (!window_.Open(wo, why)) {
        error = "no GL driver: " + why;
        return false;
    }
    if (!renderer_.Init(error)) {
        window_.Close();
        return false;
    }
    if (!target_.Open(width, height, kSamples, why))
        Log::Write("offscreen pictures are drawn without anti-aliasing: " + why);
    width_ = width;
    height_ = height;
    return true;
}

void OffscreenRenderer::Render(World& world, bool finish) {
    window_.MakeCurrent();
    target_.Bind();
    renderer_.Render(world, width_, height_);
    target_.Resolve();  // leaves the resolved picture bound for reading
    if (finish) glx::gl.Finish();
}

bool OffscreenRenderer::Capture(World& world, std::vector<uint8_t>& rgb, int& width,
                                int& height) {
    if (world.screenWidth != width_ || world.screenHeight != height_ || !window_.open()) {
        std::string error;
        if (!Open(world.screenWidth, world.screenHeight, error)) {
            Log::Write("screenshot: " + error);
            return false;
        }
    }
    Render(world, false);
    width = width_;
    height = height_;
    glx::ReadFramebuffer(width, height, rgb);
    return true;
}

void InstallHeadlessCapture() {
    HeadlessPlatform::SetOffscreenCapture([](std::vector<uint8_t>& rgb, int& w, int& h) {
        // Made on first use and kept until the process ends, on purpose never torn
        // down: closing it at exit would unload the GL driver before the leak checker
        // runs, and the driver's own allocations would then show up as unknown leaks
        // that no suppression can name. A failure is remembered so each screenshot after
        // it answers at once.
        static OffscreenRenderer* renderer = nullptr;
        static bool failed = false;
        if (failed) return false;
        World& world = Program::Get().world();
        if (!renderer) {
            auto made = std::make_unique<OffscreenRenderer>();
            std::string error;
            if (!made->Open(world.screenWidth, world.screenHeight, error)) {
                Log::Write("screenshot: " + error);
                failed = true;
                return false;
            }
            renderer = made.release();
        }
        return renderer->Capture(world, rgb, w, h);
    });
}

}  // namespace qv::sdl
