#pragma once
// Store and coin economy: the store page, where the player dresses the footballer and
// chooses the stadium.
//
// UIPurchase shows a footballer model dressed in the stored selection (the page's
// showcase, pages/showcase.h: whole, from the front, slowly turning), a carousel of
// categories and, one at a time, the carousel of items of the chosen category, the name of
// the item at its centre, the coin counter and a background showing the chosen stadium
// over a slowly drifting texture. Scrolling onto an owned item selects it at once; a
// locked item is bought by a tap (ItemInfo::Select), and a purchase is celebrated with a
// sound; every other choice (a category, an owned item) clicks. An item chosen by a tap
// away from the centre glides to the centre, so the enlarged card is always the one worn.
// While the stadiums are shown, the pitch behind the page wears the one at the centre of
// their carousel, owned or not; otherwise, and once the page goes, the stored choice. Too
// few coins open the coin dialog saying so and shake the counter, which is drawn over the
// dialog's backdrop. Each showing of the page is a fresh copy of the "StorePage" template;
// once made it tells the game manager, which keeps the footballer standing and the play
// button idle until the scene reloads. The page answers the page manager's hide request at
// once, with no closing animation.
//
// Wiring: UIPurchase needs pv (the showcase it dresses) and the scene's GameManager and
// PurchaseManager, UIPurchasePageCurrency its text and the scene's Wallet (checked when
// created). The carousels, the background, the item name, the coin dialog and the
// scene's StadiumController are optional.
#include "core/types.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"
#include "pages/page_manager.h"

namespace qv {
class Image;
class Text;
}  // namespace qv

namespace game {

class ItemInfo;
class PurchaseManager;
class ScrollSnapLayoutGroup;
class Showcase;
class StadiumController;
class Wallet;

struct StorePageDef {
    float backgroundDrift = 0.05f;  // texture units per second
    float shakeOffset = 9;          // local units each side, of the too-few-coins shake
    float shakeStep = 0.1f;         // seconds per leg of the shake
};

class UIPurchase : public qv::Component, public PageScreen {
public:
    StorePageDef def;
    qv::Ref<Showcase> pv;
    qv::Ref<qv::Image> bgPanel;
    qv::Ref<qv::Text> itemName;  // the name of the item at the centre of the shown carousel
    qv::Ref<qv::GameObject> coinRoot;
    qv::MaterialRef bgMaterial;
    qv::Ref<ScrollSnapLayoutGroup> categoryScrollSnapLayoutGroup;
    qv::Ref<ScrollSnapLayoutGroup> stadiumScrollSnapLayoutGroup, shirtScrollSnapLayoutGroup,
        bodyScrollSnapLayoutGroup, shoeScrollSnapLayoutGroup, shocksScrollSnapLayoutGroup,
        hairScrollSnapLayoutGroup, pantScrollSnapLayoutGroup;
    bool justBought = false;  // the selection being announced is a purchase (celebrated instead)

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnPageHide(Callback done) override;
    // Refreshes the background and the model after a selection.
    void Select(ItemInfo* info);
    // The not-enough-coins feedback: coin dialog, counter shake, sound.
    void NotEnoughVC();
    void OnSelectItem(ItemInfo* info, bool notEnoughCurrency);

    float backgroundOffset() const { return yOffset; }
    bool isShaking() const { return notEnoughCurrencySequence.IsPlaying(); }

private:
    void HideAllItemCarousels();
    void RefreshBackground();
    void OnCategorySelected(qv::GameObject* entry);
    void OnItemSelected(qv::GameObject* item);
    void DressModel();
    // The item carousel on show, if any.
    ScrollSnapLayoutGroup* ShownCarousel() const;
    // The item name and the pitch follow the centre of the shown carousel.
    void FollowCentre();

    qv::TweenSequence notEnoughCurrencySequence;
    float yOffset = 0;
    qv::Ref<PurchaseManager> purchases_;
    qv::Ref<StadiumController> pitch_;
    const qv::GameObject* named_ = nullptr;         // whose name itemName shows
    const qv::GameObject* pitchShows_ = nullptr;    // the stadium on the pitch
};

// One entry of the category carousel: the item carousel it shows.
class UICategoryView : public qv::Component {
public:
    qv::Ref<qv::GameObject> objectToActive;
};

// The store page's coin counter: the balance from its creation on and after every wallet
// change.
class UIPurchasePageCurrency : public qv::Component {
public:
    qv::Ref<qv::Text> currencyText;
    void OnCreate() override;
    void OnDestroy() override;
    // Shows a balance in decimal digits.
    void UpdateCurrency(int balance);

private:
    qv::Ref<Wallet> wallet_;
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

}  // namespace game
