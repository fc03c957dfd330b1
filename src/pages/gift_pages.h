#pragma once
// The two gift pages: the free coin gift (a box drops in, opens on a tap and pays a coin
// amount from its table) and the character gift (a showcase bounces in beside a box that
// moves to the centre, grows and opens with a burst, and the prize shows where it was).
// The tap is heard at once (giftTap), the opening a second later (celebrate), with its
// burst of coins or sparks thrown over the page. While either page is up the in-game coin
// counter is hidden. A page is shown by switching its object on; it counts as shown while
// it is enabled in an active hierarchy. The free gift's box waits above the page while a
// reward dialog is on screen over it (the gift's own, which comes with the page) and drops
// in once it has gone.
//
// Wiring: the wallet, the coin counter and the sound manager are looked up when used
// (optional); the pages' own fields are set by the content.
#include <vector>

#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace qv {
class Animator;
class Text;
}  // namespace qv

namespace game {

class UIBurst;

struct GiftDef {
    std::vector<int> values{20, 20};  // coin amounts, one drawn per opened box
};

class UIFreeGift : public qv::Component {
public:
    GiftDef def;
    qv::Ref<qv::GameObject> backButton;
    qv::Ref<qv::GameObject> tutorial;
    qv::Ref<qv::GameObject> UIGiftBox;
    qv::Ref<qv::GameObject> UIGiftBoxHolder;
    qv::Ref<qv::Text> UIGiftValue;
    qv::Ref<UIBurst> coinParticleSystem;  // the coin burst
    qv::Ref<qv::Animator> UIGiftBoxAnimator;

    void OnEnable() override;
    void OnDisable() override;
    void OpenGiftBox();
    void Back();
    bool isClosable() const { return isToClose; }

private:
    qv::Routine Arrival();
    qv::Routine Opening();
    bool isToClose = true;
    bool isOpened = false;  // the box was opened in this showing (one gift per showing)
};

class UICharacterGift : public qv::Component {
public:
    qv::Ref<qv::GameObject> UIBackButton;
    qv::Ref<qv::GameObject> UIUseCoinButton;
    qv::Ref<qv::GameObject> UICar;
    qv::Ref<qv::GameObject> UIGiftBox;
    qv::Ref<qv::GameObject> UIGiftBoxHolder;
    qv::Ref<qv::Animator> UIGiftBoxAnimator;
    qv::Ref<UIBurst> particle;           // the burst when the box has opened
    qv::Ref<qv::GameObject> prize;       // optional: hidden until the box has opened, then popped in

    void OnEnable() override;
    void OpenGiftBox();
    void Back();
    bool isClosable() const { return isToClose; }

private:
    qv::Routine Arrival();
    qv::Routine Opening();
    bool isToClose = true;
};

}  // namespace game
