/*
 * Draws a frame into multisampled renderbuffers and blits it down to a single-sampled one that can
 * be read back or shown. Open builds two framebuffers: drawFbo_ with multisampled colour and
 * depth, and readFbo_ with the resolved colour. A frame then goes Bind, draw, Resolve and, for a
 * window, Present. A nonzero drawFbo_ marks the target as open, and without it Bind, Resolve,
 * Present and Unbind do nothing.
 */
#include "engine/gl/multisample.h"

#include <algorithm>
#include <cstring>

namespace qv::glx {
namespace {

// OpenGL ES 3 names that <GLES2/gl2.h> does not carry.
constexpr GLenum kReadFramebuffer = 0x8CA8;
constexpr GLenum kDrawFramebuffer = 0x8CA9;
constexpr GLenum kRGBA8 = 0x8058;
constexpr GLenum kDepth24 = 0x81A6;
constexpr GLenum kMaxSamples = 0x8D57;

// Multisampled renderbuffers and the blit are core from OpenGL ES 3.0 and desktop GL
// 3.0; a desktop 2.1 context has them through ARB_framebuffer_object.
bool ContextHasThem() {
    const char* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    if (!version) return false;
    if (gl.es) {
        const char* es = std::strstr(version, "OpenGL ES ");
        // "OpenGL ES " is ten characters long, so es[10] is the major version digit: '3' in
        // "OpenGL ES 3.2" passes, '2' in "OpenGL ES 2.0" does not.
        return es && es[10] >= '3' && es[10] <= '9';
    }
    // Desktop version strings begin with the number itself. Only contexts below 3 go on to the
    // extension string, which core profiles no longer give through GetString.
    if (version[0] >= '3' && version[0] <= '9') return true;
    const char* ext = reinterpret_cast<const char*>(gl.GetString(GL_EXTENSIONS));
    return ext && std::strstr(ext, "GL_ARB_framebuffer_object");
}

}  // namespace

bool SoftwareRasterizer() {
    const char* r = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    if (!r) return false;
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "swrast", "Software Rasterizer"})
        if (std::strstr(r, name)) return true;
    return false;
}

// Pointers alone are not enough, since some loaders return a non-null address for functions the
// context does not support; the version or extension check settles it.
bool MultisampleTarget::Available() {
    return gl.GenFramebuffers && gl.BlitFramebuffer && gl.RenderbufferStorageMultisample &&
           gl.BindFramebuffer && gl.GenRenderbuffers && gl.BindRenderbuffer && gl.RenderbufferStorage &&
           gl.FramebufferRenderbuffer && gl.CheckFramebufferStatus && gl.DeleteFramebuffers &&
           gl.DeleteRenderbuffers && ContextHasThem();
}

bool MultisampleTarget::Open(int width, int height, int samples, std::string& why) {
    // Reopening, for instance at a new size, drops the old buffers first; after a failed Open the
    // target is therefore closed, not left at its former size.
    Release();
    if (samples < 2) {
        why = "no multisampling asked for";
        return false;
    }
    if (!Available()) {
        why = "the context has no multisampled renderbuffers (OpenGL ES 3 or GL 3 needed)";
        return false;
    }
    GLint most = 0;
    gl.GetIntegerv(kMaxSamples, &most);
    // The request is only an upper bound: 8 asked for with a driver maximum of 4 gives 4, and a
    // maximum of 1 fails the test below.
    samples = std::min(samples, int(most));
    if (samples < 2) {
        why = "the driver offers no multisampling";
        return false;
    }
    // Errors left by earlier calls are drained so that the GetError check at the end judges only
    // the calls made here.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    gl.GenRenderbuffers(1, &colour_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, colour_);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, kRGBA8, width, height);
    gl.GenRenderbuffers(1, &depth_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Depth takes the same sample count as colour, because a framebuffer with differing counts is
    // incomplete.
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, kDepth24, width, height);
    gl.GenFramebuffers(1, &drawFbo_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // The status is that of the framebuffer bound at this moment, so it is read before readFbo_
    // takes the binding.
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.GenRenderbuffers(1, &resolved_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, resolved_);
    gl.RenderbufferStorage(GL_RENDERBUFFER, kRGBA8, width, height);
    gl.GenFramebuffers(1, &readFbo_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, readFbo_);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved_);
    ok = ok && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A failed storage allocation is raised as a GL error, so the status checks are backed by this
    // one.
    ok = ok && gl.GetError() == GL_NO_ERROR;
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Release();
        why = "the driver refused a multisampled framebuffer";
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
    return true;
}

void MultisampleTarget::Release() {
    if (!gl.DeleteFramebuffers) {
        drawFbo_ = readFbo_ = colour_ = depth_ = resolved_ = 0;
        return;
    }
    // Names are zeroed after deletion, so the destructor can follow an explicit Release without
    // deleting anything twice.
    if (drawFbo_) gl.DeleteFramebuffers(1, &drawFbo_);
    if (readFbo_) gl.DeleteFramebuffers(1, &readFbo_);
    if (colour_) gl.DeleteRenderbuffers(1, &colour_);
    if (depth_) gl.DeleteRenderbuffers(1, &depth_);
    if (resolved_) gl.DeleteRenderbuffers(1, &resolved_);
    drawFbo_ = readFbo_ = colour_ = depth_ = resolved_ = 0;
    samples_ = 0;
}

void MultisampleTarget::Bind() {
    if (drawFbo_) gl.BindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
}

void MultisampleTarget::Resolve() {
    if (!drawFbo_) return;
    gl.BindFramebuffer(kReadFramebuffer, drawFbo_);
    gl.BindFramebuffer(kDrawFramebuffer, readFbo_);
    // Scissoring would clip the blit: the UI pass may leave it on.
    gl.Disable(GL_SCISSOR_TEST);
    // A multisampled source needs equal rectangles and matching colour formats, which Open ensures
    // with kRGBA8 on both sides. Only colour is copied; depth stays behind.
    gl.BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, readFbo_);
}

// Call after Resolve, which fills readFbo_ and turns off the scissor test that would clip this
// blit as well.
void MultisampleTarget::Present() {
    if (!drawFbo_) return;
    // From a single-sampled picture a blit may change format: the window's is its own.
    gl.BindFramebuffer(kReadFramebuffer, readFbo_);
    gl.BindFramebuffer(kDrawFramebuffer, 0);
    gl.BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // GL_FRAMEBUFFER sets the read and draw bindings together, ending the split made for the blit.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void MultisampleTarget::Unbind() {
    if (drawFbo_) gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace qv::glx
