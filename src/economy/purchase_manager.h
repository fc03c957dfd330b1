#pragma once
// Store and coin economy: item ownership and selection.
//
// Every store item (a costume piece or a stadium) is an object named by its item id and
// carrying an ItemInfo; the same record sits on the item's resource under its kind's
// folder ("Prefabs/Shirt/shirt_2") and under the random unlock's folder ("Knives/").
// PurchaseManager decides what a tap on an item does (select an owned item, buy one the
// coins cover, or report missing coins through OnSelectItem), shows the item locks,
// remembers the selected item of each kind under its selection key, offers the random
// unlock and does the once-per-run default grants. Selection lives only in stored
// settings.
//
// Wiring: needs the scene's StoreManager (and through it the Wallet), checked when
// created. Main thread only.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace game {

class StoreManager;
struct ItemKindNames;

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
    std::string displayName;                  // what the store calls the item ("ROYAL BLUE")

    // The tap on the item in the store: the scene's PurchaseManager selects it, buying
    // allowed.
    void Select();
};

// The record of the selected item of a kind (from its resource); a missing selection is
// first set to the kind's default item. Null when no resource has that id.
ItemInfo* SelectedItem(const ItemKindNames& kind);

// The economy's numbers.
struct PurchaseDef {
    int minCoinsToBuy = 100;  // the fixed test before any purchase and any unlock offer
    int freeGiftCoins = 50;   // the game-over page's free gift
    int coinVideoCoins = 50;  // a coin video watched to its end
};

class PurchaseManager : public qv::Component {
public:
    PurchaseDef def;
    // (info, notEnoughCurrency): raised by Select; the store page listens while enabled.
    qv::Event<ItemInfo*, bool> OnSelectItem;
    // An item was bought by a selection (raised before its OnSelectItem).
    qv::Event<ItemInfo*> OnBought;
    std::vector<std::string> notPurchasedItemList;  // scratch of UnlockRandomCharacter

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Picks an item (its id is its object's name). Owned: unlock, remember, announce.
    // Not owned and ignoreBuying: nothing. Fewer than def.minCoinsToBuy coins, or a price
    // the balance does not cover: announce missing coins. Otherwise buy, unlock,
    // remember, announce the purchase and the selection.
    void Select(ItemInfo* info, bool ignoreBuying);
    // Shows the lock on every listed item that is not owned and hides it on owned ones.
    void CheckLockUnlock(const std::vector<qv::Ref<qv::GameObject>>& infos);
    void Lock(ItemInfo* info);
    void Unlock(ItemInfo* info);
    // Stores the item's id under info->key.
    void SetLastSelectedItem(ItemInfo* info);
    // True when the balance is at least def.minCoinsToBuy and some item not owned is
    // priced within it.
    bool IsCharacterAvailable();
    // Buys a random item not owned whose price the balance covers and returns the
    // ItemInfo of its resource at path + id (a cached resource instance, valid until the
    // resource cache is cleared); null when there is none, the purchase failed or the
    // resource is missing.
    ItemInfo* UnlockRandomCharacter(const std::string& path);

    // The store has started in this run: the default item of every kind is granted when
    // not owned, the advert service starts again (public for the store's own tests).
    void OnStoreInitialized();

private:
    // Fills notPurchasedItemList with the ids not owned and priced within the balance.
    void CollectAffordable();
    qv::Ref<StoreManager> store_;
};

}  // namespace game
