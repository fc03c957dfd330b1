#pragma once
// Rewarded video adverts: starts the advertising SDK and keeps one rewarded video ready
// at all times (retrying two seconds after a failed load, loading the next one as soon as
// one has been shown). A shown video reports exactly once whether the reward was earned.
#include <memory>
#include <string>

#include "core/types.h"
#include "engine/core/object.h"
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
    Callback isRewarded;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void Init();
    void InitRewardedAd();
    // Shows the loaded video; does nothing (and never calls back) when none is loaded.
    void ShowVideoAd(Callback onRewarded);
    static bool IsVideoAvailable();

    void OnRewardedAdFailedToLoad();
    void OnRewardedAdFinished();
    void OnRewardedAdClosed();

private:
    qv::Routine LoadRewardedAdAgain();
    void Unsubscribe();
};

}  // namespace game
