#pragma once
// Render data: everything the GL renderer draws, as plain state on components, plus the
// animation and particle evaluation that must run the same with or without a screen.
//
//   mesh.h         Mesh (shared), Bounds, procedural shapes, MeshBuilder (parts -> slots)
//   material.h     Material (shared): colour, main texture offset/scale, named settings,
//                  blending derived from them
//   renderers.h    MeshFilter, MeshRenderer, SpriteRenderer, TextMesh; per-renderer
//                  material copies named "<material> (Instance)"
//   skinned.h      SkinnedMeshRenderer: rigid skinning to bone objects, CPU skinning
//   camera.h       Camera (vertical FOV, screen <-> world), RenderSettings (fog, lights)
//   particles.h    ParticleSystem: fixed-capacity simulation by frame time
//   shadow.h       BlobShadow: a soft round patch on the ground under an object
//   animation.h    AnimationClip: curves on child objects, events by handler name
//   animator.h     AnimatorController (shared) and Animator: parameters, states,
//                  transitions, events through SendMessage
//   render_world.h RenderWorld: live lists in creation order; steps animators and
//                  particles in Phase::Animation
//   texture.h      Texture, Sprite
//
// Promises: nothing here draws or touches GL; all of it runs on the main thread; a
// steady frame allocates nothing in the animation and particle steps.
#include "engine/render/animation.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/render_world.h"
#include "engine/render/renderers.h"
#include "engine/render/shadow.h"
#include "engine/render/skinned.h"
#include "engine/render/texture.h"
