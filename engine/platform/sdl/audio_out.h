#pragma once
// The sound device: 48 kHz, stereo, 32-bit float. SDL calls the fill function on its
// own audio thread for every block the device needs; the function must fill the whole
// block (silence included) and must not block for long. Opening with SDL's `dummy`
// driver (SDL_AUDIODRIVER=dummy) plays into nothing, for tests and machines without sound.
#include <SDL2/SDL.h>

#include <functional>
#include <string>

namespace qv::sdl {

class AudioOut {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    // `out` holds frames * 2 interleaved samples (left, right).
    using Fill = std::function<void(float* out, int frames)>;

    AudioOut() = default;
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Initialises SDL audio if needed and opens the default device, unpaused. False with a
    // one-line reason when there is no device (the game then runs silent).
    bool Open(Fill fill, std::string& error);
    void Close();
    bool open() const { return device_ != 0; }
    // Pausing stops the callback at once, cutting off whatever plays: fade the mixer out
    // first and pause once it is silent (AudioMixer::silent(), as Desktop does).
    void SetPaused(bool paused);
    bool paused() const;
    int sampleRate() const { return rate_; }

private:
    static void Callback(void* self, Uint8* stream, int len);
    SDL_AudioDeviceID device_ = 0;
    Fill fill_;
    int rate_ = kSampleRate;
    bool initedSubsystem_ = false;
};

}  // namespace qv::sdl
