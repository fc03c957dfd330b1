// The HUD effects' pictures: made on first use, cached for the program (a 64 x 64 and a
// 128 x 128 picture, well under a millisecond).
#include <algorithm>
#include <cmath>

#include "content/art/art.h"

namespace content::art {

qv::SpriteRef VignetteSprite() {
    static qv::SpriteRef vignette = [] {
        auto tex = std::make_shared<qv::Texture>();
        tex->name = "Vignette";
        constexpr int N = 64;
        tex->Resize(N, N);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const float u = (float(x) + 0.5f) / (N / 2.f) - 1.f, v = (float(y) + 0.5f) / (N / 2.f) - 1.f;
                // A band along the edges, nothing inside 70% of the way out, deepest at the
                // rim and in the corners where two edges meet.
                const float edge = std::max(std::fabs(u), std::fabs(v));
                const float corner = std::sqrt(u * u + v * v) / std::sqrt(2.f);
                const float d = std::max(edge, corner * 1.08f);
                const float t = std::clamp((d - 0.7f) / 0.3f, 0.f, 1.f);
                tex->SetPixel(x, y, qv::Color(1, 1, 1, t * t));
            }
        return qv::MakeSprite(tex->name, tex, float(N));
    }();
    return vignette;
}

qv::SpriteRef RaysSprite() {
    static qv::SpriteRef rays = [] {
        auto tex = std::make_shared<qv::Texture>();
        tex->name = "Rays";
        constexpr int N = 128;
        constexpr int kRays = 12;
        tex->Resize(N, N);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const float u = (float(x) + 0.5f) / (N / 2.f) - 1.f, v = (float(y) + 0.5f) / (N / 2.f) - 1.f;
                const float r = std::sqrt(u * u + v * v);
                const float a = std::atan2(v, u);
                // Wedges with soft sides, fading toward the rim and away from a clear middle.
                const float wedge = 0.5f + 0.5f * std::cos(a * float(kRays));
                const float ray = std::clamp((wedge - 0.35f) / 0.4f, 0.f, 1.f);
                const float fall = std::clamp(1.f - r, 0.f, 1.f) * std::clamp((r - 0.12f) / 0.2f, 0.f, 1.f);
                tex->SetPixel(x, y, qv::Color(1, 1, 1, ray * fall));
            }
        return qv::MakeSprite(tex->name, tex, float(N));
    }();
    return rays;
}

}  // namespace content::art
