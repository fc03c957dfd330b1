#pragma once
// The one place where the web's main loop differs from a native one.
//
// A browser page must not block: the program hands each frame to the browser, which
// calls it on every animation frame (requestAnimationFrame). RunMainLoop hides that: on
// the web it registers `frame` and returns at once (main() returns, the page runs on; the
// runtime stays alive because the build does not exit it); anywhere else it calls
// `frame` in a loop until it returns false. `frame` gets monotonic seconds.
#include <functional>

namespace qv::web {

using FrameFunction = std::function<bool(double nowSeconds)>;

void RunMainLoop(FrameFunction frame);
// Frames per second the loop aims for; 0 or >= 60 means every display frame.
void SetMainLoopRate(int fps);
// Monotonic seconds (performance.now() on the web).
double MonotonicSeconds();

}  // namespace qv::web
