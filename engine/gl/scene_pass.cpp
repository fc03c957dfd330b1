// The scene pass: what one camera sees, sorted by render queue, then material (opaque,
// front to back) or distance (transparent, back to front), written into the batcher as
// vertices relative to the eye (LocalToWorldFrom, camera.h), so that a run far from the
// origin draws like one at it.
#include <algorithm>

#include "engine/gl/renderer_impl.h"

namespace qv::glx {
namespace {

// Normals through the inverse transpose, so non-uniform scale keeps them perpendicular.
Vec3 TransformNormal(const Mat4& inv, Vec3 n) {
    // Example: a scale of (2, 1, 1) has the inverse (0.5, 1, 1). The normal (1, 1, 0) becomes
    // (0.5, 1, 0), still perpendicular to the surface direction (1, -1, 0), which becomes (2, -1,
    // 0). Translation plays no part, as only the 3x3 part is read.
    Vec3 r{inv.m[0][0] * n.x + inv.m[0][1] * n.y + inv.m[0][2] * n.z,
           inv.m[1][0] * n.x + inv.m[1][1] * n.y + inv.m[1][2] * n.z,
           inv.m[2][0] * n.x + inv.m[2][1] * n.y + inv.m[2][2] * n.z};
    return r.Normalized();
}

// A submesh past the end of the list takes the last material: with two materials, submesh 3 uses
// mats[1]. The result is null for an empty list or an empty slot, so callers must test it. The
// pointer does not own the material.
const Material* SlotMaterial(const Renderer& r, int submesh) {
    const auto& mats = r.sharedMaterials();
    if (mats.empty()) return nullptr;
    return mats[size_t(std::min(submesh, int(mats.size()) - 1))].get();
}

}  // namespace

void GLRenderer::Impl::DrawCamera(World& world, Camera& cam, int width, int height) {
    (void)width, (void)height;
    // A clear mode that is neither of these two keeps the colour and depth that earlier cameras
    // left, so this camera draws on top of them.
    if (cam.clear == CameraClear::SolidColor) {
        Color c = cam.backgroundColor;
        gl.ClearColor(c.r, c.g, c.b, 1);
        // The previous camera's last batch may have turned depth writes off, and glClear would
        // then leave the old depth in place.
        gl.DepthMask(GL_TRUE);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clear == CameraClear::DepthOnly) {
        gl.DepthMask(GL_TRUE);
        gl.Clear(GL_DEPTH_BUFFER_BIT);
    }
    const RenderSettings& rs = world.Module<RenderSettings>();
    Vec3 eye = cam.gameObject().position();
    Vec3 viewDir = cam.gameObject().forward();
    // Drawing takes two steps because the order must be settled before any vertex is written:
    // Gather fills `items` and the skinning scratch, and Emit reads both after the sort.
    Gather(world, cam, eye, viewDir);

    // Opaque: by queue, then draw state (fewer switches, bigger batches), then front to
    // back. Transparent: by queue, sorting order, then back to front. Ties keep the
    // gathered order; a plain sort with that last key needs no buffer, unlike a stable one.
    for (size_t i = 0; i < items.size(); ++i) items[i].order = uint32_t(i);
    std::sort(items.begin(), items.end(), [](const SceneItem& a, const SceneItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.queue < 2500) {
            // State outranks depth here: of two items in queue 2000 with textures 5 and 7, the one
            // with texture 5 goes first even if it is farther away. The depth test still gives the
            // right picture, and depth order just saves overdraw.
            if (a.state.texture != b.state.texture) return a.state.texture < b.state.texture;
            if (a.state.cull != b.state.cull) return a.state.cull < b.state.cull;
            if (a.state.cutoff != b.state.cutoff) return a.state.cutoff < b.state.cutoff;
            if (a.state.lit != b.state.lit) return a.state.lit < b.state.lit;
            if (a.depth < b.depth) return true;
            if (b.depth < a.depth) return false;
        } else {
            // Sorting order outranks distance: an item with order 1 at depth 50 is drawn after one
            // with order 0 at depth 2. Within one order, depth 30 goes before depth 10, so the
            // nearer item blends over the farther.
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            if (a.depth > b.depth) return true;
            if (b.depth > a.depth) return false;
        }
        return a.order < b.order;
    });

    batcher.Begin();
    for (const SceneItem& it : items) Emit(it, cam, eye);

    PassUniforms u;
    // Must use the same eye that Emit received as its origin; with another one the whole scene
    // would shift against the camera.
    u.viewProj = cam.ProjectionMatrix() * cam.ViewMatrixFrom(eye);
    // The eye relative to itself: what the float rounding of its world position left.
    u.eye = PositionFrom(cam.gameObject(), eye);
    u.sunDirection = rs.sunDirection.Normalized();
    u.sunColor = rs.sunColor * rs.sunIntensity;
    u.ambient = rs.ambientLight;
    u.fogColor = rs.fogColor;
    // 0 is no fog, 1 linear, 2 exponential, and 3 stands for whatever other mode is set.
    u.fogMode = !rs.fog ? 0 : rs.fogMode == FogMode::Linear ? 1
                          : rs.fogMode == FogMode::Exponential ? 2 : 3;
    u.fogStart = rs.fogStartDistance;
    u.fogEnd = rs.fogEndDistance;
    u.fogDensity = rs.fogDensity;
    // One set of uniforms serves the whole camera, so whatever differs between items has to travel
    // in their DrawState or in their vertices.
    Flush(u);
}

// Collects renderers, then particle systems, then one item for the shadows; this order settles
// ties in the sort. Items hold raw pointers to components and materials, so none of these may be
// destroyed before Emit has run.
void GLRenderer::Impl::Gather(World& world, Camera& cam, Vec3 eye, Vec3 viewDir) {
    items.clear();
    const bool fog = world.Module<RenderSettings>().fog;
    uint32_t skinUsed = 0;
    // Distance along the view direction, not straight-line distance: with the eye at the origin
    // looking along +z, the point (3, 0, 10) has depth 10. Points behind the eye come out
    // negative.
    auto depthOf = [&](Vec3 p) { return Dot(p - eye, viewDir); };
    // Bit n of the mask stands for layer n: layer 5 is seen when the mask contains 0x20. The & 31
    // keeps the shift within 32 bits.
    auto visible = [&](const GameObject& o) { return (cam.cullingMask >> (o.layer & 31)) & 1; };

    RenderWorld& rw = RenderWorld::Of(world);
    rw.renderers.ForEach([&](Renderer& r) {
        if (!visible(r.gameObject())) return;
        SceneItem it{};
        it.source = &r;
        it.sortingOrder = r.sortingOrder;
        // Measured once at the centre of the bounds, so the submeshes of one mesh share a depth
        // and fall back on their gathered order.
        it.depth = depthOf(r.bounds().center);
        switch (r.kind()) {
            case RendererKind::Mesh:
            case RendererKind::Skinned: {
                const Mesh* mesh = nullptr;
                if (r.kind() == RendererKind::Mesh) {
                    mesh = static_cast<MeshRenderer&>(r).mesh();
                    it.kind = SceneItem::MeshPart;
                } else {
                    auto& sk = static_cast<SkinnedMeshRenderer&>(r);
                    mesh = sk.mesh.get();
                    it.kind = SceneItem::SkinnedPart;
                    if (mesh) {
                        // Skinned once per camera; every submesh reads the same vertices.
                        size_t need = skinUsed + size_t(mesh->vertexCount());
                        if (skinPositions.size() < need) {
                            skinPositions.resize(need);
                            skinNormals.resize(need);
                        }
                        // An offset, not a pointer, because a later resize may move the storage.
                        // Example: a first body of 300 vertices starts at 0, and a second of 200
                        // starts at 300 and needs room for 500.
                        it.skinOffset = skinUsed;
                        sk.SkinVertices(skinPositions.data() + skinUsed, skinNormals.data() + skinUsed, eye);
                        skinUsed = uint32_t(need);
                    }
                }
                if (!mesh || mesh->positions.empty()) return;
                // A mesh without submeshes still counts as one part; Emit then draws its whole
                // index list.
                int subs = std::max(1, mesh->subMeshCount());
                for (int s = 0; s < subs; ++s) {
                    const Material* m = SlotMaterial(r, s);
                    if (!m) return;
                    it.submesh = s;
                    it.material = m;
                    it.queue = m->renderQueue;
                    it.state = StateOf(*m, fog);
                    // Stores a copy, and `it` is reused for the next submesh, so each field that
                    // differs between submeshes must be set inside this loop.
                    items.push_back(it);
                }
                break;
            }
            case RendererKind::Sprite: {
                auto& sr = static_cast<SpriteRenderer&>(r);
                if (!sr.sprite) return;
                const Material* m = SlotMaterial(r, 0);
                if (!m) m = defaultSprite.get();
                it.kind = SceneItem::Sprite;
                it.material = m;
                it.queue = m->renderQueue;
                it.state = StateOf(*m, fog);
                // The sprite's own texture replaces the material's. It has to be set here, before
                // the sort, since texture is part of the batch state.
                it.state.texture = textures.Get(sr.sprite->texture);
                items.push_back(it);
                break;
            }
            case RendererKind::Text: {
                auto& tm = static_cast<TextMesh&>(r);
                if (tm.text.empty()) return;
                const Material* m = SlotMaterial(r, 0);
                if (!m) m = defaultSprite.get();
                it.kind = SceneItem::Text3D;
                it.material = m;
                it.queue = m->renderQueue;
                it.state = StateOf(*m, fog);
                // Comes before the atlas is fetched, so that the glyphs of this text are in it by
                // then.
                metrics.regular->Prepare(tm.text);
                it.state.texture = textures.Get(metrics.regular->atlas());
                it.state.lit = false;
                it.state.cull = false;
                // An opaque or cutout material would paint each glyph's whole rectangle, so plain
                // alpha blending is put in its place.
                if (!it.state.blend) {
                    it.state.blend = true;
                    it.state.src = GL_SRC_ALPHA;
                    it.state.dst = GL_ONE_MINUS_SRC_ALPHA;
                }
                items.push_back(it);
                break;
            }
        }
    });

    rw.particleSystems.ForEach([&](ParticleSystem& ps) {
        if (!ps.particleCount() || !visible(ps.gameObject())) return;
        SceneItem it{};
        it.kind = SceneItem::Particles;
        it.source = &ps;
        it.depth = depthOf(ps.gameObject().position());
        if (ps.material) {
            it.material = ps.material.get();
            it.queue = ps.material->renderQueue;
            it.state = StateOf(*ps.material, fog);
        } else {
            it.queue = render_queue::kTransparent;
            it.state.blend = true;
            it.state.src = GL_SRC_ALPHA;
            it.state.dst = GL_ONE_MINUS_SRC_ALPHA;
            it.state.fog = fog;
        }
        // These override the material: it may choose queue, fog and blend factors, but particles
        // stay unlit and two-sided. Depth writes are off because the particles of one system are
        // not sorted, and a near one drawn early would cut holes in those behind it.
        it.state.lit = false;
        it.state.cull = false;
        it.state.depthWrite = false;
        it.state.blend = true;
        if (ps.renderMode == ParticleRenderMode::Point)
            it.state.texture = textures.white();
        else
            it.state.texture = textures.Get(ps.texture ? ps.texture : dot);
        items.push_back(it);
    });

    // Added without looking at layers, as one item covers many objects; Emit tests each shadow
    // against the culling mask and may write nothing.
    if (rw.shadows.size()) {
        SceneItem it{};
        it.kind = SceneItem::Shadows;
        it.queue = render_queue::kShadows;
        it.state.texture = textures.Get(blob);
        it.state.blend = true;
        it.state.src = GL_SRC_ALPHA;
        it.state.dst = GL_ONE_MINUS_SRC_ALPHA;
        it.state.depthWrite = false;
        it.state.cull = false;
        it.state.fog = fog;
        items.push_back(it);
    }
}

// Appends one item's geometry to the batcher, so it belongs between Begin and Flush, and after the
// Gather of the same camera, whose skinned vertices it reads. Material colour and texture offset
// and scale are baked into the vertices, so materials that differ only in these can share a draw.
void GLRenderer::Impl::Emit(const SceneItem& it, const Camera& cam, Vec3 origin) {
    const Clip noClip;
    const Color matColor = it.material ? it.material->color : Color::White();
    const Vec2 uvScale = it.material ? it.material->mainTextureScale : Vec2{1, 1};
    const Vec2 uvOffset = it.material ? it.material->mainTextureOffset : Vec2{0, 0};

    switch (it.kind) {
        case SceneItem::MeshPart:
        case SceneItem::SkinnedPart: {
            const Mesh* mesh = it.kind == SceneItem::MeshPart
                                   ? static_cast<MeshRenderer*>(it.source)->mesh()
                                   : static_cast<SkinnedMeshRenderer*>(it.source)->mesh.get();
            uint32_t start = 0, count = uint32_t(mesh->indices.size());
            if (!mesh->submeshes.empty()) {
                start = mesh->submeshes[size_t(it.submesh)].indexStart;
                count = mesh->submeshes[size_t(it.submesh)].indexCount;
            }
            // With no indices, lo and hi would keep their starting values and nv would come out as
            // -65534.
            if (!count) return;
            // The submesh's vertex range, so only the vertices it uses are written.
            uint16_t lo = 0xffff, hi = 0;
            for (uint32_t k = start; k < start + count; ++k) {
                lo = std::min(lo, mesh->indices[k]);
                hi = std::max(hi, mesh->indices[k]);
            }
            // Indices running from 40 to 55 give 16 vertices, however many the mesh has in total.
            int nv = int(hi) - int(lo) + 1;
            uint16_t* idx;
            uint16_t base;
            Vertex* v = batcher.Append(it.state, noClip, nv, int(count), idx, base);
            const bool skinned = it.kind == SceneItem::SkinnedPart;
            Mat4 m, inv;
            // Skinned vertices are already relative to the eye, so m and inv stay unused for them.
            if (!skinned) {
                m = LocalToWorldFrom(it.source->gameObject(), origin);
                inv = m.Inverse();
            }
            const bool hasUV = !mesh->uvs.empty(), hasColor = !mesh->colors.empty(),
                       hasNormal = !mesh->normals.empty();
            for (int k = 0; k < nv; ++k) {
                size_t src = size_t(lo) + size_t(k);
                Vertex& o = v[k];
                if (skinned) {
                    o.position = skinPositions[it.skinOffset + src];
                    o.normal = skinNormals[it.skinOffset + src];
                } else {
                    o.position = m.MultiplyPoint3x4(mesh->positions[src]);
                    o.normal = hasNormal ? TransformNormal(inv, mesh->normals[src]) : Vec3{0, 1, 0};
                }
                Vec2 uv = hasUV ? mesh->uvs[src] : Vec2{};
                // Scale first, then offset: u = 0.5 with scale 2 and offset 0.25 gives 1.25.
                o.uv = {uv.x * uvScale.x + uvOffset.x, uv.y * uvScale.y + uvOffset.y};
                PackColor(hasColor ? Mul(mesh->colors[src], matColor) : matColor, o.rgba);
            }
            // Moves mesh indices to where the vertices landed in the batch: with base 100 and lo
            // 40, mesh index 43 becomes 103.
            for (uint32_t k = 0; k < count; ++k)
                idx[k] = uint16_t(base + (mesh->indices[start + k] - lo));
            return;
        }
        case SceneItem::Sprite: {
            auto& sr = *static_cast<SpriteRenderer*>(it.source);
            const Sprite& sp = *sr.sprite;
            Vec2 mn, mx;
            sr.LocalRect(mn, mx);
            Mat4 m = LocalToWorldFrom(sr.gameObject(), origin);
            // Corners run bottom-left, top-left, top-right, bottom-right; uv0 belongs to the first
            // and uv1 to the third.
            Vec3 c[4] = {m.MultiplyPoint3x4({mn.x, mn.y, 0}), m.MultiplyPoint3x4({mn.x, mx.y, 0}),
                         m.MultiplyPoint3x4({mx.x, mx.y, 0}), m.MultiplyPoint3x4({mx.x, mn.y, 0})};
            float tw = float(sp.texture ? sp.texture->width : 1), th = float(sp.texture ? sp.texture->height : 1);
            // Pixels to texture fractions: a sprite at x = 32, 16 wide, in a 128-pixel texture
            // spans 0.25 to 0.375.
            Vec2 uv0{sp.x / tw, sp.y / th}, uv1{(sp.x + sp.width()) / tw, (sp.y + sp.height()) / th};
            // Flipping swaps texture coordinates and leaves the corners alone, so the winding
            // stays the same and culling is not affected.
            if (sr.flipX) std::swap(uv0.x, uv1.x);
            if (sr.flipY) std::swap(uv0.y, uv1.y);
            uint8_t rgba[4];
            PackColor(Mul(sr.color, matColor), rgba);
            batcher.Quad(it.state, noClip, c, uv0, uv1, rgba, m.MultiplyVector({0, 0, -1}).Normalized());
            return;
        }
        case SceneItem::Text3D: {
            auto& tm = *static_cast<TextMesh*>(it.source);
            const Font& f = *metrics.regular;
            const float lineH = tm.lineHeight();
            // The font's line height at size 1 turns the wanted line height into a font size: 0.6
            // with a factor of 1.2 gives 0.5.
            const float em = lineH / f.LineHeight(1.f);
            const float step = lineH * tm.lineSpacing;
            // Lines, their widths and the block's size, without allocating.
            int lines = 1;
            float blockW = 0;
            {
                size_t b = 0;
                // Runs one step past the last character so the final line is measured too. For
                // "ab\ncd", e = 2 measures "ab" and e = 5 measures "cd". The drawing loop below
                // must split lines the same way.
                for (size_t e = 0; e <= tm.text.size(); ++e)
                    if (e == tm.text.size() || tm.text[e] == '\n') {
                        blockW = std::max(blockW, f.MeasureLine(std::string_view(tm.text).substr(b, e - b), em));
                        if (e < tm.text.size()) ++lines;
                        b = e + 1;
                    }
            }
            // The first line counts in full and the others by the step: three lines of height 1
            // with spacing 1.5 make 4.
            const float blockH = lineH + step * float(lines - 1);
            // Reads the anchor as a 3x3 grid, row by row from the top left, so it depends on the
            // enum's order. Value 5 is column 2, row 1: the block ends at the object's x and is
            // centred on its y.
            const int a = int(tm.anchor);
            const float left = -blockW * float(a % 3) * 0.5f;
            const float top = blockH * float(a / 3) * 0.5f;
            const float alignF = tm.alignment == TextAlignment::Left ? 0.f
                                 : tm.alignment == TextAlignment::Center ? 0.5f : 1.f;
            Mat4 m = LocalToWorldFrom(tm.gameObject(), origin);
            uint8_t rgba[4];
            PackColor(Mul(tm.color, matColor), rgba);
            // Glyph boxes and advances are in pixels at the baked size; s turns them into local
            // units.
            const float s = em / Font::kBakePixels;
            size_t b = 0;
            int line = 0;
            for (size_t e = 0; e <= tm.text.size(); ++e) {
                if (e != tm.text.size() && tm.text[e] != '\n') continue;
                std::string_view ln = std::string_view(tm.text).substr(b, e - b);
                float x = left + (blockW - f.MeasureLine(ln, em)) * alignF;
                float baseline = top - f.Ascent(em) - step * float(line);
                // NextCodePoint moves i past the character it reads, so the loop has no step of
                // its own.
                for (size_t i = 0; i < ln.size();) {
                    const Glyph& g = f.Find(uint32_t(NextCodePoint(ln, i)));
                    // A glyph with no width, such as a space, gets no quad but still moves x on.
                    if (g.x1 > g.x0) {
                        Vec3 c[4] = {m.MultiplyPoint3x4({x + g.x0 * s, baseline + g.y0 * s, 0}),
                                     m.MultiplyPoint3x4({x + g.x0 * s, baseline + g.y1 * s, 0}),
                                     m.MultiplyPoint3x4({x + g.x1 * s, baseline + g.y1 * s, 0}),
                                     m.MultiplyPoint3x4({x + g.x1 * s, baseline + g.y0 * s, 0})};
                        batcher.Quad(it.state, noClip, c, {g.u0, g.v0}, {g.u1, g.v1}, rgba);
                    }
                    x += g.advance * s;
                }
                b = e + 1;
                ++line;
            }
            return;
        }
        case SceneItem::Particles: {
            auto& ps = *static_cast<ParticleSystem*>(it.source);
            const bool local = ps.main.simulationSpace == SimulationSpace::Local;
            // Local particles follow the object's transform. The others are already in world space
            // and just need moving to the eye's origin.
            Mat4 m = local ? LocalToWorldFrom(ps.gameObject(), origin) : Mat4::Translate(-origin);
            // Quads are spanned by the camera's own axes, so they face it whichever way the system
            // is turned.
            Vec3 right = cam.gameObject().right(), up = cam.gameObject().up();
            Vec3 normal = -cam.gameObject().forward();
            const Particle* p = ps.particles();
            for (int k = 0; k < ps.particleCount(); ++k) {
                // A lifetime of zero would divide by zero, so such a particle keeps its starting
                // look. At age 1 of 4, t is 0.25, and an end size factor of 0 leaves 75% of the
                // size.
                float t = p[k].lifetime > 0 ? Clamp01(p[k].age / p[k].lifetime) : 0.f;
                float half = 0.5f * p[k].size * Lerp(1.f, ps.endSizeFactor, t);
                Color col = Mul(p[k].color, matColor);
                col.a *= Lerp(1.f, ps.endAlphaFactor, t);
                Vec3 pos = m.MultiplyPoint3x4(p[k].position);
                Vec3 r = right * half, u = up * half;
                Vec3 c[4] = {pos - r - u, pos - r + u, pos + r + u, pos + r - u};
                uint8_t rgba[4];
                PackColor(col, rgba);
                batcher.Quad(it.state, noClip, c, {0, 0}, {1, 1}, rgba, normal);
            }
            return;
        }
        case SceneItem::Shadows: {
            // A hair above the ground, so the ground under it never wins the depth test.
            constexpr float kLift = 0.02f;
            RenderWorld::Of(cam.world()).shadows.ForEach([&](BlobShadow& s) {
                const GameObject& o = s.gameObject();
                if (!((cam.cullingMask >> (o.layer & 31)) & 1)) return;
                float r, a;
                // Takes the object's height above the ground and fills in the radius r and opacity
                // a; a shadow with no opacity left is skipped.
                s.Footprint(o.position().y - s.groundHeight, r, a);
                if (a <= 0) return;
                const Vec3 p = PositionFrom(o, origin);
                // Height comes from the ground, not the object, so the blob stays down when the
                // object rises: ground 0 seen from an eye at 5 gives -4.98.
                const float y = s.groundHeight - origin.y + kLift;
                const Vec3 c[4] = {{p.x - r, y, p.z - r}, {p.x - r, y, p.z + r}, {p.x + r, y, p.z + r},
                                   {p.x + r, y, p.z - r}};
                uint8_t rgba[4];
                // The opacity from Footprint takes the place of the colour's own alpha.
                PackColor(s.color.WithAlpha(a), rgba);
                batcher.Quad(it.state, noClip, c, {0, 0}, {1, 1}, rgba, {0, 1, 0});
            });
            return;
        }
    }
}

}  // namespace qv::glx
