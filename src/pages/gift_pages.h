#pragma once
// The two gift pages: the free coin gift (a box drops in, opens on a tap and pays a coin
// amount from its table) and the character gift (a showcase bounces in beside a box that
// moves to the centre, grows and opens with a burst). While either page is up the in-game
// coin counter is hidden.
#include <vector>

#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace qv {
class Animator;
class ParticleSystem;
class Text;
}  // namespace qv

namespace game {

class UIFreeGift : public qv::Component {
public:
    static inline qv::Ref<UIFreeGift> Instance;
    qv::Ref<qv::GameObject> backButton;
    qv::Ref<qv::GameObject> tutorial;
    qv::Ref<qv::GameObject> UIGiftBox;
    qv::Ref<qv::GameObject> UIGiftBoxHolder;
    qv::Ref<qv::Text> UIGiftValue;
    qv::Ref<qv::ParticleSystem> coinParticleSystem;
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
    std::vector<int> giftvalues{20, 20};
};

class UICharacterGift : public qv::Component {
public:
    static inline qv::Ref<UICharacterGift> Instance;
    qv::Ref<qv::GameObject> UIBackButton;
    qv::Ref<qv::GameObject> UIUseCoinButton;
    qv::Ref<qv::GameObject> UICar;
    qv::Ref<qv::GameObject> UIGiftBox;
    qv::Ref<qv::GameObject> UIGiftBoxHolder;
    qv::Ref<qv::Animator> UIGiftBoxAnimator;
    qv::Ref<qv::ParticleSystem> particle;

    void OnEnable() override;
    void OnDisable() override;
    void OpenGiftBox();
    void Back();
    bool isClosable() const { return isToClose; }

private:
    qv::Routine Arrival();
    qv::Routine Opening();
    bool isToClose = true;
};

}  // namespace game
