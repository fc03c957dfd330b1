// The UI pass: canvases in sort order, each tree back to front as UI::ForEachDrawable
// visits it, images and texts as quads in the canvas's world space, RectMask clipping
// as scissor rectangles. Overlay canvases draw with a pixel projection, camera canvases
// through their camera.
#include <algorithm>
#include <cmath>

#include "engine/gl/renderer_impl.h"

namespace qv::glx {
namespace {

DrawState UiState(GLuint texture) {
    DrawState s;
    s.texture = texture;
    s.blend = true;
    s.src = GL_SRC_ALPHA;
    s.dst = GL_ONE_MINUS_SRC_ALPHA;
    s.depthTest = false;
    s.depthWrite = false;
    s.cull = false;  // UI may be mirrored by a negative scale
    return s;
}

// Local point of a rect (through the drawable's world corners: bl, tl, tr, br) at
// fractions (fx, fy) across it. Bilinear, so rotated and scaled rects work too.
Vec3 At(const Vec3 c[4], float fx, float fy) {
    Vec3 bottom = Lerp(c[0], c[3], fx), top = Lerp(c[1], c[2], fx);
    return Lerp(bottom, top, fy);
}

struct SpriteUV {
    Vec2 uv0{0, 0}, uv1{1, 1};
};
SpriteUV UVOf(const Sprite* s) {
    SpriteUV r;
    if (!s || !s->texture || s->texture->width <= 0) return r;
    float tw = float(s->texture->width), th = float(s->texture->height);
    r.uv0 = {s->x / tw, s->y / th};
    r.uv1 = {(s->x + s->width()) / tw, (s->y + s->height()) / th};
    return r;
}

}  // namespace

void GLRenderer::Impl::DrawCanvases(World& world, int width, int height) {
    UI::PrepareFrame(world);
    for (Canvas* canvas : UI::Canvases(world)) {
        if (!canvas->isActiveAndEnabled()) continue;
        PassUniforms u;
        Camera* cam = canvas->rootCanvas() ? canvas->rootCanvas()->camera() : nullptr;
        // A camera canvas is drawn relative to the eye, like the scene (scene_pass.cpp).
        Vec3 origin{};
        if (cam) {
            origin = cam->gameObject().position();
            u.viewProj = cam->ProjectionMatrix() * cam->ViewMatrixFrom(origin);
            u.eye = PositionFrom(cam->gameObject(), origin);
        } else {
            u.viewProj = Mat4::Ortho(0, float(width), 0, float(height), -10000.f, 10000.f);
        }
        batcher.Begin();
        struct Ctx {
            Impl* self;
            Vec3 origin;
        } ctx{this, origin};
        UI::ForEachDrawable(*canvas, [&ctx](const UIDrawable& placed) {
            UIDrawable d = placed;
            for (Vec3& c : d.corners) c -= ctx.origin;
            Clip clip;
            if (d.clipped) {
                int x0 = int(std::floor(d.clip.x)), y0 = int(std::floor(d.clip.y));
                int x1 = int(std::ceil(d.clip.x + d.clip.width)), y1 = int(std::ceil(d.clip.y + d.clip.height));
                clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
            }
            if (auto* img = dynamic_cast<const Image*>(d.graphic))
                ctx.self->EmitImage(*img, d, clip);
            else if (auto* txt = dynamic_cast<const Text*>(d.graphic))
                ctx.self->EmitText(*txt, d, clip);
        });
        Flush(u);
    }
}

void GLRenderer::Impl::EmitImage(const Image& img, const UIDrawable& d, const Clip& clip) {
    const Sprite* sp = img.sprite.get();
    const Material* mat = img.material.get();
    uint8_t rgba[4];
    PackColor(mat ? Mul(img.drawColor(), mat->color) : img.drawColor(), rgba);
    if (rgba[3] == 0) return;
    DrawState st = UiState(mat && mat->mainTexture ? textures.Get(mat->mainTexture)
                           : sp                    ? textures.Get(sp->texture)
                                                   : textures.white());
    SpriteUV uv = UVOf(sp);
    if (mat) {
        // Scale then offset, as the scene pass does for meshes; every uv below is
        // interpolated between these two corners, so they carry it everywhere.
        Vec2 s = mat->mainTextureScale, o = mat->mainTextureOffset;
        uv.uv0 = {uv.uv0.x * s.x + o.x, uv.uv0.y * s.y + o.y};
        uv.uv1 = {uv.uv1.x * s.x + o.x, uv.uv1.y * s.y + o.y};
    }

    // The drawn area as fractions of the rect: all of it, or the sprite's aspect fitted
    // inside it.
    float fx0 = 0, fy0 = 0, fx1 = 1, fy1 = 1;
    UIRect r = d.rect->rect();
    if (img.preserveAspect && sp && img.type != Image::Type::Sliced && sp->height() > 0 &&
        r.width > 0 && r.height > 0) {
        float spriteAspect = sp->width() / sp->height(), rectAspect = r.width / r.height;
        if (spriteAspect > rectAspect) {
            float h = rectAspect / spriteAspect;
            fy0 = 0.5f - h * 0.5f, fy1 = 0.5f + h * 0.5f;
        } else {
            float w = spriteAspect / rectAspect;
            fx0 = 0.5f - w * 0.5f, fx1 = 0.5f + w * 0.5f;
        }
    }
    const Vec3* c = d.corners;
    auto quad = [&](float ax, float ay, float bx, float by, Vec2 t0, Vec2 t1) {
        Vec3 q[4] = {At(c, ax, ay), At(c, ax, by), At(c, bx, by), At(c, bx, ay)};
        batcher.Quad(st, clip, q, t0, t1, rgba);
    };
    auto lerpUV = [&](float fx, float fy) {
        return Vec2{Lerp(uv.uv0.x, uv.uv1.x, fx), Lerp(uv.uv0.y, uv.uv1.y, fy)};
    };

    if (img.type == Image::Type::Sliced && sp && sp->sliced() && r.width > 0 && r.height > 0) {
        // Nine patches: borders keep their size in canvas units (one sprite pixel each at
        // 100 pixels per unit), shrunk together when the rect is smaller than they are.
        float unit = 100.f / (sp->pixelsPerUnit > 0 ? sp->pixelsPerUnit : 100.f);
        float bl = sp->border.x * unit, bb = sp->border.y * unit;
        float br = sp->border.z * unit, bt = sp->border.w * unit;
        float sx = (bl + br) > r.width ? r.width / (bl + br) : 1.f;
        float sy = (bb + bt) > r.height ? r.height / (bb + bt) : 1.f;
        const float xs[4] = {0, bl * sx / r.width, 1 - br * sx / r.width, 1};
        const float ys[4] = {0, bb * sy / r.height, 1 - bt * sy / r.height, 1};
        float tw = sp->width(), th = sp->height();
        const float us[4] = {0, sp->border.x / tw, 1 - sp->border.z / tw, 1};
        const float vs[4] = {0, sp->border.y / th, 1 - sp->border.w / th, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                quad(xs[i], ys[j], xs[i + 1], ys[j + 1], lerpUV(us[i], vs[j]),
                     lerpUV(us[i + 1], vs[j + 1]));
            }
        return;
    }

    if (img.type == Image::Type::Filled) {
        float fill = Clamp01(img.fillAmount);
        if (fill <= 0) return;
        if (img.fillMethod == Image::FillMethod::Horizontal ||
            img.fillMethod == Image::FillMethod::Vertical) {
            bool horiz = img.fillMethod == Image::FillMethod::Horizontal;
            float a0 = 0, a1 = fill;  // fractions along the fill axis
            if (img.fillOrigin == 1) a0 = 1 - fill, a1 = 1;
            float x0 = fx0, x1 = fx1, y0 = fy0, y1 = fy1;
            if (horiz)
                x0 = Lerp(fx0, fx1, a0), x1 = Lerp(fx0, fx1, a1);
            else
                y0 = Lerp(fy0, fy1, a0), y1 = Lerp(fy0, fy1, a1);
            float u0 = horiz ? a0 : 0, u1 = horiz ? a1 : 1, v0 = horiz ? 0 : a0, v1 = horiz ? 1 : a1;
            quad(x0, y0, x1, y1, lerpUV(u0, v0), lerpUV(u1, v1));
            return;
        }
        // Radial: a fan from the centre sweeping fill x 360 degrees from the origin side,
        // with a point at every rect corner the sweep passes so the edges stay straight.
        const float startDeg[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        float a0 = startDeg[std::clamp(img.fillOrigin, 0, 3)] * kDeg2Rad;
        float sweep = fill * 2 * kPi * (img.fillClockwise ? -1.f : 1.f);
        float angles[8];
        int n = 0;
        angles[n++] = a0;
        const float a1 = a0 + sweep, quarter = kPi / 2, eighth = kPi / 4;
        if (sweep > 0) {
            for (float ca = (std::floor((a0 - eighth) / quarter) + 1) * quarter + eighth;
                 ca < a1 && n < 6; ca += quarter)
                angles[n++] = ca;
        } else {
            for (float ca = (std::ceil((a0 - eighth) / quarter) - 1) * quarter + eighth;
                 ca > a1 && n < 6; ca -= quarter)
                angles[n++] = ca;
        }
        angles[n++] = a0 + sweep;
        auto edge = [&](float a, float& px, float& py) {
            float cx = std::cos(a), cy = std::sin(a);
            float t = 0.5f / std::max(std::fabs(cx), std::fabs(cy));
            px = 0.5f + cx * t, py = 0.5f + cy * t;
        };
        uint16_t* idx;
        uint16_t base;
        Vertex* v = batcher.Append(st, clip, n + 1, (n - 1) * 3, idx, base);
        auto put = [&](Vertex& o, float px, float py) {
            float ax = Lerp(fx0, fx1, px), ay = Lerp(fy0, fy1, py);
            o.position = At(c, ax, ay);
            o.normal = {0, 0, -1};
            o.uv = lerpUV(px, py);
            for (int j = 0; j < 4; ++j) o.rgba[j] = rgba[j];
        };
        put(v[0], 0.5f, 0.5f);
        for (int k = 0; k < n; ++k) {
            float px, py;
            edge(angles[k], px, py);
            put(v[k + 1], px, py);
        }
        for (int k = 0; k + 1 < n; ++k) {
            idx[k * 3 + 0] = base;
            idx[k * 3 + 1] = uint16_t(base + k + 1);
            idx[k * 3 + 2] = uint16_t(base + k + 2);
        }
        return;
    }

    quad(fx0, fy0, fx1, fy1, uv.uv0, uv.uv1);
}

void GLRenderer::Impl::EmitText(const Text& txt, const UIDrawable& d, const Clip& clip) {
    if (txt.text.empty()) return;
    const Font& f = metrics.Of(txt.face());
    const TextLayout& lay = txt.layout();
    if (lay.lines.empty()) return;
    f.Prepare(txt.text);
    DrawState st = UiState(textures.Get(f.atlas()));
    UIRect r = d.rect->rect();
    float size = lay.fontSize, lineHeight = lay.lineHeight, blockH = lay.height;
    if (txt.bestFit) {
        // Fitted again in the drawn font's own metrics and its lines stacked by them, so
        // the text stays inside its rect whatever metrics laid it out.
        size = txt.FittedSize(metrics);
        lineHeight = metrics.LineHeight(size) * txt.lineSpacing;
        blockH = lineHeight * float(lay.lines.size());
    }
    const float s = f.Scale(size);
    const float fromTop = AlignFromTop(txt.alignment);
    // Top of the text block, in the rect's local units.
    const float top = r.y + r.height - (r.height - blockH) * fromTop;
    const float ax = AlignX(txt.alignment);
    // Local rect units -> world, through the drawable's corners.
    const Vec3* c = d.corners;
    auto toWorld = [&](float lx, float ly) {
        float fx = r.width != 0 ? (lx - r.x) / r.width : 0;
        float fy = r.height != 0 ? (ly - r.y) / r.height : 0;
        return At(c, fx, fy);
    };
    // Drop shadow first, then the four outline copies, then the text itself.
    struct Pass {
        Vec2 offset;
        Color color;
    } passes[6];
    int np = 0;
    Color main = txt.drawColor();
    if (txt.shadow) passes[np++] = {txt.shadowDistance, txt.shadowColor.WithAlpha(txt.shadowColor.a * main.a)};
    if (txt.outline) {
        Vec2 o = txt.outlineDistance;
        Color oc = txt.outlineColor.WithAlpha(txt.outlineColor.a * main.a);
        passes[np++] = {{o.x, o.y}, oc};
        passes[np++] = {{o.x, -o.y}, oc};
        passes[np++] = {{-o.x, o.y}, oc};
        passes[np++] = {{-o.x, -o.y}, oc};
    }
    passes[np++] = {{0, 0}, main};
    std::string_view text = txt.text;
    for (int p = 0; p < np; ++p) {
        uint8_t rgba[4];
        PackColor(passes[p].color, rgba);
        if (rgba[3] == 0) continue;
        for (size_t li = 0; li < lay.lines.size(); ++li) {
            const TextLine& line = lay.lines[li];
            std::string_view ln = text.substr(line.begin, line.end - line.begin);
            // Widths from the drawn font, so alignment holds whatever metrics laid it out.
            float w = f.MeasureLine(ln, size);
            float x = r.x + (r.width - w) * ax + passes[p].offset.x;
            float baseline = top - f.Ascent(size) - lineHeight * float(li) + passes[p].offset.y;
            for (size_t i = 0; i < ln.size();) {
                const Glyph& g = f.Find(uint32_t(NextCodePoint(ln, i)));
                if (g.x1 > g.x0) {
                    Vec3 q[4] = {toWorld(x + g.x0 * s, baseline + g.y0 * s),
                                 toWorld(x + g.x0 * s, baseline + g.y1 * s),
                                 toWorld(x + g.x1 * s, baseline + g.y1 * s),
                                 toWorld(x + g.x1 * s, baseline + g.y0 * s)};
                    batcher.Quad(st, clip, q, {g.u0, g.v0}, {g.u1, g.v1}, rgba);
                }
                x += g.advance * s;
            }
        }
    }
}

}  // namespace qv::glx
