#pragma once
// The game's one scene and the content entry point.
#include "engine/core/world.h"

namespace content {

// Registers the content with the program: resources and art (once per launch) and the
// scene builder. Called by main() before the program starts.
void Install();
// Builds the one scene (called by the world at start-up and at every scene load).
void BuildScene(qv::World& world);

}  // namespace content
