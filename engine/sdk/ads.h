#pragma once
// Advert SDK stand-in: start-up and rewarded videos.
//
//   ads::SetRequestConfiguration({id1, id2}, true);
//   ads::Initialize([] { ad = ads::RewardedAd::Create(unitId); ...; ad->Load({}); });
//   ad->OnUserEarnedReward.Add([](const ads::Reward&) { ... });
//   if (ad->IsLoaded()) ad->Show();
//
// Answers, all delivered on the main thread in a later frame (see sdk.h):
//  - Initialize: onComplete two frames later (again for every call).
//  - Load: OnAdLoaded after the fill delay (game time, default 0.5 s, driver `ads delay S`)
//    when fills are on (default, driver `ads fill`); OnAdFailedToLoad one frame later
//    when they are off (`ads nofill`). A new Load replaces an answer still pending.
//  - Show on a loaded video: the video overlay goes up at once (IsLoaded turns false: a
//    video plays once), OnAdOpening next frame. While it is up it takes every input: the
//    game hears no key (the back key included) and no touch. Show on a video that is not loaded, or
//    while another video is on screen, does nothing and raises nothing.
//  - The video ends when the driver says `ads finish` or its 5 s countdown (game time)
//    runs out: with the end mode `reward` (default, driver `ads end reward`) that raises
//    OnUserEarnedReward and then OnAdClosed, with `close` (`ads end close`) only
//    OnAdClosed. The end mode stays until the driver changes it. Tapping the overlay's
//    "AdCloseButton" closes the video: the reward is earned only if the countdown had run
//    out. The overlay is gone before the events arrive.
// Events are raised only while the game still holds the RewardedAd.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace qv::sdk::ads {

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
    bool sameAppKeyEnabled = false;
};
void SetRequestConfiguration(std::vector<std::string> testDeviceIds, bool sameAppKeyEnabled);
const RequestConfiguration& GetRequestConfiguration();

void Initialize(std::function<void()> onComplete);
bool IsInitialized();

struct AdRequest {
    std::vector<std::string> keywords;
};
struct AdError {
    int code = 0;
    std::string message;
};
struct Reward {
    std::string type;
    double amount = 0;
};

// Seconds of game time the video overlay counts down.
inline constexpr double kVideoSeconds = 5.0;

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    static std::shared_ptr<RewardedAd> Create(std::string adUnitId);
    ~RewardedAd();

    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<const Reward&> OnUserEarnedReward;
    Event<> OnAdClosed;

    void Load(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    const std::string& adUnitId() const { return adUnitId_; }

    // Internal: the video on screen ended (the overlay calls it).
    void EndVideo(bool earned);

private:
    explicit RewardedAd(std::string adUnitId);
    std::string adUnitId_;
    int generation_ = 0;  // the launch that created it; a relaunch unloads older videos
    int loadTicket_ = 0;  // only the answer of the latest Load counts
    bool loaded_ = false;
};

// ---- for the driver and the state ----------------------------------------------------
void SetFill(bool fill);
void SetFillDelay(double seconds);
enum class EndMode { Reward, Close };
void SetEndMode(EndMode mode);
// Ends the video on screen as the end mode says; false when no video is on screen.
bool FinishVideo();
// The last created RewardedAd is loaded.
bool LastCreatedIsLoaded();
bool IsShowing();
// Seconds left of the countdown of the video on screen (0 when none).
double CountdownLeft();

}  // namespace qv::sdk::ads
