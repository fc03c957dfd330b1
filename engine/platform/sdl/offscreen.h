#pragma once
// Drawing without a screen: a hidden window and GL context made with SDL's `offscreen`
// video driver (EGL; llvmpipe where there is no GPU), drawn by the same renderer as the
// desktop. Used by headless runs for the driver's `screenshot` and by tests and
// benchmarks that render a scene at a fixed size.
//
// Pictures are 4x multisampled like the desktop's frames where the driver can: drawn
// into a multisampled target resolved before reading (engine/gl/multisample.h, OpenGL
// ES 3; llvmpipe has it). A driver without that draws them aliased and says so in the
// log.
//
// The UI keeps its built-in font metrics here, so a headless run lays text out the same
// whether or not it takes screenshots. Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/gl/multisample.h"
#include "engine/gl/renderer.h"
#include "engine/platform/sdl/window.h"

namespace qv::sdl {

class OffscreenRenderer {
public:
    OffscreenRenderer() = default;
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Starts SDL's offscreen video driver and a width x height context; false with a
    // one-line reason ("no GL driver: ...") when it cannot.
    bool Open(int width, int height, std::string& error);
    bool open() const { return window_.open(); }
    // Draws `world` at the context's size and reads it back: RGB, rows from the top.
    // A different world screen size reopens the context at that size.
    bool Capture(World& world, std::vector<uint8_t>& rgb, int& width, int& height);
    // Draws without reading back (benchmarks); glFinish makes the time count.
    void Render(World& world, bool finish = true);
    glx::GLRenderer& renderer() { return renderer_; }
    GLWindow& window() { return window_; }
    int samples() const { return target_.samples(); }  // 0 when drawn without

private:
    GLWindow window_;
    glx::GLRenderer renderer_;
    glx::MultisampleTarget target_;
    bool ownsVideo_ = false;
    int width_ = 0, height_ = 0;
};

// Gives the headless platform a screenshot capture that renders the program's world
// offscreen, opening the context on the first screenshot. When that fails the capture
// answers false (the driver then says there is no GL driver) and the reason is logged.
void InstallHeadlessCapture();

}  // namespace qv::sdl
