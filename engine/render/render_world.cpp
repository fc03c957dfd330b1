#include "engine/render/render_world.h"

#include "engine/render/animator.h"
#include "engine/render/particles.h"

namespace qv {

void RenderWorld::RunPhase(Phase p) {
    if (p != Phase::Animation) return;
    float dt = float(world_.time().delta);
    // Animator events may activate objects and start particle systems: animators first.
    animators.ForEach([dt](Animator& a) { a.Step(dt); });
    particleSystems.ForEach([dt](ParticleSystem& s) { s.Simulate(dt); });
}

void RenderWorld::PrepareDraw() {
    animators.ForEach([](Animator& a) { a.ApplyPendingPose(); });
    world_.RunDrawSteps();
}

}  // namespace qv
