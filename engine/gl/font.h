#pragma once
// Fonts for UI texts and 3D texts: a TrueType or OpenType file (DejaVu Sans from
// fonts-dejavu-core for body text, League Spartan Black from fonts-league-spartan for
// titles and numbers, found at run time) rasterised with stb_truetype into an alpha
// atlas, each glyph the first time a text needs it, plus the glyph metrics that text
// layout needs (all known at load). The atlas is a
// qv::Texture (white, glyph coverage in alpha), so it draws through the same path as
// every other texture.
//
// Sizes: glyphs are baked at kBakePixels per em (the display face, drawn large, at
// kDisplayBakePixels); metrics for any other size scale linearly, so "size 32" means a
// line whose em is 32 pixels (or world units, for 3D text). The
// display face is fitted to the body face when it is loaded: scaled so that its
// capitals stand as tall as the body face's, with the body face's ascent and line
// height, so the UI lays every face out in one line box.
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
    static constexpr float kDisplayBakePixels = 64;

    // Loads and bakes the file at `bakePixels` per em; null with `error` set ("font file
    // ... missing (install PACKAGE)") on failure. With `fitTo`, the face is fitted to that
    // one (above).
    static std::unique_ptr<Font> Load(const std::string& path, const char* package, std::string& error,
                                      const Font* fitTo = nullptr, float bakePixels = kBakePixels);

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    const std::string& path() const { return path_; }
    // The atlas holds the glyphs drawn so far: a text's glyphs are drawn into it by
    // Prepare, which a renderer calls before it uploads the atlas for that text (the
    // texture's version moves when glyphs were added).
    const TextureRef& atlas() const { return atlas_; }
    void Prepare(std::string_view utf8) const;
    // Glyph units (baked pixels) to a size of `size` per em.
    float Scale(float size) const { return size / bake_; }
    // Metrics at `size` pixels per em: ascent above the baseline, descent below it
    // (positive), and the distance between baselines.
    float Ascent(float size) const { return ascent_ * Scale(size); }
    float Descent(float size) const { return descent_ * Scale(size); }
    float LineHeight(float size) const { return lineGap_ * Scale(size); }
    // The glyph for a code point ('?' when not baked).
    const Glyph& Find(uint32_t codepoint) const;
    // Width of one line of UTF-8 text at `size` (newlines are not special here).
    float MeasureLine(std::string_view utf8, float size) const;

private:
    struct Source;
    Font();
    std::string path_;
    std::vector<Glyph> glyphs_;  // sorted by code point
    TextureRef atlas_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    float capHeight_ = 0;  // top of 'H' above the baseline, in baked pixels
    float bake_ = kBakePixels;  // baked pixels per em of a text's size
    mutable std::unique_ptr<Source> source_;  // while glyphs remain to be drawn
};

// Glyph advances of the regular, bold and display faces (the regular one standing in
// for a missing bold, the bold one for a missing display face), as the UI's text layout
// and fitting read them: the renderer installs its own faces' with FontMetrics::Install
// so that layout matches the drawing. The faces must outlive it.
class FontMetricsOf final : public FontMetrics {
public:
    const Font* regular = nullptr;
    const Font* bold = nullptr;
    const Font* display = nullptr;
    // The face drawn for `face`, after the stand-ins above.
    const Font& Of(FontFace face) const;
    float Advance(char32_t cp, float size, FontFace face) const override;
    float LineHeight(float size) const override;
    float Ascent(float size) const override;
};

// The game's three faces, found in the system's font folders (or the folder named by
// QV_FONT_DIR). Loaded on first use. Without the regular face nothing can be drawn and
// `error()` says what is missing; a missing bold face draws as the regular one and a
// missing display face as the bold one, each logged once with the package to install.
class FontLibrary {
public:
    static FontLibrary& Get();
    const Font* regular();
    const Font* bold();     // null when missing
    const Font* display();  // null when missing
    const std::string& error() const { return error_; }
    // Where a face's file is looked for, in order (`folder` is its folder under the
    // system's font folders, as its Debian package installs it).
    static std::vector<std::string> SearchPaths(const char* folder, const char* file);

private:
    struct Face {
        const char* folder;
        const char* file;
        const char* package;
        std::unique_ptr<Font> font;
        bool tried = false;
    };
    const Font* Load(Face& face, const Font* fitTo, std::string& error, float bakePixels = Font::kBakePixels);
    Face regular_{"truetype/dejavu", "DejaVuSans.ttf", "fonts-dejavu-core"};
    Face bold_{"truetype/dejavu", "DejaVuSans-Bold.ttf", "fonts-dejavu-core"};
    Face display_{"opentype/league-spartan", "LeagueSpartan-Black.otf", "fonts-league-spartan"};
    std::string error_;
};

}  // namespace qv::glx
