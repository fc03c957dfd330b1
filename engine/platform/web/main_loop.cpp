#include "engine/platform/web/main_loop.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <chrono>
#include <thread>
#endif

namespace qv::web {
namespace {
FrameFunction& Current() {
    static FrameFunction f;
    return f;
}
int g_fps = 0;
}  // namespace

#if defined(__EMSCRIPTEN__)

double MonotonicSeconds() { return emscripten_get_now() / 1000.0; }

namespace {
void Step(void*) {
    if (!Current() || !Current()(MonotonicSeconds())) {
        emscripten_cancel_main_loop();
        Current() = nullptr;
    }
}
void ApplyRate() {
    // Animation frames, every n-th one: a display runs at 60 Hz on nearly every phone.
    int interval = (g_fps > 0 && g_fps < 60) ? (60 + g_fps / 2) / g_fps : 1;
    emscripten_set_main_loop_timing(EM_TIMING_RAF, interval);
}
}  // namespace

void RunMainLoop(FrameFunction frame) {
    Current() = std::move(frame);
    // fps 0: the browser's animation frames; no simulated infinite loop, so main()
    // returns normally and nothing on its stack is unwound by a thrown JS value.
    emscripten_set_main_loop_arg(&Step, nullptr, 0, 0);
    ApplyRate();
}

void SetMainLoopRate(int fps) {
    g_fps = fps;
    if (Current()) ApplyRate();
}

#else

double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void RunMainLoop(FrameFunction frame) {
    Current() = std::move(frame);
    double next = MonotonicSeconds();
    while (Current() && Current()(MonotonicSeconds())) {
        next += 1.0 / (g_fps > 0 ? g_fps : 60);
        double wait = next - MonotonicSeconds();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        else next = MonotonicSeconds();
    }
    Current() = nullptr;
}

void SetMainLoopRate(int fps) { g_fps = fps; }

#endif

}  // namespace qv::web
