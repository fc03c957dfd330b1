// The animation phase of a busy match frame: footballers' animators with looping run
// clips and events, particle systems and audio sources, stepped as the World does it.
// Reports the cost per frame and the heap allocations per steady frame (should be 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/render.h"

namespace {
std::atomic<long> g_allocs{0};
}

// Counting replacement of the global allocator (this program only). GCC cannot see that
// the matching operator new below uses malloc, hence the pragma.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace qv;

namespace {

struct Match {
    World w;
    AudioMixer mixer;
    explicit Match(int players) {
        AudioWorld::Of(w).SetMixer(&mixer);
        Random::Seed(1);
        auto run = std::make_shared<AnimationClip>();
        run->name = "run";
        run->length = 0.6f;
        run->loop = true;
        for (const char* limb : {"legL", "legR", "armL", "armR"}) {
            run->AddCurve(limb, AnimProperty::RotationX, {{0, -40}, {0.3f, 40}, {0.6f, -40}},
                          Interpolation::Smooth);
        }
        run->AddCurve("", AnimProperty::PositionY, {{0, 0}, {0.15f, 0.1f}, {0.3f, 0}, {0.45f, 0.1f}, {0.6f, 0}});
        run->AddEvent(0.3f, "Footstep");
        auto fall = std::make_shared<AnimationClip>();
        fall->name = "fall";
        fall->length = 1;
        fall->AddCurve("", AnimProperty::RotationX, {{0, 0}, {1, 90}});
        auto ctrl = std::make_shared<AnimatorController>();
        ctrl->AddParameter("fall", AnimatorParamType::Trigger);
        int r = ctrl->AddState("run", run);
        int f = ctrl->AddState("fall", fall);
        ctrl->AddTransition(r, f).WhenTrigger("fall");
        ctrl->AddTransition(f, r).ExitTime(1);
        auto clip = synth::Tone("step", 300, 2.f);
        for (int i = 0; i < players; ++i) {
            GameObject* p = w.CreateObject("footballer");
            for (const char* limb : {"legL", "legR", "armL", "armR"}) w.CreateObject(limb, p);
            p->AddComponent<Animator>(ctrl);
            auto& src = p->AddComponent<AudioSource>();
            src.clip = clip;
            src.loop = true;
            src.Play();
        }
        for (int i = 0; i < 8; ++i) {
            auto& ps = w.CreateObject("sparks")->AddComponent<ParticleSystem>();
            ps.main.maxParticles = 200;
            ps.emission.rateOverTime = 40;
            ps.emission.bursts = {{0.f, 20}};
            ps.main.startLifetime = 2;
        }
        for (int i = 0; i < 300; ++i) w.Frame(1.0 / 60);  // reach steady state
    }
};

void BM_AnimationFrame(benchmark::State& state) {
    Match m(int(state.range(0)));
    long before = g_allocs.load();
    int64_t frames = 0;
    for (auto _ : state) {
        m.w.Frame(1.0 / 60);
        ++frames;
    }
    state.counters["allocs/frame"] = double(g_allocs.load() - before) / double(frames ? frames : 1);
}
BENCHMARK(BM_AnimationFrame)->Arg(8)->Arg(32);

void BM_MixerRender(benchmark::State& state) {
    Match m(int(state.range(0)));
    float buf[2 * 512];
    for (auto _ : state) {
        m.mixer.Render(buf, 512, 48000);
        benchmark::DoNotOptimize(buf[0]);
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixerRender)->Arg(8)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
