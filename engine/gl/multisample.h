#pragma once
// A multisampled frame target: frames drawn between Bind and Resolve land in multisampled
// colour and depth renderbuffers; Resolve averages them into a plain colour target and
// leaves that bound, so glReadPixels reads the smoothed picture, and Present copies it
// into the context's own framebuffer (a window's back buffer).
//
// Why not the window system's multisampling: llvmpipe (no GPU, the offscreen driver, a
// desktop under Xvfb) takes a multisampled config, spends 50 to 170 ms more opening it,
// and then draws one sample per pixel. A target of our own smooths edges there too. Its
// price on a software rasteriser is start-up time: the two blits are compiled on first
// use, about 80 ms with llvmpipe (nothing to speak of on a GPU), so the desktop leaves it
// out there (SoftwareRasterizer) and headless pictures, which want it, pay it once.
//
// Needs OpenGL ES 3 (or desktop GL 3 / ARB_framebuffer_object) for multisampled
// renderbuffers and the resolving blit; Open says false, with the reason, where they are
// missing, and the caller draws into its own framebuffer as before. Costs two colour
// buffers and a depth buffer of the target's size (about 20 bytes a pixel at 4x) and a
// blit per frame (two when presented). Main thread, the context current at Open; Release
// before it goes.
#include <string>

#include "engine/gl/gl_api.h"

namespace qv::glx {

// Whether the current context draws on the CPU (llvmpipe, softpipe, SwiftShader and the
// like), from its renderer string.
bool SoftwareRasterizer();

class MultisampleTarget {
public:
    MultisampleTarget() = default;
    ~MultisampleTarget() { Release(); }
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    // Whether the current context can have such a target.
    static bool Available();
    // Makes the buffers for width x height with up to `samples` samples (the driver's
    // maximum caps it); false, with a one-line reason, when the context cannot.
    bool Open(int width, int height, int samples, std::string& why);
    void Release();
    bool open() const { return drawFbo_ != 0; }
    int samples() const { return samples_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Draws from now on go into the multisampled buffers.
    void Bind();
    // Averages the samples into the resolved target and binds it for reading.
    void Resolve();
    // Copies the resolved picture into the context's own framebuffer and binds that.
    void Present();
    // Back to the context's own framebuffer.
    void Unbind();

private:
    GLuint drawFbo_ = 0, readFbo_ = 0;
    GLuint colour_ = 0, depth_ = 0, resolved_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace qv::glx
