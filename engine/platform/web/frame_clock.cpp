#include "engine/platform/web/frame_clock.h"

namespace qv::web {

double FrameClock::Tick(double now) {
    if (hidden_) return 0;
    double dt = now - last_;
    last_ = now;
    // A clock that stepped backwards is no reason to run time backwards.
    return dt > 0 ? dt : 0;
}

bool FrameClock::Hide(double now) {
    if (hidden_) return false;
    hidden_ = true;
    last_ = now;
    return true;
}

bool FrameClock::Show(double now) {
    if (!hidden_) return false;
    hidden_ = false;
    last_ = now;
    return true;
}

}  // namespace qv::web
