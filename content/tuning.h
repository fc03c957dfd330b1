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
    // interval² seconds (0.74 -> 0.55 s) for as long as the match lasts; the crowd is thinned
    // only by opponents running into each other. Balanced with the autopilot and with a
    // straight run over many seeds at 60 frames per second: running on without looking is
    // caught within about half a minute, a careful player lasts minutes, and the pressure
    // keeps rising. It holds at any frame rate: turning and easing keep the 60 Hz step
    // (steering.h); only the spawn waits and the time points end on whole frames, which
    // shifts their pace by under 4% between 30 and 144 frames per second. A fallen
    // opponent lies four seconds.
    // (The flanks' spawn points came in from 18 units to 9 when the ring was laid just
    // outside the view; one opponent every 0.49 s from there pressed the autopilot about
    // half again as hard, one every 0.55 s keeps it where it was.)
    game::EnemyDef enemies{0.74f, 3, 4};
    game::LooksDef looks{15};  // one opponent in fifteen is bald
    int enemyPreload = 10;
    // Spawn points: a ring round the player, just outside the match's view on every side
    // (the camera below), so every opponent comes into sight as soon as it runs: in the
    // stands behind the boards up the screen, just past the screen's edges to the sides,
    // just below its bottom edge behind. The ring's radius at each 15 degrees from up the
    // screen, to straight down it (the same on both sides), read in a straight line
    // between; the 9:16 view's edge lies 1.5 to 2 units inside it, a taller phone's (up to
    // 9:20) inside it too. One point lies straight up the screen; the others are spread
    // evenly from spawnGap round to -spawnGap. An opponent from dead ahead catches anyone
    // who runs on without looking, one from the flanks hardly ever does, so the share of
    // the point ahead (one in spawnPointCount) sets how long a careless run lasts, while
    // the crowd from every side is what wears a careful player down.
    float spawnRing[13] = {38.f, 38.f, 25.f, 14.5f, 11.f, 9.5f, 9.f, 8.8f, 9.f, 9.5f, 10.5f, 11.f, 11.f};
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
    // Camera. On the menu it stands low in front of the footballer, who runs at it with
    // the stadium behind him, in the middle of the screen; when play starts it swings
    // round behind him and up over 0.9 s into the match's view: 40 degrees down, the
    // footballer a third of the way up the screen, the pitch ahead up to the boards and
    // the stands above them at the top of the screen, the pitch behind him to below the
    // joystick. The fields of view are for a 9:16 screen; a taller phone sees more ahead
    // and behind, as much across (CameraDef::referenceAspect). Holding the joystick widens
    // the match's view by a little and letting go settles it; the view eases over 0.2 s.
    game::CameraDef camera = [] {
        game::CameraDef d;
        d.menuFOV = 50.f;
        d.beginDragFOV = 61.f;
        d.endDragFOV = 60.f;
        d.easeSeconds = 0.2f;
        d.posed = true;
        d.menuPose = {3.8f, 9.f, 180.f, 22.f};
        d.playPose = {15.f, 12.5f, 0.f, 40.f};
        d.poseSeconds = 0.9f;
        d.referenceAspect = 9.f / 16.f;
        return d;
    }();
    // A lost life jolts the camera by this much (world units) for this long; the last one
    // half again as hard.
    game::JoltDef jolt{0.45f, 0.4f, 1.5f};
    // Labels rise from above the footballer's head, drawn over everything; from where they
    // appear they move with the camera, so they rise up the screen however he runs, and
    // they are kept this far inside the screen's edges (fractions of its width and height;
    // the top one clear of the score). Their dark outline is gone before the text fades.
    float labelRise = 3.5f;
    float labelHeight = 3.1f;  // the text's centre, clear of his head
    float labelSize = 1.25f, coinLabelSize = 1.f;  // character sizes
    float labelOutline = 0.07f;       // outline width, in character sizes
    float labelOutlineAlpha = 0.85f;
    float labelMarginSide = 0.1f, labelMarginBottom = 0.08f, labelMarginTop = 0.2f;
    // Soft shadows on the pitch: a footballer's at his feet, a coin's under its disc,
    // fading as the disc bobs up. (Fog, sky and light come with the stadium's look.)
    float footballerShadowRadius = 0.62f, footballerShadowOpacity = 0.42f;
    float coinShadowRadius = 0.5f, coinShadowOpacity = 0.34f;
    float triggerRadiusPlayer = 0.5f, triggerRadiusEnemy = 0.55f, triggerRadiusCoin = 0.8f;
    // The phone buzzes 120 ms for a lost life and 60 ms for a new best.
    game::BuzzDef buzz{120, 60};
    // The joystick rests at the bottom of the screen (sideways: in its lower left corner)
    // and floats to wherever a thumb lands on its lower part (this fraction of the
    // screen's height).
    float joystickSize = 340.f;  // canvas units (1080 x 1920 reference; 1920 x 1080 sideways)
    qv::Vec2 joystickPosition{0, 360.f};             // from the bottom's middle
    qv::Vec2 joystickPositionSideways{330.f, 300.f};  // from the lower left corner
    float joystickArea = 0.55f;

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
