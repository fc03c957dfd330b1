#include "app/sdk_commands.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "app/driver.h"
#include "engine/sdk/ads.h"
#include "engine/sdk/games.h"
#include "engine/sdk/permission.h"
#include "engine/sdk/sdk.h"
#include "engine/sdk/social.h"

namespace app {

namespace sdk = qv::sdk;
namespace ads = qv::sdk::ads;
namespace games = qv::sdk::games;
namespace permission = qv::sdk::permission;

namespace {
// Falls through to the permission text for every other name, so a new command needs its own branch
// here.
std::string Usage(const std::string& cmd) {
    if (cmd == "ads") return "ads takes fill, nofill, delay S, end reward, end close or finish";
    if (cmd == "signin") return "signin takes ok or fail";
    return "permission takes granted, denied-once or denied-forever";
}

// Accepts the text only if from_chars consumes all of it: "0.25" passes, while "1s" stops at the s
// and fails. The isfinite test is needed because from_chars also parses "inf" and "nan". `out` may
// already be overwritten when this returns false, so use it only after true.
bool ParseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out) && out >= 0;
}

std::string Ads(const std::vector<std::string>& w) {
    const std::string arg = w.size() > 1 ? w[1] : "";
    const std::string value = w.size() > 2 ? w[2] : "";
    // Each branch tests the exact word count, so extra words such as "ads fill now" end in the
    // usage text instead of being ignored.
    if (w.size() == 2 && (arg == "fill" || arg == "nofill")) {
        ads::SetFill(arg == "fill");
    } else if (w.size() == 2 && arg == "finish") {
        if (!ads::FinishVideo()) return "ads finish: no video is on screen";
    } else if (w.size() == 3 && arg == "delay") {
        double s = 0;
        if (!ParseSeconds(value, s)) return "ads delay takes a number of seconds (0 or more), not \"" + value + "\"";
        ads::SetFillDelay(s);
    } else if (w.size() == 3 && arg == "end" && (value == "reward" || value == "close")) {
        ads::SetEndMode(value == "reward" ? ads::EndMode::Reward : ads::EndMode::Close);
    } else {
        return Usage("ads");
    }
    return "";
}

std::string SignIn(const std::vector<std::string>& w) {
    if (w.size() != 2 || (w[1] != "ok" && w[1] != "fail")) return Usage("signin");
    games::SetSignInAnswer(w[1] == "ok");
    return "";
}

std::string Permission(const std::vector<std::string>& w) {
    static const std::pair<const char*, permission::Answer> kAnswers[] = {
        {"granted", permission::Answer::Granted},
        {"denied-once", permission::Answer::DeniedOnce},
        {"denied-forever", permission::Answer::DeniedForever},
    };
    if (w.size() == 2)
        for (const auto& [word, answer] : kAnswers)
            if (w[1] == word) {
                permission::SetAnswer(answer);
                return "";
            }
    return Usage("permission");
}

// Each name needs a matching branch in RunStandInCommand, since all of them are registered with
// that one handler.
const char* const kStandInCommands[] = {"ads", "signin", "permission"};
}  // namespace

std::string RunStandInCommand(const std::vector<std::string>& w) {
    if (w.empty()) return "empty command";
    if (w[0] == "ads") return Ads(w);
    if (w[0] == "signin") return SignIn(w);
    if (w[0] == "permission") return Permission(w);
    return "not a platform stand-in command: " + w[0];
}

// Calling this again is harmless: registering a known name replaces its entry, and SetSource
// overwrites the earlier source.
void RegisterStandIns() {
    for (const char* name : kStandInCommands) Commands::Register(name, RunStandInCommand);
    State::Register("ads", [] {
        const sdk::DriverState s = sdk::GetDriverState();
        qv::Json a = qv::Json::Object();
        a.Set("available", s.adsAvailable);
        a.Set("showing", s.adsShowing);
        return a;
    });
    State::Register("signedIn", [] { return qv::Json(sdk::GetDriverState().signedIn); });
    State::Register("shares", [] { return qv::Json(sdk::GetDriverState().shares); });
    State::Register("gamesScreen", [] { return qv::Json(sdk::GetDriverState().gamesScreenShowing); });
    // Appends to `out`, leaving whatever the caller already has in it.
    Events::SetSource([](std::vector<std::string>& out) {
        for (std::string& name : sdk::social::TakeEvents()) out.push_back(std::move(name));
    });
}

}  // namespace app
