#pragma once
// Analytics events: starts the social-network SDK and reports named app events to it
// (page changes, the offers shown, the buttons taken). Every event is a bare name; events
// reported before the SDK is initialised are dropped.
//
// Wiring: none; it needs nothing from the scene.
#include "engine/core/object.h"

namespace game {

class AnalyticsService : public qv::Component {
public:
    static constexpr const char* GAME_START = "game_start";
    static constexpr const char* MENU_SCENE = "menu_scene";
    static constexpr const char* GAME_PLAY_SCENE = "game_play_scene";
    static constexpr const char* GAME_OVER_SCENE = "game_over_scene";
    static constexpr const char* REVIVAL_SCENE = "revival_scene";
    static constexpr const char* PURCHASE_SCENE = "purchase_scene";
    static constexpr const char* COIN_VIDEO_OFFERED_FROM_GAMEOVER = "coin_video_offered_from_gameover";
    static constexpr const char* FREE_GIFT_OFFERED = "free_gift_offered";
    static constexpr const char* CHARACTER_UNLOCK_OFFERED = "character_unlock_offered";
    static constexpr const char* FB_LIKE_OFFERED = "fb_like_offered";
    static constexpr const char* COIN_VIDEO_TAKEN_FROM_GAMEOVER = "coin_video_taken_from_gameover";
    static constexpr const char* COIN_VIDEO_OFFERED_FROM_PURCHASE_PAGE = "coin_video_offered_from_purchase_page";
    static constexpr const char* FREE_GIFT_TAKEN = "free_gift_taken";
    static constexpr const char* CHARACTER_UNLOCK_OFFER_TAKEN = "character_unlocked";
    static constexpr const char* FB_LIKE_CLICKED = "fb_like_clicked";
    static constexpr const char* SHARE_BUTTON_CLICKED = "share_button_clicked";
    static constexpr const char* RATE_CLICKED = "rate_clicked";

    void OnCreate() override;

    static void ReportToFacebook(const char* eventName);

    void InitCallback();
};

}  // namespace game
