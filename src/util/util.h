#pragma once
// Shared utilities of the game.
//
//   object_pool.h  copies of templates made once and reused (free while inactive)
//   actions.h      timed transitions as routines (move, fade, zoom, colour, rotate,
//                  shake, jump) and the smooth noise behind the shake
//   helpers.h      spinning, camera-facing and self-disabling components, a base for
//                  one-of-a-kind components (World::First), a list that reports its
//                  changes, angle/percentage/colour helpers
//
// None of it knows the game's rules; any component may use it. Main thread only.
#include "util/actions.h"
#include "util/helpers.h"
#include "util/object_pool.h"
