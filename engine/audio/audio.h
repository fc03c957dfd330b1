#pragma once
// Audio: clips made in code, sources on scene objects, and the mixer feeding the device.
//
//   clip.h    AudioClip (shared PCM, mono or stereo, 48000 Hz by default) and synthesis
//             helpers: tone, sweep, noise burst, chord, concatenation, mixing
//   clip.h    also the pan law, shared by the mixer and stereo synthesis
//   source.h  AudioSource: clip, volume, pitch, pan, loop, play from the start, stop;
//             the position advances by game time x pitch, so is-playing is right headless
//   mixer.h   AudioMixer: lock-free-for-the-audio-thread snapshot handoff, linear
//             resampling, click-free ramps, stereo placement, master volume, a
//             look-ahead peak limiter, and a pause that fades out and back in;
//             AudioWorld steps the sources of a World and publishes them
//
// Promises: the game thread never waits for the audio device; the audio thread never
// allocates or frees; headless runs keep the same playback state without a device.
#include "engine/audio/clip.h"
#include "engine/audio/mixer.h"
#include "engine/audio/source.h"
