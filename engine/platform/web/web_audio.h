#pragma once
// Sound on the web: a Web Audio context whose script processor pulls the engine's mixer
// (engine/audio/mixer.h) for every block, stereo float at the context's own rate.
//
// Browsers start an audio context suspended until the player interacts with the page;
// the first touch, click or key press resumes it, so the game runs silent until then.
// The processor runs on the page's main thread between frames, so the mixer's handoff
// never waits. One instance per page; web build only.
#include <string>

namespace qv {
class AudioMixer;
}

namespace qv::web {

class WebAudio {
public:
    // Frames per block the processor asks for: about 43 ms at 48 kHz, a size that keeps
    // a busy main thread from starving it.
    static constexpr int kBlockFrames = 2048;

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
