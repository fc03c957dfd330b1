#pragma once
// Sound on the web: a Web Audio context fed by the engine's mixer (engine/audio/mixer.h),
// stereo float at the context's own rate.
//
// Where the browser has an AudioWorklet (a secure page: https or this machine), a small
// processor on the audio thread plays blocks that the main thread renders ahead and
// posts to it, asking for the next one whenever fewer than kQueuedBlocks wait; a late
// block plays as silence. Elsewhere a script processor pulls the mixer block by block on
// the main thread between frames, as older browsers need. Either way the mixer only runs
// on the main thread, so its handoff never waits.
//
// Browsers start an audio context suspended until the player interacts with the page;
// every touch, click or key press resumes a context that should run (after a hidden page
// too, where the browser asks for a new gesture), so the game runs silent until then.
// One instance per page; web build only. Module.qvAudio = {ctx, kind, blocks, paused}
// lets the page's tests see it ("worklet" or "script"; blocks rendered so far).
#include <string>

namespace qv {
class AudioMixer;
}

namespace qv::web {

class WebAudio {
public:
    // Frames per block the script processor asks for: about 43 ms at 48 kHz, a size that
    // keeps a busy main thread from starving it.
    static constexpr int kBlockFrames = 2048;
    // The worklet's blocks and how many it keeps waiting: about 64 ms at 48 kHz.
    static constexpr int kWorkletBlockFrames = 1024;
    static constexpr int kQueuedBlocks = 3;

    ~WebAudio();
    // False with a reason when the page has no Web Audio (the game then runs silent).
    bool Open(AudioMixer& mixer, std::string& error);
    void Close();
    // Paused: the context is suspended (no blocks are pulled) and the mixer fades out.
    void SetPaused(bool paused);
    bool open() const { return open_; }
    int sampleRate() const { return sampleRate_; }

private:
    bool open_ = false;
    int sampleRate_ = 0;
};

}  // namespace qv::web
