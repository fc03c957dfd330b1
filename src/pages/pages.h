#pragma once
// The pages: the screens a player moves between and what they offer. A presentation
// module: pages read the rules and ask them to change (the game manager's requests, the
// wallet, the purchases); they never write the match state.
//
//   page_manager.h      one page on screen, switched behind an optional loading panel;
//                       follows the match (play, game over, reload)
//   navigation.h        the scene's reload behind a fading panel, and the back key
//   screens.h           the menu, game-play and game-over screens, the sound icon
//   ui_button.h         the handlers bound to the buttons
//   store_page.h        the store page, its counter and thumbnails
//   scroll_snap.h       the snapping carousel
//   revive.h            the game-over page's revive countdown
//   incentive_service.h the game-over page's offer row and the date-time stamp
//   rate_service.h      the rating prompt
//   gift_pages.h        the free gift and the character gift
//   showcase.h          the footballer a page shows big (the menu's hero, the store's model)
#include "pages/gift_pages.h"
#include "pages/incentive_service.h"
#include "pages/navigation.h"
#include "pages/page_manager.h"
#include "pages/rate_service.h"
#include "pages/revive.h"
#include "pages/screens.h"
#include "pages/scroll_snap.h"
#include "pages/showcase.h"
#include "pages/store_page.h"
#include "pages/ui_button.h"
