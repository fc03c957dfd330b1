// The store's item pictures (see icons.h): each kind is one function giving, for a point
// of the picture in icon units (0..1, y up), how much of the item's colour covers it and
// how lit that colour is there, and what is drawn untinted over it.
#include "content/art/icons.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>

#include "content/art/art.h"
#include "content/art/shapes.h"

namespace content::art {

namespace {

using namespace shapes;

constexpr int kPixels = 128;
constexpr float kPx = float(kPixels);

const Color kInk{0.08f, 0.10f, 0.20f, 1};  // outlines and dark details
const Color kNeutralSkin{0.96f, 0.78f, 0.64f, 1};
const Color kCropHair{0.24f, 0.15f, 0.09f, 1};

// One point of a picture: the item's colour covering `cover` of it, lit by `shade`
// (1 full colour, less darker), and `detail` drawn over that, untinted.
struct Sample {
    float cover = 0;
    float shade = 1;
    Color detail = Color::Clear();
};

// Coverage of a shape given in icon units.
float In(float d) { return Cover(d * kPx); }
// Coverage of a line `halfPixels` wide each side along a shape's edge.
float Edge(float d, float halfPixels) { return Cover(std::fabs(d * kPx) - halfPixels); }

// The outline every picture gets: dark, soft, over the fill's rim.
void Outline(Sample& s, float silhouette) {
    s.detail = Over(s.detail, kInk.WithAlpha(0.75f), Edge(silhouette, 1.6f));
}

// A face: eyes with a glint, brows and a smile, centred on (x, eyeY).
void Face(Sample& s, Vec2 p, float x, float eyeY, float scale) {
    const float dx = 0.085f * scale;
    const float eyes = std::min(Disc(p, {x - dx, eyeY}, 0.032f * scale), Disc(p, {x + dx, eyeY}, 0.032f * scale));
    s.detail = Over(s.detail, kInk, In(eyes));
    const float glints = std::min(Disc(p, {x - dx + 0.01f, eyeY + 0.012f}, 0.010f * scale),
                                  Disc(p, {x + dx + 0.01f, eyeY + 0.012f}, 0.010f * scale));
    s.detail = Over(s.detail, Color::White(), In(glints));
    const float by = eyeY + 0.07f * scale;
    const float brows = std::min(Segment(p, {x - dx - 0.035f, by}, {x - dx + 0.03f, by + 0.012f}),
                                 Segment(p, {x + dx - 0.03f, by + 0.012f}, {x + dx + 0.035f, by})) -
                        0.011f * scale;
    s.detail = Over(s.detail, kInk.WithAlpha(0.8f), In(brows));
    const float smile = std::max(Ring(p, {x, eyeY - 0.03f * scale}, 0.085f * scale, 0.013f * scale),
                                 p.y - (eyeY - 0.075f * scale));
    s.detail = Over(s.detail, kInk.WithAlpha(0.85f), In(smile));
    const float cheeks = std::min(Disc(p, {x - 0.14f * scale, eyeY - 0.07f * scale}, 0.04f * scale),
                                  Disc(p, {x + 0.14f * scale, eyeY - 0.07f * scale}, 0.04f * scale));
    s.detail = Over(s.detail, Color(1, 0.35f, 0.4f, 1), In(cheeks) * 0.25f);
}

// A head (with ears and a neck) centred at `c` of radius `r`.
float Head(Vec2 p, Vec2 c, float r) {
    const float ears = std::min(Disc(p, {c.x - r, c.y - 0.02f}, r * 0.22f), Disc(p, {c.x + r, c.y - 0.02f}, r * 0.22f));
    const float neck = Box(p, {c.x, c.y - r - 0.04f}, {r * 0.36f, 0.09f}) - 0.02f;
    return std::min({Disc(p, c, r), ears, neck});
}

Sample Shirt(Vec2 p) {
    Sample s;
    const float body = Box(p, {0.5f, 0.40f}, {0.23f, 0.28f}) - 0.03f;
    const float sleeves =
        std::min(Polygon(p, {{0.05f, 0.55f}, {0.18f, 0.42f}, {0.32f, 0.58f}, {0.31f, 0.76f}, {0.22f, 0.77f}}),
                 Polygon(p, {{0.82f, 0.42f}, {0.95f, 0.55f}, {0.78f, 0.77f}, {0.69f, 0.76f}, {0.68f, 0.58f}})) -
        0.02f;
    const float shoulders = Box(p, {0.5f, 0.70f}, {0.27f, 0.07f}) - 0.02f;
    const float neck = Disc(p, {0.5f, 0.83f}, 0.12f);
    const float shirt = std::max(std::min({body, sleeves, shoulders}), -neck);
    s.cover = In(shirt);
    // Rounded across the chest, the sleeves a shade darker, the hem darker still.
    const float across = std::fabs(p.x - 0.5f) / 0.45f;
    s.shade = 0.97f - 0.20f * across * across - 0.10f * In(sleeves) * (1 - In(std::min(body, shoulders)));
    s.shade -= 0.10f * In(p.y - 0.16f);
    // Collar band, cuffs and a number on the chest, in white.
    const float collar = std::max(Ring(p, {0.5f, 0.83f}, 0.12f, 0.022f), shirt - 0.01f);
    s.detail = Over(s.detail, Color(1, 1, 1, 0.92f), In(collar));
    const float cuffs = std::max(sleeves + 0.005f, std::min(Segment(p, {0.05f, 0.55f}, {0.18f, 0.42f}),
                                                            Segment(p, {0.82f, 0.42f}, {0.95f, 0.55f})) -
                                                       0.035f);
    s.detail = Over(s.detail, Color(1, 1, 1, 0.92f), In(cuffs));
    const float one = Box(p, {0.44f, 0.44f}, {0.018f, 0.09f});
    const float zero = std::max(Ring(p, {0.545f, 0.44f}, 0.055f, 0.02f), -Box(p, {0.545f, 0.44f}, {0.01f, 0.04f}));
    s.detail = Over(s.detail, Color(1, 1, 1, 0.85f), In(std::min(one, zero)) * s.cover);
    Outline(s, shirt);
    return s;
}

Sample Skin(Vec2 p) {
    Sample s;
    const float head = Head(p, {0.5f, 0.54f}, 0.27f);
    s.cover = In(head);
    s.shade = 0.80f + 0.20f * qv::Clamp01((p.y - 0.22f) / 0.45f) - 0.08f * qv::Clamp01(std::fabs(p.x - 0.5f) / 0.3f);
    // Short dark hair, so the face reads as one.
    const float cap = std::max(Disc(p, {0.5f, 0.55f}, 0.29f), 0.63f - p.y - 0.03f * std::cos((p.x - 0.5f) * 18));
    s.detail = Over(s.detail, kCropHair, In(cap));
    Face(s, p, 0.5f, 0.52f, 1.f);
    Outline(s, std::min(head, cap));
    return s;
}

Sample Shoes(Vec2 p) {
    Sample s;
    const float toe = Polygon(p, {{0.40f, 0.30f}, {0.72f, 0.30f}, {0.88f, 0.36f}, {0.89f, 0.43f}, {0.62f, 0.53f}, {0.40f, 0.53f}});
    const float ankle = Box(p, {0.28f, 0.48f}, {0.15f, 0.18f});
    const float boot = std::min(toe, ankle) - 0.03f;
    s.cover = In(boot);
    s.shade = 0.96f - 0.22f * qv::Clamp01((0.46f - p.y) * 4);
    // The heel counter a shade darker.
    s.shade -= 0.12f * In(p.x - 0.22f);
    // A dark sole with studs, white laces and a white flash along the side.
    const float sole = Box(p, {0.52f, 0.27f}, {0.39f, 0.03f}) - 0.01f;
    float studs = 1e9f;
    for (float x : {0.22f, 0.34f, 0.60f, 0.74f}) studs = std::min(studs, Box(p, {x, 0.215f}, {0.028f, 0.03f}) - 0.008f);
    s.detail = Over(s.detail, Color(0.16f, 0.17f, 0.22f, 1), In(std::min(sole, studs)));
    float laces = 1e9f;
    for (int i = 0; i < 3; ++i) {
        const Vec2 c{0.47f + 0.07f * float(i), 0.52f - 0.028f * float(i)};
        laces = std::min(laces, Segment(p, {c.x - 0.025f, c.y - 0.045f}, {c.x + 0.025f, c.y + 0.035f}) - 0.013f);
    }
    s.detail = Over(s.detail, Color(1, 1, 1, 0.95f), In(laces));
    const float flash = std::max(Ring(p, {0.55f, 0.62f}, 0.24f, 0.022f), std::max(p.y - 0.44f, 0.33f - p.y));
    s.detail = Over(s.detail, Color(1, 1, 1, 0.8f), In(std::max(flash, boot + 0.02f)));
    Outline(s, std::min(boot, std::min(sole, studs)));
    return s;
}

Sample Socks(Vec2 p) {
    Sample s;
    const float tube = Box(p, {0.47f, 0.56f}, {0.13f, 0.32f}) - 0.02f;
    const float foot = Segment(p, {0.43f, 0.20f}, {0.72f, 0.20f}) - 0.095f;
    const float sock = std::min(tube, foot);
    s.cover = In(sock);
    const float across = std::fabs(p.x - 0.47f) / 0.15f;
    s.shade = 0.97f - 0.18f * std::min(1.f, across * across);
    // The turned-over top and the reinforced heel and toe, darker.
    s.shade -= 0.16f * In(0.80f - p.y);
    s.shade -= 0.12f * In(std::min(Disc(p, {0.36f, 0.18f}, 0.09f), Disc(p, {0.78f, 0.20f}, 0.08f)));
    const float fold = std::max(std::fabs(p.y - 0.80f) - 0.008f, tube);
    s.detail = Over(s.detail, kInk.WithAlpha(0.45f), In(fold));
    const float stripes = std::max(std::min(std::fabs(p.y - 0.66f), std::fabs(p.y - 0.58f)) - 0.022f, tube + 0.004f);
    s.detail = Over(s.detail, Color(1, 1, 1, 0.85f), In(stripes));
    Outline(s, sock);
    return s;
}

Sample Shorts(Vec2 p) {
    Sample s;
    const float waist = Box(p, {0.5f, 0.73f}, {0.29f, 0.065f});
    const float left = Polygon(p, {{0.21f, 0.70f}, {0.50f, 0.70f}, {0.50f, 0.46f}, {0.47f, 0.22f}, {0.12f, 0.27f}});
    const float right = Polygon(p, {{0.50f, 0.70f}, {0.79f, 0.70f}, {0.88f, 0.27f}, {0.53f, 0.22f}, {0.50f, 0.46f}});
    const float shorts = std::min({waist, left, right}) - 0.02f;
    s.cover = In(shorts);
    s.shade = 0.95f - 0.14f * qv::Clamp01(1 - std::fabs(p.x - 0.5f) / 0.12f) * In(0.62f - p.y);
    s.shade -= 0.14f * In(std::fabs(p.y - 0.73f) - 0.065f);  // the waistband
    // Waistband seam, the drawstring, the leg seam and the hems.
    const float band = std::max(std::fabs(p.y - 0.66f) - 0.007f, shorts + 0.01f);
    s.detail = Over(s.detail, kInk.WithAlpha(0.4f), In(band));
    const float cord = std::min(Segment(p, {0.47f, 0.70f}, {0.45f, 0.58f}), Segment(p, {0.53f, 0.70f}, {0.55f, 0.58f})) -
                       0.009f;
    s.detail = Over(s.detail, kInk.WithAlpha(0.7f), In(cord));
    const float seam = std::max(Segment(p, {0.5f, 0.65f}, {0.5f, 0.47f}) - 0.005f, shorts);
    s.detail = Over(s.detail, kInk.WithAlpha(0.35f), In(seam));
    const float stripes = std::max(std::min(Segment(p, {0.19f, 0.66f}, {0.135f, 0.29f}),
                                            Segment(p, {0.81f, 0.66f}, {0.865f, 0.29f})) -
                                       0.022f,
                                   shorts + 0.01f);
    s.detail = Over(s.detail, Color(1, 1, 1, 0.85f), In(stripes));
    Outline(s, shorts);
    return s;
}

// How far out the hair of a style reaches at the angle of p about the head's centre.
float HairShape(Vec2 p, int style, Vec2 c, float r) {
    const float dx = p.x - c.x, dy = p.y - c.y;
    const float dist = Len(dx, dy), angle = std::atan2(dy, dx);
    const float cap = std::max(Disc(p, {c.x, c.y + 0.015f}, r + 0.03f), c.y + 0.06f - p.y - 0.03f * std::cos(dx * 20));
    switch (style) {
        default:
        case 0: return cap;  // a short crop
        case 1: {            // spikes all over the top
            const float zig = std::fabs(std::remainder(angle * 7 / qv::kPi, 1.f)) * 2;  // 0 at a tip, 1 between
            const float reach = r + 0.13f - 0.10f * zig;
            return std::max(dist - reach, c.y + 0.05f - p.y);
        }
        case 2: {  // a mohawk over short sides
            const float ridge = std::max(Segment(p, {c.x, c.y + 0.10f}, {c.x, c.y + r + 0.04f}) - 0.07f, c.y - p.y);
            return std::min(ridge, std::max(cap, std::fabs(dx) - 0.05f));
        }
        case 3: {  // an afro round the whole head, the face left clear
            const float puff = dist - (r + 0.15f + 0.012f * std::cos(angle * 14));
            const float face = std::max(Disc(p, {c.x, c.y - 0.03f}, r * 0.92f), p.y - (c.y + 0.05f));
            return std::max(std::max(puff, c.y - 0.12f - p.y), -face);
        }
        case 4: return std::min(cap, Disc(p, {c.x, c.y + r + 0.07f}, 0.095f));  // a bun on top
    }
}

Sample Hair(Vec2 p, int style) {
    Sample s;
    const Vec2 c{0.5f, 0.46f};
    const float r = 0.25f;
    const float hair = HairShape(p, style, c, r);
    s.cover = In(hair);
    s.shade = 0.72f + 0.28f * qv::Clamp01((p.y - c.y + 0.05f) / 0.35f);
    // The mohawk's shaved sides show as a faint stubble.
    if (style == 2 && std::fabs(p.x - c.x) > 0.05f) s.shade *= 0.8f;
    // The head, in a neutral skin colour, where the hair leaves it.
    const float head = Head(p, c, r);
    Sample face;
    face.detail = kNeutralSkin.WithAlpha(In(head));
    face.detail = Over(face.detail, Color(0.80f, 0.58f, 0.46f, 1), In(head) * 0.5f * qv::Clamp01((c.y - p.y) * 3));
    Face(face, p, c.x, c.y - 0.02f, 0.9f);
    s.detail = face.detail.WithAlpha(face.detail.a * (1 - s.cover));
    Outline(s, std::min(head, hair));
    return s;
}

Sample Draw(ItemKindPicture kind, int style, Vec2 p) {
    switch (kind) {
        case ItemKindPicture::Shirt: return Shirt(p);
        case ItemKindPicture::Skin: return Skin(p);
        case ItemKindPicture::Shoes: return Shoes(p);
        case ItemKindPicture::Socks: return Socks(p);
        case ItemKindPicture::Shorts: return Shorts(p);
        case ItemKindPicture::Hair: return Hair(p, style);
    }
    return {};
}

int StyleOf(ItemKindPicture kind, int style) {
    return kind == ItemKindPicture::Hair ? ((style % kHairStyleCount) + kHairStyleCount) % kHairStyleCount : 0;
}

// ---- the stadium -------------------------------------------------------------------------

constexpr int kFramePixels = 128;
constexpr float kWindowInset = 24;  // pixels of stands round the pitch
constexpr float kFrameRadius = 6;

// The frame at pixel (x, y); the window is clear.
Color FrameAt(float x, float y) {
    const float n = float(kFramePixels);
    const float outer = RoundRectDistance(x, y, n, n, kFrameRadius);
    const float window = RoundRectDistance(x - kWindowInset, y - kWindowInset, n - 2 * kWindowInset,
                                           n - 2 * kWindowInset, 8);
    // Deep inside the window there is only the pitch.
    if (window < -6) return Color::Clear();
    Color c = Color::Clear();
    if (window < 1) {
        // The stands' shadow on the pitch, along its edge.
        c = Color(0, 0, 0, 0.28f * qv::Clamp01(1 + window / 5));
    }
    // Rows of seats stepping down to the pitch, and a crowd speckled over them.
    const float row = std::floor(-std::max(window, 0.f) / 4);
    const float step = std::fmod(std::fabs(row), 2.f) < 1 ? 1.f : 0.86f;
    Color stands = Color(0.22f * step, 0.28f * step, 0.42f * step, 1);
    const uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u);
    static const std::array<Color, 4> kCrowd = {Color(0.95f, 0.30f, 0.30f, 1), Color(1.0f, 0.85f, 0.30f, 1),
                                                Color(0.95f, 0.95f, 1.0f, 1), Color(0.35f, 0.60f, 1.0f, 1)};
    if ((h >> 3) % 5 == 0 && window > 3) stands = qv::Lerp(stands, kCrowd[(h >> 7) % 4], 0.7f);
    const float standsCover = Cover(outer) * Cover(-window);
    c = Over(c, stands, standsCover);
    // A white line where the stands meet the pitch, and a dark rim outside.
    c = Over(c, Color(1, 1, 1, 0.85f), Cover(std::fabs(window) - 0.8f));
    c = Over(c, kInk, Cover(std::fabs(outer + 1.2f) - 1.2f));
    // Floodlights on the four corners, with a glow.
    for (float cx : {11.f, n - 11.f})
        for (float cy : {11.f, n - 11.f}) {
            const float d = Len(x - cx, y - cy);
            c = Over(c, Color(1, 0.96f, 0.75f, 1), qv::Clamp01(1 - d / 16) * 0.55f);
            c = Over(c, Color(1, 1, 0.92f, 1), Cover(d - 6));
            c = Over(c, kInk, Cover(std::fabs(d - 6.5f) - 0.8f) * 0.6f);
        }
    return c;
}

// Both layers of a picture from one drawing of it.
void PaintLayers(ItemKindPicture kind, int style, qv::Texture& fill, qv::Texture& detail) {
    fill.Resize(kPixels, kPixels);
    detail.Resize(kPixels, kPixels);
    uint8_t* f = fill.pixels.data();
    uint8_t* d = detail.pixels.data();
    for (int y = 0; y < kPixels; ++y)
        for (int x = 0; x < kPixels; ++x, f += 4, d += 4) {
            const Sample s = Draw(kind, style, {(float(x) + 0.5f) / kPx, (float(y) + 0.5f) / kPx});
            Put(f, Color(s.shade, s.shade, s.shade, s.cover));
            Put(d, s.detail);
        }
}

}  // namespace

const ItemIconLayers& ItemIcon(ItemKindPicture kind, int style) {
    static std::map<std::pair<int, int>, ItemIconLayers> made;
    style = StyleOf(kind, style);
    ItemIconLayers& layers = made[{int(kind), style}];
    if (!layers.fill) {
        // Painted on first use, both layers at once whichever is needed first. The pair
        // stays in `made` for the program, so each painter may point at the other.
        const std::string name = "ItemIcon" + std::to_string(int(kind)) + "_" + std::to_string(style);
        auto fill = std::make_shared<qv::Texture>(), detail = std::make_shared<qv::Texture>();
        fill->name = name + "Fill";
        detail->name = name + "Detail";
        fill->width = fill->height = detail->width = detail->height = kPixels;
        qv::Texture* other = detail.get();
        fill->painter = [kind, style, other](qv::Texture& t) {
            other->painter = nullptr;
            PaintLayers(kind, style, t, *other);
        };
        detail->painter = [filled = fill.get()](qv::Texture&) { filled->Paint(); };
        layers.fill = qv::MakeSprite(fill->name, fill);
        layers.detail = qv::MakeSprite(detail->name, detail);
    }
    return layers;
}

qv::SpriteRef ItemPicture(ItemKindPicture kind, int style, qv::Color color, const std::string& name) {
    // Made from the cached layers' pixels, on first use: the fill tinted, the details over it.
    const ItemIconLayers& layers = ItemIcon(kind, style);
    auto t = std::make_shared<qv::Texture>();
    t->name = name;
    t->width = t->height = kPixels;
    t->painter = [fillTex = layers.fill->texture, detailTex = layers.detail->texture, color](qv::Texture& out) {
        fillTex->Paint();
        detailTex->Paint();
        out.Resize(kPixels, kPixels);
        const uint8_t* fill = fillTex->pixels.data();
        const uint8_t* detail = detailTex->pixels.data();
        uint8_t* o = out.pixels.data();
        constexpr float k = 1 / 255.f;
        for (int i = 0; i < kPixels * kPixels; ++i, fill += 4, detail += 4, o += 4) {
            const Color lit(color.r * fill[0] * k, color.g * fill[1] * k, color.b * fill[2] * k, fill[3] * k);
            Put(o, Over(lit, Color(detail[0] * k, detail[1] * k, detail[2] * k, detail[3] * k), 1));
        }
    };
    return qv::MakeSprite(name, t);
}

const qv::SpriteRef& StadiumFrame() {
    static const qv::SpriteRef frame =
        qv::MakeSprite("StadiumFrame", Paint("StadiumFrame", kFramePixels, kFramePixels, FrameAt));
    return frame;
}

qv::SpriteRef StadiumPicture(const qv::TextureRef& ground, const std::string& name) {
    const float n = float(kFramePixels), inside = n - 2 * kWindowInset;
    return qv::MakeSprite(name, Paint(name.c_str(), kFramePixels, kFramePixels,
                                      [ground, frame = StadiumFrame()->texture, n, inside](float x, float y) {
                                          // The ground picture fills the window (and runs on under the stands).
                                          const float u = qv::Clamp01((x - kWindowInset) / inside);
                                          const float v = qv::Clamp01((y - kWindowInset) / inside);
                                          const int gx = std::min(ground->width - 1, int(u * float(ground->width)));
                                          const int gy = std::min(ground->height - 1, int(v * float(ground->height)));
                                          Color c = ground->GetPixel(gx, gy).WithAlpha(
                                              Cover(RoundRectDistance(x, y, n, n, kFrameRadius)));
                                          return Over(c, frame->GetPixel(int(x), int(y)), 1);
                                      }));
}

}  // namespace content::art
