#pragma once
// The game's one scene (the content's entry points are in content/install.h).
#include "engine/core/world.h"

namespace content {

// Builds the one scene (called by the world at start-up and at every scene load).
void BuildScene(qv::World& world);

}  // namespace content
