// The game's synthesised sounds: no clip may clip, effects stay short and snappy, the
// loops are whole bars, loop without a click at the seam, and take over from their
// openings without a jump; a busy match mixed by the engine stays inside ±1.
//
// With QV_WAV_DIR set, the tests also write every clip and the busy mix there as WAV
// files, for listening (scripts/sound-report prints their levels and spectra).
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "content/sounds.h"
#include "engine/audio/audio.h"
#include "sound/sound_manager.h"
#include "tests/game/fixture.h"

namespace {

float Peak(const std::vector<float>& v) {
    float p = 0;
    for (float s : v) p = std::max(p, std::fabs(s));
    return p;
}

float Rms(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, v.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
    return to > from ? float(std::sqrt(sum / double(to - from))) : 0.f;
}

// 16-bit PCM, for ears and for scripts/sound-report.
void WriteWav(const std::string& name, const std::vector<float>& samples, int channels, int rate) {
    const char* dir = std::getenv("QV_WAV_DIR");
    if (!dir || !*dir) return;
    FILE* f = std::fopen((std::string(dir) + "/" + name + ".wav").c_str(), "wb");
    REQUIRE(f);
    auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    for (float s : samples) {
        const int16_t v = int16_t(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f));
        std::fwrite(&v, 2, 1, f);
    }
    std::fclose(f);
}

void WriteWav(const qv::AudioClip& c) { WriteWav(c.name, c.samples, c.channels, c.sampleRate); }

std::vector<std::pair<std::string, qv::AudioClipRef>> Effects() {
    const content::SoundClips& s = content::Sounds();
    return {{"button", s.button},   {"coin", s.coin},       {"point", s.point},
            {"warning", s.warning}, {"celebrate", s.celebrate}, {"notEnoughVC", s.notEnoughVC},
            {"popUp", s.popUp},     {"unlock", s.unlock},   {"dodge", s.dodge},
            {"perfect1", s.perfects[0]}, {"perfect2", s.perfects[1]}, {"perfect3", s.perfects[2]},
            {"countdownBeat", s.countdownBeat}, {"countdownGo", s.countdownGo}, {"rewardOk", s.rewardOk},
            {"giftTap", s.giftTap}, {"dialogClose", s.dialogClose}, {"back", s.back}};
}

struct LoopCase {
    content::Loop which;
    const char* name;
    float tempo;
    int bars, openingBars;
};
const LoopCase kLoops[] = {
    {content::Loop::Main, "main", content::kTuneTempo, content::kTuneBars, content::kTuneOpeningBars},
    {content::Loop::Results, "results", content::kResultsTempo, content::kResultsBars, content::kResultsOpeningBars}};

}  // namespace

TEST_CASE("sound effects: present, audible, unclipped and short") {
    for (const auto& effect : Effects()) {
        const std::string& name = effect.first;
        const auto& clip = effect.second;
        CAPTURE(name);
        REQUIRE(clip);
        CHECK(clip->channels == 1);
        // Made on first use: the length it promised beforehand is the length it has.
        const int promised = clip->frames();
        clip->Synthesise();
        CHECK(clip->frames() == promised);
        CHECK(Peak(clip->samples) < 0.95f);
        CHECK(Rms(clip->samples) > 0.05f);  // audible on a phone speaker
        CHECK(clip->length() > 0.03f);
        CHECK(clip->length() <= 1.0f);
        // Each effect starts and ends in silence, so a play or a replay never clicks.
        CHECK(std::fabs(clip->samples.front()) < 0.02f);
        CHECK(std::fabs(clip->samples.back()) < 0.02f);
        WriteWav(*clip);
    }
    // The countdown's GO stands out from its beats: longer and higher.
    const content::SoundClips& s = content::Sounds();
    CHECK(s.countdownGo->length() > 2 * s.countdownBeat->length());
}

TEST_CASE("the loops: stereo and wide, unclipped, whole bars, and no click or gap at the seam") {
    for (const LoopCase& k : kLoops) {
        const std::string loopName = k.name;
        CAPTURE(loopName);
        const qv::AudioClipRef loop = content::WholeLoop(k.which);
        REQUIRE(loop);
        REQUIRE(loop->channels == 2);
        const std::vector<float>& s = loop->samples;
        CHECK(Peak(s) < 0.95f);
        const float rms = Rms(s);
        CHECK(rms > 0.05f);
        // Exactly a whole number of bars of its tempo.
        const double bar = 4 * 60.0 / double(k.tempo);
        CHECK(double(loop->frames()) == doctest::Approx(k.bars * bar * loop->sampleRate).epsilon(1e-9));
        CHECK(loop->length() > 20.f);  // long enough not to wear on the ear

        // Wide: above the bass (a first difference, a gentle high-pass), the two sides
        // differ by a good part of the sound, and neither is silent.
        double side = 0, mid = 0;
        for (size_t i = 2; i + 1 < s.size(); i += 2) {
            const double l = s[i] - s[i - 2], r = s[i + 1] - s[i - 1];
            side += (l - r) * (l - r);
            mid += (l + r) * (l + r);
        }
        CHECK(side > 0.05 * mid);
        CHECK(side < mid);

        // The seam: the last frame runs into the first without a jump, and the sound
        // carries over it (the notes ringing at the end wrap to the start).
        const size_t n = s.size();
        CHECK(std::fabs(s[n - 2] - s[0]) < 0.05f);
        CHECK(std::fabs(s[n - 1] - s[1]) < 0.05f);
        const size_t tenth = size_t(loop->sampleRate / 10) * 2;
        CHECK(Rms(s, n - tenth, n) > 0.25f * rms);
        CHECK(Rms(s, 0, tenth) > 0.25f * rms);
        WriteWav(*loop);
    }
}

TEST_CASE("the loops' openings: the first bars of the whole loop, a loop by themselves") {
    const content::SoundClips& clips = content::Sounds();
    const qv::AudioClipRef openings[] = {clips.bg, clips.results};
    for (int i = 0; i < 2; ++i) {
        const LoopCase& k = kLoops[i];
        const std::string loopName = k.name;
        CAPTURE(loopName);
        const qv::AudioClip& opening = *openings[i];
        // Made when first heard: its length is known before, and kept.
        const int promised = opening.frames();
        opening.Synthesise();
        CHECK(opening.frames() == promised);
        const qv::AudioClip& whole = *content::WholeLoop(k.which);
        CHECK(opening.channels == 2);
        CHECK(opening.sampleRate == whole.sampleRate);
        const double bar = 4 * 60.0 / double(k.tempo);
        CHECK(double(opening.frames()) == doctest::Approx(k.openingBars * bar * opening.sampleRate));
        CHECK(Peak(opening.samples) < 0.95f);
        const size_t n = opening.samples.size();
        CHECK(std::fabs(opening.samples[n - 2] - opening.samples[0]) < 0.05f);
        // Where the source may change from one to the other, the two are the same.
        const size_t from = size_t(content::kHandOverFrom * float(opening.sampleRate)) * 2;
        float differ = 0;
        for (size_t f = from; f < n; ++f) differ = std::max(differ, std::fabs(opening.samples[f] - whole.samples[f]));
        CHECK(differ < 1e-5f);
        WriteWav(opening);
    }
}

TEST_CASE("the music's sources: the openings at first, the whole loops soon after, never a stop") {
    qvtest::TestWorld w("music");
    qv::GameObject* o = w.Make("SoundManager");
    auto& m = o->AddComponent<game::SoundManager>();
    o->SetActive(true);
    m.isSound = true;
    content::WireSoundManager(m);
    REQUIRE(m.bg);
    REQUIRE(m.results);
    const content::SoundClips& clips = content::Sounds();
    for (const auto* src : {&m.countdownBeat, &m.countdownGo, &m.rewardOk, &m.giftTap, &m.dialogClose, &m.back})
        REQUIRE(*src);
    CHECK(m.countdownBeat->clip == clips.countdownBeat);
    CHECK(m.back->clip == clips.back);
    CHECK(m.results->loop);
    CHECK(m.bg->loop);

    m.PlaySound(m.bg);
    // Until the whole loop is made, a bar a frame, the source plays the opening.
    for (int frame = 0; frame < 600 && m.bg->clip == clips.bg; ++frame) {
        const float t = m.bg->time();
        w.Frames(1);
        REQUIRE(m.bg->isPlaying());
        if (m.bg->clip != clips.bg) {
            // Handed over where opening and whole agree (this frame's time and the next's).
            CHECK(t >= content::kHandOverFrom);
            CHECK(m.bg->time() < clips.bg->length());
        }
    }
    CHECK(m.bg->clip == content::WholeLoop(content::Loop::Main));
    w.Frames(2);
    CHECK(m.results->clip == content::WholeLoop(content::Loop::Results));
}

TEST_CASE("a busy match through the mixer: music under many effects stays inside ±1") {
    qv::World w;
    qv::AudioMixer mixer;
    qv::AudioWorld::Of(w).SetMixer(&mixer);
    const content::SoundClips& s = content::Sounds();
    auto source = [&](const qv::AudioClipRef& clip, float volume, float pan = 0.f) -> qv::AudioSource& {
        auto& src = w.CreateObject("sfx")->AddComponent<qv::AudioSource>();
        src.clip = clip;
        src.volume = volume;
        src.pan = pan;
        return src;
    };
    // The volumes the sound manager gives them.
    auto& music = source(content::WholeLoop(content::Loop::Main), 0.45f);
    music.loop = true;
    music.Play();
    std::vector<qv::AudioSource*> effects;
    for (int i = 0; i < 4; ++i) effects.push_back(&source(s.coin, 0.5f, -0.6f + 0.4f * float(i)));
    for (int i = 0; i < 3; ++i) effects.push_back(&source(s.point, 0.7f));
    for (int i = 0; i < 3; ++i) effects.push_back(&source(s.dodge, 0.6f));
    effects.push_back(&source(s.warning, 0.6f));
    effects.push_back(&source(s.perfects[2], 0.6f));
    effects.push_back(&source(s.celebrate, 0.7f));

    std::vector<float> mix;
    std::vector<float> block(2 * 800);
    for (int frame = 0; frame < 420; ++frame) {  // seven seconds at 60 frames a second
        if (frame == 60) WriteWav("music_mixed", mix, 2, 48000);
        // After a second of music alone: coins every few frames, collisions in bursts,
        // a hit now and then, a celebration.
        const int f = frame - 60;
        if (f >= 0 && f % 7 == 0) effects[size_t(f / 7 % 4)]->Play();
        if (f >= 0 && f % 40 < 3) {
            effects[size_t(4 + f % 40)]->Play();
            effects[size_t(7 + f % 40)]->Play();
            effects[11]->Play();
        }
        if (f % 90 == 45) effects[10]->Play();
        if (f == 240) effects[12]->Play();
        w.Frame(1.0 / 60);
        mixer.Render(block.data(), 800, 48000);
        mix.insert(mix.end(), block.begin(), block.end());
    }
    CHECK(Peak(mix) <= 1.f);
    CHECK(Rms(mix) > 0.1f);
    WriteWav("busy_match", mix, 2, 48000);
}
