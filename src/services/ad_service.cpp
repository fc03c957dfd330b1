#include "services/ad_service.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/sdk/ads.h"
#include "services/settings.h"

namespace game {

namespace ads = qv::sdk::ads;

void AdService::OnCreate() {
    if (!Instance) Instance = this;
}

void AdService::OnStart() { Init(); }

void AdService::OnDestroy() { Unsubscribe(); }

void AdService::Init() {
    std::vector<std::string> testDevices(std::begin(GameSettings::TEST_DEVICE_IDS),
                                         std::end(GameSettings::TEST_DEVICE_IDS));
    ads::SetRequestConfiguration(std::move(testDevices), true);
    qv::Ref<AdService> self(this);
    ads::Initialize([self] {
        if (!self) return;
        qv::Log::Write("On Initiasiled Ads");
        self->InitRewardedAd();
    });
}

void AdService::Unsubscribe() {
    if (!rewardedAd) return;
    rewardedAd->OnAdFailedToLoad.RemoveOwner(this);
    rewardedAd->OnUserEarnedReward.RemoveOwner(this);
    rewardedAd->OnAdClosed.RemoveOwner(this);
}

void AdService::InitRewardedAd() {
    rewardedAd = ads::RewardedAd::Create(AndroidRewardedID);
    // The handlers hold a live-checked reference: a video that outlives this service (the
    // scene reloads while it plays) reaches nobody.
    qv::Ref<AdService> self(this);
    rewardedAd->OnAdFailedToLoad.Add(
        [self](const ads::AdError&) {
            if (self) self->OnRewardedAdFailedToLoad();
        },
        this);
    rewardedAd->OnUserEarnedReward.Add(
        [self](const ads::Reward&) {
            if (self) self->OnRewardedAdFinished();
        },
        this);
    rewardedAd->OnAdClosed.Add(
        [self] {
            if (self) self->OnRewardedAdClosed();
        },
        this);
    rewardedAd->Load({});
}

void AdService::ShowVideoAd(Callback onRewarded) {
    if (!rewardedAd || !rewardedAd->IsLoaded()) return;
    isRewarded = std::move(onRewarded);
    rewardedAd->Show();
}

bool AdService::IsVideoAvailable() {
    AdService* s = Instance.get();
    return s && s->rewardedAd && s->rewardedAd->IsLoaded();
}

void AdService::OnRewardedAdFailedToLoad() {
    if (isActiveAndEnabled()) StartRoutine(LoadRewardedAdAgain());
}

qv::Routine AdService::LoadRewardedAdAgain() {
    co_await qv::WaitSeconds{2.0};
    InitRewardedAd();
}

void AdService::OnRewardedAdFinished() {
    if (isRewarded) {
        Callback cb = std::move(isRewarded);
        isRewarded = nullptr;
        cb(true);
    }
}

void AdService::OnRewardedAdClosed() {
    if (isRewarded) {
        Callback cb = std::move(isRewarded);
        isRewarded = nullptr;
        cb(false);
    }
    Unsubscribe();
    InitRewardedAd();
}

}  // namespace game
