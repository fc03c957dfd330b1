// The art of the user interface, drawn into textures at start-up: rounded panels and
// buttons (9-sliced so they stretch without blurring their corners), round buttons and
// the icons (coin, heart, sound on and off, lock, star, gift). Shapes are drawn as signed
// distances with a one-pixel soft edge, so they look clean at any scale.
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "content/pages.h"

namespace content {

namespace {

using qv::Color;

// Coverage of a shape from its signed distance (negative inside), one pixel of softness.
float Cover(float d) { return qv::Clamp01(0.5f - d); }

float RoundRectDistance(float x, float y, float w, float h, float r) {
    float qx = std::fabs(x - w * 0.5f) - (w * 0.5f - r);
    float qy = std::fabs(y - h * 0.5f) - (h * 0.5f - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// A texture filled by `shade(x, y)` (pixel centres), premultiplied into straight alpha;
// painted when first drawn (texture.h), so `shade` keeps what it needs by value.
qv::TextureRef Paint(const char* name, int w, int h, std::function<Color(float, float)> shade) {
    auto t = std::make_shared<qv::Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    t->painter = [shade = std::move(shade)](qv::Texture& tex) {
        const int tw = tex.width, th = tex.height;
        tex.Resize(tw, th);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) tex.SetPixel(x, y, shade(float(x) + 0.5f, float(y) + 0.5f));
    };
    return t;
}

// Blends `top` over `base` with coverage `a`.
Color Over(Color base, Color top, float a) {
    float ta = top.a * a;
    float outA = ta + base.a * (1 - ta);
    if (outA <= 0) return Color::Clear();
    auto ch = [&](float b, float t) { return (t * ta + b * base.a * (1 - ta)) / outA; };
    return {ch(base.r, top.r), ch(base.g, top.g), ch(base.b, top.b), outA};
}

qv::SpriteRef Sliced(const char* name, qv::TextureRef tex, float border) {
    auto s = qv::MakeSprite(name, std::move(tex));
    s->border = {border, border, border, border};
    return s;
}

// White shapes: the images tint them with their colour.
qv::SpriteRef RoundRect(const char* name, int size, float radius, bool shadowed) {
    auto tex = Paint(name, size, size, [=](float x, float y) {
        Color c = Color::Clear();
        if (shadowed) {
            float ds = RoundRectDistance(x, y + 3, float(size), float(size) - 3, radius);
            c = Over(c, Color(0, 0, 0, 0.25f), qv::Clamp01(0.5f - ds / 3.f));
        }
        float d = RoundRectDistance(x, y - (shadowed ? 3.f : 0.f), float(size), float(size) - (shadowed ? 3.f : 0.f),
                                    radius);
        // A faint highlight towards the top keeps flat colours lively.
        float shine = 0.92f + 0.08f * (y / float(size));
        return Over(c, Color(shine, shine, shine, 1), Cover(d));
    });
    return Sliced(name, tex, radius + 4);
}

qv::SpriteRef Circle(const char* name, int size, const std::function<Color(float, float, float)>& inside) {
    auto tex = Paint(name, size, size, [=](float x, float y) {
        float cx = x - size * 0.5f, cy = y - size * 0.5f;
        float r = size * 0.5f - 1.5f;
        float d = std::sqrt(cx * cx + cy * cy) - r;
        Color base = inside(cx / r, cy / r, d);
        return Color(base.r, base.g, base.b, base.a * Cover(d));
    });
    return qv::MakeSprite(name, tex);
}

// ---- icon shapes: signed distances in icon units (0..1, y up), negative inside ------

using qv::Vec2;

float Disc(Vec2 p, Vec2 c, float r) { return std::hypot(p.x - c.x, p.y - c.y) - r; }
float Ring(Vec2 p, Vec2 c, float r, float halfWidth) { return std::fabs(Disc(p, c, r)) - halfWidth; }
float Box(Vec2 p, Vec2 c, Vec2 half) {
    float qx = std::fabs(p.x - c.x) - half.x, qy = std::fabs(p.y - c.y) - half.y;
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f);
}
// Distance to the segment a-b (subtract a half width for a capsule).
float Segment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa{p.x - a.x, p.y - a.y}, ba{b.x - a.x, b.y - a.y};
    float h = qv::Clamp01((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y));
    return std::hypot(pa.x - ba.x * h, pa.y - ba.y * h);
}
// A convex polygon, corners counter-clockwise; exact inside, close enough outside for
// a one-pixel edge.
float Polygon(Vec2 p, std::initializer_list<Vec2> corners) {
    float d = -1e9f;
    const Vec2* v = corners.begin();
    size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = v[i], b = v[(i + 1) % n];
        float ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
        d = std::max(d, ((p.x - a.x) * ey - (p.y - a.y) * ex) / len);
    }
    return d;
}
// A five-pointed star, point up, between the inner and outer radius.
float StarShape(Vec2 p, Vec2 c, float outer, float inner) {
    float dx = p.x - c.x, dy = p.y - c.y;
    float ang = std::atan2(dy, dx) - qv::kPi / 2;
    float k = std::fabs(std::remainder(ang, 2 * qv::kPi / 5)) / (qv::kPi / 5);  // 0 at a point, 1 between
    return std::hypot(dx, dy) - (outer + (inner - outer) * k);
}
float Speaker(Vec2 p, bool on) {
    float body = std::min(Box(p, {0.26f, 0.5f}, {0.09f, 0.12f}) - 0.02f,
                          Polygon(p, {{0.3f, 0.38f}, {0.52f, 0.2f}, {0.52f, 0.8f}, {0.3f, 0.62f}}) - 0.02f);
    float extra;
    if (on) {
        float arcs = std::min(Ring(p, {0.5f, 0.5f}, 0.17f, 0.035f), Ring(p, {0.5f, 0.5f}, 0.3f, 0.035f));
        // Only the part of the rings in a wedge to the right of the cone.
        float wedge = std::max(0.6f - p.x, std::fabs(p.y - 0.5f) - (p.x - 0.5f) * 1.1f);
        extra = std::max(arcs, wedge);
    } else {
        extra = std::min(Segment(p, {0.64f, 0.38f}, {0.86f, 0.62f}), Segment(p, {0.64f, 0.62f}, {0.86f, 0.38f})) - 0.045f;
    }
    return std::min(body, extra);
}

// A white 96-pixel icon from a signed distance in icon units; images tint it.
qv::SpriteRef Icon(const char* name, const std::function<float(Vec2)>& shape) {
    constexpr int n = 96;
    return qv::MakeSprite(name, Paint(name, n, n, [shape](float x, float y) {
                              return Color(1, 1, 1, Cover(shape({x / n, y / n}) * n));
                          }));
}

UiArt MakeArt() {
    UiArt a;
    a.white = qv::MakeSprite("White", Paint("White", 4, 4, [](float, float) { return Color::White(); }));
    a.panel = RoundRect("Panel", 128, 36, true);
    a.button = RoundRect("Button", 96, 30, true);
    a.roundButton = Circle("RoundButton", 128, [](float x, float y, float) {
        // Lit from above, with a darker lip along the bottom rim so the disc reads as a
        // button that can be pressed.
        float s = 0.92f + 0.08f * (y * 0.5f + 0.5f);
        float lip = std::hypot(x, y - 0.1f) - 1.f;
        if (lip > 0) s *= 0.78f;
        return Color(s, s, s, 1);
    });
    a.circle = Circle("Circle", 64, [](float, float, float) { return Color::White(); });
    a.coinIcon = Circle("Coin", 96, [](float x, float y, float) {
        // Gold face, a deeper rim and an embossed star, all edges smoothed over a pixel
        // (the disc is about 46 pixels in radius); a diagonal glint on top.
        constexpr float px = 46.f;
        const Color gold(1.0f, 0.80f, 0.22f, 1), deep(0.86f, 0.54f, 0.08f, 1), light(1, 0.93f, 0.55f, 1);
        float r = std::hypot(x, y);
        Color c = qv::Lerp(gold, deep, Cover((0.80f - r) * px));
        float star = StarShape({x, y}, {0, -0.03f}, 0.5f, 0.22f);
        float starLit = StarShape({x + 0.04f, y - 0.04f}, {0, -0.03f}, 0.5f, 0.22f);
        c = qv::Lerp(c, light, Cover(starLit * px) * 0.8f);
        c = qv::Lerp(c, deep, Cover(star * px));
        float shine = qv::Clamp01(1 - std::fabs(x + y - 0.95f) * 4);
        return qv::Lerp(c, Color(1, 0.98f, 0.85f, 1), shine * 0.45f);
    });
    a.heartIcon = Icon("Heart", [](Vec2 p) {
        float lobes = std::min(Disc(p, {0.355f, 0.63f}, 0.2f), Disc(p, {0.645f, 0.63f}, 0.2f));
        float point = Polygon(p, {{0.5f, 0.13f}, {0.82f, 0.5f}, {0.5f, 0.66f}, {0.18f, 0.5f}});
        return std::min(lobes, point);
    });
    a.star = qv::MakeSprite("Star", Paint("Star", 96, 96, [](float x, float y) {
                                float cx = x - 48, cy = y - 48;
                                float ang = std::atan2(cy, cx);
                                float r = std::sqrt(cx * cx + cy * cy);
                                float k = std::cos(5 * (ang - qv::kPi / 2)) * 0.5f + 0.5f;
                                float edge = 22 + 22 * std::pow(k, 3.f);
                                return Color(1, 1, 1, Cover(r - edge));
                            }));
    a.soundOn = Icon("SoundOn", [](Vec2 p) { return Speaker(p, true); });
    a.soundOff = Icon("SoundOff", [](Vec2 p) { return Speaker(p, false); });
    a.play = Icon("Play", [](Vec2 p) { return Polygon(p, {{0.34f, 0.18f}, {0.84f, 0.5f}, {0.34f, 0.82f}}) - 0.03f; });
    a.trophy = Icon("Trophy", [](Vec2 p) {
        // A cup (a box over a half disc), two handles, a stem and a base.
        float cup = std::min(Box(p, {0.5f, 0.72f}, {0.22f, 0.13f}), std::max(Disc(p, {0.5f, 0.6f}, 0.22f), p.y - 0.6f));
        float handles = std::min(Ring(p, {0.27f, 0.67f}, 0.11f, 0.035f), Ring(p, {0.73f, 0.67f}, 0.11f, 0.035f));
        float stem = Box(p, {0.5f, 0.33f}, {0.045f, 0.08f});
        float base = Box(p, {0.5f, 0.2f}, {0.18f, 0.055f}) - 0.02f;
        return std::min({cup, handles, stem, base});
    });
    a.medal = Icon("Medal", [](Vec2 p) {
        float ribbon = std::min(Polygon(p, {{0.40f, 0.56f}, {0.52f, 0.56f}, {0.38f, 0.95f}, {0.22f, 0.95f}}),
                                Polygon(p, {{0.48f, 0.56f}, {0.60f, 0.56f}, {0.78f, 0.95f}, {0.62f, 0.95f}}));
        float disc = Disc(p, {0.5f, 0.36f}, 0.25f);
        float hole = StarShape(p, {0.5f, 0.36f}, 0.14f, 0.065f);
        return std::min(ribbon, std::max(disc, -hole));
    });
    a.gear = Icon("Gear", [](Vec2 p) {
        Vec2 d{p.x - 0.5f, p.y - 0.5f};
        float r = std::sqrt(d.x * d.x + d.y * d.y), ang = std::atan2(d.y, d.x);
        float tooth = qv::Clamp01(std::cos(8 * ang) * 2.5f + 0.5f);
        float outer = r - (0.29f + 0.09f * tooth);
        return std::max(outer, -(r - 0.12f));
    });
    a.share = Icon("Share", [](Vec2 p) {
        const Vec2 a0{0.7f, 0.78f}, a1{0.3f, 0.5f}, a2{0.7f, 0.22f};
        float dots = std::min({Disc(p, a0, 0.12f), Disc(p, a1, 0.12f), Disc(p, a2, 0.12f)});
        float links = std::min(Segment(p, a1, a0), Segment(p, a1, a2)) - 0.04f;
        return std::min(dots, links);
    });
    a.home = Icon("Home", [](Vec2 p) {
        float roof = Polygon(p, {{0.12f, 0.52f}, {0.88f, 0.52f}, {0.5f, 0.88f}}) - 0.02f;
        float body = Box(p, {0.5f, 0.35f}, {0.25f, 0.21f});
        float door = Box(p, {0.5f, 0.24f}, {0.08f, 0.12f});
        return std::max(std::min(roof, body), -door);
    });
    a.back = Icon("Back", [](Vec2 p) {
        return std::min(Segment(p, {0.62f, 0.82f}, {0.33f, 0.5f}), Segment(p, {0.33f, 0.5f}, {0.62f, 0.18f})) - 0.075f;
    });
    a.shop = Icon("Shop", [](Vec2 p) {
        float bag = Box(p, {0.5f, 0.38f}, {0.3f, 0.26f}) - 0.03f;
        float handle = std::max(Ring(p, {0.5f, 0.64f}, 0.16f, 0.045f), 0.64f - p.y);
        float slot = Disc(p, {0.5f, 0.44f}, 0.07f);
        return std::max(std::min(bag, handle), -slot);
    });
    a.close = Icon("Close", [](Vec2 p) {
        return std::min(Segment(p, {0.25f, 0.25f}, {0.75f, 0.75f}), Segment(p, {0.25f, 0.75f}, {0.75f, 0.25f})) - 0.08f;
    });
    a.plus = Icon("Plus", [](Vec2 p) {
        return std::min(Segment(p, {0.5f, 0.2f}, {0.5f, 0.8f}), Segment(p, {0.2f, 0.5f}, {0.8f, 0.5f})) - 0.09f;
    });
    a.more = Icon("More", [](Vec2 p) {
        return std::min({Disc(p, {0.2f, 0.5f}, 0.11f), Disc(p, {0.5f, 0.5f}, 0.11f), Disc(p, {0.8f, 0.5f}, 0.11f)});
    });
    // A soft vertical shade, darkest at the bottom: behind result screens, so the texts
    // read over any pitch while the pitch still shows through at the top.
    a.shade = qv::MakeSprite("Shade", Paint("Shade", 4, 64, [](float, float y) {
                                 float t = 1 - y / 64.f;
                                 return Color(1, 1, 1, 0.35f + 0.65f * t * t);
                             }));
    a.lock = qv::MakeSprite("Lock", Paint("Lock", 96, 96, [](float x, float y) {
                                float d = RoundRectDistance(x - 20, y - 12, 56, 44, 8);
                                float cx = x - 48, cy = y - 56;
                                float ring = std::fabs(std::sqrt(cx * cx + cy * cy) - 17) - 5;
                                float shackle = cy > 0 ? ring : 1e9f;
                                Color body(1, 1, 1, Cover(d));
                                return Over(body, Color(1, 1, 1, 1), Cover(shackle));
                            }));
    a.gift = qv::MakeSprite("Gift", Paint("Gift", 128, 128, [](float x, float y) {
                                Color box(0.95f, 0.35f, 0.45f, 1), ribbon(1.0f, 0.85f, 0.3f, 1);
                                Color c = Color::Clear();
                                c = Over(c, box, Cover(RoundRectDistance(x - 14, y - 8, 100, 76, 8)));
                                c = Over(c, box * 0.9f + Color(0, 0, 0, 0.1f), Cover(RoundRectDistance(x - 8, y - 80, 112, 26, 6)));
                                if (std::fabs(x - 64) < 9 && y > 8 && y < 106) c = Over(c, ribbon, 1);
                                float bx = std::fabs(x - 64) - 16, by = y - 112;
                                c = Over(c, ribbon, Cover(std::sqrt(bx * bx + by * by) - 12));
                                return c;
                            }));
    return a;
}

UiArt& Store() {
    static UiArt art;
    return art;
}
bool g_made = false;

}  // namespace

void RegisterPageArt() {
    if (g_made) return;
    Store() = MakeArt();
    g_made = true;
}

const UiArt& Art() {
    RegisterPageArt();
    return Store();
}

}  // namespace content
