// What the engine core costs per frame: many objects with a per-frame step, and many
// timed routines waiting for the next frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/routine/routine.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

struct Spinner : qv::Component {
    float angle = 0;
    void OnUpdate() override { angle += 90.0f * qv::Time::deltaTime(); }
};

// One frame of a world holding `count` objects, each with a trivial per-frame step.
void BM_FrameWithObjects(benchmark::State& state) {
    qv::World world;
    const int count = int(state.range(0));
    std::vector<Spinner*> spinners;
    for (int i = 0; i < count; ++i) spinners.push_back(&world.CreateObject("spinner")->AddComponent<Spinner>());
    world.Frame(kDt);  // first-active hooks out of the way
    for (auto _ : state) world.Frame(kDt);
    benchmark::DoNotOptimize(spinners.front()->angle);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithObjects)->Arg(1000);

qv::Routine EveryFrame(int* ticks) {
    while (true) {
        ++*ticks;
        co_await qv::NextFrame();
    }
}

struct Runner : qv::Component {};

// One frame in which `count` routines each resume once and wait for the next frame.
void BM_FrameResumingRoutines(benchmark::State& state) {
    qv::World world;
    const int count = int(state.range(0));
    auto& runner = world.CreateObject("runner")->AddComponent<Runner>();
    int ticks = 0;
    for (int i = 0; i < count; ++i) runner.StartRoutine(EveryFrame(&ticks));
    world.Frame(kDt);
    for (auto _ : state) world.Frame(kDt);
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameResumingRoutines)->Arg(1000);

// Starting `count` routines (each runs its first step at once) and resuming them all
// once in the next frame; stopping them is left out of the timing.
void BM_StartAndResumeRoutines(benchmark::State& state) {
    qv::World world;
    const int count = int(state.range(0));
    auto& runner = world.CreateObject("runner")->AddComponent<Runner>();
    world.Frame(kDt);
    int ticks = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) runner.StartRoutine(EveryFrame(&ticks));
        world.Frame(kDt);
        state.PauseTiming();
        runner.StopAllRoutines();
        world.Frame(kDt);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StartAndResumeRoutines)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
