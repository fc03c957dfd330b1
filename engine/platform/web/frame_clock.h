#pragma once
// The web front end's frame clock: frame time is the real time between two animation
// frames, never clamped, and the time the page spends hidden is not frame time.
//
// Browsers stop animation frames for a background tab, but the first frame after the
// tab comes back would otherwise count the whole time away; Hide/Show bracket that
// time. Seconds on any monotonic clock (performance.now() / 1000). Pure logic.
namespace qv::web {

class FrameClock {
public:
    // The clock's first reading; the first Tick measures from here.
    void Start(double now) { last_ = now; }
    // Seconds since the previous Tick (or Start, or Show); 0 while hidden.
    double Tick(double now);
    // The page went to the background at `now`. False when it already was hidden.
    bool Hide(double now);
    // The page came back at `now`: the next Tick measures from here. False when it
    // was not hidden.
    bool Show(double now);
    bool hidden() const { return hidden_; }

private:
    double last_ = 0;
    bool hidden_ = false;
};

}  // namespace qv::web
