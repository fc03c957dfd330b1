// The stadium looks: ground pictures, the stadium picture (crowd, boards, lamps) and the
// ring mesh around the pitch. Every colour and measure of the stadiums is in kStyles and
// the profile constants below.
#include "content/art/stadium.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/art/art.h"

namespace content::art {

using qv::Color;
using qv::Vec2;
using qv::Vec3;

namespace {

enum class Ground { Mown, Snow, Sand, Grid };
enum class Towers { Floodlights, Palms, Pylons };

struct Style {
    StadiumLook look;
    // The pitch: how it is covered, its two shades (stripes, drifts, ripples, cells) and
    // its lines; mown grass as rows, columns or checks (0, 1, 2).
    Ground ground;
    int mow;
    unsigned light, dark, line;
    // The stands: tiers (1 or 2), a roof, snow lying on the tops, what stands behind.
    int tiers;
    bool roof, snowCaps;
    Towers towers;
    bool lampsLit;             // halos round the lamps
    unsigned lampGlow;
    unsigned concrete, concreteDark, roofTop, roofUnder, track, seat, neon;
    bool neonStrips;           // glowing edges on the boards, tiers and roof
    float standShade;          // vertex light of stands and crowd (under lit boards at night)
    unsigned fans[6];          // shirts in the crowd
    unsigned ads[2][3];        // two board designs: ground, stripe, emblem
};

const Style kStyles[kStadiumLookCount] = {
    // Day: a sunny classic, blue sky, grey concrete, white roof.
    {{"DAY", Color::Hex(0x9fd4ff), 35.f, 95.f, Color::Hex(0x908c8a), Color::Hex(0xfff4dc), 0.7f, Vec3(0.3f, -0.9f, 0.1f)},
     Ground::Mown, 0, 0x5cbd47, 0x4aa63b, 0xf4f8ee,
     2, true, false, Towers::Floodlights, false, 0xfff2c0,
     0xc7ccd3, 0x8d949e, 0xf2f4f7, 0x6c7480, 0xb9553f, 0x2f5fb3, 0xffffff, false, 1.f,
     {0xe23a3a, 0x2f6fe0, 0xffd23a, 0xf4f4f4, 0x1f2a44, 0xe23a3a},
     {{0x1f4fd0, 0xffd23a, 0xffffff}, {0xe8332e, 0xffffff, 0xffd23a}}},
    // Night: floodlit under a navy sky; the boards and the lamps glow.
    {{"NIGHT", Color::Hex(0x0c1430), 22.f, 75.f, Color::Hex(0x6c7494), Color::Hex(0xe6eeff), 0.7f, Vec3(0.2f, -0.95f, 0.05f)},
     Ground::Mown, 2, 0x2f8c40, 0x267535, 0xf4f8ff,
     2, true, false, Towers::Floodlights, true, 0xfff6d8,
     0x59607a, 0x363c52, 0x2a3046, 0x1c2133, 0x3a2f3a, 0x27306a, 0xffffff, false, 0.5f,
     {0xff4a4a, 0x4a8cff, 0xffe04a, 0xffffff, 0x9a5cff, 0x4affd2},
     {{0x0a0f24, 0x36e0ff, 0xffffff}, {0xff2e6e, 0x200a18, 0xffe04a}}},
    // Snow: a white pitch with orange lines, snow on every top, winter coats.
    {{"SNOW", Color::Hex(0xd7e2ec), 30.f, 90.f, Color::Hex(0x9ca2ac), Color::Hex(0xffffff), 0.6f, Vec3(0.3f, -0.9f, 0.1f)},
     Ground::Snow, 0, 0xe6edf4, 0xcdd8e4, 0xff5b2e,
     2, true, true, Towers::Floodlights, false, 0xffffff,
     0xaab4c2, 0x7b8696, 0xffffff, 0x6f7a8a, 0xe9eef4, 0x3b4a66, 0xffffff, false, 0.95f,
     {0xc8202a, 0x1e2b49, 0xffffff, 0x2a7a4a, 0xe8b020, 0x5a3a2a},
     {{0xffffff, 0xc8202a, 0x1e2b49}, {0x1e2b49, 0xffffff, 0xe8b020}}},
    // Sand: beach football in the warm haze: rope-blue lines, low wooden bleachers, palms.
    {{"SAND", Color::Hex(0xffd9a3), 28.f, 90.f, Color::Hex(0x9a8670), Color::Hex(0xfff0d0), 0.75f, Vec3(0.45f, -0.85f, 0.1f)},
     Ground::Sand, 0, 0xf0d49b, 0xdcbc80, 0x2a6fd8,
     1, false, false, Towers::Palms, false, 0xffffff,
     0xc9a06a, 0x8a6440, 0xffffff, 0xffffff, 0xe6c68a, 0xb07a44, 0xffffff, false, 1.f,
     {0xff5a5a, 0x2ec4d8, 0xffe14d, 0xffffff, 0xff9a2e, 0x7ad85a},
     {{0x2ec4d8, 0xffffff, 0xff5a5a}, {0xffe14d, 0xff5a5a, 0x2ec4d8}}},
    // Futuristic: a dark arena on a glowing grid, neon edges, pylons of light.
    {{"FUTURE", Color::Hex(0x1a0f3f), 24.f, 80.f, Color::Hex(0x6a5a98), Color::Hex(0xb8e8ff), 0.7f, Vec3(0.25f, -0.92f, 0.1f)},
     Ground::Grid, 0, 0x1b2347, 0x151b38, 0xff4fe0,
     2, true, false, Towers::Pylons, true, 0x5ae8ff,
     0x3a3f63, 0x23274a, 0x2d3158, 0x171a33, 0x10132a, 0x23284a, 0x39e6ff, true, 0.7f,
     {0x39e6ff, 0xff4fe0, 0xb6ff4a, 0xffffff, 0x8a6bff, 0xffb13a},
     {{0x0b0e24, 0x39e6ff, 0xff4fe0}, {0x2a0b3a, 0xff4fe0, 0xb6ff4a}}},
};

const Style& StyleOf(int look) {
    return kStyles[((look % kStadiumLookCount) + kStadiumLookCount) % kStadiumLookCount];
}

// ---- pictures ----------------------------------------------------------------------

// A repeatable hash of integers, 0..1.
float Hash(int x, int y, int seed = 0) {
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + unsigned(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

// Smooth noise that repeats every `period` cells, sampled at (x, y) in cells.
float TiledNoise(float x, float y, int period, int seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    auto at = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return qv::Lerp(qv::Lerp(at(x0, y0), at(x0 + 1, y0), sx), qv::Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx), sy);
}

// How much of a line `halfWidth` pixels each side of distance 0 covers a pixel at `d`.
float Cover(float d, float halfWidth) { return std::clamp(halfWidth + 0.5f - std::fabs(d), 0.f, 1.f); }

constexpr int kGroundPixels = 256;  // sharp lines on a phone screen at the match camera

// The pitch lines of one tile: a touchline frame at its edge (half on each side, so the
// tiles join into one line), a halfway line, the centre circle and spot. 0..1 cover.
float PitchLines(float x, float y, float width) {
    const float n = float(kGroundPixels);
    const float frame = std::min({x, y, n - x, n - y});
    const float cx = x - n / 2, cy = y - n / 2;
    const float r = std::sqrt(cx * cx + cy * cy);
    float c = Cover(frame, width);
    c = std::max(c, Cover(cy, width));
    c = std::max(c, Cover(r - n * 0.19f, width));
    c = std::max(c, Cover(r, width * 2.2f));
    return c;
}

Color Mix(Color a, Color b, float t) { return qv::Lerp(a, b, t); }

void PaintGround(qv::Texture& t, int look) {
    const Style& s = StyleOf(look);
    const int n = kGroundPixels;
    t.Resize(n, n);
    const Color light = Color::Hex(s.light), dark = Color::Hex(s.dark), line = Color::Hex(s.line);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            const float grain = Hash(x, y, 7) * 0.05f;
            Color c;
            float lineWidth = 1.6f;
            switch (s.ground) {
                case Ground::Mown: {
                    const int stripe = n / 8;
                    const bool a = s.mow == 0 ? (y / stripe) % 2 == 0
                                   : s.mow == 1 ? (x / stripe) % 2 == 0
                                                : ((x / stripe) + (y / stripe)) % 2 == 0;
                    c = Mix(a ? light : dark, Color::Black(), grain);
                    break;
                }
                case Ground::Snow: {
                    // Soft drifts, and the faint mown stripes showing through in places.
                    const float drift = TiledNoise(fx / 32.f, fy / 32.f, 8, 3) * 0.7f + TiledNoise(fx / 11.f, fy / 11.f, 23, 5) * 0.3f;
                    c = Mix(light, dark, std::clamp(drift * 1.4f - 0.3f, 0.f, 1.f));
                    c = Mix(c, Color::Hex(0x9fb4c8), grain * 0.6f);
                    lineWidth = 2.f;
                    break;
                }
                case Ground::Sand: {
                    // Wind ripples bent by a slow noise, and darker grains.
                    const float bend = TiledNoise(fx / 64.f, fy / 64.f, 4, 11) * 40.f;
                    const float ripple = 0.5f + 0.5f * std::sin((fy + bend) * 2 * qv::kPi / 16.f);
                    c = Mix(light, dark, ripple * 0.55f + TiledNoise(fx / 16.f, fy / 16.f, 16, 13) * 0.3f);
                    c = Mix(c, Color::Hex(0x8a6a3a), Hash(x, y, 17) > 0.93f ? 0.35f : 0.f);
                    lineWidth = 1.8f;
                    break;
                }
                case Ground::Grid: {
                    // A lit grid of cells, each a slightly different dark.
                    const int cell = n / 8;
                    c = Mix(light, dark, Hash(x / cell, y / cell, 19));
                    const float gx = std::fabs(float(x % cell) + 0.5f - float(cell) / 2), gy = std::fabs(float(y % cell) + 0.5f - float(cell) / 2);
                    const float edge = float(cell) / 2 - std::max(gx, gy);  // pixels to the cell's edge
                    const Color neon = Color::Hex(s.neon);
                    c = Mix(c, neon, std::clamp(1.2f - edge, 0.f, 1.f) * 0.55f + std::exp(-edge * 0.45f) * 0.18f);
                    lineWidth = 1.6f;
                    break;
                }
            }
            float cover = PitchLines(fx, fy, lineWidth);
            // Neon lines glow past their edge.
            if (s.ground == Ground::Grid) cover = std::max(PitchLines(fx, fy, lineWidth * 3.5f) * 0.35f, cover);
            c = Mix(c, line, cover * 0.92f);
            c.a = 1;
            t.SetPixel(x, y, c);
        }
}

qv::SpriteRef MakeGround(int look) {
    const Style& s = StyleOf(look);
    auto tex = std::make_shared<qv::Texture>();
    tex->name = std::string("Ground ") + s.look.name;
    tex->repeat = true;
    const int n = kGroundPixels;
    // Painted when first drawn (texture.h): only the grounds that show are ever painted.
    tex->width = tex->height = n;
    tex->painter = [look](qv::Texture& t) { PaintGround(t, look); };
    auto sprite = qv::MakeSprite(tex->name, tex, float(n) / kTileSize);
    sprite->pivot = {0, 0};
    return sprite;
}

// The stadium picture: regions in pixels from the bottom-left of a 256 x 256 texture.
constexpr int kAtlas = 256;
struct Region {
    int x0, y0, x1, y1;
};
constexpr Region kLampRegion{0, 0, 64, 32};
constexpr Region kWhiteRegion{64, 0, 80, 16};
constexpr Region kGlowRegion{128, 0, 192, 64};
constexpr Region kFrondRegion{192, 0, 256, 64};
constexpr Region kAdRegions[2] = {{0, 64, 256, 96}, {0, 96, 256, 128}};
constexpr Region kCrowdRegion{0, 128, 256, 256};
constexpr int kCrowdColumns = 16, kCrowdRows = 8;

void Paint(qv::Texture& t, const Region& r, auto&& colourAt) {
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            t.SetPixel(x, y, colourAt(float(x - r.x0) + 0.5f, float(y - r.y0) + 0.5f));
}

void PaintStadiumPicture(qv::Texture* tex, int look) {
    const Style& s = StyleOf(look);
    tex->Resize(kAtlas, kAtlas);
    Paint(*tex, kWhiteRegion, [](float, float) { return Color::White(); });
    // Lamps: a grid of round bright lamps in a dark frame.
    Paint(*tex, kLampRegion, [&](float x, float y) {
        const float cx = std::fmod(x, 8.f) - 4.f, cy = std::fmod(y, 8.f) - 4.f;
        const float lamp = std::clamp(3.2f - std::sqrt(cx * cx + cy * cy), 0.f, 1.f);
        return Mix(Color::Hex(0x2a2e36), Color::Hex(s.lampGlow), lamp);
    });
    // The halo: white, fading from the middle (the glow mesh tints it).
    Paint(*tex, kGlowRegion, [](float x, float y) {
        const float dx = x / 32.f - 1.f, dy = y / 32.f - 1.f;
        const float t = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
        const float g = t * t;
        return Color(g, g, g, 1);
    });
    // A palm frond: a leaf along the region's height with a darker rib, clear around.
    Paint(*tex, kFrondRegion, [](float x, float y) {
        const float v = y / 64.f, u = x / 64.f - 0.5f;
        const float half = 0.45f * std::sin(v * qv::kPi) * (0.75f + 0.25f * std::sin(v * 40.f));
        const bool in = std::fabs(u) < half;
        Color c = Mix(Color::Hex(0x3f9a3a), Color::Hex(0x2a6f2a), std::fabs(u) / std::max(half, 0.01f));
        if (std::fabs(u) < 0.02f) c = Color::Hex(0x6a8a3a);
        return in ? c : Color(0.25f, 0.45f, 0.2f, 0);
    });
    // The boards: a coloured ground, a slanting stripe and a round emblem with blocks
    // beside it, as a sponsor's board reads from afar.
    for (int d = 0; d < 2; ++d) {
        const Color ground = Color::Hex(s.ads[d][0]), stripe = Color::Hex(s.ads[d][1]), mark = Color::Hex(s.ads[d][2]);
        Paint(*tex, kAdRegions[d], [&](float x, float y) {
            Color c = ground;
            const float slant = std::fmod(x + y * 0.6f + float(d) * 40.f, 128.f);
            if (slant < 18.f) c = stripe;
            const float ex = x - (d ? 196.f : 60.f), ey = y - 16.f;
            const float e = std::sqrt(ex * ex + ey * ey);
            c = Mix(c, mark, Cover(e - 9.f, 9.f));
            c = Mix(c, ground, Cover(e - 4.f, 2.5f));
            const float bx = d ? 40.f : 90.f;  // a row of blocky "letters"
            if (x > bx && x < bx + 110.f && y > 10.f && y < 22.f && std::fmod(x - bx, 16.f) < 11.f) c = mark;
            return c;
        });
    }
    // The crowd: a fan on every seat but a few, a shirt of the look's colours and a head
    // of any skin, some with arms up or a scarf held high.
    const Color seat = Color::Hex(s.seat);
    constexpr int cell = (kCrowdRegion.x1 - kCrowdRegion.x0) / kCrowdColumns;
    static_assert(cell * kCrowdRows == kCrowdRegion.y1 - kCrowdRegion.y0 && cell == 16, "square 16-pixel seats");
    Paint(*tex, kCrowdRegion, [&](float x, float y) {
        const int col = int(x) / cell, row = int(y) / cell;
        const float cx = std::fmod(x, float(cell)) - 8.f, cy = std::fmod(y, float(cell));
        const float who = Hash(col, row, 31);
        Color c = Mix(seat, Color::Black(), cy < 5.f ? 0.f : 0.25f);  // seat and its back
        if (who < 0.12f) return c;                                     // an empty seat
        const Color shirt = Color::Hex(s.fans[int(who * 6.f) % 6]);
        const Color skin = SkinColor(int(Hash(col, row, 37) * kSkinColorCount));
        const bool body = std::fabs(cx) < 5.f && cy > 2.f && cy < 10.f;
        const float hx = cx, hy = cy - 12.f;
        const bool head = hx * hx + hy * hy < 9.f;
        const bool armsUp = who > 0.8f && (std::fabs(std::fabs(cx) - 5.5f) < 1.2f) && cy > 8.f && cy < 15.5f;
        if (body) c = Mix(shirt, Color::Black(), cy < 4.f ? 0.25f : 0.f);
        if (armsUp) c = shirt;
        if (head) c = skin;
        return c;
    });
}

qv::TextureRef MakeStadiumPicture(int look) {
    auto tex = std::make_shared<qv::Texture>();
    tex->name = std::string("Stadium ") + StyleOf(look).look.name;
    // Painted when first drawn (texture.h).
    tex->width = tex->height = kAtlas;
    tex->painter = [look](qv::Texture& t) { PaintStadiumPicture(&t, look); };
    return tex;
}

// ---- the ring ----------------------------------------------------------------------

constexpr int kSegments = 40;

Vec2 UV(const Region& r, float u, float v) {
    // Half a pixel in from the region's edges, so filtering never reaches a neighbour.
    const float x = float(r.x0) + 0.5f + (float(r.x1 - r.x0) - 1.f) * u;
    const float y = float(r.y0) + 0.5f + (float(r.y1 - r.y0) - 1.f) * v;
    return {x / float(kAtlas), y / float(kAtlas)};
}

// Mesh writing: quads of two triangles, drawn double-sided, with a colour at their
// lower and upper edges.
struct MeshWriter {
    qv::Mesh& m;
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Region& r, Vec2 u, Vec2 v, Color low, Color high) {
        const auto base = uint16_t(m.positions.size());
        const Vec3 p[4] = {a, b, c, d};  // a, d along the bottom; b, c along the top
        const Vec2 uv[4] = {UV(r, u.x, v.x), UV(r, u.x, v.y), UV(r, u.y, v.y), UV(r, u.y, v.x)};
        const Color col[4] = {low, high, high, low};
        const Vec3 n = Cross(b - a, d - a).Normalized();
        for (int k = 0; k < 4; ++k) {
            m.positions.push_back(p[k]);
            m.normals.push_back(n);
            m.uvs.push_back(uv[k]);
            m.colors.push_back(col[k]);
        }
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(uint16_t(base + i));
    }
    void Flat(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color col) { Quad(a, b, c, d, kWhiteRegion, {0, 1}, {0, 1}, col, col); }
    // A box around `centre` with half sizes along the unit axes `x`, `y`, `z`; the faces
    // lit from above (top brightest).
    void Box(Vec3 centre, Vec3 x, Vec3 y, Vec3 z, Color col) {
        const Color top = col, side = Mix(col, Color::Black(), 0.18f), under = Mix(col, Color::Black(), 0.4f);
        auto P = [&](float i, float j, float k) { return centre + x * i + y * j + z * k; };
        Flat(P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), top);
        Flat(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1), under);
        Quad(P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1), kWhiteRegion, {0, 1}, {0, 1}, side, side);
        Quad(P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1), kWhiteRegion, {0, 1}, {0, 1}, side, side);
        Quad(P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1), kWhiteRegion, {0, 1}, {0, 1}, under, side);
        Quad(P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), kWhiteRegion, {0, 1}, {0, 1}, under, side);
    }
};

Vec3 Out(float angle) { return {std::sin(angle), 0, std::cos(angle)}; }
Vec3 Along(float angle) { return {std::cos(angle), 0, -std::sin(angle)}; }
Vec3 At(float angle, float r, float h) { return Out(angle) * r + Vec3(0, h, 0); }

// One face of the stands' cross-section, from (r0, h0) to (r1, h1), swept along a
// segment; `picture` and its v range map onto it, coloured `low` to `high`.
struct Face {
    float r0, h0, r1, h1;
    const Region* picture;
    Color low, high;
    float v0 = 0, v1 = 1;
};

void SweepSegment(MeshWriter& w, float a0, float a1, const Face& f, float u0, float u1) {
    w.Quad(At(a0, f.r0, f.h0), At(a0, f.r1, f.h1), At(a1, f.r1, f.h1), At(a1, f.r0, f.h0), *f.picture, {u0, u1},
           {f.v0, f.v1}, f.low, f.high);
}

void AddFloodlight(MeshWriter& w, MeshWriter* glow, const Style& s, float angle) {
    const float r = kStadiumRadius + 16.f, height = 27.f;
    const Vec3 out = Out(angle), along = Along(angle), up{0, 1, 0};
    const Color steel = Mix(Color::Hex(s.concrete), Color::Black(), 0.2f) * s.standShade;
    w.Box(At(angle, r, height * 0.5f), along * 0.35f, up * (height * 0.5f), out * 0.35f, steel.WithAlpha(1));
    // The head leans in towards the pitch, its lamps facing it.
    const float lean = 25.f * qv::kDeg2Rad;
    const Vec3 headUp = up * std::cos(lean) - out * std::sin(lean);
    const Vec3 c = At(angle, r - 0.6f, height + 1.2f);
    const Vec3 x = along * 3.6f, y = headUp * 1.8f;
    w.Quad(c - x - y, c - x + y, c + x + y, c + x - y, kLampRegion, {0, 1}, {0, 1}, Color::White(), Color::White());
    const Vec3 back = c + out * 0.4f;
    w.Flat(back - x - y, back - x + y, back + x + y, back + x - y, steel.WithAlpha(1));
    if (glow && s.lampsLit) {
        const Vec3 g = c - out * 0.5f, gx = along * 9.f, gy = headUp * 6.f;
        const Color col = Color::Hex(s.lampGlow) * 0.75f;
        glow->Quad(g - gx - gy, g - gx + gy, g + gx + gy, g + gx - gy, kGlowRegion, {0, 1}, {0, 1}, col.WithAlpha(1), col.WithAlpha(1));
    }
}

void AddPalm(MeshWriter& w, float angle, float r, float height, float seed) {
    const Vec3 out = Out(angle), along = Along(angle), up{0, 1, 0};
    const Color bark = Color::Hex(0x8a6440), barkDark = Color::Hex(0x6a4a2c);
    // A trunk bending outward, in five leaning pieces.
    Vec3 p = At(angle, r, 0);
    const int pieces = 5;
    for (int i = 0; i < pieces; ++i) {
        const float t = float(i + 1) / float(pieces);
        const Vec3 next = At(angle, r + 1.8f * t * t * (0.6f + seed), height * t);
        const Vec3 mid = (p + next) * 0.5f, axis = (next - p) * 0.5f;
        const float thick = 0.42f - 0.05f * float(i);
        w.Box(mid, along * thick, axis, Cross(along, axis.Normalized()) * thick, (i % 2 ? bark : barkDark));
        p = next;
    }
    // Fronds: leaves out from the crown, drooping.
    for (int k = 0; k < 7; ++k) {
        const float a = float(k) * 2.f * qv::kPi / 7.f + seed * 3.f;
        const Vec3 dir = along * std::cos(a) + out * std::sin(a);
        const Vec3 side = Cross(up, dir).Normalized() * 0.9f;
        const Vec3 tip = p + dir * 4.2f - up * 1.6f;
        w.Quad(p - side, tip - side * 0.2f, tip + side * 0.2f, p + side, kFrondRegion, {0, 1}, {0, 1}, Color::White(), Color::White());
    }
}

void AddPylon(MeshWriter& w, MeshWriter* glow, const Style& s, float angle) {
    const float r = kStadiumRadius + 16.f, height = 30.f;
    const Vec3 out = Out(angle), along = Along(angle), up{0, 1, 0};
    const Color body = Color::Hex(s.concreteDark);
    const Color neon = Color::Hex(s.neon);
    w.Box(At(angle, r, height * 0.5f), along * 0.5f, up * (height * 0.5f), out * 0.5f, body);
    for (int i = 0; i < 4; ++i)
        w.Box(At(angle, r, 8.f + 6.f * float(i)), along * 0.9f, up * 0.25f, out * 0.9f, neon);
    if (glow && s.lampsLit) {
        const Vec3 g = At(angle, r - 1.f, height), gx = along * 7.f, gy = up * 7.f;
        const Color col = neon * 0.8f;
        glow->Quad(g - gx - gy, g - gx + gy, g + gx + gy, g + gx - gy, kGlowRegion, {0, 1}, {0, 1}, col.WithAlpha(1), col.WithAlpha(1));
    }
}

StadiumRingArt MakeRing(int look) {
    const Style& s = StyleOf(look);
    auto stands = std::make_shared<qv::Mesh>();
    stands->name = std::string("Stands ") + s.look.name;
    auto halos = std::make_shared<qv::Mesh>();
    halos->name = std::string("Halos ") + s.look.name;
    MeshWriter w{*stands}, g{*halos};

    const float R = kStadiumRadius;
    const float k = s.standShade;
    auto shade = [&](unsigned hex, float f = 1.f) { return (Color::Hex(hex) * (k * f)).WithAlpha(1); };
    const Color white = Color::White();
    const Color snow = Color::Hex(0xf6f9fc);
    const Color neon = Color::Hex(s.neon);
    const Color boardTop = s.snowCaps ? snow : s.neonStrips ? neon : shade(s.concreteDark, 0.8f);
    const Color crowdLow = shade(0xffffff, 0.92f), crowdHigh = shade(0xffffff, s.roof ? 0.78f : 1.f);

    // The cross-section, outward from the boards.
    std::array<Face, 16> faces{};
    int n = 0;
    faces[n++] = {R, 0.f, R, 1.1f, &kAdRegions[0], white, white};            // board face (design per segment)
    faces[n++] = {R, 1.1f, R + 0.25f, 1.1f, &kWhiteRegion, boardTop, boardTop};
    faces[n++] = {R + 0.25f, 0.02f, R + 1.8f, 0.02f, &kWhiteRegion, shade(s.track), shade(s.track)};
    if (s.tiers == 1) {
        faces[n++] = {R + 1.8f, 0.f, R + 1.8f, 1.f, &kWhiteRegion, shade(s.concreteDark), shade(s.concrete)};
        faces[n++] = {R + 1.8f, 1.f, R + 6.5f, 3.8f, &kCrowdRegion, crowdLow, crowdHigh, 0.f, 0.62f};
        faces[n++] = {R + 6.5f, 3.8f, R + 6.5f, 4.7f, &kWhiteRegion, shade(s.concrete), shade(s.concrete)};
        faces[n++] = {R + 6.5f, 4.7f, R + 6.9f, 4.7f, &kWhiteRegion, shade(s.concreteDark), shade(s.concreteDark)};
    } else {
        const Color walk = s.snowCaps ? snow : shade(s.concrete);
        const Color edge = s.neonStrips ? neon : shade(s.concreteDark);
        faces[n++] = {R + 1.8f, 0.f, R + 1.8f, 2.2f, &kWhiteRegion, shade(s.concreteDark), shade(s.concrete)};
        faces[n++] = {R + 1.8f, 2.2f, R + 6.8f, 5.6f, &kCrowdRegion, crowdLow, crowdHigh};
        faces[n++] = {R + 6.8f, 5.6f, R + 7.6f, 5.6f, &kWhiteRegion, walk, walk};
        faces[n++] = {R + 7.6f, 5.6f, R + 7.6f, 6.0f, &kWhiteRegion, edge, edge};
        faces[n++] = {R + 7.6f, 6.0f, R + 7.6f, 6.9f, &kAdRegions[1], shade(0xffffff, 0.9f), shade(0xffffff, 0.9f)};
        faces[n++] = {R + 7.6f, 6.9f, R + 13.f, 11.5f, &kCrowdRegion, crowdLow, crowdHigh};
        faces[n++] = {R + 13.f, 11.5f, R + 13.f, 14.f, &kWhiteRegion, shade(s.concrete), shade(s.concreteDark)};
        if (s.roof) {
            const Color top = s.snowCaps ? snow : shade(s.roofTop);
            const Color fascia = s.neonStrips ? neon : shade(s.roofTop, 0.9f);
            faces[n++] = {R + 13.f, 14.f, R + 6.5f, 14.8f, &kWhiteRegion, shade(s.roofUnder), shade(s.roofUnder, 0.8f)};
            faces[n++] = {R + 6.5f, 14.8f, R + 6.5f, 15.4f, &kWhiteRegion, fascia, fascia};
            faces[n++] = {R + 6.5f, 15.4f, R + 13.3f, 14.5f, &kWhiteRegion, top, top};
        }
    }
    const float step = 2.f * qv::kPi / float(kSegments);
    for (int seg = 0; seg < kSegments; ++seg) {
        const float a0 = step * float(seg), a1 = a0 + step;
        for (int f = 0; f < n; ++f) {
            Face face = faces[size_t(f)];
            if (f == 0) face.picture = &kAdRegions[seg % 2];
            const float u1 = face.picture == &kCrowdRegion ? 0.75f : 1.f;  // people about as wide as tall
            SweepSegment(w, a0, a1, face, 0.f, u1);
        }
    }
    // Towers beside the ends of the pitch (in sight of a portrait camera looking either
    // way along it) and at its sides.
    const float kTowerAngles[] = {16.f, -16.f, 180.f - 16.f, 180.f + 16.f, 90.f, -90.f};
    for (float deg : kTowerAngles) {
        const float a = deg * qv::kDeg2Rad;
        switch (s.towers) {
            case Towers::Floodlights: AddFloodlight(w, &g, s, a); break;
            case Towers::Pylons: AddPylon(w, &g, s, a); break;
            case Towers::Palms:
                AddPalm(w, a - 0.05f, R + 9.f, 11.f, 0.1f);
                AddPalm(w, a + 0.06f, R + 10.5f, 13.5f, 0.6f);
                break;
        }
    }
    StadiumRingArt art;
    stands->submeshes = {{0, uint32_t(stands->indices.size())}};
    stands->RecalculateBounds();
    art.stands = stands;
    auto picture = MakeStadiumPicture(look);
    art.standsMaterial = qv::Material::Make(std::string("Stands ") + s.look.name);
    art.standsMaterial->mainTexture = picture;
    art.standsMaterial->lit = false;
    art.standsMaterial->doubleSided = true;
    // Palm fronds are cut out of their picture.
    if (s.towers == Towers::Palms) {
        art.standsMaterial->SetInt("_Mode", 1);
        art.standsMaterial->renderQueue = qv::render_queue::kAlphaTest;
    }
    if (!halos->indices.empty()) {
        halos->submeshes = {{0, uint32_t(halos->indices.size())}};
        halos->RecalculateBounds();
        art.glow = halos;
        art.glowMaterial = qv::Material::Make(std::string("Halos ") + s.look.name);
        art.glowMaterial->mainTexture = picture;
        art.glowMaterial->lit = false;
        art.glowMaterial->doubleSided = true;
        art.glowMaterial->renderQueue = qv::render_queue::kTransparent;
        art.glowMaterial->SetInt("_SrcBlend", int(qv::BlendFactor::One));
        art.glowMaterial->SetInt("_DstBlend", int(qv::BlendFactor::One));
        art.glowMaterial->SetInt("_ZWrite", 0);
    }
    return art;
}

}  // namespace

const StadiumLook& StadiumLookOf(int look) { return StyleOf(look).look; }

qv::SpriteRef StadiumGround(int look) {
    static std::array<qv::SpriteRef, kStadiumLookCount> cache;
    const int i = ((look % kStadiumLookCount) + kStadiumLookCount) % kStadiumLookCount;
    if (!cache[size_t(i)]) cache[size_t(i)] = MakeGround(i);
    return cache[size_t(i)];
}

const StadiumRingArt& StadiumRing(int look) {
    static std::array<StadiumRingArt, kStadiumLookCount> cache;
    const int i = ((look % kStadiumLookCount) + kStadiumLookCount) % kStadiumLookCount;
    if (!cache[size_t(i)].stands) cache[size_t(i)] = MakeRing(i);
    return cache[size_t(i)];
}

}  // namespace content::art
