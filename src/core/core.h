#pragma once
// The game's shared vocabulary, below every other module: the completion callback, the
// names of the physics layers, stored keys, resource folders and item kinds, and the
// wiring checks. It knows no component of the game.
#include "core/constants.h"
#include "core/types.h"
#include "core/wiring.h"
