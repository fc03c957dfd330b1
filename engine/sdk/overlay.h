#pragma once
// The stand-ins' full-screen overlays: the rewarded video and the games service's
// leaderboard and achievements screens. Each is a root object that survives scene loads,
// drawn above the game's own UI over an opaque backdrop that covers the whole screen
// (its contents keep to the safe area), with a close button the driver can tap
// ("AdCloseButton", "GamesCloseButton"). While one is up it holds the world's input
// (InputState::Capture): the game under it hears no key and no touch.
//
// The game gives them its look once at start-up with SetScreenStyle (colours, its
// pictures, whether titles and numbers use the display face); until then, and for what
// it leaves unset, the engine's own plain shapes in a dark blue theme stand in. A style
// set while a screen is up shows from the next screen on.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace qv::sdk {

struct ScreenStyle {
    Color backdrop{0.03f, 0.06f, 0.20f, 1};  // the screen behind everything (under a backdropSprite: its darkest)
    Color title{1, 1, 1, 1};                 // titles and labels over the backdrop
    Color panel{0.97f, 0.98f, 1.0f, 1};      // the card the rows sit on
    Color ink{0.10f, 0.13f, 0.24f, 1};       // texts on the card
    Color muted{0.45f, 0.50f, 0.62f, 1};     // secondary texts on the card
    Color rowAlternate{0.91f, 0.94f, 1.0f, 1};  // every other row
    Color localRow{1.0f, 0.94f, 0.76f, 1};   // the local player's row
    Color accent{1.0f, 0.78f, 0.16f, 1};     // rank badges, the countdown ring, progress
    Color track{1, 1, 1, 0.18f};             // under rings and bars
    Color close{0.20f, 0.52f, 0.95f, 1};     // the close button
    // Pictures; null ones are the engine's own.
    SpriteRef backdropSprite;  // stretched over the whole screen, drawn as it is
    SpriteRef cardSprite;      // 9-sliced, white: the card the rows sit on
    SpriteRef pillSprite;      // 9-sliced, white: the rows, the heading pills, the bars, the tag
    SpriteRef buttonSprite;    // round, white: the close button
    SpriteRef disc;            // a white disc: badges, the ring
    SpriteRef closeIcon;       // white, on the close button
    SpriteRef leaderboardIcon, achievementsIcon, achievementIcon;  // white, tinted (none drawn when null)
    SpriteRef videoPicture;    // what the video shows, drawn as it is (a white disc when null)
    bool displayFace = true;   // titles and numbers in the display face
};

void SetScreenStyle(const ScreenStyle& style);
const ScreenStyle& CurrentScreenStyle();

}  // namespace qv::sdk

namespace qv::sdk::ads {
class RewardedAd;
// The video on screen, or null.
std::shared_ptr<RewardedAd> ShowingAd();
bool EndModeEarnsReward();
}  // namespace qv::sdk::ads

namespace qv::sdk::detail {

// The video overlay for ads::ShowingAd(): a full-screen stand-in "advert" (a bouncing
// picture, "VIDEO", an "AD" tag), a countdown ring with the whole seconds left in it
// ("AdCountdown"), a progress bar and the close button. When the countdown runs out the
// video ends as the end mode says.
void OpenAdScreen();
void CloseAdScreen();
double AdCountdownLeft();

// What a list screen of the games service shows: its title, then sections (a heading
// pill and rows: a rank badge, a name, a value, and for progress a bar), or `empty`
// when there are none.
struct GamesRow {
    std::string rank;       // "1"; empty: no badge
    std::string name;       // never broken: it shrinks to fit its place
    std::string value;      // right-aligned, in the display face
    double progress = -1;   // 0..1 draws a bar under the name
    bool local = false;     // the local player's row, highlighted
};
struct GamesSection {
    std::string heading;
    std::vector<GamesRow> rows;
};
struct GamesList {
    std::string title;
    std::vector<GamesSection> sections;
    std::string empty;      // shown when there are no sections
    bool achievements = false;  // the achievements screen (its icon), else the leaderboard
};

// Puts the list screen up; when one is already up, its contents are replaced in place.
void OpenGamesScreen(const GamesList& list);
void CloseGamesScreen();
bool GamesScreenShowing();
// The title of the list screen that is up ("" when none).
const std::string& GamesScreenTitle();

}  // namespace qv::sdk::detail
