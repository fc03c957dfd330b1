#pragma once
// The stand-ins' full-screen overlays (internal to engine/sdk): the rewarded video and
// the games service's leaderboard and achievements screens. Each is a root object that
// survives scene loads, drawn above the game's own UI, with a close button the driver can
// tap ("AdCloseButton", "GamesCloseButton"). While one is up it holds the world's input
// (InputState::Capture): the game under it hears no key and no touch.
#include <memory>
#include <string>
#include <vector>

namespace qv::sdk::ads {
class RewardedAd;
// The video on screen, or null.
std::shared_ptr<RewardedAd> ShowingAd();
bool EndModeEarnsReward();
}  // namespace qv::sdk::ads

namespace qv::sdk::detail {

// The video overlay for ads::ShowingAd(): dark panel, "VIDEO", a countdown, close button.
// When the countdown runs out the video ends as the end mode says.
void OpenAdScreen();
void CloseAdScreen();
double AdCountdownLeft();

// A list screen of the games service: a title, one text per row, a close button.
void OpenGamesScreen(const std::string& title, const std::vector<std::string>& rows);
void CloseGamesScreen();
bool GamesScreenShowing();

}  // namespace qv::sdk::detail
