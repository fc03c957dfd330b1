// Hair shapes, skin colours, the ball, the coin and its glint, the UI ring.
#include <algorithm>
#include <array>
#include <cmath>

#include "content/art/art.h"

namespace content::art {

using qv::Mat4;
using qv::Quat;
using qv::Vec3;

namespace {

Mat4 At(Vec3 p, Vec3 s = {1, 1, 1}, Quat r = {}) { return Mat4::TRS(p, r, s); }

qv::MeshRef MakeHair(int style) {
    using namespace qv::shapes;
    // Hair sits on the head sphere (radius 0.2 round the hair's origin) from the crown
    // down the back, its front edge above the brows, so the face shows from the front
    // and no bald crown from above.
    qv::MeshBuilder mb;
    const auto cap = [&] { mb.Add(*Icosphere(0.215f, 1), At({0, 0.07f, -0.045f}, {1, 0.8f, 1}), 0); };
    switch (style) {
        case 0:  // short crop
            cap();
            break;
        case 1:  // spikes
            cap();
            for (int i = 0; i < 7; ++i) {
                float a = float(i) * 2 * qv::kPi / 7;
                Vec3 p{0.11f * std::cos(a), 0.19f, 0.11f * std::sin(a) - 0.03f};
                mb.Add(*Cylinder(0.05f, 0, 0.16f, 5), At(p, {1, 1, 1}, Quat::Euler(std::sin(a) * 25, 0, -std::cos(a) * 25)), 0);
            }
            break;
        case 2:  // mohawk: shaved sides, a crest from the brow to the nape
            mb.Add(*Box({0.07f, 0.14f, 0.4f}), At({0, 0.2f, -0.04f}), 0);
            mb.Add(*Icosphere(0.205f, 1), At({0, -0.01f, -0.045f}, {1, 0.45f, 1}), 0);
            break;
        case 3:  // afro: big and round, set back from the face
            mb.Add(*Icosphere(0.28f, 1), At({0, 0.11f, -0.11f}), 0);
            break;
        default:  // bun
            cap();
            mb.Add(*Icosphere(0.09f, 1), At({0, 0.14f, -0.24f}), 0);
            break;
    }
    return mb.Build("Hair" + std::to_string(style + 1));
}

}  // namespace

qv::MeshRef HairMesh(int style) {
    static std::array<qv::MeshRef, kHairStyleCount> cache;
    int i = ((style % kHairStyleCount) + kHairStyleCount) % kHairStyleCount;
    if (!cache[size_t(i)]) cache[size_t(i)] = MakeHair(i);
    return cache[size_t(i)];
}

qv::Color SkinColor(int i) {
    static const unsigned kSkins[kSkinColorCount] = {0xf6d3b3, 0xe8b48f, 0xc98e63, 0xa86b43, 0x7d4b2c, 0x5a3420};
    return qv::Color::Hex(kSkins[((i % kSkinColorCount) + kSkinColorCount) % kSkinColorCount]);
}

qv::MeshRef BallMesh() {
    static qv::MeshRef ball = [] {
        auto base = qv::shapes::Icosphere(0.22f, 1);
        // Dark patches on the faces around six of the icosphere's directions.
        qv::MeshBuilder mb;
        mb.Add(*base, Mat4::Identity(), 0, -1, qv::Color::White());
        const Vec3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const Vec3& d : dirs)
            mb.Add(*qv::shapes::Cylinder(0.07f, 0.07f, 0.02f, 5), At(d * 0.215f, {1, 1, 1}, Quat::LookRotation(d) * Quat::Euler(90, 0, 0)), 0, -1,
                   qv::Color::Hex(0x222222));
        return mb.Build("Ball");
    }();
    return ball;
}

// A flat five-pointed star on the x-y plane at z, facing both ways, in one colour.
qv::MeshRef Star(float outer, float inner, float z) {
    auto m = std::make_shared<qv::Mesh>();
    m->positions.push_back({0, 0, z});
    for (int i = 0; i < 10; ++i) {
        const float a = qv::kPi / 2 + float(i) * qv::kPi / 5;
        const float r = i % 2 ? inner : outer;
        m->positions.push_back({r * std::cos(a), r * std::sin(a), z});
    }
    for (uint16_t i = 0; i < 10; ++i) {
        const uint16_t a = uint16_t(1 + i), b = uint16_t(1 + (i + 1) % 10);
        for (uint16_t k : {uint16_t(0), a, b, uint16_t(0), b, a}) m->indices.push_back(k);
    }
    m->normals.assign(m->positions.size(), Vec3{0, 0, z > 0 ? 1.f : -1.f});
    m->submeshes = {{0, uint32_t(m->indices.size())}};
    m->RecalculateBounds();
    return m;
}

qv::MeshRef CoinMesh() {
    static qv::MeshRef coin = [] {
        qv::MeshBuilder mb;
        // The cylinders stand along y; turn them to face z. A deep-gold rim, bright gold
        // faces a little proud of it, and on each face a star in the counter's deeper
        // gold (the material is unlit: these colours are all the shading).
        const Quat faceZ = Quat::Euler(90, 0, 0);
        mb.Add(*qv::shapes::Cylinder(0.45f, 0.45f, 0.1f, 20), At({}, {1, 1, 1}, faceZ), 0, -1, qv::Color::Hex(0xd99a12));
        mb.Add(*qv::shapes::Cylinder(0.37f, 0.37f, 0.13f, 20), At({}, {1, 1, 1}, faceZ), 0, -1, qv::Color::Hex(0xffd640));
        for (float side : {-1.f, 1.f}) mb.Add(*Star(0.25f, 0.105f, side * 0.072f), Mat4::Identity(), 0, -1, qv::Color::Hex(0xe8a019));
        return mb.Build("Coin");
    }();
    return coin;
}

qv::SpriteRef GlintSprite() {
    static qv::SpriteRef glint = [] {
        auto tex = std::make_shared<qv::Texture>();
        tex->name = "Glint";
        constexpr int N = 64;
        tex->Resize(N, N);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const float u = (float(x) + 0.5f) / (N / 2.f) - 1.f, v = (float(y) + 0.5f) / (N / 2.f) - 1.f;
                // Four thin rays narrowing to their tips, round a soft core.
                const float ray = std::max(std::exp(-std::fabs(v) * 22.f) * (1 - std::fabs(u)),
                                           std::exp(-std::fabs(u) * 22.f) * (1 - std::fabs(v)));
                const float core = std::exp(-(u * u + v * v) * 18.f);
                tex->SetPixel(x, y, qv::Color(1, 1, 1, std::clamp(std::max(ray, core), 0.f, 1.f)));
            }
        return qv::MakeSprite(tex->name, tex, float(N));
    }();
    return glint;
}

qv::SpriteRef RingSprite() {
    static qv::SpriteRef ring = [] {
        auto tex = std::make_shared<qv::Texture>();
        tex->name = "Ring";
        constexpr int N = 128;
        tex->Resize(N, N);
        const float outer = N / 2.f - 1, inner = outer * 0.86f;
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                float dx = float(x) + 0.5f - N / 2.f, dy = float(y) + 0.5f - N / 2.f;
                float r = std::sqrt(dx * dx + dy * dy);
                // One pixel of soft edge on both sides.
                float a = std::clamp(outer - r + 0.5f, 0.f, 1.f) * std::clamp(r - inner + 0.5f, 0.f, 1.f);
                tex->SetPixel(x, y, qv::Color(1, 1, 1, a));
            }
        return qv::MakeSprite(tex->name, tex, float(N));
    }();
    return ring;
}

}  // namespace content::art
