#pragma once
// The rating prompt: asks for a store rating at some game overs (never the first of a
// run, never after the player said yes, and at least four hours after the last asking).
#include <string>

#include "engine/core/object.h"
#include "engine/core/program.h"

namespace game {

class RateService : public qv::Component {
public:
    static inline qv::Ref<RateService> Instance;
    static constexpr const char* DAILY_RATE_TIME = "DAILY_RATE_TIME";
    static constexpr int MAX_HOURS_TO_SHOW_DAILY_RATE = 4;
    static constexpr const char* ALREADY_RATED = "ALREADY_RATED";
    // Rating checks made in this run of the program.
    static inline qv::Static<int> RATE_SHOW_COUNT{0};

    bool debug = false;  // count the interval in seconds instead of hours

    void OnCreate() override;
    bool IsToShowDailyRating();
    void ShowRatingPopUp();
    static void SetFlagToRate();
    static void SaveCurrentTime(const std::string& key);

private:
    bool IsAlreadyRated();
};

}  // namespace game
