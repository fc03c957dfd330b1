#include "match/steering.h"

#include <cmath>

namespace game::steering {

float Share(float perStep, float dt) {
    if (perStep >= 1) return 1;
    if (perStep <= 0 || !(dt > 0)) return 0;
    // At the tuned step the power below is 1 - perStep itself: no need to take it.
    if (dt == kStep) return perStep;
    // In double: at dt == kStep the power is 1 - perStep itself (exact, as perStep is a
    // float), so the share comes back as perStep bit for bit.
    double keep = std::pow(1.0 - double(perStep), double(dt) / double(kStep));
    return float(1.0 - keep);
}

qv::Quat Turn(qv::Quat rotation, qv::Vec3 forward, qv::Vec3 towards, float speed, float ease, float dt) {
    float perStep = PerStep(ease);
    float share = Share(perStep, dt);
    if (share <= 0) return rotation;
    // Blending by `share` after a steer limited to speed x dt x perStep / share turns
    // min(share x θ, perStep x speed x dt): the share of the gap for small turns, the
    // steady rate for large ones. At dt == kStep the ratio is exactly 1.
    float limit = speed * dt * (perStep / share);
    qv::Vec3 steered = qv::RotateTowards(forward, towards, limit);
    return qv::Slerp(rotation, qv::Quat::LookRotation(steered, qv::Vec3::Up()), share);
}

}  // namespace game::steering
