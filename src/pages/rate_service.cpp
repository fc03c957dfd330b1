/*
 * Decides whether a rating prompt is due and opens it. The game-over menu asks IsToShowDailyRating
 * and, on true, calls ShowRatingPopUp; the two share a stored time stamp and a stored flag that
 * ends the asking.
 */
#include "pages/rate_service.h"

#include <optional>

#include "core/constants.h"
#include "dialogs/popup.h"
#include "engine/core/clock.h"
#include "engine/core/program.h"
#include "engine/core/world.h"
#include "engine/storage/prefs.h"
#include "pages/incentive_service.h"
#include "services/settings.h"

namespace game {

namespace {
constexpr const char* kQuestion = "Enjoying the game? Leave us a review!";
}

bool RateService::IsToShowDailyRating() {
    ++ratingChecks;
    if (ratingChecks < 2) return false;  // never at the first game over of a run
    if (IsAlreadyRated()) return false;
    std::optional<qv::LocalDateTime> last = IncentiveService::GetTime(qv::Prefs::GetString(keys::kDailyRateTime));
    if (!last) {
        // With no readable stamp the wait starts now, so the first prompt comes one interval later
        // at the earliest.
        SaveCurrentTime(keys::kDailyRateTime);
        return false;
    }
    int64_t elapsed = qv::Clock::NowSeconds() - qv::LocalSecondsFromCivil(*last);
    // The default of 4 hours gives 14400 s; widening before the multiplication keeps it from
    // overflowing an int.
    int64_t needed = def.countInSeconds ? def.hoursBetween : int64_t(def.hoursBetween) * 3600;
    return elapsed >= needed;
}

void RateService::ShowRatingPopUp() {
    // Stamped as the question is put, so a NO also waits out the interval.
    SaveCurrentTime(keys::kDailyRateTime);
    PopUp* popUp = world().First<PopUp>();
    if (!popUp) return;
    popUp->Open(
        "", kQuestion, "YES", "NO", false,
        [](bool) {
            SetFlagToRate();
            qv::Program::Get().OpenURL(GameSettings::RATE_URL);
        },
        [](bool) {});
}

void RateService::SetFlagToRate() { qv::Prefs::SetInt(keys::kAlreadyRated, 1); }

void RateService::SaveCurrentTime(const std::string& key) { IncentiveService::SaveCurrentTime(key); }

bool RateService::IsAlreadyRated() { return qv::Prefs::GetInt(keys::kAlreadyRated) != 0; }

}  // namespace game
