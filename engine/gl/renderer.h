#pragma once
// engine/gl: the OpenGL ES 2 renderer shared by the desktop and web front ends.
//
// What it draws, each frame, from the render data of a World (engine/render, engine/ui):
//  - for every enabled camera by ascending depth: its clear, then meshes (MeshRenderer +
//    MeshFilter), skinned bodies (CPU skinning), sprites, 3D texts, particles and blob
//    shadows (one soft quad each on the ground, all in one draw in queue kShadows), lit
//    by the one sun and the ambient colour and fogged as RenderSettings say (per pixel by
//    distance; additive draws fade to nothing). Materials give colour, texture with
//    offset/scale, blending and render queue: queues below 2500 draw front to back, the
//    rest back to front (ties by the renderer's sortingOrder).
//  - then the canvases by sort order, each tree in hierarchy order: images (sprite,
//    colour, fill amount, 9-slice for sliced sprites, a material's texture with its
//    offset and scale and its colour), texts (size, colour, alignment,
//    outline, shadow) and RectMask clipping (scissor; axis-aligned masks only). A canvas
//    bound to a camera draws through that camera's projection.
// Draws are batched by draw state; a steady frame allocates nothing. The renderer draws
// into whatever framebuffer is bound: a front end that wants anti-aliasing binds a
// multisampled target (multisample.h) around Render.
//
// Only the GLES2 / WebGL 1 subset of GL is used (gl_api.h). Main thread; a renderer
// belongs to the context that was current at Init and must be released before it goes.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/font.h"

namespace qv::glx {

class GLRenderer {
public:
    GLRenderer();
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Compiles the shader and loads the fonts; false with a one-line reason.
    bool Init(std::string& error);
    void Release();

    // Draws `world` into the current framebuffer of width x height pixels (the world's
    // screen size should match). Leaves the frame unpresented.
    void Render(World& world, int width, int height);

    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
    };
    const Stats& stats() const { return stats_; }

    // The glyph metrics of the faces this renderer draws with, for FontMetrics::Install
    // (the desktop front end installs them at start-up so UI layout matches the drawing).
    const FontMetrics& metrics() const;

private:
    struct Impl;  // renderer_impl.h: the scene pass and the UI pass share it
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

}  // namespace qv::glx
