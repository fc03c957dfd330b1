#pragma once
// Platform stand-ins: local, scriptable replacements for the phone SDKs the game talks to.
//
//   ads.h         advert SDK: start-up, rewarded videos (load, show, reward, close)
//   social.h      social-network SDK: start-up, app activation, analytics app events
//   games.h       games service: sign-in, leaderboard scores, achievement progress, screens
//   native.h      native plugin classes reached by class name (NativeClass::CallStatic)
//   permission.h  runtime-permission plugin, answering on the "NativeActivity" object
//   share.h       share plugin (writes the shared picture and texts) and Base64
//   network.h     connectivity probe (plain HTTP GET with a time-out)
//
// What they promise:
//  - They answer like the real SDKs: every answer that a real SDK gives later is queued
//    and delivered on the main thread during a later frame (phase 3, before the per-frame
//    steps), never inside the call that asked. Delays are counted in frames and in game
//    time, so headless runs are repeatable to the frame.
//  - Files (the analytics log, the local leaderboard, shared pictures) live in the data
//    folder set with SetDataFolder. With no folder set nothing is written to disk.
//  - Reset() (run by Program::Restart through AtRestart) forgets what a relaunch would
//    forget: started SDKs, loaded and shown videos, the signed-in player, the share count,
//    pending answers. Files on disk, granted permissions and the driver's settings stay.
//  - The script driver controls their answers through their own calls (ads::SetFill,
//    games::SetSignInAnswer, permission::SetAnswer, ...; the driver's words for them are
//    read in app/) and reads them through GetDriverState and social::TakeEvents.
// Main thread only.
#include <filesystem>
#include <string>
#include <vector>

namespace qv::sdk {

// The folder of the analytics log, the local leaderboard and the shared pictures. The
// program sets it at start-up (the driver's --data); created on first write.
void SetDataFolder(const std::filesystem::path& folder);
// Empty when none was set.
const std::filesystem::path& DataFolder();

// Forgets the state that a quit and relaunch would forget (see the banner).
void Reset();

// ---- script driver ------------------------------------------------------------------
struct DriverState {
    bool adsAvailable = false;  // the last created rewarded video is loaded
    bool adsShowing = false;    // a video is on screen
    bool signedIn = false;      // the games service has a signed-in player
    bool gamesScreenShowing = false;  // the leaderboard or achievements screen is up
    int shares = 0;             // pictures shared since the program started
};
DriverState GetDriverState();

}  // namespace qv::sdk
