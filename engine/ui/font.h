#pragma once
// Font metrics and text layout for UI texts, without any graphics.
//
// Layout (line breaking, widths for content fitting, the character count the game reads)
// needs glyph advances. FontMetrics answers them; the built-in metrics approximate every
// glyph as 0.55 em wide (0.6 em when bold or in the display face) so headless runs lay
// text out the same way on every machine. The renderer may install real metrics from its font at start-up with
// FontMetrics::Install; the installed object must outlive every UI text that is laid out.
// All sizes are in canvas units; a font size is the em size. Metrics scale linearly with
// the em size (a glyph twice the size is twice as wide), which the fitting below relies on.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The faces a text is drawn in: the body face, its bold cut, and a display face for
// titles and numbers. The display face stands in the body face's line box (capitals as
// tall, lines as far apart), so a text can change faces without moving.
enum class FontFace : uint8_t { Regular, Bold, Display };

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // Horizontal advance of one code point at an em size.
    virtual float Advance(char32_t codePoint, float fontSize, FontFace face) const;
    // Distance between two baselines at an em size (before the text's line spacing).
    virtual float LineHeight(float fontSize) const;
    // Height above the baseline (used to place the first line).
    virtual float Ascent(float fontSize) const;

    // The metrics in use (the built-in ones until something is installed).
    static const FontMetrics& Current();
    // Installs metrics (nullptr restores the built-in ones). Main thread, at start-up.
    static void Install(const FontMetrics* metrics);
};

// One laid-out line: a byte range of the text and its width.
struct TextLine {
    uint32_t begin = 0, end = 0;  // bytes [begin, end) of the text, without the break
    float width = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    float fontSize = 0;    // the em size the lines were laid out at
    float width = 0;       // widest line
    float height = 0;      // lines * lineHeight
    float lineHeight = 0;  // baseline to baseline, line spacing included
    int characterCount = 0;  // code points laid out (line breaks not counted)
};

// Lays a UTF-8 string out in lines. wrapWidth <= 0 breaks only at '\n'; otherwise lines
// break at spaces so that no line is wider than wrapWidth (a single word wider than that
// is broken between characters). Reuses out's storage.
void LayoutText(std::string_view text, float fontSize, FontFace face, float lineSpacing,
                float wrapWidth, TextLayout& out);

// The largest em size, at most fontSize, at which `text`, broken only at '\n', fits a
// box of boxWidth x boxHeight in `metrics`: every line no wider than the box and the
// lines together no taller. fontSize itself when the text fits or the box is empty.
// One measurement decides it (the metrics scale linearly); no allocation.
float FitFontSize(std::string_view text, float fontSize, FontFace face, float lineSpacing, float boxWidth,
                  float boxHeight, const FontMetrics& metrics = FontMetrics::Current());

// Decodes the UTF-8 code point at text[i], advancing i (invalid bytes read as U+FFFD).
char32_t NextCodePoint(std::string_view text, size_t& i);

}  // namespace qv
