#pragma once
// Fonts for UI texts and 3D texts: a TrueType file (DejaVu Sans from fonts-dejavu-core,
// found at run time) rasterised once with stb_truetype into an alpha atlas, plus the
// glyph metrics that text layout needs. The atlas is a qv::Texture (white, glyph
// coverage in alpha), so it draws through the same path as every other texture.
//
// Sizes: glyphs are baked at kBakePixels; metrics for any other size scale linearly,
// so "size 32" means a line whose em is 32 pixels (or world units, for 3D text).
// Characters outside the baked ranges, or missing from the face, draw as '?'. No
// kerning: the UI's layout works from advances alone, and drawing must match it. Main
// thread; no GL needed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/font.h"

namespace qv::glx {

struct Glyph {
    uint32_t codepoint = 0;
    float advance = 0;               // pen advance, in baked pixels
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen on the baseline, y up
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates (v up, as GL samples)
};

class Font {
public:
    static constexpr float kBakePixels = 48;

    // Loads and bakes the file; null with `error` set ("font file ... missing") on failure.
    static std::unique_ptr<Font> Load(const std::string& path, std::string& error);

    const std::string& path() const { return path_; }
    const TextureRef& atlas() const { return atlas_; }
    // Metrics at `size` pixels per em: ascent above the baseline, descent below it
    // (positive), and the distance between baselines.
    float Ascent(float size) const { return ascent_ * size / kBakePixels; }
    float Descent(float size) const { return descent_ * size / kBakePixels; }
    float LineHeight(float size) const { return lineGap_ * size / kBakePixels; }
    // The glyph for a code point ('?' when not baked).
    const Glyph& Find(uint32_t codepoint) const;
    // Width of one line of UTF-8 text at `size` (newlines are not special here).
    float MeasureLine(std::string_view utf8, float size) const;

private:
    std::string path_;
    std::vector<Glyph> glyphs_;  // sorted by code point
    TextureRef atlas_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

// Glyph advances of a regular and a bold face (the regular one when there is no bold),
// as the UI's text layout and fitting read them: the renderer installs its own faces'
// with FontMetrics::Install so that layout matches the drawing. The faces must outlive it.
class FontMetricsOf final : public FontMetrics {
public:
    const Font* regular = nullptr;
    const Font* bold = nullptr;
    float Advance(char32_t cp, float size, bool isBold) const override;
    float LineHeight(float size) const override;
    float Ascent(float size) const override;
};

// The game's two faces, regular and bold, found in the system's font folder (or the
// folder named by QV_FONT_DIR). Loaded on first use; `error()` says what is missing.
class FontLibrary {
public:
    static FontLibrary& Get();
    const Font* regular();
    const Font* bold();
    const std::string& error() const { return error_; }
    // Where the faces are looked for, in order.
    static std::vector<std::string> SearchPaths(const char* file);

private:
    const Font* Load(std::unique_ptr<Font>& slot, bool& tried, const char* file);
    std::unique_ptr<Font> regular_, bold_;
    bool triedRegular_ = false, triedBold_ = false;
    std::string error_;
};

}  // namespace qv::glx
