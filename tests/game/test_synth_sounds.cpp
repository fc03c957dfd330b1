// The game's synthesised sounds: no clip may clip, effects stay short and snappy, and the
// tune loops on the beat without a click at the seam.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "content/sounds.h"
#include "engine/audio/clip.h"

namespace {

float Peak(const qv::AudioClip& c) {
    float p = 0;
    for (float s : c.samples) p = std::max(p, std::fabs(s));
    return p;
}

float Rms(const qv::AudioClip& c) {
    double sum = 0;
    for (float s : c.samples) sum += double(s) * s;
    return c.samples.empty() ? 0.f : float(std::sqrt(sum / double(c.samples.size())));
}

std::vector<std::pair<std::string, qv::AudioClipRef>> Effects() {
    const content::SoundClips& s = content::Sounds();
    return {{"button", s.button},   {"coin", s.coin},       {"point", s.point},
            {"warning", s.warning}, {"celebrate", s.celebrate}, {"notEnoughVC", s.notEnoughVC},
            {"popUp", s.popUp},     {"unlock", s.unlock},   {"dodge", s.dodge},
            {"perfect1", s.perfects[0]}, {"perfect2", s.perfects[1]}, {"perfect3", s.perfects[2]}};
}

}  // namespace

TEST_CASE("sound effects: present, audible, unclipped and short") {
    for (const auto& effect : Effects()) {
        const std::string& name = effect.first;
        const auto& clip = effect.second;
        CAPTURE(name);
        REQUIRE(clip);
        CHECK(Peak(*clip) < 0.95f);
        CHECK(Rms(*clip) > 0.05f);  // audible on a phone speaker
        CHECK(clip->length() > 0.03f);
        CHECK(clip->length() <= 1.0f);
        // Each effect ends in silence, so a replay never starts on a click.
        CHECK(std::fabs(clip->samples.back()) < 0.02f);
    }
}

TEST_CASE("the tune: unclipped, a whole number of bars, and a quiet seam") {
    const qv::AudioClipRef& bg = content::Sounds().bg;
    REQUIRE(bg);
    CHECK(Peak(*bg) < 0.95f);
    const float bar = 4 * 60.f / content::kTuneTempo;
    const float bars = bg->length() / bar;
    CHECK(bars == doctest::Approx(std::round(bars)).epsilon(1e-3));
    CHECK(std::round(bars) >= 4);
    // The last and first samples meet without a jump.
    CHECK(std::fabs(bg->samples.back() - bg->samples.front()) < 0.05f);
}
