// The script driver's commands for the stand-ins, and their part of the state object.
#include <charconv>
#include <cmath>

#include "engine/sdk/ads.h"
#include "engine/sdk/games.h"
#include "engine/sdk/permission.h"
#include "engine/sdk/sdk.h"
#include "engine/sdk/share.h"

namespace qv::sdk {
namespace {
std::string Usage(const std::string& cmd) {
    if (cmd == "ads") return "ads takes fill, nofill, delay S, end reward, end close or finish";
    if (cmd == "signin") return "signin takes ok or fail";
    return "permission takes granted, denied-once or denied-forever";
}

bool ParseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out) && out >= 0;
}

std::string Ads(const std::vector<std::string>& w) {
    const std::string arg = w.size() > 1 ? w[1] : "";
    if (w.size() == 2 && arg == "fill") return ads::SetFill(true), "";
    if (w.size() == 2 && arg == "nofill") return ads::SetFill(false), "";
    if (w.size() == 2 && arg == "finish")
        return ads::FinishVideo() ? "" : "ads finish: no video is on screen";
    if (w.size() == 3 && arg == "delay") {
        double s = 0;
        if (!ParseSeconds(w[2], s)) return "ads delay takes a number of seconds (0 or more), not \"" + w[2] + "\"";
        return ads::SetFillDelay(s), "";
    }
    if (w.size() == 3 && arg == "end" && w[2] == "reward") return ads::SetEndMode(ads::EndMode::Reward), "";
    if (w.size() == 3 && arg == "end" && w[2] == "close") return ads::SetEndMode(ads::EndMode::Close), "";
    return Usage("ads");
}
}  // namespace

const std::vector<std::string>& DriverCommandNames() {
    static const std::vector<std::string> names = {"ads", "signin", "permission"};
    return names;
}

std::string HandleDriverCommand(const std::vector<std::string>& w) {
    if (w.empty()) return "empty command";
    const std::string& cmd = w[0];
    if (cmd == "ads") return Ads(w);
    if (cmd == "signin") {
        if (w.size() == 2 && (w[1] == "ok" || w[1] == "fail")) return games::SetSignInAnswer(w[1] == "ok"), "";
        return Usage(cmd);
    }
    if (cmd == "permission") {
        if (w.size() == 2) {
            if (w[1] == "granted") return permission::SetAnswer(permission::Answer::Granted), "";
            if (w[1] == "denied-once") return permission::SetAnswer(permission::Answer::DeniedOnce), "";
            if (w[1] == "denied-forever") return permission::SetAnswer(permission::Answer::DeniedForever), "";
        }
        return Usage(cmd);
    }
    return "not a platform stand-in command: " + cmd;
}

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
