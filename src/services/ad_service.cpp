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

void AdService::InitRewardedAd() {
    rewardedAd = ads::RewardedAd::Create(AndroidRewardedID);
    // The handlers hold a live-checked reference to this service, which only retries and
    // loads the next video. The end of a video is answered without it: a video that
    // outlives this service (the scene reloads while it plays) still pays its caller.
    qv::Ref<AdService> self(this);
    ads::RewardedAd* ad = rewardedAd.get();
    rewardedAd->OnAdFailedToLoad.Add(
        [self](const ads::AdError&) {
            if (self) self->OnRewardedAdFailedToLoad();
        },
        this);
    rewardedAd->OnUserEarnedReward.Add(
        [ad](const ads::Reward&) {
            if (shownAd.get().get() == ad) OnRewardedAdFinished();
        },
        this);
    rewardedAd->OnAdClosed.Add(
        [self, ad] {
            if (shownAd.get().get() != ad) return;
            // Held until the answer is given and the handlers are removed.
            std::shared_ptr<ads::RewardedAd> closed = std::move(shownAd.get());
            shownAd = nullptr;
            Answer(false);
            if (self) self->OnRewardedAdClosed(*closed);
        },
        this);
    rewardedAd->Load({});
}

void AdService::ShowVideoAd(Callback onRewarded) {
    if (!rewardedAd || !rewardedAd->IsLoaded()) return;
    rewardedAd->Show();
    if (rewardedAd->IsLoaded()) return;  // not shown: another video is on screen
    shownAd = rewardedAd;
    isRewarded = std::move(onRewarded);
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

void AdService::Answer(bool rewarded) {
    // Cleared before the call: a callback that shows the next video stores a new one.
    Callback cb = std::move(isRewarded.get());
    isRewarded = nullptr;
    if (cb) cb(rewarded);
}

void AdService::OnRewardedAdFinished() { Answer(true); }

void AdService::OnRewardedAdClosed(ads::RewardedAd& ad) {
    ad.OnAdFailedToLoad.RemoveOwner(this);
    ad.OnUserEarnedReward.RemoveOwner(this);
    ad.OnAdClosed.RemoveOwner(this);
    InitRewardedAd();
}

}  // namespace game
