// The renderer's faces as they are baked from the system's font files: the display face
// of titles and numbers fitted into the body face's line box.
#include <doctest/doctest.h>

#include <cmath>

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
