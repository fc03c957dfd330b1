#pragma once
// The game's sounds, synthesised in code: short effects, two music loops, and the sound
// manager's sources wired to them.
//
// Effects: mono, 48 kHz, all made on first use (about a millisecond). Each is for:
//   button         a button pressed
//   coin           a coin picked up
//   point          two opponents collided (+2)
//   warning        an opponent caught the footballer (a life lost)
//   celebrate      a gift's prize, an item bought
//   notEnoughVC    an item the coins do not pay for
//   popUp          a dialog opening
//   unlock         a new best score
//   dodge          on every opponent: it fell in a collision
//   perfects[3]    collisions in a row: the first, the second, the third and on
//   countdownBeat  each beat of the countdown before a match: "3", "2", "1"
//   countdownGo    the countdown's "GO!", as the match starts (brighter, longer)
//   rewardOk       the OK of the reward dialog that hands over the reward
//   giftTap        the tap on a gift box, at once (celebrate follows when it opens)
//   dialogClose    a dialog closing: the coin dialog's close, every close button
//   back           the back key
//
// Music: stereo, 32 kHz, each loop a whole number of bars that loops without a seam.
//   bg       the main loop, kTuneBars bars at kTuneTempo: the menu, the store and the
//            match; it winds down with the match (SoundManager::StopBG) and starts again
//            from its beginning on replay or back on the menu
//   results  the calmer loop, kResultsBars bars at kResultsTempo: from the end of the
//            wind-down at game over, through the game-over page and the gift pages,
//            until bg takes over again (stop results, play bg)
// Start-up makes only each loop's opening: its first bar or two, a loop by themselves.
// The whole loops are synthesised after start-up, half a bar per frame (all done about
// a second in), by a component on the music's object, which gives each source its whole
// loop at a moment where the two sound the same: the music neither stops nor jumps. In a
// world that plays no sound (headless runs) the openings stay: nothing hears the rest.
//
// Sources: WireSoundManager makes one child of the manager's object per sound and sets
// the manager's member of the same name; the newer ones, by object name:
//   "CountdownSound" countdownBeat   "GoSound" countdownGo     "RewardOkSound" rewardOk
//   "GiftTapSound" giftTap           "DialogCloseSound" dialogClose
//   "BackSound" back                 "ResultsMusic" results (looping)
#include "engine/audio/clip.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace qv {
class AudioSource;
}

namespace game {
class SoundManager;
}

namespace content {

// Beats per minute and lengths of the loops (each exactly that many bars of 4 beats).
constexpr float kTuneTempo = 128.f;
constexpr int kTuneBars = 24;
constexpr float kResultsTempo = 80.f;
constexpr int kResultsBars = 8;
// The openings that stand in for the loops until they are whole (bars), and the time
// into the loop from which opening and whole loop are the same (sooner, the notes still
// ringing over the seam differ): the source changes clips between it and the opening's end.
constexpr int kTuneOpeningBars = 2;
constexpr int kResultsOpeningBars = 1;
constexpr float kHandOverFrom = 1.2f;

struct SoundClips {
    qv::AudioClipRef button, coin, point, warning, celebrate, notEnoughVC, popUp, unlock, dodge;
    qv::AudioClipRef perfects[3];
    qv::AudioClipRef countdownBeat, countdownGo, rewardOk, giftTap, dialogClose, back;
    // The loops' openings (see above).
    qv::AudioClipRef bg, results;
};
// Made once per launch, on first use.
const SoundClips& Sounds();

enum class Loop { Main, Results };
// The whole loop, synthesising the rest of it at once if need be (tests, tools).
qv::AudioClipRef WholeLoop(Loop which);

// Adds the manager's audio sources as children of the manager's object.
void WireSoundManager(game::SoundManager& manager);

}  // namespace content
