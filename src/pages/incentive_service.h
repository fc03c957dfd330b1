#pragma once
// Offer scheduling: fills the game-over page's offer row with up to four boxes (a coin
// video, a free gift, a random item unlock and, when nothing else is on offer, a box
// inviting the player to like the game's social page), when the page shows its results and
// again after every change of the wallet. Times are stored with the game's one date-time
// stamp: "2024_3_7_9_5_2" (local time, no leading zeros).
//
// Wiring: follows the scene's Wallet (checked when created); the game-over page, the
// advert service and the purchase manager are looked up when the row is filled (optional).
#include <optional>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/object.h"

namespace game {

class Wallet;

struct OfferDef {
    int hoursBetweenGifts = 6;   // the free gift comes back this long after the last one
    float slideDistance = 400;   // canvas units left or right of a box's place
    float slideSeconds = 0.3f;
};

class IncentiveService : public qv::Component {
public:
    OfferDef def;

    void OnCreate() override;
    void OnDestroy() override;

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
    qv::Ref<Wallet> wallet_;
};

}  // namespace game
