#pragma once
// The games service (sign-in, one leaderboard, score-threshold achievements), sharing a
// screenshot through the native share plugin, the storage-permission bridge to the native
// permission plugin, and a plain connectivity probe.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/types.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace game {

enum class AndroidPermission {
    ACCESS_COARSE_LOCATION, ACCESS_FINE_LOCATION, ADD_VOICEMAIL, BODY_SENSORS, CALL_PHONE, CAMERA,
    GET_ACCOUNTS, PROCESS_OUTGOING_CALLS, READ_CALENDAR, READ_CALL_LOG, READ_CONTACTS,
    READ_EXTERNAL_STORAGE, READ_PHONE_STATE, READ_SMS, RECEIVE_MMS, RECEIVE_SMS, RECEIVE_WAP_PUSH,
    RECORD_AUDIO, SEND_SMS, USE_SIP, WRITE_CALENDAR, WRITE_CALL_LOG, WRITE_CONTACTS,
    WRITE_EXTERNAL_STORAGE,
};

// The bridge to the native permission plugin. Its object is named "NativeActivity" and
// survives scene loads so native answers always find it; a later copy (the scene builds
// one at every load) removes itself. The events last as long as the bridge, for the run.
class NativeActivity : public qv::Component {
public:
    qv::Event<const std::string&> OnPermissionGranted;
    qv::Event<const std::string&> OnPermissionDeniedOnce;
    qv::Event<const std::string&> OnPermissionDeniedForever;

    NativeActivity();
    void OnCreate() override;

    static bool IsPermitted(AndroidPermission permission);
    static bool IsPermissionDeniedForever(AndroidPermission permission);  // offered; the share flow asks the plugin instead
    static void RequestPermission(AndroidPermission permission);
    static std::string GetPermissionString(AndroidPermission permission);

    // Called by the plugin through messages on this object.
    void _OnPermissionGranted(const std::string& permission);
    void _OnPermissionDeniedOnce(const std::string& permission);
    void _OnPermissionDeniedForever(const std::string& permission);
};

// A question a service puts to the player: the message box's texts and what each answer
// does. A service does not show it itself (services sit beside the presentation, not
// above it); the content wires `ask` to the scene's message box.
struct Question {
    std::string message, yes, no;
    Callback onYes, onNo;
};
using Ask = std::function<void(const Question&)>;

// Wiring: SocialService needs the scene's NativeActivity (checked when created).
class SocialService : public qv::Component {
public:
    static constexpr const char* SHARE_TITLE = "#QuorvaneGame";
    static constexpr const char* SHARE_MESSAGE = "Hey!! Download this awesome game now!! #QuorvaneGame";
    // Exact match score -> achievement id, for 5, 50, 75, 100, 200, 500 and 1000.
    std::map<int, std::string> ACHIEVEMENT_IDS;
    // Shows a question (the network notice, the permission question); wired by the
    // content. Unset, the question is dropped and the flow waits as if unanswered.
    Ask ask;

    SocialService();
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    static void Login(Callback onSignedIn);
    static void SetScore(int score);
    // Reports the achievement of the current match score, when one has exactly that score.
    // The game's flow reports no achievement yet; offered for its game over.
    void UnlockAchievement();
    static void UnlockAchievement(const std::string& id);
    static void ShowLeaderBoard();
    static void ShowAchievement();
    static void LogOut();  // offered for a sign-out button; the game has none
    void Share(bool requestPermission);
    void Share(const std::string& title, const std::string& message);

    void OnPermissionGranted(const std::string& permission);
    void OnPermissionDeniedOnce(const std::string& permission);
    void OnPermissionDeniedForever(const std::string& permission);

private:
    void CheckLogin();
    qv::Routine Sharing(std::string title, std::string message);
    bool awaitingPermission_ = false;
    qv::Ref<NativeActivity> native_;
};

// Hands a picture and its texts to the native share plugin. Throws when the plugin call
// fails (the caller decides what to do).
struct ShareAPI {
    // `rgb` is 24-bit RGB, rows from the top.
    static void ShareImage(const std::string& title, const std::string& message, const std::vector<uint8_t>& rgb,
                           int width, int height);
};

// A plain connectivity probe, offered; the game asks the games service instead.
struct CNetwork {
    // Blocks its caller until the probe ends (a short time-out); false on any failure.
    static bool HasInternet();
};

}  // namespace game
