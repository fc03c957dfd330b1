/*
 * Plays sound by handing SDL a static callback that forwards each block to the stored fill
 * function on SDL's audio thread. Opening closes the previous device, stores the function and then
 * starts playback; closing also shuts down the audio subsystem if this object started it.
 */
#include "engine/platform/sdl/audio_out.h"

#include <cstring>

namespace qv::sdl {

AudioOut::~AudioOut() { Close(); }

bool AudioOut::Open(Fill fill, std::string& error) {
    // The old device must stop before fill_ is replaced, because its callback reads fill_ from
    // another thread.
    Close();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("no sound device: ") + SDL_GetError();
            return false;
        }
        // Remembered so that Close leaves alone a subsystem someone else started. It stays set if
        // the device then fails to open, until Close runs.
        initedSubsystem_ = true;
    }
    fill_ = std::move(fill);
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;  // ~21 ms: small enough for effects, large enough for llvmpipe frames
    want.callback = &AudioOut::Callback;
    want.userdata = this;
    // SDL converts if the hardware differs; we always get 48 kHz stereo float.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        error = std::string("no sound device: ") + SDL_GetError();
        return false;
    }
    rate_ = have.freq;
    // SDL opens devices paused, so the callback starts from here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOut::Close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (initedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initedSubsystem_ = false;
}

void AudioOut::SetPaused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

bool AudioOut::paused() const {
    // Having no device counts as paused.
    return !device_ || SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING;
}

void AudioOut::Callback(void* self, Uint8* stream, int len) {
    auto* out = static_cast<AudioOut*>(self);
    // A frame is two floats, 8 bytes, so a block of 8192 bytes holds 1024 frames.
    int frames = len / int(sizeof(float) * kChannels);
    if (out->fill_)
        out->fill_(reinterpret_cast<float*>(stream), frames);
    else
        std::memset(stream, 0, size_t(len));
}

}  // namespace qv::sdl
