#pragma once
// Match gameplay: how footballers turn and ease, one rule for the player and the opponents,
// the same match at any frame rate.
//
// The match is tuned in steps of 1/60 s. In such a step a footballer's facing is steered
// towards where he wants to go by at most `speed` x step radians, and his rotation then
// blends that way by step / `ease` of the gap (all of it when the step is longer). So for
// an angle θ still to turn, one step turns k x min(θ, speed x step), with k = step / ease.
// Applied per frame of any length, that rule would turn in proportion to the frame time:
// twice as slow at 120 frames per second as at 60. Frames of other lengths therefore keep
// what a 60 Hz step does and scale it to the frame: a large turn goes at the steady rate
// k x speed radians per second; a small one closes the same share of the gap per 1/60 s,
// 1 - (1 - k)^(dt x 60) per frame of dt seconds. At 60 frames per second this is the 60 Hz
// step itself, bit for bit; at any rate the turn rate and the approach are the same.
//
// The easing of a speed (or any value) towards an aim uses the same share.
//
// Pure functions of their arguments; no state, no allocation.
#include "engine/core/math.h"

namespace game::steering {

// The frame time the match is tuned at.
constexpr float kStep = float(1.0 / 60);

// The share of the gap to an aim that a frame of `dt` seconds closes when one 60 Hz step
// closes `perStep` of it (limited to 0..1): exactly `perStep` when `dt` is kStep, 0 for a
// frame of no time.
float Share(float perStep, float dt);
// The share one 60 Hz step closes of an easing by step / `ease` (limited to 1).
inline float PerStep(float ease) { return qv::Clamp01(kStep / ease); }

// The rotation of a footballer with rotation `rotation` and facing `forward` after a frame
// of `dt` seconds turning towards the ground direction `towards`: a steer of at most
// `speed` x kStep radians per 60 Hz step, eased by step / `ease`, as above. A zero `towards`
// keeps the facing; a facing on the ground turns about world up and stays on the ground.
qv::Quat Turn(qv::Quat rotation, qv::Vec3 forward, qv::Vec3 towards, float speed, float ease, float dt);

}  // namespace game::steering
