#pragma once
// Offer scheduling: fills the game-over page's offer row with up to four boxes (a coin
// video, a free gift, a random item unlock and, when nothing else is on offer, a box
// inviting the player to like the game's social page). Times are stored with the
// game's one date-time stamp: "2024_3_7_9_5_2" (local time, no leading zeros).
#include <optional>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/object.h"

namespace game {

class IncentiveService : public qv::Component {
public:
    static inline qv::Ref<IncentiveService> Instance;
    static constexpr const char* DAILY_OFFER_TIME = "DAILY_OFFER_TIME";
    static constexpr const char* FIRST_TIME_OFFER = "FIRST_TIME_OFFER";
    static constexpr int MAX_HOURS_TO_SHOW_DAILY_OFFER = 6;

    void OnCreate() override;

    // Rebuilds the offer row of the game-over page (nothing when there is none).
    void CheckOffer();
    static void SaveCurrentTime(const std::string& key);
    static void SetFlagToFirstTimeOffer();

    // The stamp of a local date-time, and back (nothing when it does not parse as six
    // integers forming a real date and time).
    static std::string Stamp(const qv::LocalDateTime& t);
    static std::optional<qv::LocalDateTime> GetTime(const std::string& timeString);

private:
    void DisableOfferBoxes();
    bool IsToShowDailyOffer();
    bool IsToShowFirstTimeOffer();
    bool IsAllDisabled();
    float GetInitPosition();
    void SlideIn(qv::GameObject* box);
    bool isLeft = false;
};

}  // namespace game
