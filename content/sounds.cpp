#include "content/sounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "sound/sound_manager.h"

namespace content {

namespace {
using namespace qv::synth;

float Note(int semitonesFromA4) { return 440.f * std::pow(2.f, float(semitonesFromA4) / 12.f); }

// ---- effects -----------------------------------------------------------------------------

SoundClips MakeEffects() {
    SoundClips s;
    s.button = Tone("button", 880, 0.06f, 0.35f, Wave::Triangle, {0.002f, 0.03f, 20.f});
    s.coin = Concat("coin", {Tone("c1", 1319, 0.05f, 0.35f, Wave::Square, {0.002f, 0.01f, 0}),
                             Tone("c2", 1976, 0.16f, 0.35f, Wave::Square, {0.002f, 0.1f, 8.f})});
    // Two opponents collided: a quick blip up into a bright major chord, the game's
    // happiest sound, so it sits a little above the coin.
    s.point = Concat("point", {Tone("p1", Note(10), 0.045f, 0.4f, Wave::Triangle, {0.002f, 0.01f, 0}),
                               Chord("p2", {Note(15), Note(19), Note(22)}, 0.26f, 0.7f, Wave::Triangle,
                                     {0.003f, 0.14f, 5.f})});
    s.warning = Sweep("warning", 520, 140, 0.35f, 0.5f, Wave::Saw, {0.004f, 0.1f, 2.f});
    s.celebrate = Concat("celebrate", {Tone("e1", Note(3), 0.1f, 0.4f, Wave::Square),
                                       Tone("e2", Note(7), 0.1f, 0.4f, Wave::Square),
                                       Tone("e3", Note(10), 0.1f, 0.4f, Wave::Square),
                                       Chord("e4", {Note(15), Note(19), Note(22)}, 0.4f, 0.45f,
                                             Wave::Triangle, {0.004f, 0.25f, 3.f})});
    // A soft falling "uh-uh": triangle rather than square, so a refusal never grates.
    s.notEnoughVC = Concat("notEnoughVC", {Tone("n1", 330, 0.1f, 0.5f, Wave::Triangle),
                                           Tone("n2", 247, 0.22f, 0.5f, Wave::Triangle, {0.004f, 0.12f, 4.f})});
    s.popUp = Sweep("popUp", 400, 900, 0.12f, 0.35f, Wave::Sine, {0.003f, 0.05f, 0});
    s.unlock = Concat("unlock", {Sweep("u1", 500, 1500, 0.15f, 0.35f, Wave::Triangle),
                                 Chord("u2", {Note(15), Note(22), Note(27)}, 0.35f, 0.4f, Wave::Sine,
                                       {0.004f, 0.2f, 3.f})});
    s.dodge = Noise("dodge", 0.18f, 0.45f, {0.002f, 0.12f, 12.f}, 7);
    for (int i = 0; i < 3; ++i)
        s.perfects[i] = Tone("perfect" + std::to_string(i + 1), Note(7 + 4 * i), 0.2f, 0.4f, Wave::Triangle,
                             {0.003f, 0.12f, 5.f});

    // The countdown: three short beats on A5 with a bright overtone and a soft knock
    // under them, then GO an octave up, a whole A major chord after a quick rise.
    auto beat = std::make_shared<qv::AudioClip>(*Tone("countdownBeat", Note(12), 0.16f, 0.5f, Wave::Triangle,
                                                      {0.002f, 0.06f, 9.f}));
    MixInto(*beat, *Tone("beatOvertone", Note(24), 0.1f, 0.16f, Wave::Sine, {0.002f, 0.05f, 14.f}), 0.f);
    MixInto(*beat, *Tone("beatKnock", 150, 0.06f, 0.3f, Wave::Sine, {0.001f, 0.04f, 30.f}), 0.f);
    s.countdownBeat = beat;
    auto go = std::make_shared<qv::AudioClip>(
        *Concat("countdownGo", {Sweep("goRise", Note(12), Note(24), 0.07f, 0.35f, Wave::Triangle, {0.003f, 0.01f, 0}),
                                Chord("goChord", {Note(24), Note(28), Note(31)}, 0.55f, 0.75f, Wave::Triangle,
                                      {0.004f, 0.3f, 2.5f})}));
    MixInto(*go, *Noise("goAir", 0.3f, 0.1f, {0.02f, 0.2f, 6.f}, 11), 0.06f);
    s.countdownGo = go;
    // The reward taken: a bell-like ding-ding up a fourth.
    s.rewardOk = Concat("rewardOk", {Tone("r1", Note(19), 0.09f, 0.5f, Wave::Sine, {0.002f, 0.02f, 6.f}),
                                     Chord("r2", {Note(24), Note(28)}, 0.36f, 0.65f, Wave::Sine,
                                           {0.003f, 0.2f, 4.f})});
    // The gift box tapped: a hollow knock on the box and a little shimmer of what is inside.
    auto tap = std::make_shared<qv::AudioClip>(*Tone("giftTap", 190, 0.1f, 0.5f, Wave::Sine, {0.001f, 0.05f, 22.f}));
    MixInto(*tap, *Noise("tapWood", 0.03f, 0.35f, {0.001f, 0.02f, 60.f}, 5), 0.f);
    MixInto(*tap, *Sweep("tapShimmer", 2000, 3200, 0.2f, 0.2f, Wave::Sine, {0.01f, 0.12f, 6.f}), 0.04f);
    s.giftTap = tap;
    // A dialog closing: popUp's glide, downwards.
    s.dialogClose = Sweep("dialogClose", 900, 380, 0.13f, 0.4f, Wave::Sine, {0.003f, 0.05f, 0});
    // The back key: two soft notes stepping down, lower than a button.
    s.back = Concat("back", {Tone("b1", 660, 0.045f, 0.4f, Wave::Triangle, {0.002f, 0.01f, 0}),
                             Tone("b2", 494, 0.08f, 0.4f, Wave::Triangle, {0.002f, 0.05f, 12.f})});
    return s;
}

// ---- music ------------------------------------------------------------------------------
//
// The loops are written note by note into a Score by small instruments that make their
// sound sample by sample: oscillators, a one-pole filter and plain multiplications per
// sample, no transcendental function: half a bar costs about a millisecond or less.

constexpr int kMusicRate = 32000;
constexpr float kDt = 1.f / float(kMusicRate);

struct Frame2 {
    float l, r;
};

// Decay to 1/e over `seconds`, as a factor per sample.
float Fall(float seconds) { return std::exp(-kDt / seconds); }

// A loop being written: stereo frames, a whole number of bars. Writes past the end wrap
// to the start: a note ringing over the seam ends at the loop's beginning (even one
// longer than the whole loop), so the loop joins without a click.
class Score {
public:
    // The buffer is reserved at once but grows (is written to) only as notes come: a
    // loop made bar by bar does not touch its whole memory in one frame.
    Score(float tempo, int bars) : beat_(FramesPerBeat(tempo)), frames_(FramesOf(tempo, bars)) {
        samples_.reserve(size_t(frames_) * 2);
    }
    static double FramesPerBeat(float tempo) { return 60.0 * kMusicRate / double(tempo); }
    static int FramesOf(float tempo, int bars) { return int(std::lround(FramesPerBeat(tempo) * 4.0 * bars)); }

    int frames() const { return frames_; }
    int Frames(double beats) const { return int(std::lround(beats * beat_)); }
    // Adds `length` frames of `voice()` from beat `at` on (beats from the loop's start).
    template <class Voice>
    void Play(double at, int length, Voice&& voice) {
        int f = Frames(at) % frames_;
        const size_t reach = f + length > frames_ ? size_t(frames_) : size_t(f + length);
        if (samples_.size() < 2 * reach) samples_.resize(2 * reach, 0.f);
        float* s = samples_.data();
        for (int i = 0; i < length; ++i) {
            const Frame2 v = voice();
            s[2 * f] += v.l;
            s[2 * f + 1] += v.r;
            if (++f == frames_) f = 0;
        }
    }
    qv::AudioClipRef Take(const std::string& name) {
        auto c = std::make_shared<qv::AudioClip>();
        c->name = name;
        c->sampleRate = kMusicRate;
        c->channels = 2;
        c->samples = TakeSamples();
        return c;
    }
    std::vector<float> TakeSamples() {
        samples_.resize(size_t(frames_) * 2, 0.f);
        return std::move(samples_);
    }

private:
    double beat_;  // frames per beat
    int frames_;
    std::vector<float> samples_;
};

// The rise and fall at a note's two ends that keep it from clicking, for frame `i` of
// its `n`: straight lines over `attack` and `release` frames.
class Edges {
public:
    Edges(int n, int attack, int release)
        : n_(n), attack_(attack), release_(release), up_(1.f / float(attack)), down_(1.f / float(release)) {}
    float operator()(int i) const {
        float g = i < attack_ ? float(i) * up_ : 1.f;
        if (i > n_ - release_) g = std::min(g, float(n_ - i) * down_);
        return g;
    }

private:
    int n_, attack_, release_;
    float up_, down_;
};

int Secs(float s) { return int(s * float(kMusicRate)); }

// ---- instruments (volume 0..1; pan -1..1; pitch in semitones from A4)

void Kick(Score& sc, double at, float vol) {
    const int n = Secs(0.3f);
    double phase = 0;
    float amp = vol, drop = 1.f;
    int i = 0;
    const float fall = Fall(0.15f), dropFall = Fall(0.03f);
    const Edges edge(n, 24, 200);
    sc.Play(at, n, [&] {
        phase += double((55.f + 120.f * drop) * kDt);
        if (phase >= 1) phase -= 1;
        const float v = Oscillator::SineAt(float(phase)) * amp * edge(i);
        amp *= fall;
        drop *= dropFall;
        ++i;
        return Frame2{v, v};
    });
}

// Noise in two independent channels, so it fills the width of the stereo field.
void Clap(Score& sc, double at, float vol, unsigned seed) {
    const int n = Secs(0.24f);
    NoiseSource nl(seed), nr(seed * 7919u + 13u);
    OnePole ll, lr;
    float pl = 0, pr = 0, amp = vol;
    const float fall = Fall(0.06f), a = OnePole::Coef(5000, kMusicRate);
    Oscillator body(190, kMusicRate);
    int i = 0;
    const Edges edge(n, 16, 300);
    sc.Play(at, n, [&] {
        // Three quick slaps and a tail: the hand clap's flutter.
        const float flutter = i < Secs(0.024f) ? (i % Secs(0.008f) < Secs(0.004f) ? 1.f : 0.35f) : 1.f;
        const float xl = nl.Next(), xr = nr.Next();
        const float hl = ll.Low(xl - pl, a), hr = lr.Low(xr - pr, a);
        pl = xl;
        pr = xr;
        const float tone = body.Sine() * 0.5f * std::max(0.f, 1.f - float(i) / float(Secs(0.06f)));
        body.Advance();
        const float g = amp * flutter * edge(i);
        amp *= fall;
        ++i;
        return Frame2{(hl + tone) * g, (hr + tone) * g};
    });
}

void Hat(Score& sc, double at, float vol, float pan, bool open, unsigned seed) {
    const int n = Secs(open ? 0.22f : 0.06f);
    NoiseSource noise(seed);
    float prev = 0, amp = vol;
    const float fall = Fall(open ? 0.07f : 0.016f);
    const qv::PanGains p = qv::PanLaw(pan, 1);
    int i = 0;
    const Edges edge(n, 8, 64);
    sc.Play(at, n, [&] {
        const float x = noise.Next();
        const float v = (x - prev) * amp * edge(i);
        prev = x;
        amp *= fall;
        ++i;
        return Frame2{v * p.left, v * p.right};
    });
}

// A cymbal at a section's start: long, wide, bright.
void Crash(Score& sc, double at, float vol, unsigned seed) {
    const int n = Secs(1.6f);
    NoiseSource nl(seed), nr(seed + 101u);
    float pl = 0, pr = 0, amp = vol;
    const float fall = Fall(0.45f);
    int i = 0;
    const Edges edge(n, 16, 2000);
    sc.Play(at, n, [&] {
        const float xl = nl.Next(), xr = nr.Next();
        const float g = amp * edge(i);
        const Frame2 v{(xl - pl) * g, (xr - pr) * g};
        pl = xl;
        pr = xr;
        amp *= fall;
        ++i;
        return v;
    });
}

// A noise sweep rising over `beats` into the next downbeat, where it stops cleanly.
void Riser(Score& sc, double at, double beats, float vol, unsigned seed) {
    const int n = sc.Frames(beats);
    NoiseSource nl(seed), nr(seed + 3u);
    OnePole ll, lr;
    int i = 0;
    const Edges edge(n, 1, Secs(0.02f));
    sc.Play(at, n, [&] {
        const float u = float(i) / float(n);
        const float a = 0.02f + 0.5f * u * u;  // the filter opens as it rises
        const float g = vol * u * u * edge(i);
        ++i;
        return Frame2{ll.Low(nl.Next(), a) * g, lr.Low(nr.Next(), a) * g};
    });
}

// A plucked synth bass: a saw with a sub an octave down through a filter that closes.
void Bass(Score& sc, double at, double beats, int pitch, float vol) {
    const int n = sc.Frames(beats);
    const float hz = Note(pitch);
    Oscillator saw(hz, kMusicRate), sub(hz * 0.5f, kMusicRate);
    OnePole lp;
    float cut = OnePole::Coef(2400, kMusicRate), amp = vol;
    const float cutEnd = OnePole::Coef(420, kMusicRate), cutFall = Fall(0.08f), fall = Fall(0.9f);
    int i = 0;
    const Edges edge(n, 48, Secs(0.02f));
    sc.Play(at, n, [&] {
        const float x = saw.Saw() * 0.7f + sub.Sine() * 0.35f;
        saw.Advance();
        sub.Advance();
        cut = cutEnd + (cut - cutEnd) * cutFall;
        const float v = lp.Low(x, cut) * amp * edge(i);
        amp *= fall;
        ++i;
        return Frame2{v, v};
    });
}

// A short chord hit: per tone two saws a few cents apart, one each side.
void Stab(Score& sc, double at, const int* tones, int count, float vol, float pan) {
    const int n = Secs(0.3f);
    for (int t = 0; t < count; ++t) {
        const float hz = Note(tones[t]);
        Oscillator l(hz * 0.994f, kMusicRate, 0.1 * t), r(hz * 1.006f, kMusicRate, 0.37 + 0.1 * t);
        OnePole fl, fr;
        float amp = vol / float(count);
        const float fall = Fall(0.11f), a = OnePole::Coef(4500, kMusicRate);
        const qv::PanGains p = qv::PanLaw(pan, 2);
        int i = 0;
        const Edges edge(n, 32, Secs(0.03f));
        sc.Play(at, n, [&] {
            const float e = amp * edge(i);
            const Frame2 v{fl.Low(l.Saw(), a) * e * p.left, fr.Low(r.Saw(), a) * e * p.right};
            l.Advance();
            r.Advance();
            amp *= fall;
            ++i;
            return v;
        });
    }
}

// A held chord: per tone two soft triangles detuned apart, one each side, swelling in.
void Pad(Score& sc, double at, double beats, const int* tones, int count, float vol, float attack,
         float release) {
    const int n = sc.Frames(beats) + Secs(release);
    for (int t = 0; t < count; ++t) {
        const float hz = Note(tones[t]);
        Oscillator l(hz * 0.9948f, kMusicRate, 0.13 * t), r(hz * 1.0052f, kMusicRate, 0.5 + 0.21 * t);
        const float amp = vol / float(count);
        int i = 0;
        const int rise = Secs(attack), fade = Secs(release);
        const Edges edge(n, rise, fade);
        sc.Play(at, n, [&] {
            const float e = amp * edge(i);
            const Frame2 v{l.Triangle() * e, r.Triangle() * e};
            l.Advance();
            r.Advance();
            ++i;
            return v;
        });
    }
}

// A plucked square-ish note, placed at `pan` (the arpeggios move it side to side).
void Pluck(Score& sc, double at, int pitch, float vol, float pan, float decay) {
    const int n = Secs(decay * 3.f);
    Oscillator o(Note(pitch), kMusicRate);
    OnePole lp;
    float amp = vol;
    const float fall = Fall(decay), a = OnePole::Coef(3500, kMusicRate);
    const qv::PanGains p = qv::PanLaw(pan, 1);
    int i = 0;
    const Edges edge(n, 24, Secs(0.03f));
    sc.Play(at, n, [&] {
        const float v = lp.Low(o.Square(), a) * amp * edge(i);
        o.Advance();
        amp *= fall;
        ++i;
        return Frame2{v * p.left, v * p.right};
    });
}

// A soft electric-piano tone: a sine and its octave, the octave dying first.
void Keys(Score& sc, double at, int pitch, float vol, float pan, float decay) {
    const int n = Secs(decay * 3.f);
    Oscillator o(Note(pitch), kMusicRate), o2(Note(pitch + 12), kMusicRate);
    float amp = vol, amp2 = vol * 0.35f;
    const float fall = Fall(decay), fall2 = Fall(decay * 0.3f);
    const qv::PanGains p = qv::PanLaw(pan, 1);
    int i = 0;
    const Edges edge(n, 32, Secs(0.05f));
    sc.Play(at, n, [&] {
        const float v = (o.Sine() * amp + o2.Sine() * amp2) * edge(i);
        o.Advance();
        o2.Advance();
        amp *= fall;
        amp2 *= fall2;
        ++i;
        return Frame2{v * p.left, v * p.right};
    });
}

// The lead: a sine with a touch of its octave and a vibrato that sets in; an echo on the
// other side three sixteenths later gives it room.
void LeadVoice(Score& sc, double at, double beats, int pitch, float vol, float pan) {
    const int n = sc.Frames(beats) + Secs(0.06f);
    const float hz = Note(pitch);
    Oscillator o(hz, kMusicRate), wobble(5.5f, kMusicRate);
    const double step = o.step;
    const qv::PanGains p = qv::PanLaw(pan, 1);
    int i = 0;
    const int settle = Secs(0.18f);
    const Edges edge(n, Secs(0.012f), Secs(0.06f));
    sc.Play(at, n, [&] {
        const float depth = i > settle ? 0.004f : 0.f;
        o.step = step * double(1.f + depth * wobble.Sine());
        float q = float(o.phase) * 2.f;
        if (q >= 1.f) q -= 1.f;
        const float v = (o.Sine() + 0.3f * Oscillator::SineAt(q)) * vol * edge(i);
        o.Advance();
        wobble.Advance();
        ++i;
        return Frame2{v * p.left, v * p.right};
    });
}

void Lead(Score& sc, double at, double beats, int pitch, float vol) {
    LeadVoice(sc, at, beats, pitch, vol, -0.15f);
    LeadVoice(sc, at + 0.75, beats, pitch, vol * 0.3f, 0.6f);
}

// ---- the main loop: 24 bars in C major at 128 beats per minute
//
//   bars  0-7   the groove: four-on-the-floor, claps, pumping octave bass, chord stabs
//   bars  8-15  the hook: the same changes with the lead tune and a ping-pong arpeggio
//   bars 16-19  the breather: a wide pad over long bass notes, the drums thinned out,
//               a riser into...
//   bars 20-23  the drive: pad, arpeggio and full drums, a fill and a riser back to bar 0

struct Chord3 {
    int bass;     // root, semitones from A4
    int tones[3];
};
constexpr Chord3 kC{-21, {-9, -5, -2}}, kG{-26, {-10, -7, -2}}, kAm{-24, {-9, -5, 0}}, kF{-28, {-9, -4, 0}},
    kDm{-19, {-7, -4, 0}};
const Chord3 kVerse[8] = {kC, kG, kAm, kF, kC, kG, kF, kG};
const Chord3 kBridge[8] = {kAm, kF, kC, kG, kAm, kF, kDm, kG};

struct LeadNote {
    int at, length;  // in eighths of the bar
    int pitch;       // semitones from C5
};
// The hook, two bars per line, over the verse's changes.
const LeadNote kHook[8][6] = {
    {{0, 1, -5}, {1, 1, 0}, {2, 2, 4}, {4, 1, 7}, {5, 1, 4}, {6, 2, 2}},
    {{0, 3, 2}, {3, 1, -1}, {4, 2, 2}, {6, 2, 7}, {8, 0, 0}, {8, 0, 0}},
    {{0, 2, 4}, {2, 1, 0}, {3, 1, 4}, {4, 3, 9}, {7, 1, 7}, {8, 0, 0}},
    {{0, 2, 5}, {2, 2, 4}, {4, 2, 0}, {6, 2, 2}, {8, 0, 0}, {8, 0, 0}},
    {{0, 1, -5}, {1, 1, 0}, {2, 2, 4}, {4, 1, 7}, {5, 1, 9}, {6, 2, 12}},
    {{0, 2, 11}, {2, 2, 7}, {4, 2, 2}, {6, 2, 7}, {8, 0, 0}, {8, 0, 0}},
    {{0, 2, 9}, {2, 1, 7}, {3, 1, 5}, {4, 2, 4}, {6, 2, 5}, {8, 0, 0}},
    {{0, 4, 7}, {4, 4, 2}, {8, 0, 0}, {8, 0, 0}, {8, 0, 0}, {8, 0, 0}},
};
constexpr int kC5 = 3;  // semitones from A4

void Arpeggio(Score& sc, double bar, const Chord3& c, float vol) {
    const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int k = 0; k < 16; ++k) {
        const int tone = c.tones[order[k % 8]] + 12 + (k >= 8 && k % 4 == 3 ? 12 : 0);
        Pluck(sc, bar + 0.25 * k, tone, vol * (k % 4 == 0 ? 1.f : 0.7f), k % 2 ? 0.6f : -0.6f, 0.07f);
    }
}

// Where a bar of the main loop stands in its form.
struct MainForm {
    explicit MainForm(int bar)
        : verse(bar < 16),
          hook(bar >= 8 && bar < 16),
          breather(bar >= 16 && bar < 20),
          drive(bar >= 20),
          fill(bar % 8 == 7),
          chord(verse ? kVerse[bar % 8] : kBridge[bar % 8]) {}
    bool verse, hook, breather, drive, fill;
    const Chord3& chord;
};

void MainRhythm(Score& sc, int bar, const MainForm& f) {
    const double b = 4.0 * bar;
    const unsigned seed = unsigned(bar * 131 + 7);
    const bool busy = f.hook || f.drive;
    for (int beat = 0; beat < 4; ++beat) {
        const unsigned s = seed + unsigned(beat);
        if (!f.breather || beat == 0) Kick(sc, b + beat, 0.36f);
        if ((beat == 1 || beat == 3) && !f.breather && !(f.fill && beat == 3)) Clap(sc, b + beat, 0.22f, s);
        Hat(sc, b + beat + 0.5, f.breather ? 0.1f : 0.16f, 0.35f, f.hook && beat == 3, s + 20u);
        if (busy) Hat(sc, b + beat + 0.25, 0.06f, -0.5f, false, s + 40u);
        if (busy) Hat(sc, b + beat + 0.75, 0.06f, -0.5f, false, s + 60u);
    }
    if (f.fill)
        for (int k = 0; k < 4; ++k) Clap(sc, b + 3 + 0.25 * k, 0.12f + 0.05f * float(k), seed + 80u + unsigned(k));
    if (bar == 8 || bar == 20) Crash(sc, b, 0.09f, seed + 90u);
    if (bar == 19 || bar == 23) Riser(sc, b, 4.0, 0.16f, seed + 95u);

    const Chord3& c = f.chord;
    if (f.breather) {
        Bass(sc, b, 3.75, c.bass, 0.22f);
    } else {
        for (int e = 0; e < 8; ++e) {
            const bool up = e % 2 == 1;  // the octave on the off-beat: the pump
            Bass(sc, b + 0.5 * e, 0.45, c.bass + (up ? 12 : 0), up ? 0.15f : 0.2f);
        }
    }
}

void MainTop(Score& sc, int bar, const MainForm& f) {
    const double b = 4.0 * bar;
    const Chord3& c = f.chord;
    if (f.verse) {
        const int stab[3] = {c.tones[0] + 12, c.tones[1] + 12, c.tones[2] + 12};
        for (int beat = 0; beat < 4; ++beat) {
            Stab(sc, b + beat + 0.5, stab, 3, f.hook ? 0.22f : 0.3f, 0.f);
            // An echo of it, a dotted eighth later, off to one side and the other.
            Stab(sc, b + beat + 1.25, stab, 3, f.hook ? 0.06f : 0.08f, beat % 2 ? 0.8f : -0.8f);
        }
    } else {
        const int pad[3] = {c.tones[0], c.tones[1], c.tones[2] + 12};
        Pad(sc, b, 4.0, pad, 3, f.breather ? 0.2f : 0.15f, 0.12f, 0.4f);
    }
    if (f.hook) Arpeggio(sc, b, c, 0.045f);
    if (f.drive) Arpeggio(sc, b, c, 0.07f);
    if (f.hook)
        for (const LeadNote& n : kHook[bar - 8])
            if (n.length > 0) Lead(sc, b + 0.5 * n.at, 0.5 * n.length - 0.06, kC5 + n.pitch, 0.17f);
}

// Writes half a bar: part 0 the drums and the bass, part 1 the rest.
void MainBar(Score& sc, int bar, int part) {
    const MainForm form(bar);
    if (part == 0)
        MainRhythm(sc, bar, form);
    else
        MainTop(sc, bar, form);
}

// ---- the results loop: 8 bars at 80 beats per minute, unhurried
//
// Seventh chords on a wide, slowly swelling pad, a soft sine bass on the beat, an
// electric-piano arpeggio drifting side to side and a quiet shaker; no kick, no claps.

struct Chord4 {
    int bass;
    int tones[4];
};
const Chord4 kCalm[8] = {
    {-33, {-9, -5, -2, 2}},    // Cmaj7
    {-36, {-12, -9, -5, -2}},  // Am7
    {-40, {-16, -12, -9, -5}}, // Fmaj7
    {-38, {-14, -10, -7, -4}}, // G7
    {-41, {-17, -14, -10, -7}},// Em7
    {-36, {-12, -9, -5, -2}},  // Am7
    {-43, {-19, -16, -12, -9}},// Dm7
    {-38, {-14, -10, -7, -2}}, // G
};

void SoftBass(Score& sc, double at, double beats, int pitch, float vol) {
    const int n = sc.Frames(beats);
    Oscillator o(Note(pitch), kMusicRate);
    float amp = vol;
    const float fall = Fall(1.6f);
    int i = 0;
    const Edges edge(n, Secs(0.02f), Secs(0.08f));
    sc.Play(at, n, [&] {
        const float v = o.Sine() * amp * edge(i);
        o.Advance();
        amp *= fall;
        ++i;
        return Frame2{v, v};
    });
}

// Writes half a bar: part 0 the pad, part 1 the rest.
void ResultsBar(Score& sc, int bar, int part) {
    const double b = 4.0 * bar;
    const Chord4& c = kCalm[bar];
    const unsigned seed = unsigned(bar * 37 + 3);
    if (part == 0) {
        Pad(sc, b, 4.0, c.tones, 4, 0.26f, 0.6f, 1.0f);
        return;
    }
    SoftBass(sc, b, 1.9, c.bass + 12, 0.2f);
    SoftBass(sc, b + 2, 1.9, c.bass + 12, 0.15f);
    const int order[8] = {0, 2, 1, 3, 2, 1, 3, 2};
    for (int e = 0; e < 8; ++e) {
        const int tone = c.tones[order[e]] + 12;
        Keys(sc, b + 0.5 * e, tone, e == 0 ? 0.14f : 0.1f, e % 2 ? 0.5f : -0.5f, 0.35f);
    }
    for (int s = 0; s < 8; ++s) Hat(sc, b + 0.5 * s + 0.25, s % 2 ? 0.03f : 0.02f, 0.2f, false, seed + unsigned(s));
    // A slow bell phrase over the second and the last two bars.
    if (bar == 1 || bar == 5) Keys(sc, b + 1, c.tones[3] + 24, 0.06f, 0.2f, 0.9f);
    if (bar == 6) Keys(sc, b + 2, c.tones[2] + 24, 0.06f, -0.2f, 0.9f);
    if (bar == 7) Keys(sc, b, c.tones[3] + 24, 0.06f, 0.2f, 1.2f);
}

// ---- loops, whole in steps

// The opening and the whole loop are the same from kHandOverFrom on: no note rings on
// past the end of its bar for longer (the pads' release is the longest, 1 s). Until how
// close to the opening's end a source may still change clips: more than a frame and an
// audio block, so the audio thread's cursor has not wrapped round the opening yet.
constexpr float kSwapMargin = 0.3f;

using BarWriter = void (*)(Score&, int bar, int part);
constexpr int kParts = 2;  // each bar is written in two steps, to keep a frame's share small

class LoopSynthesis {
public:
    // The opening is synthesised when first heard (clip.h): a run that plays no sound
    // never makes it.
    LoopSynthesis(const char* name, float tempo, int bars, int openingBars, BarWriter bar)
        : name_(name), bars_(bars), write_(bar), score_(tempo, bars) {
        auto opening = std::make_shared<qv::AudioClip>();
        opening->name = name_ + "Opening";
        opening->sampleRate = kMusicRate;
        opening->channels = 2;
        opening->framesToCome = Score::FramesOf(tempo, openingBars);
        opening->synthesis = [tempo, openingBars, bar](qv::AudioClip& clip) {
            Score score(tempo, openingBars);
            for (int i = 0; i < openingBars; ++i)
                for (int part = 0; part < kParts; ++part) bar(score, i, part);
            clip.samples = score.TakeSamples();
        };
        opening_ = opening;
    }
    const qv::AudioClipRef& opening() const { return opening_; }
    const qv::AudioClipRef& whole() const { return whole_; }  // null until done
    // The clip a new source should have now.
    const qv::AudioClipRef& current() const { return whole_ ? whole_ : opening_; }
    // Writes one more half bar; false when there was none left.
    bool Step() {
        if (whole_) return false;
        write_(score_, next_ / kParts, next_ % kParts);
        if (++next_ == bars_ * kParts) whole_ = score_.Take(name_);
        return true;
    }
    void Finish() {
        while (Step()) {
        }
    }
    // Gives `source` the whole loop if it still plays the opening, at a point where the
    // two are the same.
    void HandOver(qv::AudioSource& source) const {
        if (!whole_ || source.clip != opening_) return;
        const float t = source.time();
        if (!source.isPlaying() || (t >= kHandOverFrom && t <= opening_->length() - kSwapMargin)) source.clip = whole_;
    }

private:
    std::string name_;
    int bars_, next_ = 0;
    BarWriter write_;
    Score score_;
    qv::AudioClipRef opening_, whole_;
};

struct Loops {
    LoopSynthesis main{"bg", kTuneTempo, kTuneBars, kTuneOpeningBars, &MainBar};
    LoopSynthesis results{"results", kResultsTempo, kResultsBars, kResultsOpeningBars, &ResultsBar};
};
Loops& TheLoops() {
    static Loops loops;
    return loops;
}

// Finishes the loops after start-up, half a bar a frame (the main loop first), and
// hands them to the sources.
class MusicSynthesis : public qv::Component {
public:
    qv::Ref<qv::AudioSource> main, results;
    void OnUpdate() override {
        Loops& l = TheLoops();
        if (!l.main.Step()) l.results.Step();
        if (main) l.main.HandOver(*main);
        if (results) l.results.HandOver(*results);
        if (l.results.whole() && (!main || main->clip == l.main.whole()) &&
            (!results || results->clip == l.results.whole()))
            SetEnabled(false);
    }
};

qv::Ref<qv::AudioSource> AddSource(qv::GameObject& parent, const char* name, const qv::AudioClipRef& clip,
                                   float volume, bool loop = false) {
    qv::GameObject* o = parent.world().CreateObject(name, &parent);
    auto& src = o->AddComponent<qv::AudioSource>();
    src.clip = clip;
    src.volume = volume;
    src.loop = loop;
    return qv::Ref<qv::AudioSource>(&src);
}
}  // namespace

const SoundClips& Sounds() {
    static const SoundClips clips = [] {
        SoundClips s = MakeEffects();
        s.bg = TheLoops().main.opening();
        s.results = TheLoops().results.opening();
        return s;
    }();
    return clips;
}

qv::AudioClipRef WholeLoop(Loop which) {
    LoopSynthesis& l = which == Loop::Main ? TheLoops().main : TheLoops().results;
    l.Finish();
    return l.whole();
}

void WireSoundManager(game::SoundManager& m) {
    const SoundClips& s = Sounds();
    Loops& loops = TheLoops();
    qv::GameObject& root = m.gameObject();
    m.button = AddSource(root, "ButtonSound", s.button, 0.6f);
    m.coin = AddSource(root, "CoinSound", s.coin, 0.5f);
    m.bg = AddSource(root, "Music", loops.main.current(), 0.45f, true);
    m.point = AddSource(root, "PointSound", s.point, 0.7f);
    m.warning = AddSource(root, "WarningSound", s.warning, 0.6f);
    m.celebrate = AddSource(root, "CelebrateSound", s.celebrate, 0.7f);
    m.notEnoughVC = AddSource(root, "NotEnoughSound", s.notEnoughVC, 0.7f);
    m.popUp = AddSource(root, "PopUpSound", s.popUp, 0.5f);
    m.unlock = AddSource(root, "UnlockSound", s.unlock, 0.7f);
    m.perfects.clear();
    for (int i = 0; i < 3; ++i)
        m.perfects.push_back(AddSource(root, ("Perfect" + std::to_string(i + 1)).c_str(), s.perfects[i], 0.6f));

    m.countdownBeat = AddSource(root, "CountdownSound", s.countdownBeat, 0.6f);
    m.countdownGo = AddSource(root, "GoSound", s.countdownGo, 0.65f);
    m.rewardOk = AddSource(root, "RewardOkSound", s.rewardOk, 0.6f);
    m.giftTap = AddSource(root, "GiftTapSound", s.giftTap, 0.65f);
    m.dialogClose = AddSource(root, "DialogCloseSound", s.dialogClose, 0.5f);
    m.back = AddSource(root, "BackSound", s.back, 0.55f);
    m.results = AddSource(root, "ResultsMusic", loops.results.current(), 0.45f, true);

    // Where no sound is played (headless runs) the openings stand in for good: the
    // sources play, loop and wind down the same, and nothing observes the samples.
    if (m.world().playsSound && (!loops.main.whole() || !loops.results.whole())) {
        auto& synthesis = m.bg->gameObject().AddComponent<MusicSynthesis>();
        synthesis.main = m.bg;
        synthesis.results = m.results;
    }
}

}  // namespace content
