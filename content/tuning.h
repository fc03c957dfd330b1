#pragma once
// Every tunable value of the game, in one place. The components take their numbers through
// definition structs, each declared with its defaults beside the component it tunes
// (match/chaser.h: ChaserDef, ...); here they are set to the values the game is balanced
// with, next to the numbers the content builds the scene with (the spawn ring, the coin
// places, the camera rig, the labels, the fog, the joystick). Nothing set here is ignored:
// each field is read by the component or the builder it is handed to. Prices and colours
// of the catalogue live with the catalogue (content/store.cpp), layouts with their pages.
#include "economy/purchase_manager.h"
#include "engine/core/math.h"
#include "match/chaser.h"
#include "match/coin_controller.h"
#include "match/enemy_controller.h"
#include "match/footballer.h"
#include "match/player_controller.h"
#include "match/player_movement.h"
#include "match/score_manager.h"
#include "pages/gift_pages.h"
#include "pages/incentive_service.h"
#include "pages/rate_service.h"
#include "pages/revive.h"
#include "pages/showcase.h"
#include "pages/store_page.h"
#include "services/ad_service.h"
#include "view/camera_controller.h"
#include "view/effects.h"
#include "view/footballer_view.h"

namespace content {

struct Tuning {
    // ---- the match
    // The footballer is a little faster than the opponents (8.5 / 9.3), so a careful
    // player shakes them off on a straight line, but not by much. A large turn goes at
    // 8 rad/s for him and about 5 for them (steering.h: the speed x (1/60 s) / the ease,
    // 0.02 s for him and 0.03 s for them).
    game::MovementDef movement{9.6f, 0.02f};
    game::ChaserDef chaser{8.5f, 9.3f, 0.5f, 0.03f, 0.3f};
    game::BallDef ball{950, 1};
    game::LivesDef lives{3};
    // Opponents: three at once at the start and never fewer, plus one more every
    // interval² seconds (0.7 -> 0.49 s) for as long as the match lasts; the crowd is thinned
    // only by opponents running into each other. Balanced with the autopilot and with a
    // straight run over many seeds at 60 frames per second: running on without looking is
    // caught within about half a minute, a careful player lasts minutes, and the pressure
    // keeps rising. It holds at any frame rate: turning and easing keep the 60 Hz step
    // (steering.h); only the spawn waits and the time points end on whole frames, which
    // shifts their pace by under 2% between 30 and 144 frames per second. A fallen
    // opponent lies four seconds.
    game::EnemyDef enemies{0.7f, 3, 4};
    game::LooksDef looks{15};  // one opponent in fifteen is bald
    int enemyPreload = 10;
    // Spawn points: a ring round the player, far ahead (the camera sees 25 units up the
    // screen while the joystick is held) and close behind (it sees about 7 units down the
    // screen), always just out of sight: radius spawnBehind + (spawnAhead - spawnBehind)
    // x (1 + cos a) / 2 at the angle a from up the screen. One point lies straight up the
    // screen; the others are spread evenly from spawnGap round to -spawnGap. An opponent
    // from dead ahead catches anyone who runs on without looking, one from the flanks
    // hardly ever does, so the share of the point ahead (one in spawnPointCount) sets how
    // long a careless run lasts, while the crowd from every side is what wears a careful
    // player down.
    float spawnAhead = 28.f, spawnBehind = 8.f;
    float spawnGap = 30.f;  // degrees
    int spawnPointCount = 14;
    // Coins: twelve places on each of the nine tiles (a jittered 4 x 3 grid), thirty out
    // at a time. A coin stays out until the footballer is 100 units from it, so many of the
    // thirty lie behind him; this many keeps a few in view ahead most of the time.
    game::CoinDef coins{30, 100};
    int coinPlacesAcross = 4, coinPlacesAlong = 3;
    int coinPreload = 30;
    float coinSpin = 120;      // degrees per second
    float coinHeight = 0.9f;   // centre above the ground
    float coinScale = 1.35f;   // of the 0.45-radius coin
    float coinBob = 0.15f, coinBobSpeed = 2.6f;  // units up and down, radians per second
    float coinGlintSize = 1.6f;  // the sparkle's size at its flash, world units
    // A point each second of play, two for each meeting of opponents, one coin for each
    // coin run over; a new best above five is celebrated.
    game::ScoreDef score{1, 5};
    game::ContactDef contacts{2, 1};
    // Camera: high behind the player, looking down and ahead, framed for portrait play:
    // the footballer sits a little below the middle of the screen with about 22 units of
    // pitch visible ahead of him (25 with the joystick held), so opponents from the spawn
    // ring come in from just out of sight. Closer on the menu; holding the joystick widens
    // the view, letting go settles it; the view eases over 0.2 s.
    qv::Vec3 cameraOffset{0, 14.f, -9.5f};
    float cameraPitch = 51.f;
    game::CameraDef camera{46.f, 58.f, 54.f, 0.2f};
    // Labels rise from above the footballer's head.
    float labelRise = 3.5f;
    float labelHeight = 3.1f;  // the text's centre, clear of his head
    float labelSize = 1.6f, coinLabelSize = 1.3f;  // character sizes
    float labelOutline = 0.06f;       // outline width, in character sizes
    float labelOutlineAlpha = 0.85f;
    // Soft shadows on the pitch: a footballer's at his feet, a coin's under its disc,
    // fading as the disc bobs up. (Fog, sky and light come with the stadium's look.)
    float footballerShadowRadius = 0.62f, footballerShadowOpacity = 0.42f;
    float coinShadowRadius = 0.5f, coinShadowOpacity = 0.34f;
    float triggerRadiusPlayer = 0.5f, triggerRadiusEnemy = 0.55f, triggerRadiusCoin = 0.8f;
    // The phone buzzes 120 ms for a lost life and 60 ms for a new best.
    game::BuzzDef buzz{120, 60};
    float joystickSize = 340.f;  // canvas units (1080 x 1920 reference)
    qv::Vec2 joystickPosition{0, 360.f};

    // ---- the economy and the rewards
    // A purchase or an unlock offer needs 100 coins at least; the free gift and a coin
    // video pay 50 each, the free gift page's box 20.
    game::PurchaseDef economy{100, 50, 50};
    game::GiftDef gift{{20, 20}};
    // The free gift comes back six hours after it was taken; the rating prompt asks at
    // most every four hours; the offer boxes slide 400 units in 0.3 s.
    game::OfferDef offers{6, 400, 0.3f};
    game::RateDef rating{4, false};
    // The revive countdown: five seconds, the skip button after two.
    game::ReviveDef revive{5.f, 0.6f};
    // The store page's background drifts slowly; too few coins shake the counter.
    game::StorePageDef storePage{0.05f, 9, 0.1f};
    // The pages' footballer: the menu's hero sways about facing the player, the store's
    // model turns a full turn every twelve seconds.
    game::ShowcaseDef menuShowcase{0, 18, 6, 0.03f};
    game::ShowcaseDef storeShowcase{30, 0, 6, 0.04f};
    // A failed advert load is retried after two seconds.
    game::AdDef ads{2};
};

// The game's tuning (made once).
const Tuning& Tuned();

}  // namespace content
