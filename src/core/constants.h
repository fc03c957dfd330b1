#pragma once
// The game's shared names, one constant each: the physics layers of the trigger
// colliders, the keys of the stored settings and the resource folders of the item
// records. The keys and folders are data (stored on players' devices, named by the
// content) and never change; an item's own id ("shirt_2") is its owned flag's key.
namespace game {

// Layers of the trigger colliders; the contact rules tell footballers and coins apart by
// them (match/footballer.h). kShowcase is a drawing layer: the pages' showcase stage
// (pages/showcase.h), drawn by its own camera only.
namespace layers {
constexpr int kFootballer = 8;  // the player's footballer
constexpr int kOpponent = 9;
constexpr int kCoin = 10;
constexpr int kShowcase = 12;
}  // namespace layers

namespace keys {
constexpr const char* kCoins = "VIRTUAL_CURRENCY";   // integer: the coin balance
constexpr const char* kBestScore = "best_score_key";  // integer
// String: the id of the selected item of each kind.
constexpr const char* kShirt = "SHIRT_PREFAB_KEY";
constexpr const char* kBody = "BODY_PREFAB_KEY";
constexpr const char* kPant = "PANT_PREFAB_KEY";
constexpr const char* kShoe = "SHOE_PREFAB_KEY";
constexpr const char* kShock = "SHOCK_PREFAB_KEY";
constexpr const char* kHair = "HAIR_PREFAB_KEY";
constexpr const char* kStadium = "STADIUM_PREFAB_KEY";
constexpr const char* kSoundOff = "isSound";                 // integer: 0 sound on (also when missing), 1 off
constexpr const char* kDailyOfferTime = "DAILY_OFFER_TIME";  // stamp: the free gift's clock
constexpr const char* kDailyRateTime = "DAILY_RATE_TIME";    // stamp: the rating prompt's clock
constexpr const char* kFirstTimeOffer = "FIRST_TIME_OFFER";  // integer: 1 once the first gift was taken
constexpr const char* kAlreadyRated = "ALREADY_RATED";       // integer: 1 once the player chose to rate
constexpr const char* kSignInFailed = "CS_IS_LOGGED_IN";     // integer: 1 the last sign-in failed or signed out
}  // namespace keys

// Resource folders: an item's record is loaded from its kind's folder followed by its id.
namespace folders {
constexpr const char* kShirt = "Prefabs/Shirt/";
constexpr const char* kBody = "Prefabs/Body/";
constexpr const char* kPant = "Prefabs/Pant/";
constexpr const char* kShoe = "Prefabs/Shoe/";
constexpr const char* kShock = "Prefabs/Shock/";
constexpr const char* kHair = "Prefabs/Hair/";
constexpr const char* kStadium = "Prefabs/Stadium/";
// Every item again, for the random unlock of the game-over page.
constexpr const char* kUnlock = "Knives/";
}  // namespace folders

// The item kinds: each one's selection key, resource folder and default item (the first
// of its kind in the catalogue, owned by every player from the first start).
struct ItemKindNames {
    const char* key;
    const char* folder;
    const char* defaultItem;
};
namespace kinds {
constexpr ItemKindNames kShirt{keys::kShirt, folders::kShirt, "shirt_1"};
constexpr ItemKindNames kBody{keys::kBody, folders::kBody, "body_1"};
constexpr ItemKindNames kPant{keys::kPant, folders::kPant, "pant_1"};
constexpr ItemKindNames kShock{keys::kShock, folders::kShock, "shocks_1"};
constexpr ItemKindNames kShoe{keys::kShoe, folders::kShoe, "shoe_1"};
constexpr ItemKindNames kHair{keys::kHair, folders::kHair, "hair_1"};
constexpr ItemKindNames kStadium{keys::kStadium, folders::kStadium, "stadium_1"};
// In the order the defaults are granted.
constexpr const ItemKindNames* kAll[] = {&kShirt, &kBody, &kPant, &kShock, &kShoe, &kStadium, &kHair};
}  // namespace kinds

}  // namespace game
