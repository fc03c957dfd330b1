// Audio: sources advancing by game time, the mixer's sum, resampling, ramps, master
// volume and pause, the thread handoff, and the synthesis helpers.
#include <doctest/doctest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/world.h"

using namespace qv;

namespace {

// A clip holding one value (easy sums) or a straight ramp (easy interpolation).
AudioClipRef Constant(float v, float seconds, int rate = 48000) {
    auto c = std::make_shared<AudioClip>();
    c->name = "dc";
    c->sampleRate = rate;
    c->samples.assign(size_t(seconds * float(rate)), v);
    return c;
}

AudioClipRef Ramp(int frames, int rate) {
    auto c = std::make_shared<AudioClip>();
    c->name = "ramp";
    c->sampleRate = rate;
    for (int i = 0; i < frames; ++i) c->samples.push_back(float(i) / float(frames));
    return c;
}

struct Scene {
    World w;
    AudioMixer mixer;
    Scene() { AudioWorld::Of(w).SetMixer(&mixer); }
    AudioSource& Source(AudioClipRef clip) {
        auto& s = w.CreateObject("sfx")->AddComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
    std::vector<float> Pull(int frames, int rate = 48000) {
        std::vector<float> out(size_t(frames) * 2, -99.f);
        mixer.Render(out.data(), frames, rate);
        return out;
    }
};

constexpr int kRamp = 240;  // 5 ms at 48000 Hz
constexpr int kLat = AudioMixer::kLatencyFrames;  // the limiter's look-ahead

AudioClipRef Sine(float freq, float amplitude, float seconds, int channels = 1) {
    auto c = std::make_shared<AudioClip>();
    c->name = "sine";
    c->channels = channels;
    const int n = int(seconds * 48000.f);
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < channels; ++ch)
            c->samples.push_back(amplitude * float(std::sin(6.283185307179586 * freq * i / 48000.0)));
    return c;
}

AudioClipRef Stereo(float left, float right, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = "stereo";
    c->channels = 2;
    for (int i = 0; i < int(seconds * 48000.f); ++i) {
        c->samples.push_back(left);
        c->samples.push_back(right);
    }
    return c;
}

float Peak(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
}

// The largest jump between two frames running one after the other, per channel.
float LargestStep(const std::vector<float>& v) {
    float m = 0;
    for (size_t i = 2; i < v.size(); ++i) m = std::max(m, std::fabs(v[i] - v[i - 2]));
    return m;
}

}  // namespace

TEST_CASE("audio: a source advances by game time x pitch and stops at the clip end") {
    Scene s;
    auto& src = s.Source(Constant(0.1f, 1.0f));
    CHECK_FALSE(src.isPlaying());

    struct Case {
        float pitch;
        int framesToEnd;  // 0.1 s frames until a 1 s clip is over
    };
    for (Case k : {Case{1.f, 10}, Case{2.f, 5}, Case{0.5f, 20}}) {
        CAPTURE(k.pitch);
        src.pitch = k.pitch;
        src.Play();
        for (int i = 1; i < k.framesToEnd; ++i) s.w.Frame(0.1);
        CHECK(src.isPlaying());
        CHECK(src.time() == doctest::Approx(0.1f * k.pitch * float(k.framesToEnd - 1)).epsilon(1e-4));
        s.w.Frame(0.1001);
        CHECK_FALSE(src.isPlaying());
        CHECK(src.time() == 0.f);
    }

    // Pitch 0 holds the place; Play starts over from the beginning.
    src.pitch = 1;
    src.Play();
    s.w.Frame(0.4);
    src.pitch = 0;
    for (int i = 0; i < 20; ++i) s.w.Frame(0.1);
    CHECK(src.isPlaying());
    CHECK(src.time() == doctest::Approx(0.4f));
    src.pitch = 1;
    uint64_t voice = src.voiceId();
    src.Play();
    CHECK(src.time() == 0.f);
    CHECK(src.voiceId() != voice);
    s.w.Frame(0.25);
    CHECK(src.time() == doctest::Approx(0.25f));

    // Looping wraps instead of stopping.
    src.loop = true;
    s.w.Frame(0.5);
    s.w.Frame(0.5);
    CHECK(src.isPlaying());
    CHECK(src.time() == doctest::Approx(0.25f).epsilon(1e-3));

    // Deactivation stops; playOnAwake plays again on activation.
    src.gameObject().SetActive(false);
    CHECK_FALSE(src.isPlaying());
    src.playOnAwake = true;
    src.gameObject().SetActive(true);
    CHECK(src.isPlaying());

    // No clip: Play does nothing.
    auto& empty = s.Source(nullptr);
    empty.Play();
    CHECK_FALSE(empty.isPlaying());
}

TEST_CASE("audio: a source played while off counts from when it comes on; without sound only the voices go") {
    for (bool sound : {true, false}) {
        CAPTURE(sound);
        Scene s;
        s.w.playsSound = sound;
        auto& src = s.Source(Constant(0.1f, 1.0f));
        auto& quiet = s.Source(Constant(0.1f, 1.0f));  // never played: costs nothing, stays at 0
        s.w.Frame(0.1);
        src.gameObject().SetActive(false);
        src.Play();  // off: held at the start
        s.w.Frame(0.1);
        CHECK(src.isPlaying());
        CHECK(src.time() == 0.f);
        src.gameObject().SetActive(true);  // not playOnAwake: goes on from where it stood
        s.w.Frame(0.25);
        CHECK(src.time() == doctest::Approx(0.25f));
        CHECK_FALSE(quiet.isPlaying());
        CHECK(quiet.time() == 0.f);
        // With sound the mixer hears the source (after its fade-in); without, nothing.
        s.Pull(1024);
        const float heard = Peak(s.Pull(256));
        if (sound)
            CHECK(heard > 0.05f);
        else
            CHECK(heard == 0.f);
        for (int i = 0; i < 8; ++i) s.w.Frame(0.1);
        CHECK_FALSE(src.isPlaying());  // over at 1 s, either way
    }
}

TEST_CASE("audio: the mixer sums playing sources with their volumes, after a fade-in") {
    Scene s;
    auto& a = s.Source(Constant(0.25f, 1));
    auto& b = s.Source(Constant(0.5f, 1));
    b.volume = 0.5f;
    a.Play();
    b.Play();
    s.w.Frame(0.016);  // publishes the voices

    std::vector<float> out = s.Pull(1024);
    // Starts at silence and ramps, so no click...
    CHECK(std::fabs(out[0]) < 0.01f);
    CHECK(out[2 * 100] < out[2 * 200]);
    // ...then the sum: 0.25 + 0.5 x 0.5 on both channels.
    for (int f = kRamp + 1 + kLat; f < 1024; ++f) {
        CHECK(out[size_t(2 * f)] == doctest::Approx(0.5f));
        CHECK(out[size_t(2 * f + 1)] == doctest::Approx(0.5f));
    }

    // A stopped source fades out rather than cutting off.
    b.Stop();
    s.w.Frame(0.016);
    out = s.Pull(1024);
    CHECK(out[0] == doctest::Approx(0.5f).epsilon(0.02));
    CHECK(out[2 * 1000] == doctest::Approx(0.25f));

    // Master volume scales the whole mix (gliding there); pause holds the voices.
    s.mixer.SetMasterVolume(0.5f);
    out = s.Pull(1024);
    CHECK(out[2 * 1000] == doctest::Approx(0.125f));
    s.mixer.SetPaused(true);
    CHECK_FALSE(s.mixer.silent());
    out = s.Pull(2048);  // longer than the pause fade
    CHECK(out[2 * 2000] == 0.f);
    CHECK(s.mixer.silent());
    out = s.Pull(64);
    CHECK(Peak(out) == 0.f);
    s.mixer.SetPaused(false);
    CHECK_FALSE(s.mixer.silent());
    out = s.Pull(2048);
    CHECK(out[2 * 2000] == doctest::Approx(0.125f));
}

TEST_CASE("audio: the mixer resamples for clip rate and pitch by linear interpolation") {
    struct Case {
        int clipRate;
        float pitch;
        int outRate;
        double step;  // clip frames per output frame
    };
    for (Case k : {Case{24000, 1.f, 48000, 0.5}, Case{48000, 2.f, 48000, 2.0}, Case{48000, 0.75f, 48000, 0.75},
                   Case{48000, 1.f, 44100, 48000.0 / 44100.0}}) {
        CAPTURE(k.clipRate);
        CAPTURE(k.pitch);
        Scene s;
        const int n = 4800;
        auto& src = s.Source(Ramp(n, k.clipRate));
        src.pitch = k.pitch;
        src.Play();
        s.w.Frame(0.016);
        std::vector<float> out = s.Pull(1000, k.outRate);
        int ramp = int(std::ceil(AudioMixer::kRampSeconds * float(k.outRate))) + 1;
        for (int f = ramp + kLat; f < 1000; f += 37) {
            double want = double(f - kLat) * k.step / n;
            CHECK(out[size_t(2 * f)] == doctest::Approx(want).epsilon(1e-3));
        }
    }

    // A non-looping voice ends at its last frame; a looping one wraps around.
    Scene s;
    auto& once = s.Source(Constant(0.5f, 0.01f));  // 480 frames
    once.Play();
    s.w.Frame(0.001);
    std::vector<float> out = s.Pull(1000);
    CHECK(out[2 * (400 + kLat)] == doctest::Approx(0.5f));
    CHECK(out[2 * (600 + kLat)] == 0.f);
    once.loop = true;
    once.Play();
    s.w.Frame(0.001);
    out = s.Pull(2000);
    CHECK(out[2 * (600 + kLat)] == doctest::Approx(0.5f));
    CHECK(out[2 * 1900] == doctest::Approx(0.5f));
}

TEST_CASE("audio: stereo placement: mono clips by the constant-power pan law, stereo clips balanced") {
    const float kHalfPi = 1.5707963f;
    struct Case {
        int channels;
        float pan;
        float left, right;  // expected output for a clip at 0.25 (mono) or 0.3 | -0.2 (stereo)
    };
    const float a = 0.25f * 1.41421356f;
    const Case cases[] = {
        {1, 0.f, 0.25f, 0.25f},
        {1, -1.f, a, 0.f},
        {1, 1.f, 0.f, a},
        {1, -0.5f, a * std::cos(0.25f * kHalfPi), a * std::sin(0.25f * kHalfPi)},
        {1, 0.3f, a * std::cos(0.65f * kHalfPi), a * std::sin(0.65f * kHalfPi)},
        {1, 7.f, 0.f, a},  // clamped
        {2, 0.f, 0.3f, -0.2f},
        {2, 0.5f, 0.15f, -0.2f},
        {2, -1.f, 0.3f, 0.f},
    };
    for (const Case& k : cases) {
        CAPTURE(k.channels);
        CAPTURE(k.pan);
        Scene s;
        auto& src = s.Source(k.channels == 1 ? Constant(0.25f, 0.2f) : Stereo(0.3f, -0.2f, 0.2f));
        src.pan = k.pan;
        src.Play();
        s.w.Frame(0.001);
        std::vector<float> out = s.Pull(1024);
        const float l = out[2 * 1000], r = out[2 * 1000 + 1];
        CHECK(l == doctest::Approx(k.left).epsilon(1e-4));
        CHECK(r == doctest::Approx(k.right).epsilon(1e-4));
        // Mono: the same power wherever it stands.
        if (k.channels == 1) CHECK(l * l + r * r == doctest::Approx(2 * 0.25f * 0.25f).epsilon(1e-4));
    }

    // Voices of both kinds add up per side, and a pan that changes glides there.
    Scene s;
    auto& mono = s.Source(Constant(0.25f, 1.f));
    auto& wide = s.Source(Stereo(0.3f, -0.2f, 1.f));
    mono.pan = -1.f;
    mono.Play();
    wide.Play();
    s.w.Frame(0.001);
    std::vector<float> out = s.Pull(1024);
    CHECK(out[2 * 1000] == doctest::Approx(a + 0.3f).epsilon(1e-4));
    CHECK(out[2 * 1000 + 1] == doctest::Approx(-0.2f).epsilon(1e-4));
    mono.pan = 1.f;
    s.w.Frame(0.001);
    std::vector<float> moved = s.Pull(1024);
    CHECK(moved[2 * 1000] == doctest::Approx(0.3f).epsilon(1e-4));
    CHECK(moved[2 * 1000 + 1] == doctest::Approx(a - 0.2f).epsilon(1e-4));
    out.insert(out.end(), moved.begin(), moved.end());
    CHECK(LargestStep(out) < 0.01f);
}

TEST_CASE("audio: the limiter keeps a crowd of loud voices inside ±1 and leaves a quiet one alone") {
    SUBCASE("forty loud voices, starting together and one after the other") {
        Scene s;
        std::vector<AudioSource*> voices;
        for (int i = 0; i < 40; ++i) {
            auto& v = s.Source(Sine(110.f * float(1 + i % 7), 0.9f, 0.5f, 1 + i % 2));
            v.pan = float(i % 5) * 0.5f - 1.f;
            v.loop = true;
            voices.push_back(&v);
        }
        std::vector<float> all;
        for (int block = 0; block < 60; ++block) {
            if (block < 40) voices[size_t(block)]->Play();
            if (block == 0)
                for (int i = 0; i < 20; ++i) voices[size_t(i)]->Play();
            s.w.Frame(512.0 / 48000.0);
            std::vector<float> out = s.Pull(512);
            all.insert(all.end(), out.begin(), out.end());
        }
        CHECK(Peak(all) <= 1.f);
        CHECK(Peak(all) > 0.9f);  // limited, not silenced
        // The gain moves smoothly: no sample jumps as a clipped wave would.
        CHECK(LargestStep(all) < 0.25f);
    }
    SUBCASE("a quiet voice comes out exactly as it went in, a look-ahead later") {
        Scene s;
        AudioClipRef clip = Sine(440.f, 0.7f, 0.5f);
        auto& v = s.Source(clip);
        v.Play();
        s.w.Frame(0.001);
        std::vector<float> out = s.Pull(4096);
        for (int f = kRamp + kLat; f < 4096; ++f) {
            CHECK(out[size_t(2 * f)] == clip->samples[size_t(f - kLat)]);
            CHECK(out[size_t(2 * f + 1)] == clip->samples[size_t(f - kLat)]);
        }
    }
    SUBCASE("a lone spike: ceilinged, then the gain comes back") {
        PeakLimiter lim;
        std::vector<float> buf(2 * 48000, 0.1f);
        buf[2 * 1000] = 4.f;
        buf[2 * 1000 + 1] = -3.f;
        lim.Process(buf.data(), 48000, 48000);
        CHECK(buf[2 * (1000 + kLat)] == doctest::Approx(PeakLimiter::Ceiling(4.f)).epsilon(1e-4));
        CHECK(buf[2 * (1000 + kLat)] <= 1.f);
        CHECK(buf[2 * (1000 + kLat) - 2] < 0.1f);  // the gain was already down before it
        CHECK(lim.gain() == doctest::Approx(1.f).epsilon(1e-3));
        CHECK(buf[2 * 47000] == doctest::Approx(0.1f).epsilon(1e-3));
    }
}

TEST_CASE("audio: a pause fades out and back in, whether or not the device stopped") {
    // The device's stream: what Render gave, block after block; while the device is
    // stopped it plays silence.
    constexpr float kBound = 0.04f;  // a 220 Hz sine at 0.9 moves 0.026 a frame by itself
    struct Case {
        std::string what;
        int blocksWhilePaused;  // -1: pulled until the mixer says it is silent
    } cases[] = {
        {"the fade is played to silence, then the device stops", -1},
        {"the device stops at once (a suspended browser context)", 0},
        {"the device stops a block into the fade", 1},
    };
    for (const Case& k : cases) {
        CAPTURE(k.what);
        Scene s;
        auto& music = s.Source(Sine(220.f, 0.9f, 1.f));
        music.loop = true;
        music.Play();
        s.w.Frame(0.001);
        std::vector<float> stream;
        auto pull = [&] {
            std::vector<float> out = s.Pull(512);
            stream.insert(stream.end(), out.begin(), out.end());
        };
        for (int i = 0; i < 8; ++i) pull();
        const size_t beforePause = stream.size();
        CHECK(Peak(std::vector<float>(stream.end() - 1024, stream.end())) > 0.85f);

        s.mixer.SetPaused(true);
        if (k.blocksWhilePaused < 0) {
            for (int i = 0; i < 20 && !s.mixer.silent(); ++i) pull();
            REQUIRE(s.mixer.silent());
            CHECK(stream.back() == 0.f);
            CHECK(LargestStep(stream) < kBound);
            const size_t faded = stream.size();
            pull();  // silent while paused, and the voice holds its place
            CHECK(Peak(std::vector<float>(stream.begin() + long(faded), stream.end())) == 0.f);
            stream.resize(faded);
        } else {
            for (int i = 0; i < k.blocksWhilePaused; ++i) pull();
            CHECK_FALSE(s.mixer.silent());
        }
        stream.insert(stream.end(), 4096, 0.f);  // the device plays silence while stopped
        const size_t resumed = stream.size();
        s.mixer.SetPaused(false);
        for (int i = 0; i < 8; ++i) pull();
        std::vector<float> after(stream.begin() + long(resumed), stream.end());
        CHECK(std::fabs(after[0]) < kBound);
        CHECK(LargestStep(after) < kBound);
        CHECK(Peak(std::vector<float>(after.end() - 1024, after.end())) > 0.85f);
        // At the pause edge only a device that stops before the fade is over can jump.
        if (k.blocksWhilePaused < 0)
            CHECK(LargestStep(std::vector<float>(stream.begin() + long(beforePause) - 2, stream.end())) < kBound);
    }
}

TEST_CASE("audio: a voice whose clip is swapped for a shorter one mid-play reads inside it") {
    // The audio thread keeps a voice's cursor by id; the source keeps its id when the game
    // gives it another clip. A cursor past the new clip's end must end the voice (or wrap
    // a looping one), never read beyond the samples.
    for (bool loop : {false, true}) {
        CAPTURE(loop);
        Scene s;
        auto& src = s.Source(Constant(0.5f, 0.2f));  // 9600 frames
        src.loop = loop;
        src.Play();
        s.w.Frame(0.001);
        s.Pull(6000);                      // the cursor is now far into the long clip
        src.clip = Constant(0.25f, 0.01f);  // 480 frames, same voice
        s.w.Frame(0.001);
        std::vector<float> out = s.Pull(1000);
        for (float v : out) CHECK(std::fabs(v) <= 0.5f);
    }
}

TEST_CASE("audio: the game thread publishes while the audio thread renders") {
    Scene s;
    std::vector<AudioSource*> srcs;
    for (int i = 0; i < 8; ++i) {
        srcs.push_back(&s.Source(Constant(0.05f, 0.05f)));
        srcs.back()->loop = i % 2 == 0;
    }
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        std::vector<float> buf(512);
        while (!stop.load()) {
            s.mixer.Render(buf.data(), 256, 48000);
            for (float v : buf)
                if (!std::isfinite(v) || std::fabs(v) > 1.f) finite = false;
        }
    });
    for (int frame = 0; frame < 300; ++frame) {
        AudioSource& src = *srcs[size_t(frame % 8)];
        if (frame % 3 == 0) src.Play();
        if (frame % 7 == 0) src.Stop();
        // Clips are replaced and dropped by the game thread while voices may play them.
        if (frame % 11 == 0) src.clip = Constant(0.05f, 0.02f);
        s.w.Frame(0.005);
    }
    stop = true;
    audio.join();
    CHECK(finite.load());
}

TEST_CASE("audio: synthesis makes clean, repeatable clips") {
    using namespace synth;
    AudioClipRef tone = Tone("beep", 440, 0.5f, 0.8f);
    tone->Synthesise();
    CHECK(tone->sampleRate == 48000);
    CHECK(tone->channels == 1);
    CHECK(tone->length() == doctest::Approx(0.5f));
    // 440 Hz: two zero crossings per cycle.
    int crossings = 0;
    float peak = 0;
    for (size_t i = 1; i < tone->samples.size(); ++i) {
        if ((tone->samples[i - 1] < 0) != (tone->samples[i] < 0)) ++crossings;
        peak = std::max(peak, std::fabs(tone->samples[i]));
    }
    CHECK(crossings == doctest::Approx(440).epsilon(0.01));
    CHECK(peak == doctest::Approx(0.8f).epsilon(0.01));
    // Starts and ends at silence.
    CHECK(std::fabs(tone->samples.front()) < 1e-3f);
    CHECK(std::fabs(tone->samples.back()) < 0.01f);

    AudioClipRef sweep = Sweep("whoosh", 200, 800, 1.f);
    sweep->Synthesise();
    int early = 0, late = 0;
    for (size_t i = 1; i < sweep->samples.size(); ++i)
        if ((sweep->samples[i - 1] < 0) != (sweep->samples[i] < 0)) (i < 24000 ? early : late)++;
    CHECK(late > early * 15 / 10);

    AudioClipRef n1 = Noise("hit", 0.1f, 0.5f, {}, 9), n2 = Noise("hit", 0.1f, 0.5f, {}, 9);
    AudioClipRef n3 = Noise("hit", 0.1f, 0.5f, {}, 10);
    for (const AudioClipRef& n : {n1, n2, n3}) n->Synthesise();
    CHECK(n1->samples == n2->samples);
    CHECK(n3->samples != n1->samples);

    AudioClipRef chord = Chord("win", {261.6f, 329.6f, 392.f}, 0.3f, 0.9f);
    chord->Synthesise();
    float chordPeak = 0;
    for (float v : chord->samples) chordPeak = std::max(chordPeak, std::fabs(v));
    CHECK(chordPeak <= 0.9f + 1e-4f);
    CHECK(chordPeak > 0.5f);

    AudioClipRef both = Concat("both", {tone, chord});
    CHECK(both->length() == doctest::Approx(0.8f));
    AudioClip tune = *Constant(0.f, 0.1f);
    MixInto(tune, *Constant(0.5f, 0.1f), 0.05f, 0.5f);
    CHECK(tune.length() == doctest::Approx(0.15f));
    CHECK(tune.samples[100] == 0.f);
    CHECK(tune.samples[2400 + 100] == doctest::Approx(0.25f));
}

TEST_CASE("audio: synthesised clips are made on first use, their length known before and the same after") {
    using namespace synth;
    // Each made twice: one left to be made by its first use (through a Concat or a
    // MixInto taking it in), one made at once; both must come out sample for sample equal.
    auto make = [] {
        auto mixed = std::make_shared<AudioClip>(*Tone("base", 330, 0.1f, 0.4f, Wave::Square));
        MixInto(*mixed, *Noise("air", 0.2f, 0.1f, {}, 3), 0.05f);  // reaches past the base
        AudioClipRef parts = Concat("parts", {Sweep("up", 300, 600, 0.07f, 0.3f, Wave::Saw),
                                              Chord("top", {440.f, 550.f}, 0.12f, 0.5f, Wave::Triangle)});
        return std::pair<std::shared_ptr<AudioClip>, AudioClipRef>(mixed, parts);
    };
    auto [lazyMix, lazyParts] = make();
    CHECK(lazyMix->samples.empty());
    CHECK(lazyParts->samples.empty());
    CHECK(lazyMix->frames() == int(size_t(0.25f * 48000)));
    CHECK(lazyParts->frames() == int(size_t(0.07f * 48000)) + int(size_t(0.12f * 48000)));
    const int mixFrames = lazyMix->frames(), partFrames = lazyParts->frames();
    lazyMix->Synthesise();
    lazyParts->Synthesise();
    CHECK(lazyMix->frames() == mixFrames);
    CHECK(lazyParts->frames() == partFrames);
    CHECK(lazyMix->samples.size() == size_t(mixFrames));
    // Made again: a second Synthesise changes nothing, and a mix into a clip already made
    // gives the same samples as the one that waited.
    const std::vector<float> once = lazyMix->samples;
    lazyMix->Synthesise();
    CHECK(lazyMix->samples == once);
    auto eager = std::make_shared<AudioClip>(*Tone("base", 330, 0.1f, 0.4f, Wave::Square));
    eager->Synthesise();
    MixInto(*eager, *Noise("air", 0.2f, 0.1f, {}, 3), 0.05f);
    CHECK(eager->samples == once);
    auto [lazyMix2, lazyParts2] = make();
    lazyParts2->Synthesise();
    CHECK(lazyParts2->samples == lazyParts->samples);
}
