#pragma once
// The drawing kit of the game's procedural pictures: signed distances of simple shapes
// (negative inside), their coverage with a one-pixel soft edge, blending, and painting a
// texture pixel by pixel. Used by the UI art and the store's item icons, painted on first
// use; nothing here is meant for a frame.
//
// Distances are in whatever units the caller works in (pixels, or icon units 0..1 with
// y up); Cover expects pixels, so icon units are scaled by the picture's size first.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace content::art::shapes {

using qv::Color;
using qv::Vec2;

// The length of (x, y): what std::hypot gives, without its guard against overflow, which
// pictures of a few hundred pixels never need and which costs several times as much.
inline float Len(float x, float y) { return std::sqrt(x * x + y * y); }

// Coverage of a shape from its signed distance in pixels, one pixel of softness.
inline float Cover(float d) { return qv::Clamp01(0.5f - d); }

// A texture of w x h pixels filled by `shade(x, y)` at the pixel centres, row 0 at the
// bottom (y up, as the images sample it). The texture is painted on first use (see
// engine/render/texture.h): its size is set now and `shade` is kept, by value, until
// then, so a shade must own what it reads (capture by value, or shared pointers to the
// textures it samples).
inline void Put(uint8_t* p, Color c) {
    p[0] = uint8_t(qv::Clamp01(c.r) * 255.f + 0.5f);
    p[1] = uint8_t(qv::Clamp01(c.g) * 255.f + 0.5f);
    p[2] = uint8_t(qv::Clamp01(c.b) * 255.f + 0.5f);
    p[3] = uint8_t(qv::Clamp01(c.a) * 255.f + 0.5f);
}
inline qv::TextureRef Paint(const char* name, int w, int h, std::function<Color(float, float)> shade) {
    auto t = std::make_shared<qv::Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    t->painter = [shade = std::move(shade)](qv::Texture& tex) {
        const int tw = tex.width, th = tex.height;
        tex.Resize(tw, th);
        uint8_t* p = tex.pixels.data();
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x, p += 4) Put(p, shade(float(x) + 0.5f, float(y) + 0.5f));
    };
    return t;
}

// Blends `top` over `base` with coverage `a` (straight alpha).
inline Color Over(Color base, Color top, float a) {
    float ta = top.a * a;
    float outA = ta + base.a * (1 - ta);
    if (outA <= 0) return Color::Clear();
    auto ch = [&](float b, float t) { return (t * ta + b * base.a * (1 - ta)) / outA; };
    return {ch(base.r, top.r), ch(base.g, top.g), ch(base.b, top.b), outA};
}

// A w x h rounded rect with its lower-left corner at the origin.
inline float RoundRectDistance(float x, float y, float w, float h, float r) {
    float qx = std::fabs(x - w * 0.5f) - (w * 0.5f - r);
    float qy = std::fabs(y - h * 0.5f) - (h * 0.5f - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

inline float Disc(Vec2 p, Vec2 c, float r) { return Len(p.x - c.x, p.y - c.y) - r; }
inline float Ring(Vec2 p, Vec2 c, float r, float halfWidth) { return std::fabs(Disc(p, c, r)) - halfWidth; }
// A box of half sizes `half` around `c` (subtract a radius for rounded corners).
inline float Box(Vec2 p, Vec2 c, Vec2 half) {
    float qx = std::fabs(p.x - c.x) - half.x, qy = std::fabs(p.y - c.y) - half.y;
    return Len(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f);
}
// Distance to the segment a-b (subtract a half width for a capsule).
inline float Segment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa{p.x - a.x, p.y - a.y}, ba{b.x - a.x, b.y - a.y};
    float h = qv::Clamp01((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y));
    return Len(pa.x - ba.x * h, pa.y - ba.y * h);
}
// A convex polygon, corners in either turning order; exact inside, close enough outside
// for a one-pixel edge.
inline float Polygon(Vec2 p, std::initializer_list<Vec2> corners) {
    const Vec2* v = corners.begin();
    const size_t n = corners.size();
    float area = 0;
    for (size_t i = 0; i < n; ++i) area += v[i].x * v[(i + 1) % n].y - v[(i + 1) % n].x * v[i].y;
    const float turn = area < 0 ? -1.f : 1.f;
    float d = -1e9f;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = v[i], b = v[(i + 1) % n];
        float ex = b.x - a.x, ey = b.y - a.y, len = Len(ex, ey);
        d = std::max(d, turn * ((p.x - a.x) * ey - (p.y - a.y) * ex) / len);
    }
    return d;
}
// A regular polygon of `n` corners around `c`, corners `radius` out, the first at `angle`.
inline float RegularPolygon(Vec2 p, Vec2 c, float radius, int n, float angle) {
    const float dx = p.x - c.x, dy = p.y - c.y, seg = 2 * qv::kPi / float(n);
    const float t = std::remainder(std::atan2(dy, dx) - angle - seg / 2, seg);
    return Len(dx, dy) * std::cos(t) - radius * std::cos(seg / 2);
}

}  // namespace content::art::shapes
