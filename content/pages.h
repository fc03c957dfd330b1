#pragma once
// Content of the game's pages: the menu, game-play and game-over page templates, and the
// art of the user interface (panels, buttons, icons drawn into textures at start-up).
//
// Who calls what:
//  - content::Install() calls RegisterPageArt() once per launch.
//  - content/scene.cpp gives the page manager the three templates below (the store page
//    template comes from content/store.h) and instantiates MenuPageTemplate() under the
//    main canvas, since the scene already contains the menu page.
//  - BuildHud builds what stays on screen over every page: the in-game coin counter
//    (UIGamePlayCurrency with its icon laid out by UIScore; its parent is the score
//    manager's rubyParent, hidden by the gift pages) and the three life markers (the
//    player controller's `lives`, shown only during play).
#include <vector>

#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/render/texture.h"

namespace content {

void RegisterPageArt();
qv::TemplateRef MenuPageTemplate();
qv::TemplateRef GamePlayPageTemplate();
qv::TemplateRef GameOverPageTemplate();

struct HudRefs {
    qv::GameObject* rubyParent = nullptr;      // the coin counter group
    std::vector<qv::GameObject*> lifeMarkers;  // index 0..2, the player's lives
};
void BuildHud(qv::GameObject& canvasRoot, HudRefs& out);

// The shared UI art, made by RegisterPageArt (rounded panels, buttons, icons).
struct UiArt {
    qv::SpriteRef panel, button, roundButton, coinIcon, heartIcon, soundOn, soundOff, lock, star, gift,
        white, circle;
};
const UiArt& Art();

}  // namespace content
