/*
 * Runs a frame from start to end on the state held in Impl. Init loads the fonts, sets up the
 * batcher, and builds two soft textures and a fallback sprite material that the scene pass relies
 * on, so it has to succeed before Render is called. Render resets the GL state, draws the enabled
 * cameras by depth and then the canvases over them. Each pass ends in Impl::Flush, which adds to
 * the frame's counts, and Render copies these into stats_ once the last pass is done.
 */
#include "engine/gl/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/gl/renderer_impl.h"

namespace qv::glx {

GLenum ToGL(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::DstColor: return GL_DST_COLOR;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    // Reached only by a value that has no case above; leaving out a default label lets compilers
    // warn about a missing enumerator.
    return GL_ONE;
}

DrawState GLRenderer::Impl::StateOf(const Material& m, bool fog) {
    DrawState s;
    BlendState b = m.blend();
    s.texture = textures.Get(m.mainTexture);
    s.lit = m.lit;
    s.cull = !m.doubleSided;
    s.fog = fog;
    s.depthWrite = b.zWrite;
    s.depthTest = b.zTest;
    // In the other modes the cutoff keeps DrawState's default, so it does not split batches when
    // items are sorted by state.
    if (b.mode == BlendMode::Cutout) s.cutoff = b.alphaCutoff;
    if (b.mode != BlendMode::Opaque && b.mode != BlendMode::Cutout) {
        s.blend = true;
        s.src = ToGL(b.src);
        s.dst = ToGL(b.dst);
    }
    return s;
}

void GLRenderer::Impl::Flush(const PassUniforms& u) {
    batcher.Flush(u);
    stats.drawCalls += batcher.drawCalls();
    stats.triangles += batcher.triangles();
}

GLRenderer::GLRenderer() : impl_(std::make_unique<Impl>()) {}
GLRenderer::~GLRenderer() { Release(); }

bool GLRenderer::Init(std::string& error) {
    FontLibrary& fonts = FontLibrary::Get();
    impl_->metrics.regular = fonts.regular();
    // The regular face is the one Init insists on: scene texts use it without a null check.
    if (!impl_->metrics.regular) {
        error = fonts.error();
        return false;
    }
    impl_->metrics.bold = fonts.bold();
    impl_->metrics.display = fonts.display();
    if (!impl_->batcher.Init(error)) return false;

    // The default particle: a soft round dot, white with alpha falling off to the rim.
    auto dot = std::make_shared<Texture>();
    dot->name = "particle-dot";
    dot->Resize(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Samples at texel centres, scaled to -1..1: x = 0 gives -0.96875 and x = 31 gives
            // 0.96875, so the dot is symmetric.
            float dx = (float(x) + 0.5f) / 16.f - 1.f, dy = (float(y) + 0.5f) / 16.f - 1.f;
            // Corner texels lie about 1.37 from the centre, so the clamp makes them fully
            // transparent.
            float a = Clamp01(1.f - std::sqrt(dx * dx + dy * dy));
            dot->SetPixel(x, y, Color(1, 1, 1, a * a * (3.f - 2.f * a)));
        }
    impl_->dot = dot;
    // The blob shadow: solid to 30% of the radius, then a smooth fall to nothing.
    auto blob = std::make_shared<Texture>();
    blob->name = "shadow-blob";
    blob->Resize(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float dx = (float(x) + 0.5f) / 32.f - 1.f, dy = (float(y) + 0.5f) / 32.f - 1.f;
            // At distance 0.65, t is 0.35 / 0.7 = 0.5 and the alpha comes out as 0.5.
            float t = Clamp01((std::sqrt(dx * dx + dy * dy) - 0.3f) / 0.7f);
            blob->SetPixel(x, y, Color(1, 1, 1, 1.f - t * t * (3.f - 2.f * t)));
        }
    impl_->blob = blob;
    auto sprite = Material::Make("Sprites-Default");
    sprite->lit = false;
    sprite->doubleSided = true;
    sprite->renderQueue = render_queue::kTransparent;
    impl_->defaultSprite = sprite;
    return CheckGL("renderer start-up");
}

// The destructor calls this too, so after an explicit Release both calls below run a second time
// and must allow it.
void GLRenderer::Release() {
    impl_->batcher.Release();
    impl_->textures.Clear();
}

const FontMetrics& GLRenderer::metrics() const { return impl_->metrics; }

void GLRenderer::Render(World& world, int width, int height) {
    stats_ = {};
    RenderWorld::Of(world).PrepareDraw();
    gl.Viewport(0, 0, width, height);
    // glClear obeys the depth mask, the scissor and the colour mask, which earlier draws may have
    // left changed.
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    Impl& im = *impl_;
    // Filtering and sorting work on this scratch copy, so the world's own list keeps its order.
    RenderWorld::Of(world).cameras.CopyTo(im.cameras);
    std::erase_if(im.cameras, [](Camera* c) { return !c->isActiveAndEnabled(); });
    // By depth, ties in creation order (the list's order): no buffer, unlike a stable sort.
    std::sort(im.cameras.begin(), im.cameras.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->creationIndex() < b->creationIndex();
    });
    if (im.cameras.empty()) {
        // Nothing looks at the scene: the screen is black under the UI.
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    im.stats = {};
    for (Camera* cam : im.cameras) im.DrawCamera(world, *cam, width, height);
    im.DrawCanvases(world, width, height);
    stats_ = im.stats;
    im.textures.Sweep();
#if !defined(NDEBUG)
    // Reading the error makes the driver (a browser's above all) wait for the GPU to
    // catch up: debug builds only.
    CheckGL("frame");
#endif
}

}  // namespace qv::glx
