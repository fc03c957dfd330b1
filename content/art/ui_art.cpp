// The art of the user interface, drawn into textures on first use: the kit's rounded
// panels and candy buttons (9-sliced so they stretch without blurring their corners),
// with soft drop shadows and a darker lip under each button; round buttons; the opaque
// backdrop with its light rays; and the icons (coin, heart, sound on and off, lock and
// open lock, star, gift, shirt, ball...). Shapes are drawn as signed distances with a
// one-pixel soft edge, so they look clean at any scale. Everything tintable is white
// with greys for its shading, so an image's colour gives the lit and the shaded side.
// RegisterPageArt also hands the engine's stand-in screens the kit's look.
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "content/art/shapes.h"
#include "content/pages.h"
#include "content/ui_kit.h"
#include "engine/sdk/overlay.h"

namespace content {

namespace {

using namespace art::shapes;
using qv::Color;
using qv::Vec2;

// A soft shadow's coverage from a shape's distance, spread over `blur` pixels.
float Soft(float d, float blur) { return qv::Clamp01(0.5f - d / blur); }

// A white card: a rounded rect with a soft shadow falling `drop` pixels below it and a
// faint rim, a touch lighter towards the top.
qv::SpriteRef Panel(const char* name, int size, float radius, float drop) {
    const float s = float(size), face = s - drop;  // the card stands in the top `face` rows
    auto tex = Paint(name, size, size, [=](float x, float y) {
        Color c = Color(0.02f, 0.04f, 0.12f, 0.30f * Soft(RoundRectDistance(x, y - 1, s, face, radius), drop * 1.6f));
        const float d = RoundRectDistance(x, y - drop, s, face, radius);
        const float shine = 0.95f + 0.05f * qv::Clamp01((y - drop) / face);
        c = Over(c, Color(shine * 0.9f, shine * 0.92f, shine * 0.96f, 1), Cover(d));
        return Over(c, Color(shine, shine, shine, 1), Cover(d + 2.5f));
    });
    auto sprite = qv::MakeSprite(name, tex);
    sprite->border = {radius + 2, radius + drop + 2, radius + 2, radius + 2};
    return sprite;
}

// A candy button: a face lit from above with a glossy band, standing on a darker lip,
// over a soft shadow. `shape(x, y)` is the outline's distance (negative inside) for a
// shape filling the whole picture; the lip and the shadow are the outline moved down.
template <class Shape>
Color Candy(float x, float y, float top, float lip, float drop, float glossFrom, const Shape& shape) {
    Color c = Color(0.02f, 0.04f, 0.12f, 0.32f * Soft(shape(x, y + 1.5f), drop * 1.5f));
    c = Over(c, Color(0.64f, 0.64f, 0.66f, 1), Cover(shape(x, y - drop)));
    const float d = shape(x, y - drop - lip);
    const float t = qv::Clamp01((y - drop - lip) / (top - drop - lip));  // 0 at the face's bottom
    const float base = 0.86f + 0.06f * t;
    c = Over(c, Color(base, base, base, 1), Cover(d));
    // The gloss: the face above `glossFrom`, inset from its rim, a little brighter.
    const float gloss = std::max(d + 5.f, glossFrom - y);
    return Over(c, Color(1, 1, 1, 1), Cover(gloss) * 0.9f);
}

qv::SpriteRef Button(const char* name, int size, float radius, float lip, float drop) {
    const float s = float(size), faceH = s - lip - drop;
    auto tex = Paint(name, size, size, [=](float x, float y) {
        // The gloss's lower edge stays inside the top border, so stretching never blurs it.
        return Candy(x, y, s, lip, drop, s - radius * 0.9f,
                     [=](float px, float py) { return RoundRectDistance(px, py, s, faceH, radius); });
    });
    auto sprite = qv::MakeSprite(name, tex);
    sprite->border = {radius + 2, radius + lip + drop + 2, radius + 2, radius + 2};
    return sprite;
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

// A five-pointed star, point up, between the inner and outer radius.
float StarShape(Vec2 p, Vec2 c, float outer, float inner) {
    float dx = p.x - c.x, dy = p.y - c.y;
    float ang = std::atan2(dy, dx) - qv::kPi / 2;
    float k = std::fabs(std::remainder(ang, 2 * qv::kPi / 5)) / (qv::kPi / 5);  // 0 at a point, 1 between
    return Len(dx, dy) - (outer + (inner - outer) * k);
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

// A football shirt, front view: body, short sleeves and a V collar cut out (a
// `collar` of white shows the collar band when drawn on its own layer).
float ShirtShape(Vec2 p) {
    float body = Box(p, {0.5f, 0.42f}, {0.22f, 0.30f}) - 0.03f;
    float sleeves = std::min(Polygon(p, {{0.06f, 0.56f}, {0.20f, 0.44f}, {0.32f, 0.62f}, {0.30f, 0.76f}, {0.22f, 0.76f}}),
                             Polygon(p, {{0.80f, 0.44f}, {0.94f, 0.56f}, {0.78f, 0.76f}, {0.70f, 0.76f}, {0.68f, 0.62f}})) -
                    0.02f;
    float shoulders = Box(p, {0.5f, 0.70f}, {0.26f, 0.06f}) - 0.02f;
    float neck = Polygon(p, {{0.40f, 0.80f}, {0.5f, 0.64f}, {0.60f, 0.80f}}) - 0.01f;
    return std::max(std::min({body, sleeves, shoulders}), -neck);
}

// A padlock: a rounded body with a keyhole, and its shackle, closed or swung open.
float Padlock(Vec2 p, bool open) {
    float body = Box(p, {0.5f, 0.33f}, {0.26f, 0.20f}) - 0.04f;
    Vec2 c = open ? Vec2{0.72f, 0.62f} : Vec2{0.5f, 0.56f};
    float shackle = std::max(Ring(p, c, 0.155f, 0.05f), c.y - p.y);
    float legs = std::min(Box(p, {c.x - 0.155f, c.y - 0.03f}, {0.05f, open ? 0.03f : 0.06f}),
                          Box(p, {c.x + 0.155f, c.y - 0.04f}, {0.05f, 0.06f}));
    float keyhole = std::min(Disc(p, {0.5f, 0.36f}, 0.055f), Box(p, {0.5f, 0.27f}, {0.022f, 0.06f}));
    return std::min(std::max(body, -keyhole), std::min(shackle, legs));
}

// A white 128-pixel icon from a signed distance in icon units; images tint it.
template <class Shape>
qv::SpriteRef Icon(const char* name, const Shape& shape) {
    constexpr int n = 128;
    return qv::MakeSprite(name, Paint(name, n, n, [shape](float x, float y) {
                              return Color(1, 1, 1, Cover(shape(Vec2{x / n, y / n}) * n));
                          }));
}

UiArt MakeArt() {
    UiArt a;
    a.white = qv::MakeSprite("White", Paint("White", 4, 4, [](float, float) { return Color::White(); }));
    a.panel = Panel("Panel", 160, ui::shape::kPanelRadius, ui::shape::kShadowDrop);
    a.button = Button("Button", 128, ui::shape::kButtonRadius, ui::shape::kButtonLip, ui::shape::kShadowDrop);
    {
        constexpr int n = 144;
        constexpr float lip = ui::shape::kButtonLip - 1, drop = ui::shape::kShadowDrop - 1;
        constexpr float r = (n - lip - drop) * 0.5f;
        a.roundButton = qv::MakeSprite("RoundButton", Paint("RoundButton", n, n, [](float x, float y) {
                                           return Candy(x, y, float(n), lip, drop, lip + drop + r * 1.25f,
                                                        [](float px, float py) {
                                                            return Len(px - n * 0.5f, py - r) - r;
                                                        });
                                       }));
    }
    a.circle = Circle("Circle", 64, [](float, float, float) { return Color::White(); });
    a.coinIcon = Circle("Coin", 96, [](float x, float y, float) {
        // Gold face, a deeper rim and an embossed star, all edges smoothed over a pixel
        // (the disc is about 46 pixels in radius); a diagonal glint on top.
        constexpr float px = 46.f;
        const Color gold(1.0f, 0.80f, 0.22f, 1), deep(0.86f, 0.54f, 0.08f, 1), light(1, 0.93f, 0.55f, 1);
        float r = Len(x, y);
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
    a.shop = Icon("Shop", ShirtShape);
    a.unlock = Icon("Unlock", [](Vec2 p) { return Padlock(p, true); });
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
    a.lock = Icon("Lock", [](Vec2 p) { return Padlock(p, false); });
    a.gift = qv::MakeSprite("Gift", Paint("Gift", 128, 128, [](float x, float y) {
                                // A box with a lid, a ribbon down its front and a bow on
                                // top, lit from the upper left.
                                const Color box(0.93f, 0.27f, 0.42f, 1), deep(0.74f, 0.14f, 0.30f, 1);
                                const Color ribbon(1.0f, 0.84f, 0.26f, 1), ribbonDeep(0.92f, 0.62f, 0.10f, 1);
                                const Vec2 p{x / 128.f, y / 128.f};
                                const float px = 128.f;
                                Color c = Color::Clear();
                                const float body = Box(p, {0.5f, 0.33f}, {0.34f, 0.25f}) - 0.03f;
                                c = Over(c, qv::Lerp(deep, box, qv::Clamp01(p.y * 2.2f)), Cover(body * px));
                                const float lid = Box(p, {0.5f, 0.62f}, {0.40f, 0.085f}) - 0.03f;
                                c = Over(c, qv::Lerp(box, Color(1, 0.55f, 0.65f, 1), 0.35f), Cover(lid * px));
                                const float band = std::max(std::fabs(p.x - 0.5f) - 0.075f, std::min(body, lid));
                                c = Over(c, qv::Lerp(ribbonDeep, ribbon, qv::Clamp01(p.y * 1.6f)), Cover(band * px));
                                const float loops = std::min(Ring(p, {0.37f, 0.80f}, 0.085f, 0.04f),
                                                             Ring(p, {0.63f, 0.80f}, 0.085f, 0.04f));
                                c = Over(c, ribbon, Cover(loops * px));
                                c = Over(c, ribbonDeep, Cover(Disc(p, {0.5f, 0.74f}, 0.06f) * px));
                                // The lid's shadow on the box.
                                const float under = std::max(body, std::fabs(p.y - 0.535f) - 0.012f);
                                return Over(c, Color(0, 0, 0, 1), Cover(under * px) * 0.18f);
                            }));
    a.bow = Icon("Bow", [](Vec2 p) {
        float loops = std::min(Ring(p, {0.32f, 0.55f}, 0.15f, 0.07f), Ring(p, {0.68f, 0.55f}, 0.15f, 0.07f));
        float tails = std::min(Polygon(p, {{0.44f, 0.45f}, {0.50f, 0.42f}, {0.36f, 0.14f}, {0.26f, 0.20f}}),
                               Polygon(p, {{0.50f, 0.42f}, {0.56f, 0.45f}, {0.74f, 0.20f}, {0.64f, 0.14f}}));
        return std::min({loops, tails, Disc(p, {0.5f, 0.48f}, 0.09f)});
    });
    // A football, light falling on it from above: a white ball with a dark pentagon in
    // the middle, five more towards the rim and the seams between them.
    a.ball = Circle("Ball", 128, [](float x, float y, float d) {
        if (d > 1) return Color::Clear();
        // The patch and the seams of the sector the point is in, by its angle: the
        // others are too far to touch it.
        constexpr float kSector = 2 * qv::kPi / 5;
        const Vec2 p{x, y};  // -1..1 over the disc
        const float r = Len(x, y);
        const float k = std::round((std::atan2(y, x) - qv::kPi / 2) / kSector);
        const float toward = qv::kPi / 2 + k * kSector;
        const Vec2 dir{std::cos(toward), std::sin(toward)};
        float patches = std::min(RegularPolygon(p, {0, 0}, 0.30f, 5, qv::kPi / 2),
                                 RegularPolygon(p, {dir.x * 0.92f, dir.y * 0.92f}, 0.34f, 5, toward + qv::kPi));
        float seams = Segment(p, {dir.x * 0.30f, dir.y * 0.30f}, {dir.x * 0.62f, dir.y * 0.62f});
        for (float side : {-1.f, 1.f}) {
            const float between = toward + side * kSector / 2;
            const Vec2 e{std::cos(between), std::sin(between)};
            seams = std::min(seams, Segment(p, {e.x * 0.62f, e.y * 0.62f}, e));
        }
        const float px = 62.f;
        const float shade = 1.0f - 0.30f * r * r - 0.12f * qv::Clamp01(-y);
        Color c(shade, shade, shade * 1.02f, 1);
        c = qv::Lerp(c, Color(0.10f, 0.12f, 0.20f, 1), Cover(patches * px));
        c = qv::Lerp(c, Color(0.30f, 0.33f, 0.42f, 1), Cover((seams - 0.012f) * px) * 0.7f);
        // A dark rim, so the ball reads on a light ground too.
        return qv::Lerp(c, Color(0.10f, 0.12f, 0.20f, 1), Cover(-(d + 3.f)));
    });
    // The backdrop's gradient: deep blue, lighter behind the middle of the screen, darker
    // into the corners; opaque, drawn as it is.
    a.backdrop = qv::MakeSprite("Backdrop", Paint("Backdrop", 64, 128, [](float x, float y) {
                                    const float u = x / 64.f - 0.5f, v = y / 128.f - 0.55f;
                                    const float glow = qv::Clamp01(1 - std::sqrt(u * u * 2.2f + v * v * 2.6f));
                                    const Color deep(0.03f, 0.06f, 0.20f, 1), light(0.14f, 0.34f, 0.72f, 1);
                                    return qv::Lerp(deep, light, glow * glow * (3 - 2 * glow));
                                }));
    // Light rays from the middle, fading out towards their ends; white, for tinting.
    a.rays = qv::MakeSprite("Rays", Paint("Rays", 128, 128, [](float x, float y) {
                                const float u = x / 64.f - 1, v = y / 64.f - 1;
                                const float r = Len(u, v);
                                const float k = std::cos(12 * std::atan2(v, u));
                                const float ray = qv::Clamp01((k - 0.15f) * 2.5f);
                                return Color(1, 1, 1, ray * qv::Clamp01(1 - r) * qv::Clamp01(r * 6));
                            }));
    return a;
}

UiArt& Store() {
    static UiArt art;
    return art;
}
bool g_made = false;

// The engine's stand-in screens (leaderboard, achievements, the video) in the kit's look.
void StyleStandInScreens(const UiArt& a) {
    qv::sdk::ScreenStyle style;
    style.backdrop = ui::colors::kNight;
    style.backdropSprite = a.backdrop;
    style.panel = ui::colors::kPanel;
    style.ink = ui::colors::kInk;
    style.accent = ui::colors::kAccent;
    style.close = ui::colors::kSafe;
    style.cardSprite = a.panel;
    style.buttonSprite = a.roundButton;
    style.disc = a.circle;
    style.closeIcon = a.close;
    style.leaderboardIcon = a.trophy;
    style.achievementsIcon = a.medal;
    style.achievementIcon = a.medal;
    style.videoPicture = a.ball;
    style.displayFace = true;
    qv::sdk::SetScreenStyle(style);
}

}  // namespace

void RegisterPageArt() {
    if (g_made) return;
    Store() = MakeArt();
    StyleStandInScreens(Store());
    g_made = true;
}

const UiArt& Art() {
    RegisterPageArt();
    return Store();
}

}  // namespace content
