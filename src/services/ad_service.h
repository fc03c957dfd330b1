#pragma once
// Rewarded video adverts: starts the advertising SDK and keeps one rewarded video ready
// at all times (retrying AdDef::retrySeconds after a failed load, loading the next one as
// soon as one has been shown). A shown video reports exactly once whether the reward was
// earned, to the callback given to ShowVideoAd. That holds even when the scene, and with
// it this service and the page that asked, is rebuilt while the video is on screen: the
// video on screen and its callback are kept by ShownVideo, which lasts for the run of the
// program (on the scene's lasting root), and the callback is cleared before it is called.
//
// Wiring: AdService needs the scene's ShownVideo (checked when created).
#include <memory>
#include <string>

#include "core/types.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace qv {
class World;
}
namespace qv::sdk::ads {
class RewardedAd;
}

namespace game {

// The video on screen and the callback it answers.
class ShownVideo final : public qv::Component {
public:
    std::shared_ptr<qv::sdk::ads::RewardedAd> ad;  // kept alive until it closes
    Callback onEnd;

    // Calls the callback of the video on screen, once (it is cleared first: a callback
    // that shows the next video stores a new one).
    void Answer(bool rewarded);
};

struct AdDef {
    double retrySeconds = 2;  // after a failed load
};

class AdService : public qv::Component {
public:
    AdDef def;
    std::string AndroidRewardedID;
    std::shared_ptr<qv::sdk::ads::RewardedAd> rewardedAd;

    void OnCreate() override;
    void OnStart() override;

    void Init();
    void InitRewardedAd();
    // Shows the loaded video; does nothing (and never calls back) when none is loaded or
    // the SDK shows another video.
    void ShowVideoAd(Callback onEnd);
    bool IsVideoAvailable() const;
    // The scene's advert service has a video loaded.
    static bool IsVideoAvailable(const qv::World& world);

    void OnRewardedAdFailedToLoad();
    // `ad` closed: its callback gets false if it has not been called; the next video loads.
    void OnRewardedAdClosed(qv::sdk::ads::RewardedAd& ad);

private:
    qv::Routine LoadRewardedAdAgain();
    qv::Ref<ShownVideo> shown_;
};

}  // namespace game
