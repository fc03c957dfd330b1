// Renderer cost under llvmpipe, offscreen (run with SDL_VIDEODRIVER=offscreen):
//  - one frame of the engine demo with 50 skinned footballer-sized figures (about 300
//    triangles and five material slots each) at 540x960: game step + draw + glFinish;
//  - start to first frame: SDL video, context, font atlas, shader, scene build and the
//    first finished frame, measured once in a fresh process (the font atlas is baked
//    once per process, so it must be the first benchmark to run).
#include <benchmark/benchmark.h>

#include <string>

#include "app/demo.h"
#include "engine/core/random.h"
#include "engine/platform/sdl/offscreen.h"

namespace {

void BuildCrowd(qv::World& w) {
    content::BuildDemoScene(w);
    for (int i = 0; i < 50; ++i) {
        float x = float(i % 10) * 0.9f - 4.0f, z = 3.f + float(i / 10) * 2.5f;
        content::demo::MakeRunner(w, {x, 0, z}, qv::Color(0.2f + 0.015f * float(i), 0.4f, 0.8f),
                                  float(i));
    }
}

void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        qv::World w;
        w.screenWidth = 540;
        w.screenHeight = 960;
        qv::sdl::OffscreenRenderer r;
        std::string error;
        if (!r.Open(540, 960, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        w.SetSceneBuilder(BuildCrowd);
        w.BuildScene();
        w.Frame(1.0 / 60.0);
        r.Render(w, true);
    }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DemoFrame50Runners(benchmark::State& state) {
    qv::World w;
    qv::Random::Seed(1);
    w.screenWidth = 540;
    w.screenHeight = 960;
    qv::sdl::OffscreenRenderer r;
    std::string error;
    if (!r.Open(540, 960, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    w.SetSceneBuilder(BuildCrowd);
    w.BuildScene();
    for (int i = 0; i < 10; ++i) {  // warm up: textures uploaded, buffers grown
        w.Frame(1.0 / 60.0);
        r.Render(w, true);
    }
    for (auto _ : state) {
        w.Frame(1.0 / 60.0);
        r.Render(w, true);
    }
    state.counters["draw_calls"] = r.renderer().stats().drawCalls;
    state.counters["triangles"] = r.renderer().stats().triangles;
}
BENCHMARK(BM_DemoFrame50Runners)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
