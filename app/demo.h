#pragma once
// The engine demo: a small scene that uses every drawing feature the renderer has, kept
// as the renderer's test picture (tests/frontend renders it against golden images) and
// as the benchmark's stage. Nothing of the game is in it, so it sits beside the program
// (app/) and links wherever the engine does, even while the game does not build.
//
// What it shows: a lit, fogged, textured floor; moving meshes with several material
// slots (one of them blended); skinned footballer-sized figures with five slots; a
// sprite; a 3D text; a particle burst; an overlay canvas with buttons, a 9-slice panel,
// images with fill amounts, texts with outline and shadow, a masked scrolling list; and
// a canvas bound to the camera. Motion follows game time only, so a run with the same
// seed and frame times draws the same picture.
#include "engine/core/world.h"

namespace content {

// Builds the demo into `w` (use as a scene builder).
void BuildDemoScene(qv::World& w);

namespace demo {
// A footballer-sized skinned figure (about 300 triangles, five material slots: skin,
// shirt, shoes, trousers, socks) whose legs swing as it runs on the spot. Returns its root.
qv::GameObject* MakeRunner(qv::World& w, qv::Vec3 position, qv::Color shirt, float phase);
}  // namespace demo

}  // namespace content
