#pragma once
// Inside the GL renderer: the state its scene pass (scene_pass.cpp) and UI pass
// (ui_pass.cpp) share. Not for use outside engine/gl.
#include <vector>

#include "engine/gl/batcher.h"
#include "engine/gl/font.h"
#include "engine/gl/gl_util.h"
#include "engine/gl/renderer.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace qv::glx {

// One thing to draw in the scene pass, sorted before any vertex is written.
struct SceneItem {
    // Shadows: every blob shadow the camera draws, in one item (source unused).
    enum Kind : uint8_t { MeshPart, SkinnedPart, Sprite, Text3D, Particles, Shadows } kind;
    int queue = render_queue::kOpaque;
    int sortingOrder = 0;
    float depth = 0;        // along the view direction, for ordering
    DrawState state;
    const Material* material = nullptr;
    Component* source = nullptr;  // the renderer or particle system
    int submesh = 0;
    uint32_t skinOffset = 0;  // first vertex of this renderer in the skinning scratch
    uint32_t order = 0;       // place in the gathered list: ties keep it when sorting
};

struct GLRenderer::Impl {
    Batcher batcher;
    TextureCache textures;
    FontMetricsOf metrics;
    TextureRef dot;  // soft round particle
    TextureRef blob;  // soft round shadow: dense middle, long soft rim
    MaterialRef defaultSprite;  // unlit, blended, queue 3000

    // Reused scratch: never shrinks, so a steady frame allocates nothing.
    std::vector<SceneItem> items;
    std::vector<Camera*> cameras;
    std::vector<Vec3> skinPositions, skinNormals;

    void DrawCamera(World& world, Camera& cam, int width, int height);
    void Gather(World& world, Camera& cam, Vec3 eye, Vec3 viewDir);
    // Writes the item's vertices relative to `origin` (the eye).
    void Emit(const SceneItem& it, const Camera& cam, Vec3 origin);

    void DrawCanvases(World& world, int width, int height);
    void EmitImage(const Image& img, const UIDrawable& d, const Clip& clip);
    void EmitText(const Text& txt, const UIDrawable& d, const Clip& clip);

    // Flushes the batcher and counts its draws into `stats`.
    void Flush(const PassUniforms& u);
    Stats stats;

    // The draw state a material asks for (texture uploaded on demand).
    DrawState StateOf(const Material& m, bool fog);
};

GLenum ToGL(BlendFactor f);

}  // namespace qv::glx
