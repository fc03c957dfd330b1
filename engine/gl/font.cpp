#include "engine/gl/font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// The one place stb_truetype's implementation is compiled; static, so another module
// embedding its own copy cannot clash with this one.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "engine/core/log.h"
#include "engine/storage/disk.h"
#include "engine/ui/font.h"

namespace qv::glx {
namespace {

struct Range {
    int first, count;
};
// Latin-1 and Latin Extended-A cover the languages the stores list; the punctuation
// block brings dashes, quotes, the bullet and the ellipsis; then the euro sign.
constexpr Range kRanges[] = {{32, 95}, {160, 224}, {0x2010, 0x17}, {0x20AC, 1}};
constexpr size_t kMaxFontBytes = size_t(64) << 20;

}  // namespace

// What drawing a glyph on first use needs: the file (stb_truetype reads it in place),
// the scale of the em, and each glyph's place in the atlas and whether it is drawn yet.
// Dropped once every glyph is drawn.
struct Font::Source {
    std::string bytes;
    stbtt_fontinfo info{};
    float scale = 0;
    struct Slot {
        int glyph = 0;              // stb_truetype's glyph index
        int x = 0, y = 0, w = 0, h = 0;  // in the atlas, rows from the top; 0 x 0 for none
        bool drawn = false;
    };
    std::vector<Slot> slots;  // one per glyph, in glyphs_'s order
    size_t undrawn = 0;
    std::vector<unsigned char> scratch;  // one glyph's coverage
    // Draws glyph k into its place in the atlas.
    void Draw(size_t k, Texture& atlas);
};

Font::Font() = default;
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, const char* package, std::string& error,
                                 const Font* fitTo, float bakePixels) {
    auto src = std::make_unique<Source>();
    std::string why;
    switch (disk::ReadFile(path, kMaxFontBytes, src->bytes, why)) {
        case disk::ReadResult::Ok: break;
        case disk::ReadResult::Missing:
            error = "font file " + path + " is missing (install " + package + ")";
            return nullptr;
        case disk::ReadResult::Failed: error = "font file " + path + ": " + why; return nullptr;
    }
    const auto* file = reinterpret_cast<const unsigned char*>(src->bytes.data());
    stbtt_fontinfo& info = src->info;
    if (src->bytes.empty() || !stbtt_InitFont(&info, file, stbtt_GetFontOffsetForIndex(file, 0))) {
        error = "font file " + path + " is not a TrueType font";
        return nullptr;
    }
    auto font = std::unique_ptr<Font>(new Font());
    font->path_ = path;
    font->bake_ = bakePixels;

    // The face's own em in baked pixels: the bake size, or for a face fitted to another
    // the em at which its capitals stand as tall as the other's do at the same size.
    int capX0 = 0, capY0 = 0, capX1 = 0, capY1 = 0;
    const bool hasCap = stbtt_GetCodepointBox(&info, 'H', &capX0, &capY0, &capX1, &capY1) && capY1 > 0;
    float em = bakePixels;
    if (fitTo && hasCap && fitTo->capHeight_ > 0)
        em = fitTo->capHeight_ * (bakePixels / fitTo->bake_) / (float(capY1) * stbtt_ScaleForMappingEmToPixels(&info, 1));

    // Only the characters the face holds ('?' always, the stand-in for the rest): a face
    // cut down to the characters the game draws (the web page's) lacks many, and
    // stb_truetype must not be asked for a glyph the face does not have. The ranges
    // ascend, so the glyphs come out in code point order.
    std::vector<int> codepoints;
    for (const Range& r : kRanges)
        for (int cp = r.first; cp < r.first + r.count; ++cp)
            if (cp == '?' || stbtt_FindGlyphIndex(&info, cp)) codepoints.push_back(cp);
    stbtt_pack_range range{};
    range.font_size = STBTT_POINT_SIZE(em);  // sized by the em, as text sizes are
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = int(codepoints.size());
    // The smallest atlas the glyphs fit: 512 square, then twice as wide, then square
    // again, and so on up to 4096 (a face baked at 48 pixels an em fills 1024 x 512).
    // Only places are packed here: each glyph is drawn into its place when a text first
    // needs it (Prepare), as most of the baked characters are never drawn in a session.
    constexpr int kPadding = 2;
    int width = 512, height = 512;
    std::vector<stbrp_rect> rects(codepoints.size());
    for (;;) {
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, nullptr, width, height, 0, kPadding, nullptr)) {
            error = "font atlas: out of memory";
            return nullptr;
        }
        const int n = stbtt_PackFontRangesGatherRects(&pc, &info, &range, 1, rects.data());
        stbtt_PackFontRangesPackRects(&pc, rects.data(), n);
        stbtt_PackEnd(&pc);
        const bool fits = std::all_of(rects.begin(), rects.begin() + n,
                                      [](const stbrp_rect& r) { return r.was_packed != 0; });
        if (fits || height >= 4096) break;
        if (width == height)
            width *= 2;
        else
            height = width;
    }

    // The atlas: a white RGBA texture, coverage in alpha (none until glyphs are drawn),
    // bottom row first.
    auto tex = std::make_shared<Texture>();
    tex->name = "font:" + path;
    tex->Resize(width, height);
    for (size_t i = 3; i < tex->pixels.size(); i += 4) tex->pixels[i] = 0;
    font->atlas_ = tex;

    const float scale = stbtt_ScaleForMappingEmToPixels(&info, em);
    src->scale = scale;
    font->capHeight_ = hasCap ? float(capY1) * scale : 0;
    if (fitTo) {
        const float k = bakePixels / fitTo->bake_;
        font->ascent_ = fitTo->ascent_ * k;
        font->descent_ = fitTo->descent_ * k;
        font->lineGap_ = fitTo->lineGap_ * k;
    } else {
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
        font->ascent_ = float(asc) * scale;
        font->descent_ = float(-desc) * scale;
        font->lineGap_ = float(asc - desc + gap) * scale;
    }

    // Each glyph's quad and atlas place, as stb_truetype's packer lays them out: the
    // padding to the left and above the bitmap, the quad the glyph's bitmap box.
    const float invW = 1.0f / float(width), invH = 1.0f / float(height);
    src->slots.resize(codepoints.size());
    for (size_t k = 0; k < codepoints.size(); ++k) {
        Glyph g;
        g.codepoint = uint32_t(codepoints[k]);
        const stbrp_rect& r = rects[k];
        if (r.was_packed) {
            Source::Slot& slot = src->slots[k];
            slot.glyph = stbtt_FindGlyphIndex(&info, codepoints[k]);
            slot.x = r.x + kPadding;
            slot.y = r.y + kPadding;
            slot.w = r.w - kPadding;
            slot.h = r.h - kPadding;
            int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphHMetrics(&info, slot.glyph, &advance, &lsb);
            stbtt_GetGlyphBitmapBox(&info, slot.glyph, scale, scale, &x0, &y0, &x1, &y1);
            g.advance = scale * float(advance);
            g.x0 = float(x0);
            g.x1 = float(x0 + slot.w);
            g.y0 = -float(y0 + slot.h);
            g.y1 = -float(y0);
            g.u0 = float(slot.x) * invW;
            g.u1 = float(slot.x + slot.w) * invW;
            g.v0 = 1.0f - float(slot.y + slot.h) * invH;
            g.v1 = 1.0f - float(slot.y) * invH;
            ++src->undrawn;
        } else {
            src->slots[k].drawn = true;  // no room in the largest atlas: nothing to draw
        }
        font->glyphs_.push_back(g);
    }
    font->source_ = std::move(src);
    return font;
}

void Font::Source::Draw(size_t k, Texture& atlas) {
    Slot& slot = slots[k];
    slot.drawn = true;
    --undrawn;
    if (slot.w <= 0 || slot.h <= 0) return;
    scratch.assign(size_t(slot.w) * size_t(slot.h), 0);
    stbtt_MakeGlyphBitmapSubpixel(&info, scratch.data(), slot.w, slot.h, slot.w, scale, scale, 0, 0,
                                  slot.glyph);
    for (int y = 0; y < slot.h; ++y) {
        const unsigned char* from = scratch.data() + size_t(y) * size_t(slot.w);
        uint8_t* to = atlas.pixels.data() +
                      (size_t(atlas.height - 1 - (slot.y + y)) * size_t(atlas.width) + size_t(slot.x)) * 4;
        for (int x = 0; x < slot.w; ++x) to[x * 4 + 3] = from[x];
    }
}

void Font::Prepare(std::string_view utf8) const {
    if (!source_) return;
    Source& src = *source_;
    bool changed = false;
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = uint32_t(NextCodePoint(utf8, i));
        if (cp == '\n') continue;  // a line break, never drawn
        const size_t k = size_t(&Find(cp) - glyphs_.data());
        if (src.slots[k].drawn) continue;
        changed = true;
        if (glyphs_[k].codepoint >= 0x80) {
            src.Draw(k, *atlas_);
            continue;
        }
        // Each change uploads the atlas again: the first text needing any of the ASCII
        // characters, which most texts are made of, draws them all at once.
        for (size_t a = 0; a < glyphs_.size() && glyphs_[a].codepoint < 0x80; ++a)
            if (!src.slots[a].drawn) src.Draw(a, *atlas_);
    }
    if (!changed) return;
    ++atlas_->version;
    if (src.undrawn == 0) source_.reset();  // every glyph drawn: the file is no longer needed
}

const Glyph& Font::Find(uint32_t codepoint) const {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                               [](const Glyph& g, uint32_t c) { return g.codepoint < c; });
    if (it != glyphs_.end() && it->codepoint == codepoint) return *it;
    return codepoint == '?' ? glyphs_.front() : Find('?');
}

float Font::MeasureLine(std::string_view utf8, float size) const {
    float w = 0;
    for (size_t i = 0; i < utf8.size();) w += Find(uint32_t(NextCodePoint(utf8, i))).advance;
    return w * Scale(size);
}

const Font& FontMetricsOf::Of(FontFace face) const {
    if (face == FontFace::Display && display) return *display;
    if (face != FontFace::Regular && bold) return *bold;
    return *regular;
}

float FontMetricsOf::Advance(char32_t cp, float size, FontFace face) const {
    const Font& f = Of(face);
    return f.Find(uint32_t(cp)).advance * f.Scale(size);
}
float FontMetricsOf::LineHeight(float size) const { return regular->LineHeight(size); }
float FontMetricsOf::Ascent(float size) const { return regular->Ascent(size); }

// ---- the library ------------------------------------------------------------------

FontLibrary& FontLibrary::Get() {
    static FontLibrary lib;
    return lib;
}

std::vector<std::string> FontLibrary::SearchPaths(const char* folder, const char* file) {
    std::vector<std::string> out;
    if (const char* dir = std::getenv("QV_FONT_DIR"); dir && *dir)
        out.push_back(std::string(dir) + "/" + file);
#if defined(__EMSCRIPTEN__)
    // The web build packs the faces, cut to the characters the game draws, into its
    // preloaded data at /fonts.
    out.push_back(std::string("/fonts/") + file);
#endif
    out.push_back(std::string("/usr/share/fonts/") + folder + "/" + file);
    out.push_back(std::string("/usr/local/share/fonts/") + folder + "/" + file);
    out.push_back(std::string("/usr/share/fonts/TTF/") + file);
    out.push_back(std::string("/usr/share/fonts/OTF/") + file);
    return out;
}

const Font* FontLibrary::Load(Face& face, const Font* fitTo, std::string& error, float bakePixels) {
    if (face.tried) return face.font.get();
    face.tried = true;
    std::string firstError;
    for (const std::string& path : SearchPaths(face.folder, face.file)) {
        std::string err;
        if ((face.font = Font::Load(path, face.package, err, fitTo, bakePixels))) return face.font.get();
        if (firstError.empty()) firstError = err;
    }
    error = firstError;
    return nullptr;
}

const Font* FontLibrary::regular() { return Load(regular_, nullptr, error_); }

const Font* FontLibrary::bold() {
    const bool first = !bold_.tried;
    std::string error;
    const Font* b = Load(bold_, nullptr, error);
    if (!b && first) Log::Write(error + "; bold texts draw in the regular face");
    return b;
}

const Font* FontLibrary::display() {
    const Font* body = bold() ? bold() : regular();
    if (!body) return nullptr;
    const bool first = !display_.tried;
    std::string error;
    const Font* d = Load(display_, body, error, Font::kDisplayBakePixels);
    if (!d && first) Log::Write(error + "; titles draw in the bold face");
    return d;
}

}  // namespace qv::glx
