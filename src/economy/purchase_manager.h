#pragma once
// Store and coin economy: item ownership and selection.
//
// Every store item (a costume piece or a stadium) is an object named by its item id and
// carrying an ItemInfo; the same record sits on the item's resource under its kind's
// folder ("Prefabs/Shirt/shirt_2") and under the random unlock's folder ("Knives/").
// PurchaseManager decides what a tap on an item does (select an owned item, buy one the
// coins cover, or report missing coins through OnSelectItem), shows the item locks,
// remembers the selected item of each kind under its selection key, offers the random
// unlock, does the once-per-run default grants and refreshes the coin counters and the
// game-over offers after every wallet change. Selection lives only in stored settings.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/program.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace qv {
class Image;
}

namespace game {

class ItemInfo : public qv::Component {
public:
    std::string key;                          // the selection key of the item's kind
    qv::Ref<qv::GameObject> characterImage;   // an object with an Image showing the item
    qv::SpriteRef stadiumTexture;             // stadiums: ground picture, thumbnail, background
    qv::Color fogColor{0.5f, 0.5f, 0.5f, 1};  // stadiums: the fog colour
    int sizeX = 0, sizeY = 0;                 // stadiums: tile size of the ground picture
    qv::MeshRef hairMesh;                     // hair items: the hair shape
    qv::Ref<qv::GameObject> locker;           // the lock shown while not owned
    qv::MaterialRef material;                 // costume items: worn material; thumbnail colour

    // The tap on the item in the store: PurchaseManager::Instance->Select(this, false).
    void Select();
};

// Thumbnails beside an ItemInfo on a store object, applied when first active.
class GetColorFromItemInfo : public qv::Component {
public:
    qv::Ref<qv::Image> image;  // takes the colour of the ItemInfo's material
    void OnStart() override;
};

class GetTextureFromItemInfo : public qv::Component {
public:
    qv::Ref<qv::Image> image;  // takes the ItemInfo's stadiumTexture
    void OnStart() override;
};

class PurchaseManager : public qv::Component {
public:
    static constexpr int MIN_COINS_TO_BUY = 100;  // the fixed test before any purchase
    // The default item of every kind, granted once per run when not owned, in this order.
    static constexpr const char* DEFAULT_ITEMS[] = {"shirt_1",  "body_1",    "pant_1", "shocks_1",
                                                    "shoe_1",   "stadium_1", "hair_1"};

    static inline qv::Ref<PurchaseManager> Instance;
    // (info, notEnoughCurrency): raised by Select; the store page listens while enabled.
    static inline qv::Static<qv::Event<ItemInfo*, bool>> OnSelectItem{qv::Event<ItemInfo*, bool>{}};
    std::vector<std::string> notPurchasedItemList;  // scratch of UnlockRandomCharacter

    void OnCreate() override;
    void OnEnable() override;

    // Picks an item (its id is its object's name). Owned: unlock, remember, announce.
    // Not owned and ignoreBuying: nothing. Fewer than 100 coins, or a price the balance
    // does not cover: announce missing coins. Otherwise buy, unlock, remember, celebrate,
    // announce.
    void Select(ItemInfo* info, bool ignoreBuying);
    // Shows the lock on every listed item that is not owned and hides it on owned ones.
    void CheckLockUnlock(const std::vector<qv::Ref<qv::GameObject>>& infos);
    void Lock(ItemInfo* info);
    void Unlock(ItemInfo* info);
    // Stores the item's id under info->key.
    void SetLastSelectedItem(ItemInfo* info);
    // True when the balance is at least 100 and some item not owned is priced within it.
    bool IsCharacterAvailable();
    // Buys a random item not owned whose price the balance covers and returns the
    // ItemInfo of its resource at path + id (a cached resource instance, valid until the
    // resource cache is cleared); null when there is none, the purchase failed or the
    // resource is missing.
    ItemInfo* UnlockRandomCharacter(const std::string& path);

    // Handlers of the store's events (public for the store's own tests).
    void OnStoreInitialized();
    static void OnPurchaseComplete(const std::string& id, bool success);

private:
    // Fills notPurchasedItemList with the ids not owned and priced within the balance.
    void CollectAffordable();
};

}  // namespace game
