// The art of the user interface, drawn into textures at start-up: rounded panels and
// buttons (9-sliced so they stretch without blurring their corners), round buttons and
// the icons (coin, heart, sound on and off, lock, star, gift). Shapes are drawn as signed
// distances with a one-pixel soft edge, so they look clean at any scale.
#include <algorithm>
#include <cmath>
#include <functional>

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

// A texture filled by `shade(x, y)` (pixel centres), premultiplied into straight alpha.
qv::TextureRef Paint(const char* name, int w, int h, const std::function<Color(float, float)>& shade) {
    auto t = std::make_shared<qv::Texture>();
    t->name = name;
    t->Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, shade(float(x) + 0.5f, float(y) + 0.5f));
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

float Heart(float x, float y) {
    // Implicit heart curve, x and y in about -1.3..1.3; negative inside.
    y = y + 0.25f;
    float a = x * x + y * y - 1;
    return a * a * a - x * x * y * y * y;
}

UiArt MakeArt() {
    UiArt a;
    a.white = qv::MakeSprite("White", Paint("White", 4, 4, [](float, float) { return Color::White(); }));
    a.panel = RoundRect("Panel", 128, 36, true);
    a.button = RoundRect("Button", 96, 30, true);
    a.roundButton = Circle("RoundButton", 128, [](float, float y, float) {
        float s = 0.9f + 0.1f * (y * 0.5f + 0.5f);
        return Color(s, s, s, 1);
    });
    a.circle = Circle("Circle", 64, [](float, float, float) { return Color::White(); });
    a.coinIcon = Circle("Coin", 96, [](float x, float y, float) {
        float r = std::sqrt(x * x + y * y);
        Color gold(1.0f, 0.78f, 0.2f, 1), deep(0.85f, 0.55f, 0.08f, 1);
        Color c = r > 0.78f ? deep : gold;
        if (r < 0.55f && std::fabs(x) < 0.12f) c = deep;  // the coin's mark
        float shine = qv::Clamp01(1 - std::fabs(x + y - 0.9f) * 3);
        return qv::Lerp(c, Color(1, 0.97f, 0.8f, 1), shine * 0.5f);
    });
    a.heartIcon = qv::MakeSprite("Heart", Paint("Heart", 96, 96, [](float x, float y) {
                                     float hx = (x / 96.f - 0.5f) * 2.7f, hy = (y / 96.f - 0.5f) * 2.7f;
                                     float v = Heart(hx, hy);
                                     float inside = v < 0 ? 1.f : qv::Clamp01(1 - v * 40);
                                     return Color(1, 1, 1, inside);
                                 }));
    a.star = qv::MakeSprite("Star", Paint("Star", 96, 96, [](float x, float y) {
                                float cx = x - 48, cy = y - 48;
                                float ang = std::atan2(cy, cx);
                                float r = std::sqrt(cx * cx + cy * cy);
                                float k = std::cos(5 * (ang - qv::kPi / 2)) * 0.5f + 0.5f;
                                float edge = 22 + 22 * std::pow(k, 3.f);
                                return Color(1, 1, 1, Cover(r - edge));
                            }));
    auto speaker = [](float x, float y, bool on) {
        float cx = x / 96.f, cy = y / 96.f;
        float a = 0;
        if (cx > 0.18f && cx < 0.36f && cy > 0.38f && cy < 0.62f) a = 1;                        // box
        if (cx >= 0.36f && cx < 0.55f && std::fabs(cy - 0.5f) < (cx - 0.36f) * 1.3f + 0.12f) a = 1;  // cone
        if (on) {
            for (float rr : {0.16f, 0.27f}) {
                float dx = cx - 0.52f, dy = cy - 0.5f, d = std::sqrt(dx * dx + dy * dy);
                if (dx > 0.02f && std::fabs(d - rr) < 0.035f) a = 1;
            }
        } else {
            float d1 = std::fabs((cx - 0.62f) - (cy - 0.38f)), d2 = std::fabs((cx - 0.62f) + (cy - 0.62f));
            if (cx > 0.6f && cx < 0.86f && cy > 0.36f && cy < 0.64f && (d1 < 0.04f || d2 < 0.04f)) a = 1;
        }
        return Color(1, 1, 1, a);
    };
    a.soundOn = qv::MakeSprite("SoundOn", Paint("SoundOn", 96, 96, [&](float x, float y) { return speaker(x, y, true); }));
    a.soundOff =
        qv::MakeSprite("SoundOff", Paint("SoundOff", 96, 96, [&](float x, float y) { return speaker(x, y, false); }));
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
