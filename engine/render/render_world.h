#pragma once
// The render side of a World: lists of the live renderers, cameras, particle systems,
// blob shadows and animators, in creation order, and the Phase::Animation step that evaluates animators
// (and their events) then particles by frame time. The GL renderer reads the lists each
// frame; headless runs step exactly the same way and draw nothing.
//
// Reached with World::Module<RenderWorld>(); components register themselves.
#include <vector>

#include "engine/core/world.h"
#include "engine/render/phase_list.h"

namespace qv {

class Renderer;
class Camera;
class ParticleSystem;
class Animator;
class BlobShadow;

class RenderWorld : public WorldModule {
public:
    explicit RenderWorld(World& w) : world_(w) {}
    static RenderWorld& Of(World& w) { return w.Module<RenderWorld>(); }

    PhaseList<Renderer> renderers;
    PhaseList<Camera> cameras;
    PhaseList<ParticleSystem> particleSystems;
    PhaseList<Animator> animators;
    PhaseList<BlobShadow> shadows;

    void RunPhase(Phase p) override;
    // Brings everything that drawing reads up to date (the bones' poses animators left
    // for drawing, then the components' OnBeforeDraw steps); a renderer calls it before
    // it draws a frame.
    void PrepareDraw();

private:
    World& world_;
};

}  // namespace qv
