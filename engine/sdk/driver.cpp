// The stand-ins' part of the script driver's state object (the driver's own words for
// them are read in app/sdk_commands.cpp).
#include "engine/sdk/ads.h"
#include "engine/sdk/games.h"
#include "engine/sdk/sdk.h"
#include "engine/sdk/share.h"

namespace qv::sdk {

DriverState GetDriverState() {
    DriverState s;
    s.adsAvailable = ads::LastCreatedIsLoaded();
    s.adsShowing = ads::IsShowing();
    s.signedIn = games::IsAuthenticated();
    s.gamesScreenShowing = games::IsShowingUI();
    s.shares = share::Shares();
    return s;
}

}  // namespace qv::sdk
