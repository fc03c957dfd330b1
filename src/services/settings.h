#pragma once
// The game's settings that name things outside it: links opened in the browser, the
// games-service ids, the advert unit ids and test devices, the native plugins' class
// names and the connectivity probe's address. Plain identifiers, no secrets.
namespace game {

struct GameSettings {
    static constexpr const char* RATE_URL = "https://play.google.com/store/apps/details?id=com.quorvane.game";
    static constexpr const char* FB_PAGE = "https://www.facebook.com/quorvanegames";
    static constexpr const char* MORE = "https://play.google.com/store/apps/dev?id=quorvane.games";
    static constexpr const char* LEADERBOARD_ID = "quorvane.leaderboard.best_score";
    // Achievements for an exact match score, in this order: 5, 50, 75, 100, 200, 500, 1000.
    static constexpr int ACHIEVEMENT_SCORES[7] = {5, 50, 75, 100, 200, 500, 1000};
    static constexpr const char* ACHIEVEMENT_IDS[7] = {
        "quorvane.achievement.score_5",   "quorvane.achievement.score_50",  "quorvane.achievement.score_75",
        "quorvane.achievement.score_100", "quorvane.achievement.score_200", "quorvane.achievement.score_500",
        "quorvane.achievement.score_1000"};
    static constexpr const char* ANDROID_REWARDED_ID = "quorvane.rewarded.android";
    static constexpr const char* IOS_REWARDED_ID = "quorvane.rewarded.ios";
    static constexpr const char* TEST_DEVICE_IDS[2] = {"0F1E2D3C4B5A69788796A5B4C3D2E1F0",
                                                       "A1B2C3D4E5F60718293A4B5C6D7E8F90"};
    static constexpr const char* PERMISSION_PLUGIN_CLASS = "com.quorvane.permission";
    static constexpr const char* SHARE_PLUGIN_CLASS = "com.quorvane.share";
    static constexpr const char* INTERNET_PROBE_ADDRESS = "http://www.example.com/";
};

}  // namespace game
