#include "services/ad_service.h"

#include <vector>

#include "core/wiring.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/sdk/ads.h"
#include "services/settings.h"

namespace game {

namespace ads = qv::sdk::ads;

void ShownVideo::Answer(bool rewarded) {
    Callback cb = std::move(onEnd);
    onEnd = nullptr;
    if (cb) cb(rewarded);
}

void AdService::OnCreate() { shown_ = &Needed<ShownVideo>(*this, "AdService", "ShownVideo"); }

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
    // loads the next video. The end of a video is answered through the run's ShownVideo:
    // a video that outlives this service (the scene reloads while it plays) still pays
    // its caller.
    qv::Ref<AdService> self(this);
    qv::Ref<ShownVideo> shown = shown_;
    ads::RewardedAd* ad = rewardedAd.get();
    rewardedAd->OnAdFailedToLoad.Add(
        [self](const ads::AdError&) {
            if (self) self->OnRewardedAdFailedToLoad();
        },
        this);
    rewardedAd->OnUserEarnedReward.Add(
        [shown, ad](const ads::Reward&) {
            if (shown && shown->ad.get() == ad) shown->Answer(true);
        },
        this);
    rewardedAd->OnAdClosed.Add(
        [self, shown, ad] {
            if (!shown || shown->ad.get() != ad) return;
            // Held until the answer is given and the handlers are removed.
            std::shared_ptr<ads::RewardedAd> closed = std::move(shown->ad);
            shown->ad = nullptr;
            shown->Answer(false);
            if (self) self->OnRewardedAdClosed(*closed);
        },
        this);
    rewardedAd->Load({});
}

void AdService::ShowVideoAd(Callback onEnd) {
    if (!rewardedAd || !rewardedAd->IsLoaded()) return;
    rewardedAd->Show();
    if (rewardedAd->IsLoaded()) return;  // not shown: another video is on screen
    shown_->ad = rewardedAd;
    shown_->onEnd = std::move(onEnd);
}

bool AdService::IsVideoAvailable() const { return rewardedAd && rewardedAd->IsLoaded(); }

bool AdService::IsVideoAvailable(const qv::World& world) {
    const AdService* s = world.First<AdService>();
    return s && s->IsVideoAvailable();
}

void AdService::OnRewardedAdFailedToLoad() {
    if (isActiveAndEnabled()) StartRoutine(LoadRewardedAdAgain());
}

qv::Routine AdService::LoadRewardedAdAgain() {
    co_await qv::WaitSeconds{def.retrySeconds};
    InitRewardedAd();
}

void AdService::OnRewardedAdClosed(ads::RewardedAd& ad) {
    ad.OnAdFailedToLoad.RemoveOwner(this);
    ad.OnUserEarnedReward.RemoveOwner(this);
    ad.OnAdClosed.RemoveOwner(this);
    InitRewardedAd();
}

}  // namespace game
