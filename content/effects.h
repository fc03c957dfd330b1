#pragma once
// Content of the HUD's effects (hud/effects.h): the bursts thrown over the pages, built
// with their pieces so that playing them only moves what exists.
//
//   MakeCoinBurst   gold coins thrown up and out, falling away: a gift box's coins
//   MakeConfetti    paper confetti in the game's colours, thrown up and drifting down:
//                   a new best
//   MakeSparkBurst  sparkles and ribbons round a point: the character gift's box opening
// Each is an object `name` under `parent` (anchored at its centre, at `pos` in canvas
// units of the 1080x1920 reference), inactive pieces included.
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {
class UIBurst;
}

namespace content {

game::UIBurst& MakeCoinBurst(qv::GameObject& parent, const char* name, qv::Vec2 pos, int count);
game::UIBurst& MakeConfetti(qv::GameObject& parent, const char* name, qv::Vec2 pos, int count);
game::UIBurst& MakeSparkBurst(qv::GameObject& parent, const char* name, qv::Vec2 pos, int count);

}  // namespace content
