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

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::string bytes, why;
    switch (disk::ReadFile(path, kMaxFontBytes, bytes, why)) {
        case disk::ReadResult::Ok: break;
        case disk::ReadResult::Missing:
            error = "font file " + path + " is missing (install fonts-dejavu-core)";
            return nullptr;
        case disk::ReadResult::Failed: error = "font file " + path + ": " + why; return nullptr;
    }
    const auto* file = reinterpret_cast<const unsigned char*>(bytes.data());
    stbtt_fontinfo info;
    if (bytes.empty() || !stbtt_InitFont(&info, file, stbtt_GetFontOffsetForIndex(file, 0))) {
        error = "font file " + path + " is not a TrueType font";
        return nullptr;
    }
    auto font = std::unique_ptr<Font>(new Font());
    font->path_ = path;

    int total = 0;
    for (const Range& r : kRanges) total += r.count;
    std::vector<stbtt_packedchar> packed(static_cast<size_t>(total));
    std::vector<stbtt_pack_range> ranges;
    int offset = 0;
    for (const Range& r : kRanges) {
        stbtt_pack_range pr{};
        pr.font_size = STBTT_POINT_SIZE(kBakePixels);  // sized by the em, as text sizes are
        pr.first_unicode_codepoint_in_range = r.first;
        pr.num_chars = r.count;
        pr.chardata_for_range = packed.data() + offset;
        ranges.push_back(pr);
        offset += r.count;
    }
    int side = 1024;
    std::vector<unsigned char> alpha;
    for (;; side *= 2) {
        alpha.assign(size_t(side) * size_t(side), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, alpha.data(), side, side, 0, 2, nullptr)) {
            error = "font atlas: out of memory";
            return nullptr;
        }
        int ok = stbtt_PackFontRanges(&pc, file, 0, ranges.data(), int(ranges.size()));
        stbtt_PackEnd(&pc);
        if (ok || side >= 4096) break;
    }

    // The atlas as a white RGBA texture with coverage in alpha, bottom row first.
    auto tex = std::make_shared<Texture>();
    tex->name = "font:" + path;
    tex->Resize(side, side);
    for (int y = 0; y < side; ++y) {
        const unsigned char* src = alpha.data() + size_t(side - 1 - y) * size_t(side);
        uint8_t* dst = tex->pixels.data() + size_t(y) * size_t(side) * 4;
        for (int x = 0; x < side; ++x) dst[x * 4 + 3] = src[x];
    }
    font->atlas_ = tex;

    float scale = stbtt_ScaleForMappingEmToPixels(&info, kBakePixels);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    font->ascent_ = float(asc) * scale;
    font->descent_ = float(-desc) * scale;
    font->lineGap_ = float(asc - desc + gap) * scale;

    const float inv = 1.0f / float(side);
    offset = 0;
    for (const Range& r : kRanges) {
        for (int k = 0; k < r.count; ++k) {
            const stbtt_packedchar& p = packed[size_t(offset + k)];
            // A face cut down to the characters the game draws (the web page's) lacks
            // the rest: they draw as '?', as characters outside the ranges do.
            if (r.first + k != '?' && !stbtt_FindGlyphIndex(&info, r.first + k)) continue;
            Glyph g;
            g.codepoint = uint32_t(r.first + k);
            g.advance = p.xadvance;
            g.x0 = p.xoff;
            g.x1 = p.xoff2;
            g.y0 = -p.yoff2;
            g.y1 = -p.yoff;
            g.u0 = float(p.x0) * inv;
            g.u1 = float(p.x1) * inv;
            g.v0 = 1.0f - float(p.y1) * inv;
            g.v1 = 1.0f - float(p.y0) * inv;
            font->glyphs_.push_back(g);
        }
        offset += r.count;
    }
    std::sort(font->glyphs_.begin(), font->glyphs_.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });

    return font;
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
    return w * size / kBakePixels;
}

float FontMetricsOf::Advance(char32_t cp, float size, bool isBold) const {
    const Font* f = isBold && bold ? bold : regular;
    return f->Find(uint32_t(cp)).advance * size / Font::kBakePixels;
}
float FontMetricsOf::LineHeight(float size) const { return regular->LineHeight(size); }
float FontMetricsOf::Ascent(float size) const { return regular->Ascent(size); }

// ---- the library ------------------------------------------------------------------

FontLibrary& FontLibrary::Get() {
    static FontLibrary lib;
    return lib;
}

std::vector<std::string> FontLibrary::SearchPaths(const char* file) {
    std::vector<std::string> out;
    if (const char* dir = std::getenv("QV_FONT_DIR"); dir && *dir)
        out.push_back(std::string(dir) + "/" + file);
#if defined(__EMSCRIPTEN__)
    // The web build packs both faces, cut to the characters the game draws, into its
    // preloaded data at /fonts.
    out.push_back(std::string("/fonts/") + file);
#endif
    out.push_back(std::string("/usr/share/fonts/truetype/dejavu/") + file);
    out.push_back(std::string("/usr/local/share/fonts/truetype/dejavu/") + file);
    out.push_back(std::string("/usr/share/fonts/TTF/") + file);
    return out;
}

const Font* FontLibrary::Load(std::unique_ptr<Font>& slot, bool& tried, const char* file) {
    if (tried) return slot.get();
    tried = true;
    std::string firstError;
    for (const std::string& path : SearchPaths(file)) {
        std::string err;
        if ((slot = Font::Load(path, err))) return slot.get();
        if (firstError.empty()) firstError = err;
    }
    error_ = firstError;
    return nullptr;
}

const Font* FontLibrary::regular() { return Load(regular_, triedRegular_, "DejaVuSans.ttf"); }
const Font* FontLibrary::bold() {
    const Font* b = Load(bold_, triedBold_, "DejaVuSans-Bold.ttf");
    return b ? b : regular();
}

}  // namespace qv::glx
