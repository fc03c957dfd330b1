#pragma once
// Rewarded video adverts: starts the advertising SDK and keeps one rewarded video ready
// at all times (retrying two seconds after a failed load, loading the next one as soon as
// one has been shown). A shown video reports exactly once whether the reward was earned,
// to the callback given to ShowVideoAd. That holds even when the scene, and with it this
// service and the page that asked, is rebuilt while the video is on screen: the video on
// screen and its callback belong to the run of the program, not to the component, and the
// callback is cleared before it is called.
#include <memory>
#include <string>

#include "core/types.h"
#include "engine/core/object.h"
#include "engine/core/program.h"
#include "engine/routine/routine.h"

namespace qv::sdk::ads {
class RewardedAd;
}

namespace game {

class AdService : public qv::Component {
public:
    static inline qv::Ref<AdService> Instance;

    std::string AndroidRewardedID;
    std::string iOSRewardedID;
    std::shared_ptr<qv::sdk::ads::RewardedAd> rewardedAd;
    // The callback of the video on screen, and that video (kept alive until it closes).
    static inline qv::Static<Callback> isRewarded;
    static inline qv::Static<std::shared_ptr<qv::sdk::ads::RewardedAd>> shownAd;

    void OnCreate() override;
    void OnStart() override;

    void Init();
    void InitRewardedAd();
    // Shows the loaded video; does nothing (and never calls back) when none is loaded or
    // the SDK shows another video.
    void ShowVideoAd(Callback onRewarded);
    static bool IsVideoAvailable();

    void OnRewardedAdFailedToLoad();
    // The reward of the video on screen was earned: its callback gets true.
    static void OnRewardedAdFinished();
    // `ad` closed: its callback gets false if it has not been called; the next video loads.
    void OnRewardedAdClosed(qv::sdk::ads::RewardedAd& ad);

private:
    qv::Routine LoadRewardedAdAgain();
    // Calls the callback of the video on screen, once.
    static void Answer(bool rewarded);
};

}  // namespace game
