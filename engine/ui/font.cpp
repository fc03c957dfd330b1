/*
 * Measures UI text and breaks it into lines. The layout and fitting code decodes UTF-8 one code
 * point at a time and sums glyph advances from a FontMetrics object, either the installed one or
 * the built-in fallback. Lines are kept as byte ranges, so a layout is only meaningful together
 * with the text it was made from.
 */
#include "engine/ui/font.h"

#include <algorithm>

namespace qv {

namespace {
const FontMetrics g_builtIn;
// Held as a plain pointer and never deleted here; null selects the built-in metrics.
const FontMetrics* g_installed = nullptr;
}  // namespace

float FontMetrics::Advance(char32_t, float fontSize, FontFace face) const {
    return fontSize * (face == FontFace::Regular ? 0.55f : 0.6f);
}
float FontMetrics::LineHeight(float fontSize) const { return fontSize * 1.15f; }
float FontMetrics::Ascent(float fontSize) const { return fontSize * 0.9f; }

const FontMetrics& FontMetrics::Current() { return g_installed ? *g_installed : g_builtIn; }
void FontMetrics::Install(const FontMetrics* metrics) { g_installed = metrics; }

char32_t NextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // Counts the continuation bytes from the lead byte's high bits; -1 marks a byte that cannot
    // start a sequence.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra == 0) {
        ++i;
        return c;
    }
    // Bad or cut-off sequences advance by a single byte, so decoding resumes at the next byte and
    // loops over the text always end. The index must be below the size on entry.
    if (extra < 0 || i + size_t(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0x1F, leaving 3, and (3 << 6)
    // | 0x29 gives U+00E9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = byte(i + size_t(k));
        if ((n & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

void LayoutText(std::string_view text, float fontSize, FontFace face, float lineSpacing, float wrapWidth,
                TextLayout& out) {
    const FontMetrics& fm = FontMetrics::Current();
    out.lines.clear();
    out.fontSize = fontSize;
    out.width = 0;
    out.characterCount = 0;
    out.lineHeight = fm.LineHeight(fontSize) * lineSpacing;

    auto push = [&](size_t b, size_t e, float w) {
        out.lines.push_back({uint32_t(b), uint32_t(e), w});
        if (w > out.width) out.width = w;
    };

    size_t lineStart = 0;
    float lineWidth = 0;
    // The last space seen on the current line: where a wrap would break it.
    size_t breakAt = std::string_view::npos;
    float widthAtBreak = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t at = i;
        char32_t cp = NextCodePoint(text, i);
        if (cp == '\n') {
            push(lineStart, at, lineWidth);
            lineStart = i;
            lineWidth = 0;
            breakAt = std::string_view::npos;
            continue;
        }
        ++out.characterCount;
        float adv = fm.Advance(cp, fontSize, face);
        // A space never wraps, and a line keeps at least one character even if that glyph is wider
        // than the limit. At size 10 in the built-in regular face each advance is 5.5, so "ab cd"
        // with a limit of 20 breaks at c (16.5 + 5.5 = 22) into two lines of width 11.
        if (wrapWidth > 0 && cp != ' ' && lineWidth + adv > wrapWidth && at > lineStart) {
            if (breakAt != std::string_view::npos) {
                // Break at the last space; the space itself ends the line unseen.
                push(lineStart, breakAt, widthAtBreak);
                size_t next = breakAt + 1;
                float rest = 0;
                // Characters after the space move to the new line, so their width is measured
                // again.
                for (size_t k = next; k < at;) rest += fm.Advance(NextCodePoint(text, k), fontSize, face);
                lineStart = next;
                lineWidth = rest;
            } else {
                push(lineStart, at, lineWidth);
                lineStart = at;
                lineWidth = 0;
            }
            breakAt = std::string_view::npos;
        }
        if (cp == ' ') {
            breakAt = at;
            // Taken before the space's own advance is added, so the broken line's width leaves it
            // out.
            widthAtBreak = lineWidth;
        }
        lineWidth += adv;
    }
    // Empty text, or text ending in a line break, still gets a last empty line that counts towards
    // the height.
    push(lineStart, text.size(), lineWidth);
    out.height = float(out.lines.size()) * out.lineHeight;
}

float FitFontSize(std::string_view text, float fontSize, FontFace face, float lineSpacing, float boxWidth,
                  float boxHeight, const FontMetrics& metrics) {
    // Written as negated comparisons so that NaN also returns the size unchanged.
    if (!(boxWidth > 0) || !(boxHeight > 0) || !(fontSize > 0)) return fontSize;
    float widest = 0, line = 0;
    int lines = 1;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        if (cp == '\n') {
            ++lines;
            line = 0;
            continue;
        }
        line += metrics.Advance(cp, fontSize, face);
        if (line > widest) widest = line;
    }
    const float height = float(lines) * metrics.LineHeight(fontSize) * lineSpacing;
    float scale = 1;
    if (widest > boxWidth) scale = boxWidth / widest;
    // Both limits must hold, so the smaller ratio wins. Ten regular built-in glyphs at size 20 are
    // 110 wide and 23 high; a 55 x 40 box gives 0.5, hence size 10.
    if (height > boxHeight) scale = std::min(scale, boxHeight / height);
    return fontSize * scale;
}

}  // namespace qv
