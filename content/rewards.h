#pragma once
// Content of the rewards: the gift pages, the game-over page's revive widget and its
// row of offer boxes.
//  - BuildGiftPages: "FreeGiftPage" and "CharacterGiftPage" (inactive) under `canvasRoot`,
//    each with "GiftBox" (tap target: OpenGiftBox) and "GiftBack" (Back, then closes
//    the page). Called by content/scene.cpp. The free gift's page is the bonus box that
//    follows the gift's reward dialog; the character gift's page shows the item won
//    (its shadow on the card, then the item and its name where the box opened), filled
//    in by the unlock box of the offer row.
//  - BuildReviveWidget: under the game-over page root, the revive widget (the page's
//    resumeButton, inactive): "ReviveButton" (UIRevive.Revive), the countdown image with
//    a fill amount and "SkipButton" (UIRevive.Close, hidden at first). It fades with its
//    drop below its place (ui::FadeWithOffset). Called by the game-over page template
//    (content/pages.cpp).
//  - BuildOfferRow: under the game-over page root, the row of offer boxes "watchAd",
//    "freeGift", "unlockItem", "fbLike", each with a child "Button", bound to the button
//    handlers; sets the page's four box fields and its incentiveHorizontalGroup.
#include "engine/core/object.h"

namespace game {
class UIGameOver;
}

namespace content {

void BuildGiftPages(qv::GameObject& canvasRoot);
// Height of the revive widget in canvas units.
constexpr float kReviveWidgetHeight = 700;
qv::GameObject* BuildReviveWidget(qv::GameObject& pageRoot);
void BuildOfferRow(qv::GameObject& pageRoot, game::UIGameOver& page);

}  // namespace content
