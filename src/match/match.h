#pragma once
// The match's rules: everything that decides what happens on the pitch. A rule module:
// it includes the engine, the shared names (core/), the economy and the services, never
// the presentation (pages, dialogs, hud, view, sound), which follows it through events.
//
//   match_state.h        the match's state machine and score, kept for the run
//   game_manager.h       drives it: reset, play, game over, replay, revive; the requests
//                        of the pages and buttons
//   virtual_joystick.h   the on-screen joystick: a touch becomes a ground direction
//   player_movement.h    the footballer always runs and turns toward that direction
//   steering.h           how footballers turn and ease, the same at any frame rate
//   footballer.h         every footballer's part of the rules, and the three contact rules
//   chaser.h             an opponent's chase
//   enemy_controller.h   opponents from the pool at spawn points, and their falls
//   player_controller.h  the player's lives and the end of the match
//   coin_controller.h    coins on free places, given back when taken or left behind
//   score_manager.h      time points, the meetings' points, the best score
//   infinity_floor.h     the endless 3x3 pitch
//
// What it promises: every per-frame step reads the match state afresh (nothing is
// switched on or off by subscription); objects that come and go during a match come from
// pools and go back by deactivation; components find each other through the world
// (World::First) and the content's wiring, checked when they are created. Main thread only.
#include "match/chaser.h"
#include "match/coin_controller.h"
#include "match/enemy_controller.h"
#include "match/footballer.h"
#include "match/game_manager.h"
#include "match/infinity_floor.h"
#include "match/match_state.h"
#include "match/player_controller.h"
#include "match/player_movement.h"
#include "match/score_manager.h"
#include "match/steering.h"
#include "match/virtual_joystick.h"
