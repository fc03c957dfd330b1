#pragma once
// Shared constants: physics layers, stored settings keys, resource folders, and a few
// named vectors the screens share.
#include "engine/core/math.h"
#include "services/settings.h"

namespace game {

struct CONSTANT {
    static constexpr int PLAYER_LAYER = 8;
    static constexpr int PLATFORM_LAYER = 9;
    static constexpr int RUBY_LAYER = 10;

    static constexpr const char* BEST_SCORE_KEY = "best_score_key";

    // How long the phone buzzes, in milliseconds, when a life is lost and for a new best.
    static constexpr int LIFE_LOST_BUZZ_MS = 120;
    static constexpr int NEW_BEST_BUZZ_MS = 60;

    static constexpr const char* SHIRT_PREFAB_KEY = "SHIRT_PREFAB_KEY";
    static constexpr const char* BODY_PREFAB_KEY = "BODY_PREFAB_KEY";
    static constexpr const char* PANT_PREFAB_KEY = "PANT_PREFAB_KEY";
    static constexpr const char* SHOE_PREFAB_KEY = "SHOE_PREFAB_KEY";
    static constexpr const char* SHOCK_PREFAB_KEY = "SHOCK_PREFAB_KEY";
    static constexpr const char* HAIR_PREFAB_KEY = "HAIR_PREFAB_KEY";
    static constexpr const char* STADIUM_PREFAB_KEY = "STADIUM_PREFAB_KEY";

    static constexpr const char* SHIRT_PREFAB_PATH = "Prefabs/Shirt/";
    static constexpr const char* BODY_PREFAB_PATH = "Prefabs/Body/";
    static constexpr const char* PANT_PREFAB_PATH = "Prefabs/Pant/";
    static constexpr const char* SHOE_PREFAB_PATH = "Prefabs/Shoe/";
    static constexpr const char* SHOCK_PREFAB_PATH = "Prefabs/Shock/";
    static constexpr const char* HAIR_PREFAB_PATH = "Prefabs/Hair/";
    static constexpr const char* STADIUM_PREFAB_PATH = "Prefabs/Stadium/";
    static constexpr const char* KNIFE_PATH = "Knives/";

    // The games-service leaderboard and the three links of the link buttons: the game's
    // rating page, the maker's social page, the maker's store page. Their values are
    // settings, kept with the other outside names in services/settings.h.
    static constexpr const char* LEADERBOARD_ID = GameSettings::LEADERBOARD_ID;
    static constexpr const char* RATE_URL = GameSettings::RATE_URL;
    static constexpr const char* FB_PAGE = GameSettings::FB_PAGE;
    static constexpr const char* MORE = GameSettings::MORE;
};

struct LAYERS {
    static constexpr int PLAYER_LAYER = CONSTANT::PLAYER_LAYER;
    static constexpr int PLATFORM_LAYER = CONSTANT::PLATFORM_LAYER;
    static constexpr int RUBY_LAYER = CONSTANT::RUBY_LAYER;
};

struct PV {
    static constexpr qv::Vec3 v_0_0_0{0, 0, 0};
    static constexpr qv::Vec3 v_1_1_1{1, 1, 1};
    static constexpr qv::Vec3 v_1p2{1.2f, 1.2f, 1.2f};
};

struct Vect {
    static constexpr qv::Vec3 up{0, 1, 0};
    static constexpr qv::Vec3 zero{0, 0, 0};
};

}  // namespace game
