#pragma once
// The rating prompt: asks for a store rating at some game overs (never the first of a
// run, never after the player said yes, and at least RateDef::hoursBetween after the last
// asking). It counts the checks of the run, so it sits on the scene's lasting root ("Run")
// and lasts for the run of the program; the dialog it opens is the scene's of the moment.
//
// Wiring: the message box (PopUp) is optional, looked up when the prompt is due: none,
// no prompt.
#include <string>

#include "engine/core/object.h"

namespace game {

struct RateDef {
    int hoursBetween = 4;
    bool countInSeconds = false;  // count the interval in seconds instead of hours (to try it out)
};

class RateService : public qv::Component {
public:
    RateDef def;
    int ratingChecks = 0;  // made in this run of the program

    bool IsToShowDailyRating();
    void ShowRatingPopUp();
    static void SetFlagToRate();
    static void SaveCurrentTime(const std::string& key);

private:
    bool IsAlreadyRated();
};

}  // namespace game
