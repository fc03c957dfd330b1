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
//    (UIGamePlayCurrency with its icon laid out by UIScore, hidden by the gift pages; its
//    holder hides it on the store page, which has its own) and the three life markers
//    (LifeMarkers, shown only during play).
//  - Every page template (the store's too) starts with MakePageCanvas.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/render/texture.h"

namespace content {

void RegisterPageArt();

// Pages are nested canvases drawn below the rest of the main canvas, so the HUD, the
// gift pages and the loading panel of page switches stay above whichever page the page
// manager makes last. MakePageCanvas gives a page's root that canvas and fills the screen
// (the page manager zeroes its corner offsets too); every page template starts with it.
constexpr int kPageSortOrder = -1;
void MakePageCanvas(qv::GameObject& root);
qv::TemplateRef MenuPageTemplate();
qv::TemplateRef GamePlayPageTemplate();
qv::TemplateRef GameOverPageTemplate();

void BuildHud(qv::GameObject& canvasRoot);

// The shared UI art, made by RegisterPageArt (rounded panels, buttons, icons). Panels,
// buttons and round buttons are white with grey shading and a soft shadow, for tinting.
struct UiArt {
    qv::SpriteRef panel, button, roundButton, coinIcon, heartIcon, soundOn, soundOff, lock, star, gift,
        white, circle;
    // White icons for tinting (128 pixels): menu and page buttons. `shop` is a shirt,
    // `unlock` an open padlock, `bow` a ribbon bow.
    qv::SpriteRef play, trophy, medal, gear, share, home, back, shop, close, plus, more, unlock, bow;
    qv::SpriteRef ball;      // a football, in its own colours
    qv::SpriteRef shade;     // white, alpha rising towards the bottom: behind result screens
    qv::SpriteRef backdrop;  // the opaque backdrop's deep blue gradient, in its own colours
    qv::SpriteRef rays;      // white light rays from the middle, for tinting
};
const UiArt& Art();

}  // namespace content
