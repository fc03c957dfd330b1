#pragma once
// Games service stand-in: the local player, one or more leaderboards, achievement
// progress and the service's own screens.
//
//  - Authenticate answers two frames later with the driver's sign-in answer (`signin ok`,
//    the default, or `signin fail`); a player already signed in gets true the same way.
//    A relaunch signs the player out; nothing signs out otherwise.
//  - ReportScore and ReportProgress answer next frame: false, and nothing kept, when no
//    player is signed in; true otherwise. A leaderboard keeps the player's best score;
//    an achievement keeps its highest progress (percent, 0-100; 100 = unlocked).
//  - Both live in "leaderboard.json" in the data folder, rewritten whole (crash-safely)
//    after each change and read back at the first use after a launch:
//        {"leaderboards":{"<id>":1234},"achievements":{"<id>":100}}
//    An unreadable file (not JSON, not a regular file, over 1 MiB) is logged and the
//    service starts empty (it is replaced on the next change); a score past 2^53 is not
//    read. A write that fails is logged once until one works again.
//  - ShowLeaderboardUI / ShowAchievementsUI put up a list screen over the game (closed
//    by its "GamesCloseButton"); they do nothing but log when no player is signed in.
//    The leaderboard lists each board under a readable name made from its id's last
//    part ("best_score" is "BEST SCORE") with the local player, "YOU", and the best
//    score; the achievements screen lists each with its progress. A score or progress
//    kept while its screen is up shows on it at once (so a screen opened by the press
//    that signs in lists the score the sign-in posts).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qv::sdk::games {

bool IsAuthenticated();
const std::string& LocalPlayerName();
void Authenticate(std::function<void(bool success)> callback);

void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool success)> callback);
void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool success)> callback);

// The best score kept for a leaderboard; nothing when none was reported.
std::optional<int64_t> BestScore(const std::string& leaderboardId);
// The progress kept for an achievement (0 when none was reported).
double Progress(const std::string& achievementId);

void ShowLeaderboardUI();
void ShowAchievementsUI();
bool IsShowingUI();

// ---- for the driver --------------------------------------------------------------------
void SetSignInAnswer(bool ok);

}  // namespace qv::sdk::games
