/*
 * Simulates a rewarded-video service: ads are created, loaded, shown and ended, with results
 * raised as events. All functions share one State, reached through S(). Load, Show and EndVideo
 * change their flags at once but post the events to the callback queue, so handlers do not run
 * inside the caller's own call. ResetAds moves the generation on, which is how ads and answers
 * from an earlier launch are told apart.
 */
#include "engine/sdk/ads.h"

#include "engine/core/log.h"
#include "engine/sdk/callbacks.h"
#include "engine/sdk/overlay.h"
#include "engine/sdk/reset.h"

namespace qv::sdk::ads {
namespace {
constexpr int kInitFrames = 2;

struct State {
    // Kept across relaunches: the driver's settings.
    bool fill = true;
    double fillDelay = 0.5;
    EndMode endMode = EndMode::Reward;
    // Forgotten by a relaunch.
    int generation = 1;
    bool initialized = false;
    RequestConfiguration config;
    std::weak_ptr<RewardedAd> lastCreated;
    std::shared_ptr<RewardedAd> showing;
};

State& S() {
    static State s;
    detail::EnsureResetRegistered();
    return s;
}
}  // namespace

void SetRequestConfiguration(std::vector<std::string> testDeviceIds, bool sameAppKeyEnabled) {
    S().config = {std::move(testDeviceIds), sameAppKeyEnabled};
}

const RequestConfiguration& GetRequestConfiguration() { return S().config; }

void Initialize(std::function<void()> onComplete) {
    int gen = S().generation;
    // The generation is compared on delivery, so a request made before ResetAds neither sets the
    // flag nor calls back. An empty callback still sets it.
    detail::Post(
        [gen, fn = std::move(onComplete)] {
            if (gen != S().generation) return;
            S().initialized = true;
            if (fn) fn();
        },
        {kInitFrames, 0});
}

bool IsInitialized() { return S().initialized; }

// ---- RewardedAd ---------------------------------------------------------------------

RewardedAd::RewardedAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)), generation_(S().generation) {}

RewardedAd::~RewardedAd() = default;

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string adUnitId) {
    std::shared_ptr<RewardedAd> ad(new RewardedAd(std::move(adUnitId)));
    // Held weakly, so the caller must keep the ad alive; once it is gone, LastCreatedIsLoaded
    // returns false.
    S().lastCreated = ad;
    return ad;
}

void RewardedAd::Load(const AdRequest& /*request*/) {
    State& s = S();
    loaded_ = false;
    // Two quick calls take tickets 1 and 2; when the first answer arrives it finds 2 here and is
    // ignored.
    int ticket = ++loadTicket_;
    std::weak_ptr<RewardedAd> weak = weak_from_this();
    // The fill setting is read now, so changing it later does not alter an answer already pending.
    if (s.fill) {
        detail::Post(
            [weak, ticket] {
                auto ad = weak.lock();
                if (!ad || ad->loadTicket_ != ticket || ad->generation_ != S().generation) return;
                ad->loaded_ = true;
                ad->OnAdLoaded.Raise();
            },
            {1, s.fillDelay});
    } else {
        detail::Post([weak, ticket] {
            auto ad = weak.lock();
            if (!ad || ad->loadTicket_ != ticket || ad->generation_ != S().generation) return;
            ad->OnAdFailedToLoad.Raise(AdError{3, "No fill."});
        });
    }
}

bool RewardedAd::IsLoaded() const { return loaded_ && generation_ == S().generation; }

void RewardedAd::Show() {
    State& s = S();
    if (!IsLoaded()) {
        Log::Write("Rewarded ad: show called before the ad loaded");
        return;
    }
    if (s.showing) {
        Log::Write("Rewarded ad: another ad is on screen");
        return;
    }
    loaded_ = false;
    // This shared reference keeps the ad alive while it is on screen, even if the game lets go of
    // its own.
    s.showing = shared_from_this();
    detail::OpenAdScreen();
    std::weak_ptr<RewardedAd> weak = weak_from_this();
    detail::Post([weak] {
        if (auto ad = weak.lock()) ad->OnAdOpening.Raise();
    });
}

void RewardedAd::EndVideo(bool earned) {
    State& s = S();
    // Makes a second call for the same showing harmless: the reward and close events are posted
    // once.
    if (s.showing.get() != this) return;
    detail::CloseAdScreen();
    std::weak_ptr<RewardedAd> weak = weak_from_this();
    s.showing.reset();  // may drop the last owner; `this` is not used after this line
    detail::Post([weak, earned] {
        auto ad = weak.lock();
        if (!ad) return;
        if (earned) ad->OnUserEarnedReward.Raise(Reward{"coins", 1});
        ad->OnAdClosed.Raise();
    });
}

// ---- driver -------------------------------------------------------------------------

void SetFill(bool fill) { S().fill = fill; }
// A negative delay becomes 0, and the answer still waits one frame because Load also asks for
// that.
void SetFillDelay(double seconds) { S().fillDelay = seconds < 0 ? 0 : seconds; }
void SetEndMode(EndMode mode) { S().endMode = mode; }

bool FinishVideo() {
    if (!S().showing) return false;
    S().showing->EndVideo(S().endMode == EndMode::Reward);
    return true;
}

bool EndModeEarnsReward() { return S().endMode == EndMode::Reward; }

bool LastCreatedIsLoaded() {
    auto ad = S().lastCreated.lock();
    return ad && ad->IsLoaded();
}

bool IsShowing() { return S().showing != nullptr; }

std::shared_ptr<RewardedAd> ShowingAd() { return S().showing; }

}  // namespace qv::sdk::ads

namespace qv::sdk::detail {
void ResetAds() {
    auto& s = ads::S();
    // Answers posted under generation 1 find 2 here and do nothing, and ads created then fail
    // IsLoaded.
    ++s.generation;
    s.initialized = false;
    s.config = {};
    s.lastCreated.reset();
    // Released without EndVideo, so a video cut off by the reset posts no reward or close event.
    s.showing.reset();
    CloseAdScreen();
}
}  // namespace qv::sdk::detail
