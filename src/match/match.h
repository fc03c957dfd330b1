#pragma once
// Match gameplay: everything that happens on the pitch.
//
//   virtual_joystick.h   the on-screen joystick: a touch becomes a ground direction
//   player_movement.h    the footballer always runs and turns toward that direction
//   steering.h           how footballers turn and ease, the same at any frame rate
//   camera_controller.h  the rig follows him; the field of view eases to its aim
//   player_view.h        every footballer: the opponents' chase and the contact rules
//   enemy_controller.h   opponents from the pool at spawn points, falls, the costume
//   player_controller.h  three lives, the end of the match, the stored costume
//   coin_controller.h    coins on free places, given back when taken or left behind
//   score_manager.h      time points, +2 meetings, best score, labels, celebration
//   infinity_floor.h     the endless 3x3 pitch and the chosen stadium
//
// What it promises: every per-frame step tests the game-state flags afresh (nothing is
// switched by subscription); objects that come and go during a match come from pools
// and go back by deactivation; components find each other only through the registry
// (Controller::self) and the registered instances. Main thread only.
#include "view/camera_controller.h"
#include "match/coin_controller.h"
#include "match/enemy_controller.h"
#include "match/infinity_floor.h"
#include "match/player_controller.h"
#include "match/player_movement.h"
#include "match/footballer.h"
#include "match/score_manager.h"
#include "match/steering.h"
#include "match/virtual_joystick.h"
