/*
 * Fills the game-over page's offer row and decides from stored stamps whether a free gift is due.
 * CheckOffer clears the row, switches on the boxes whose conditions hold, falls back to the like
 * box when none did, and slides the buttons in. It runs when the game-over menu comes up and on
 * each purchase event, so a repeated call starts from an empty row. The stamps travel through
 * Prefs as text, written by Stamp and read back by GetTime, which the rating prompt uses too.
 */
#include "pages/incentive_service.h"

#include <charconv>
#include <cstdio>

#include "core/constants.h"
#include "core/wiring.h"
#include "economy/purchase_manager.h"
#include "economy/store_manager.h"
#include "engine/core/world.h"
#include "engine/storage/prefs.h"
#include "engine/ui/layout.h"
#include "pages/screens.h"
#include "services/ad_service.h"
#include "services/analytics_service.h"
#include "util/actions.h"

namespace game {

namespace {
constexpr double kSecondsPerHour = 3600.0;

void Show(const qv::Ref<qv::GameObject>& box, bool on) {
    if (box) box->SetActive(on);
}
}  // namespace

void IncentiveService::OnCreate() {
    wallet_ = &Needed<Wallet>(*this, "IncentiveService", "Wallet");
    qv::Ref<IncentiveService> self(this);
    wallet_->OnPurchaseComplete.Add(
        [self](const std::string&, bool) {
            if (self) self->CheckOffer();
        },
        this);
}

void IncentiveService::OnDestroy() {
    // The wallet lasts for the run; this service only for its scene.
    if (Wallet* wallet = wallet_.get()) wallet->OnPurchaseComplete.RemoveOwner(this);
}

// ---- the stamp ----------------------------------------------------------------------------

std::string IncentiveService::Stamp(const qv::LocalDateTime& t) {
    // Six ints of at most 11 characters, five separators and the closing null need 72 bytes, so 80
    // never cuts a stamp short.
    char buf[80];
    std::snprintf(buf, sizeof buf, "%d_%d_%d_%d_%d_%d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

std::optional<qv::LocalDateTime> IncentiveService::GetTime(const std::string& timeString) {
    // The first six "_"-separated fields, each a whole decimal integer; later fields are
    // not read. Anything else (a field missing, empty or with other characters, or a
    // date that does not exist) gives nothing, and the caller treats the stamp as unset.
    int fields[6];
    const char* p = timeString.data();
    const char* end = p + timeString.size();
    for (int i = 0; i < 6; ++i) {
        const char* stop = p;
        while (stop != end && *stop != '_') ++stop;
        if (stop == p) return std::nullopt;
        // from_chars must stop exactly at the separator: "3x" leaves ptr before stop, and a number
        // too big for an int sets ec, so both give nothing.
        auto [ptr, ec] = std::from_chars(p, stop, fields[i]);
        if (ec != std::errc() || ptr != stop) return std::nullopt;
        // A string that ends before the sixth field fails here: "2024_3_7" stops at i = 2. The
        // sixth field may end at the string's end or at another separator.
        if (i < 5) {
            if (stop == end) return std::nullopt;
            p = stop + 1;
        }
    }
    qv::LocalDateTime t{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    if (!qv::IsValidDateTime(t)) return std::nullopt;
    return t;
}

void IncentiveService::SaveCurrentTime(const std::string& key) { qv::Prefs::SetString(key, Stamp(qv::Clock::Now())); }

void IncentiveService::SetFlagToFirstTimeOffer() { qv::Prefs::SetInt(keys::kFirstTimeOffer, 1); }

// ---- the offer row ------------------------------------------------------------------------

void IncentiveService::CheckOffer() {
    UIGameOver* page = world().First<UIGameOver>();
    if (!page) return;
    // The boxes go off first because IsAllDisabled below reads their active flags; a box left on
    // from an earlier call would keep the like box away.
    DisableOfferBoxes();
    if (AdService::IsVideoAvailable(world())) {
        AnalyticsService::ReportToFacebook(AnalyticsService::COIN_VIDEO_OFFERED_FROM_GAMEOVER);
        Show(page->watchAd, true);
        SlideIn(page->watchAd.get());
    }
    // The daily check comes first and may write the starting stamp as a side effect. With neither
    // stamp nor flag stored, it saves the time and says no, and the first-time check then offers
    // the gift.
    if (IsToShowDailyOffer() || IsToShowFirstTimeOffer()) {
        AnalyticsService::ReportToFacebook(AnalyticsService::FREE_GIFT_OFFERED);
        Show(page->freeGift, true);
        SlideIn(page->freeGift.get());
    }
    PurchaseManager* pm = world().First<PurchaseManager>();
    if (pm && pm->IsCharacterAvailable()) {
        AnalyticsService::ReportToFacebook(AnalyticsService::CHARACTER_UNLOCK_OFFERED);
        Show(page->unlockItem, true);
        SlideIn(page->unlockItem.get());
    }
    if (IsAllDisabled()) {
        AnalyticsService::ReportToFacebook(AnalyticsService::FB_LIKE_OFFERED);
        Show(page->fbLike, true);
        SlideIn(page->fbLike.get());
    }
    if (page->incentiveHorizontalGroup) page->incentiveHorizontalGroup->SetEnabled(true);
}

void IncentiveService::DisableOfferBoxes() {
    UIGameOver* page = world().First<UIGameOver>();
    if (!page) return;
    if (page->incentiveHorizontalGroup) page->incentiveHorizontalGroup->SetEnabled(false);
    Show(page->freeGift, false);
    Show(page->watchAd, false);
    Show(page->unlockItem, false);
    Show(page->fbLike, false);
}

bool IncentiveService::IsAllDisabled() {
    UIGameOver* page = world().First<UIGameOver>();
    if (!page) return true;
    for (const auto* box : {&page->freeGift, &page->watchAd, &page->unlockItem, &page->fbLike})
        if (*box && (*box)->activeSelf()) return false;
    return true;
}

// Alternates sides: with a slideDistance of 400 the first button starts at -400, the next at 400.
// isLeft is kept between calls, so a rebuilt row carries on from where the last one ended.
float IncentiveService::GetInitPosition() {
    bool wasLeft = isLeft;
    isLeft = !isLeft;
    return wasLeft ? def.slideDistance : -def.slideDistance;
}

void IncentiveService::SlideIn(qv::GameObject* box) {
    if (!box) return;
    qv::GameObject* button = box->Find("Button");
    if (!button) return;
    button->localPosition = {GetInitPosition(), 0, 0};
    if (isActiveAndEnabled())
        StartRoutine(Actions::Move(button, {0, 0, 0}, def.slideSeconds));
    else
        button->localPosition = {0, 0, 0};  // no runner for the slide: the box just appears
}

// ---- the free gift clock ------------------------------------------------------------------

bool IncentiveService::IsToShowDailyOffer() {
    std::optional<qv::LocalDateTime> last = GetTime(qv::Prefs::GetString(keys::kDailyOfferTime));
    // With no readable stamp the interval starts now, and the gift comes due hoursBetweenGifts
    // later.
    if (!last) {
        SaveCurrentTime(keys::kDailyOfferTime);
        return false;
    }
    // A stamp of 9:05:02 checked at 15:05:02 the same day gives 21600 / 3600 = 6.0 hours, which
    // meets the default of 6.
    double hours = double(qv::Clock::NowSeconds() - qv::LocalSecondsFromCivil(*last)) / kSecondsPerHour;
    return hours >= def.hoursBetweenGifts;
}

bool IncentiveService::IsToShowFirstTimeOffer() { return qv::Prefs::GetInt(keys::kFirstTimeOffer) == 0; }

}  // namespace game
