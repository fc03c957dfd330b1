#pragma once
// The game's sounds, synthesised at start-up: short effects and a looping tune, and the
// sound manager's sources wired to them.
#include "engine/audio/clip.h"
#include "engine/core/object.h"

namespace game {
class SoundManager;
}

namespace content {

// Beats per minute of the looping tune (its length is a whole number of bars of it).
constexpr float kTuneTempo = 128.f;

struct SoundClips {
    qv::AudioClipRef button, coin, bg, point, warning, celebrate, notEnoughVC, popUp, unlock, dodge;
    qv::AudioClipRef perfects[3];
};
// Made once per launch, on first use (a few milliseconds).
const SoundClips& Sounds();

// Adds the manager's audio sources as children of the manager's object.
void WireSoundManager(game::SoundManager& manager);

}  // namespace content
