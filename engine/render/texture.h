#pragma once
// Textures and sprites: pictures made in code (content/), shared by the renderers, the
// UI and the resources. A texture is CPU-side RGBA8 pixels, rows from the bottom; front
// ends upload it on first use and again whenever `version` changes.
//
// Painted on first use: a picture made in code may set its size and leave its painting
// in `painter` instead of painting at once. The painting runs once, the first time the
// pixels are needed (a front end's upload, GetPixel, SetPixel, Paint()), so a run that
// never draws a picture (a headless one, or the store's icons while the store stays
// shut) neither paints it nor holds its pixels. Its size is known all along.
// A sprite is a rectangle of a texture with a pivot, a size in world units and an
// optional 9-slice border (in pixels) for UI images.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace qv {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, width*height*4, bottom row first
    bool repeat = false;          // wrap (for scrolling backgrounds and ground tiles)
    bool filter = true;           // linear filtering
    uint32_t version = 1;         // bump after changing pixels
    void Resize(int w, int h) {
        width = w;
        height = h;
        pixels.assign(size_t(w) * size_t(h) * 4, 255);
        ++version;
    }
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;

    // The painting still to do (see above): called with this texture, it fills the
    // pixels (Resize, SetPixel); width and height are set beside it.
    std::function<void(Texture&)> painter;
    // Runs a pending painting (once); the pixels are there afterwards.
    void Paint() const;
    bool painted() const { return !painter; }
};
using TextureRef = std::shared_ptr<Texture>;

struct Sprite {
    std::string name;
    TextureRef texture;
    float x = 0, y = 0, w = 0, h = 0;  // rectangle in texture pixels (0 size: whole texture)
    Vec2 pivot{0.5f, 0.5f};             // 0..1 of the rectangle
    float pixelsPerUnit = 100;          // for sprite renderers in the world
    Vec4 border{};                      // 9-slice border in pixels: left, bottom, right, top
    float width() const { return w > 0 ? w : float(texture ? texture->width : 0); }
    float height() const { return h > 0 ? h : float(texture ? texture->height : 0); }
    bool sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};
using SpriteRef = std::shared_ptr<Sprite>;

inline SpriteRef MakeSprite(std::string name, TextureRef tex, float ppu = 100) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->texture = std::move(tex);
    s->pixelsPerUnit = ppu;
    return s;
}

}  // namespace qv
