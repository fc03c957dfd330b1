#pragma once
// The content's entry points: what the program needs to know of the game's content.
//
//   SetUp()    once per launch (and again after a restart), before the first scene is
//              built: the sounds, the art and the resources (the catalogue's items wear
//              the gameplay art's materials, so the art comes first)
//   Install()  registers SetUp and the scene builder (content/scene.h) with the program;
//              main() calls it before the program starts
namespace content {

void SetUp();
void Install();

}  // namespace content
