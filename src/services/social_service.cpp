/*
 * Connects the game to the games service and to the native permission and share plugins. Sign-in
 * runs through static calls that need no particular instance and store a failure in the prefs,
 * where the next start finds it. Sharing goes from Share, if need be by way of a permission
 * request answered through NativeActivity's events, to the Sharing routine, which captures the
 * screen and hands the picture to ShareAPI. The flag awaitingPermission_ ties a permission answer
 * to the share that waits for it.
 */
#include "services/social_service.h"

#include <exception>

#include "core/constants.h"
#include "core/wiring.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/headless/headless.h"
#include "engine/sdk/games.h"
#include "engine/sdk/native.h"
#include "engine/sdk/network.h"
#include "engine/sdk/share.h"
#include "engine/storage/prefs.h"
#include "match/match_state.h"
#include "match/score_manager.h"
#include "services/settings.h"

namespace game {

namespace games = qv::sdk::games;

namespace {
// Indexed by the numeric value of AndroidPermission, so names and enumerators must keep the same
// order and number. An enumerator added there alone would shift the names or read past the end of
// this array.
constexpr const char* kPermissionNames[] = {
    "ACCESS_COARSE_LOCATION", "ACCESS_FINE_LOCATION", "ADD_VOICEMAIL", "BODY_SENSORS", "CALL_PHONE",
    "CAMERA", "GET_ACCOUNTS", "PROCESS_OUTGOING_CALLS", "READ_CALENDAR", "READ_CALL_LOG", "READ_CONTACTS",
    "READ_EXTERNAL_STORAGE", "READ_PHONE_STATE", "READ_SMS", "RECEIVE_MMS", "RECEIVE_SMS",
    "RECEIVE_WAP_PUSH", "RECORD_AUDIO", "SEND_SMS", "USE_SIP", "WRITE_CALENDAR", "WRITE_CALL_LOG",
    "WRITE_CONTACTS", "WRITE_EXTERNAL_STORAGE"};

// Finds the service at the moment of the notice because its callers are static. The notice offers
// only "OK", so both answers do nothing.
void ShowNetworkNotice() {
    SocialService* s = qv::World::Current().First<SocialService>();
    if (s && s->ask) s->ask({"THERE WAS A PROBLEM CONNECTING TO NETWORK!", "", "OK", [](bool) {}, [](bool) {}});
}
}  // namespace

// ---- NativeActivity ----------------------------------------------------------------------

NativeActivity::NativeActivity() {
    // These names are matched as text with the messages sent to the object; renaming a handler
    // method must leave the strings as they are.
    OnMessageOf<std::string>("_OnPermissionGranted", [this](const std::string& p) { _OnPermissionGranted(p); });
    OnMessageOf<std::string>("_OnPermissionDeniedOnce",
                             [this](const std::string& p) { _OnPermissionDeniedOnce(p); });
    OnMessageOf<std::string>("_OnPermissionDeniedForever",
                             [this](const std::string& p) { _OnPermissionDeniedForever(p); });
}

void NativeActivity::OnCreate() {
    // A copy built by a later scene load finds the surviving bridge here and destroys its whole
    // object, before it could take the shared name or be marked as lasting.
    if (world().First<NativeActivity>() != this) {
        qv::Destroy(&gameObject());
        return;
    }
    gameObject().SetName("NativeActivity");
    gameObject().DontDestroyOnLoad();
}

std::string NativeActivity::GetPermissionString(AndroidPermission permission) {
    // The enum value picks the suffix: CAMERA is 5, so the result is "android.permission.CAMERA".
    return std::string("android.permission.") + kPermissionNames[int(permission)];
}

bool NativeActivity::IsPermitted(AndroidPermission permission) {
    qv::sdk::NativeClass plugin(GameSettings::PERMISSION_PLUGIN_CLASS);
    return plugin.CallStatic<bool>("hasPermission", GetPermissionString(permission));
}

bool NativeActivity::IsPermissionDeniedForever(AndroidPermission permission) {
    qv::sdk::NativeClass plugin(GameSettings::PERMISSION_PLUGIN_CLASS);
    return plugin.CallStatic<bool>("isPermissionDeniedForever", GetPermissionString(permission));
}

// Gives no result to its caller: the player's answer arrives later as one of the three messages
// registered in the constructor.
void NativeActivity::RequestPermission(AndroidPermission permission) {
    qv::sdk::NativeClass plugin(GameSettings::PERMISSION_PLUGIN_CLASS);
    plugin.CallStatic<void>("requestPermission", GetPermissionString(permission));
}

void NativeActivity::_OnPermissionGranted(const std::string& permission) {
    OnPermissionGranted.Raise(permission);
}
void NativeActivity::_OnPermissionDeniedOnce(const std::string& permission) {
    OnPermissionDeniedOnce.Raise(permission);
}
void NativeActivity::_OnPermissionDeniedForever(const std::string& permission) {
    OnPermissionDeniedForever.Raise(permission);
}

// ---- SocialService -----------------------------------------------------------------------

SocialService::SocialService() {
    // Pairs the two settings arrays by position: index 1 joins score 50 to
    // "quorvane.achievement.score_50". The bound 7 is the length of both.
    for (int i = 0; i < 7; ++i) ACHIEVEMENT_IDS[GameSettings::ACHIEVEMENT_SCORES[i]] = GameSettings::ACHIEVEMENT_IDS[i];
}

void SocialService::OnCreate() { native_ = &Needed<NativeActivity>(*this, "SocialService", "NativeActivity"); }

void SocialService::OnStart() {
    CheckLogin();
    NativeActivity& native = *native_;
    // Passing `this` as the owner is what lets OnDestroy take these handlers off again with
    // RemoveOwner.
    native.OnPermissionGranted.Add([this](const std::string& p) { OnPermissionGranted(p); }, this);
    native.OnPermissionDeniedOnce.Add([this](const std::string& p) { OnPermissionDeniedOnce(p); }, this);
    native.OnPermissionDeniedForever.Add([this](const std::string& p) { OnPermissionDeniedForever(p); }, this);
}

void SocialService::OnDestroy() {
    // The bridge outlives the scene: an answer must not reach a service that is gone.
    if (NativeActivity* native = native_.get()) {
        native->OnPermissionGranted.RemoveOwner(this);
        native->OnPermissionDeniedOnce.RemoveOwner(this);
        native->OnPermissionDeniedForever.RemoveOwner(this);
    }
}

void SocialService::CheckLogin() {
    // A failed sign-in or LogOut stores 1, which stops this automatic attempt at later starts
    // until a sign-in asked for elsewhere succeeds and writes 0.
    if (qv::Prefs::GetInt(keys::kSignInFailed) == 0) Login([](bool) {});
}

void SocialService::Login(Callback onSignedIn) {
    // Already signed in, the callback runs before Login returns, so callers must be ready for an
    // immediate answer as well as a late one.
    if (games::IsAuthenticated()) {
        if (onSignedIn) onSignedIn(true);
        return;
    }
    // Captures the callback and no instance, so the answer can still be handled after the scene
    // that asked has been rebuilt.
    games::Authenticate([onSignedIn](bool ok) {
        if (ok) {
            qv::Prefs::SetInt(keys::kSignInFailed, 0);
            if (onSignedIn) onSignedIn(true);
            // Scores made while signed out were dropped by SetScore; sending the best one now
            // brings the leaderboard up to date.
            SetScore(ScoreManager::GetBestScore());
        } else {
            qv::Prefs::SetInt(keys::kSignInFailed, 1);
            if (onSignedIn) onSignedIn(false);
        }
    });
}

void SocialService::SetScore(int score) {
    if (!games::IsAuthenticated()) return;
    games::ReportScore(score, GameSettings::LEADERBOARD_ID, [](bool) {});
}

void SocialService::UnlockAchievement() {
    const MatchState* state = world().First<MatchState>();
    if (!state) return;
    // A score of 50 finds its entry, while 51 finds none and nothing is reported.
    auto it = ACHIEVEMENT_IDS.find(state->score());
    if (it != ACHIEVEMENT_IDS.end()) UnlockAchievement(it->second);
}

void SocialService::UnlockAchievement(const std::string& id) {
    if (!games::IsAuthenticated()) return;
    games::ReportProgress(id, 100.0, [](bool) {});
}

// Shows a games-service screen, signing in first when needed; a failed sign-in shows the
// network notice instead.
static void ShowSignedIn(void (*show)()) {
    if (games::IsAuthenticated()) {
        show();
        return;
    }
    SocialService::Login([show](bool ok) {
        if (ok)
            show();
        else
            ShowNetworkNotice();
    });
}

void SocialService::ShowLeaderBoard() { ShowSignedIn(&games::ShowLeaderboardUI); }

void SocialService::ShowAchievement() { ShowSignedIn(&games::ShowAchievementsUI); }

// Stores the same mark as a failed sign-in, so that CheckLogin does not sign the player in at the
// next start.
void SocialService::LogOut() { qv::Prefs::SetInt(keys::kSignInFailed, 1); }

// With requestPermission false the permission is not looked at, which is how a refused request can
// still end in a share.
void SocialService::Share(bool requestPermission) {
    if (!requestPermission || NativeActivity::IsPermitted(AndroidPermission::WRITE_EXTERNAL_STORAGE)) {
        Share(SHARE_TITLE, SHARE_MESSAGE);
        return;
    }
    // Set before the request goes out, so that an answer delivered during the call itself still
    // counts for this share.
    awaitingPermission_ = true;
    NativeActivity::RequestPermission(AndroidPermission::WRITE_EXTERNAL_STORAGE);
}

void SocialService::Share(const std::string& title, const std::string& message) {
    // The routine is started only on an active, enabled component; otherwise the share is dropped.
    if (isActiveAndEnabled()) StartRoutine(Sharing(title, message));
}

void SocialService::OnPermissionGranted(const std::string&) {
    // The event is not tied to a particular request, so an answer that no share waits for is
    // ignored. Clearing the flag makes one request lead to one share at most.
    if (!awaitingPermission_) return;
    awaitingPermission_ = false;
    Share(false);
}

// This refusal allows another request: "ACCEPT" goes back through Share(true), which sets the
// waiting flag again, and "SHARE ANYWAY" shares without the permission.
void SocialService::OnPermissionDeniedOnce(const std::string&) {
    if (!awaitingPermission_) return;
    awaitingPermission_ = false;
    // The question may stay open longer than this service lives, so both answers test the Ref
    // first.
    qv::Ref<SocialService> self(this);
    if (ask)
        ask({"TO SHARE SCREENSHOT WE NEED READ AND WRITE PERMISSION!", "ACCEPT", "SHARE ANYWAY",
             [self](bool) {
                 if (self) self->Share(true);
             },
             [self](bool) {
                 if (self) self->Share(false);
             }});
}

// There is no point in asking again after this answer, so the share goes ahead without a question.
void SocialService::OnPermissionDeniedForever(const std::string&) {
    if (!awaitingPermission_) return;
    awaitingPermission_ = false;
    Share(false);
}

// The texts are taken by value so that the coroutine keeps its own copies: the caller's strings
// may be gone once the routine waits for the end of the frame.
qv::Routine SocialService::Sharing(std::string title, std::string message) {
    co_await qv::EndOfFrame{};
    // The frame is fully drawn now: read the screen. A platform that cannot draw (a
    // headless run without a GL driver) shares a black picture of the screen's size.
    int w = qv::Screen::width(), h = qv::Screen::height();
    std::vector<uint8_t> rgb;
    qv::Platform* platform = qv::Program::Get().platform();
    int cw = 0, ch = 0;
    // The captured size replaces the screen's size because the pixels in `rgb` are laid out for
    // it; the encoder must get a width and height that agree with the buffer.
    if (platform && platform->CaptureScreen(rgb, cw, ch) && cw > 0 && ch > 0) {
        w = cw;
        h = ch;
    } else {
        // Three bytes a pixel: 100 by 50 gives 15000 zeros. The casts come first so that the
        // product is computed as size_t, not int.
        rgb.assign(size_t(w) * size_t(h) * 3, 0);
    }
    try {
        ShareAPI::ShareImage(title, message, rgb, w, h);
    } catch (const std::exception& e) {
        // A failing share ends the share, not the game.
        qv::Log::Write(std::string("Sharing failed: ") + e.what());
    }
}

// ---- ShareAPI, CNetwork ------------------------------------------------------------------

void ShareAPI::ShareImage(const std::string& title, const std::string& message, const std::vector<uint8_t>& rgb,
                          int width, int height) {
    // The plugin receives the picture as text, so the PNG bytes go out as base64, which is about a
    // third longer: 300 bytes become 400 characters.
    std::vector<uint8_t> png = qv::EncodePng(rgb, width, height);
    std::string base64 = qv::sdk::Base64Encode(png);
    // The handle is a scoped object: released on every way out, failures included.
    qv::sdk::NativeClass plugin(GameSettings::SHARE_PLUGIN_CLASS);
    plugin.CallStatic<void>("shareImage", title, message, base64);
}

bool CNetwork::HasInternet() { return qv::sdk::network::HasInternet(GameSettings::INTERNET_PROBE_ADDRESS); }

}  // namespace game
