#pragma once
// Store and coin economy: the store page, where the player dresses the footballer and
// chooses the stadium.
//
// UIPurchase shows a footballer model dressed in the stored selection, a carousel of
// categories and, one at a time, the carousel of items of the chosen category, the coin
// counter and a background showing the chosen stadium over a slowly drifting texture.
// Scrolling onto an owned item selects it at once; a locked item is bought by a tap
// (ItemInfo::Select). Each showing of the page is a fresh copy of the "StorePage"
// template; UIPurchase::Instance reads present exactly while a store page exists (the
// play button and the footballer's movement test it). The page answers the page
// manager's "OnUIDisabling" at once, with no closing animation.
#include "core/types.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"

namespace qv {
class Image;
class Text;
}  // namespace qv

namespace game {

class PlayerView;
class ItemInfo;
class ScrollSnapLayoutGroup;

class UIPurchase : public qv::Component {
public:
    static constexpr float kShakeOffset = 9;      // local units, each side
    static constexpr float kShakeStep = 0.1f;     // seconds per leg of the shake

    qv::Ref<PlayerView> pv;
    static inline qv::Ref<UIPurchase> Instance;
    qv::Ref<qv::Image> bgPanel;
    qv::Ref<qv::GameObject> coinRoot;
    qv::MaterialRef bgMaterial;
    qv::Ref<ScrollSnapLayoutGroup> categoryScrollSnapLayoutGroup;
    qv::Ref<ScrollSnapLayoutGroup> stadiumScrollSnapLayoutGroup, shirtScrollSnapLayoutGroup,
        bodyScrollSnapLayoutGroup, shoeScrollSnapLayoutGroup, shocksScrollSnapLayoutGroup,
        hairScrollSnapLayoutGroup, pantScrollSnapLayoutGroup;
    float bgMovespeed = 0.05f;  // texture units per second

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnUIDisabling(Callback isFinished);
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

    qv::TweenSequence notEnoughCurrencySequence;
    float yOffset = 0;
};

// One entry of the category carousel: the item carousel it shows.
class UICategoryView : public qv::Component {
public:
    qv::Ref<qv::GameObject> objectToActive;
};

// The store page's coin counter.
class UIPurchasePageCurrency : public qv::Component {
public:
    static inline qv::Ref<UIPurchasePageCurrency> Instance;
    qv::Ref<qv::Text> currencyText;
    // Registers as Instance when none is live and then shows the balance at once: the
    // page's enabling steps run before its children exist, so the page's own refresh
    // finds no counter on the first showing.
    void OnCreate() override;
    // Shows a balance in decimal digits; does nothing when no counter exists.
    static void UpdateCurrency(int balance);
};

}  // namespace game
