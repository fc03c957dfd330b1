// Wires the platform stand-ins (engine/sdk) into the script driver: their commands
// (`ads`, `signin`, `permission`), their fields of the state object (`ads`, `signedIn`,
// `shares`, `gamesScreen`) and the analytics events for `events` / `expect-event`.
#include "app/driver.h"
#include "engine/sdk/sdk.h"
#include "engine/sdk/social.h"

namespace app {
namespace {

const bool registered = [] {
    for (const std::string& name : qv::sdk::DriverCommandNames())
        Commands::Register(name, [](const std::vector<std::string>& words) {
            return qv::sdk::HandleDriverCommand(words);
        });
    State::Register("ads", [] {
        const qv::sdk::DriverState s = qv::sdk::GetDriverState();
        qv::Json ads = qv::Json::Object();
        ads.Set("available", s.adsAvailable);
        ads.Set("showing", s.adsShowing);
        return ads;
    });
    State::Register("signedIn", [] { return qv::Json(qv::sdk::GetDriverState().signedIn); });
    State::Register("shares", [] { return qv::Json(qv::sdk::GetDriverState().shares); });
    State::Register("gamesScreen", [] { return qv::Json(qv::sdk::GetDriverState().gamesScreenShowing); });
    Events::SetSource([](std::vector<std::string>& out) {
        for (std::string& name : qv::sdk::social::TakeEvents()) out.push_back(std::move(name));
    });
    return true;
}();

}  // namespace
}  // namespace app
