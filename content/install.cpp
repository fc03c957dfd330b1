// The content entry points (content/install.h).
#include "content/install.h"

#include "content/gameplay.h"
#include "content/pages.h"
#include "content/scene.h"
#include "content/sounds.h"
#include "content/store.h"
#include "engine/core/program.h"

namespace content {

// A restart runs all four steps again, so each must bear a repeated call.
void SetUp() {
    Sounds();
    RegisterPageArt();
    RegisterGameplayResources();
    RegisterCatalogue();
}

// Hands over both functions uncalled; the program decides when each runs.
void Install() { qv::Program::Get().SetContent(SetUp, [](qv::World& w) { BuildScene(w); }); }

}  // namespace content
