#include "content/sounds.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "sound/sound_manager.h"

namespace content {

namespace {
using namespace qv::synth;

float Note(int semitonesFromA4) { return 440.f * std::pow(2.f, float(semitonesFromA4) / 12.f); }

// A bright, bouncy loop of eight bars at 128 beats per minute: a bass line, a chord
// stab on the off-beats and a short lead phrase.
qv::AudioClipRef MakeTune() {
    auto clip = std::make_shared<qv::AudioClip>();
    clip->name = "bg";
    const float beat = 60.f / kTuneTempo;
    const int bars = 8;
    const int roots[bars] = {-9, -9, -4, -4, -2, -2, -7, -5};  // C C F F G G D E (bass, A4-relative)
    Envelope pluck{0.004f, 0.08f, 6.f};
    Envelope stab{0.004f, 0.05f, 10.f};
    for (int bar = 0; bar < bars; ++bar) {
        float t0 = float(bar) * 4 * beat;
        int r = roots[bar] - 12;
        for (int b = 0; b < 4; ++b) {
            MixInto(*clip, *Tone("bass", Note(r), beat * 0.9f, 0.35f, Wave::Triangle, pluck), t0 + float(b) * beat);
            MixInto(*clip, *Chord("stab", {Note(r + 24), Note(r + 28), Note(r + 31)}, beat * 0.3f, 0.18f,
                                  Wave::Square, stab),
                    t0 + float(b) * beat + beat * 0.5f);
        }
        if (bar % 2 == 1) {
            const int lead[4] = {7, 12, 10, 7};
            for (int n = 0; n < 4; ++n)
                MixInto(*clip, *Tone("lead", Note(roots[bar] + 12 + lead[n]), beat * 0.45f, 0.16f, Wave::Sine, pluck),
                        t0 + float(n) * beat * 0.5f + 2 * beat);
        }
        // A soft hat on every eighth.
        for (int e = 0; e < 8; ++e)
            MixInto(*clip, *Noise("hat", 0.03f, 0.05f, {0.001f, 0.02f, 30.f}, unsigned(bar * 8 + e + 1)),
                    t0 + float(e) * beat * 0.5f);
    }
    // Exactly eight bars long, so the loop keeps the beat.
    clip->samples.resize(size_t(float(bars) * 4 * beat * float(clip->sampleRate)), 0.f);
    return clip;
}

SoundClips MakeAll() {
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
    s.bg = MakeTune();
    return s;
}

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
    static const SoundClips clips = MakeAll();
    return clips;
}

void WireSoundManager(game::SoundManager& m) {
    const SoundClips& s = Sounds();
    qv::GameObject& root = m.gameObject();
    m.button = AddSource(root, "ButtonSound", s.button, 0.6f);
    m.coin = AddSource(root, "CoinSound", s.coin, 0.5f);
    m.bg = AddSource(root, "Music", s.bg, 0.45f, true);
    m.point = AddSource(root, "PointSound", s.point, 0.7f);
    m.warning = AddSource(root, "WarningSound", s.warning, 0.6f);
    m.celebrate = AddSource(root, "CelebrateSound", s.celebrate, 0.7f);
    m.notEnoughVC = AddSource(root, "NotEnoughSound", s.notEnoughVC, 0.7f);
    m.popUp = AddSource(root, "PopUpSound", s.popUp, 0.5f);
    m.unlock = AddSource(root, "UnlockSound", s.unlock, 0.7f);
    m.perfects.clear();
    for (int i = 0; i < 3; ++i)
        m.perfects.push_back(AddSource(root, ("Perfect" + std::to_string(i + 1)).c_str(), s.perfects[i], 0.6f));
}

}  // namespace content
