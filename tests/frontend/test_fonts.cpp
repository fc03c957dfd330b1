// The renderer's faces as they are baked from the system's font files: the display face
// of titles and numbers fitted into the body face's line box.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/gl/font.h"

namespace {

using qv::glx::Font;

// The top of the capital H above the baseline at `size`, as drawn.
float CapTop(const Font& f, float size) { return f.Find('H').y1 * f.Scale(size); }

}  // namespace

TEST_CASE("fonts: the display face stands in the body face's line box, its capitals as tall") {
    qv::glx::FontLibrary& lib = qv::glx::FontLibrary::Get();
    const Font* body = lib.bold();
    const Font* display = lib.display();
    REQUIRE(body);
    REQUIRE_MESSAGE(display, "install fonts-league-spartan");
    CHECK(display->path() != body->path());
    for (float size : {24.f, 60.f, 150.f}) {
        CAPTURE(size);
        CHECK(display->Ascent(size) == doctest::Approx(body->Ascent(size)));
        CHECK(display->Descent(size) == doctest::Approx(body->Descent(size)));
        CHECK(display->LineHeight(size) == doctest::Approx(body->LineHeight(size)));
        // Whole baked pixels round both tops: within a few hundredths of the size (the
        // face's own em would leave them a tenth apart).
        CHECK(std::fabs(CapTop(*display, size) - CapTop(*body, size)) <= 0.03f * size);
    }
    // Baked finer than the body face, so large titles stay sharp.
    CHECK(display->Scale(100) < body->Scale(100));
    // Text of the same size is no wider than in the body face: what fits still fits.
    CHECK(display->MeasureLine("LEADERBOARD 0123456789", 50) <= body->MeasureLine("LEADERBOARD 0123456789", 50));
}

namespace {

// The most coverage inside a glyph's atlas rectangle.
int MostCoverage(const Font& f, uint32_t codepoint) {
    const qv::glx::Glyph& g = f.Find(codepoint);
    const qv::Texture& t = *f.atlas();
    int most = 0;
    for (int y = int(std::lround(g.v0 * float(t.height))); y < int(std::lround(g.v1 * float(t.height))); ++y)
        for (int x = int(std::lround(g.u0 * float(t.width))); x < int(std::lround(g.u1 * float(t.width))); ++x)
            most = std::max(most, int(t.pixels[(size_t(y) * size_t(t.width) + size_t(x)) * 4 + 3]));
    return most;
}

}  // namespace

TEST_CASE("fonts: glyphs are drawn into the atlas when a text first needs them, once") {
    std::unique_ptr<Font> font;
    std::string error;
    for (const std::string& path : qv::glx::FontLibrary::SearchPaths("truetype/dejavu", "DejaVuSans.ttf"))
        if ((font = Font::Load(path, "fonts-dejavu-core", error))) break;
    REQUIRE_MESSAGE(font, error);
    // Metrics and places are known before anything is drawn.
    CHECK(font->Find('A').advance > 0);
    CHECK(font->Find('A').x1 > font->Find('A').x0);
    CHECK(MostCoverage(*font, 'A') == 0);
    // Beyond ASCII, one glyph at a time.
    uint32_t version = font->atlas()->version;
    font->Prepare("\xC3\xA9\n");  // é
    CHECK(font->atlas()->version != version);  // the renderer uploads the atlas again
    CHECK(MostCoverage(*font, 0xE9) > 200);
    CHECK(MostCoverage(*font, 0xFC) == 0);  // ü
    CHECK(MostCoverage(*font, 'A') == 0);
    // ASCII all at once: one upload for most texts.
    version = font->atlas()->version;
    font->Prepare("A");
    CHECK(font->atlas()->version != version);
    CHECK(MostCoverage(*font, 'A') > 200);
    CHECK(MostCoverage(*font, 'z') > 200);
    version = font->atlas()->version;
    font->Prepare("zA\xC3\xA9");
    CHECK(font->atlas()->version == version);  // nothing new: no upload
    // A character the face lacks draws as '?', and that is what gets drawn.
    font->Prepare("\xE4\xB8\x80");  // U+4E00, outside the baked ranges
    CHECK(font->atlas()->version == version);  // '?' came with ASCII
    CHECK(MostCoverage(*font, '?') > 200);
}
