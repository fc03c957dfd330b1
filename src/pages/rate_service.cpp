#include "pages/rate_service.h"

#include <optional>

#include "engine/core/clock.h"
#include "engine/storage/prefs.h"
#include "pages/incentive_service.h"
#include "services/settings.h"
#include "dialogs/popup.h"

namespace game {

namespace {
constexpr const char* kQuestion = "Enjoying the game? Leave us a review!";
}

void RateService::OnCreate() {
    if (!Instance) Instance = this;
}

bool RateService::IsToShowDailyRating() {
    RATE_SHOW_COUNT = RATE_SHOW_COUNT + 1;
    if (RATE_SHOW_COUNT < 2) return false;  // never at the first game over of a run
    if (IsAlreadyRated()) return false;
    std::optional<qv::LocalDateTime> last = IncentiveService::GetTime(qv::Prefs::GetString(DAILY_RATE_TIME));
    if (!last) {
        SaveCurrentTime(DAILY_RATE_TIME);
        return false;
    }
    int64_t elapsed = qv::Clock::NowSeconds() - qv::LocalSecondsFromCivil(*last);
    int64_t needed = debug ? MAX_HOURS_TO_SHOW_DAILY_RATE : int64_t(MAX_HOURS_TO_SHOW_DAILY_RATE) * 3600;
    return elapsed >= needed;
}

void RateService::ShowRatingPopUp() {
    SaveCurrentTime(DAILY_RATE_TIME);
    PopUp* popUp = PopUp::Instance.get();
    if (!popUp) return;
    popUp->Open(
        "", kQuestion, "YES", "NO", false,
        [](bool) {
            SetFlagToRate();
            qv::Program::Get().OpenURL(GameSettings::RATE_URL);
        },
        [](bool) {});
}

void RateService::SetFlagToRate() { qv::Prefs::SetInt(ALREADY_RATED, 1); }

void RateService::SaveCurrentTime(const std::string& key) { IncentiveService::SaveCurrentTime(key); }

bool RateService::IsAlreadyRated() { return qv::Prefs::GetInt(ALREADY_RATED) != 0; }

}  // namespace game
