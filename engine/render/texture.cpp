#include "engine/render/texture.h"

namespace qv {

static uint8_t ToByte(float v) { return uint8_t(Clamp01(v) * 255.f + 0.5f); }

void Texture::Paint() const {
    if (!painter) return;
    // Textures are made (and shared) as mutable objects: painting one read as const is
    // filling in what it always stood for.
    Texture& self = const_cast<Texture&>(*this);
    std::function<void(Texture&)> paint = std::move(self.painter);
    self.painter = nullptr;
    paint(self);
}

void Texture::SetPixel(int x, int y, Color c) {
    Paint();
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
    Paint();
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

}  // namespace qv
