// The content entry point: what the program needs to know about the game's content.
#include "content/gameplay.h"
#include "content/pages.h"
#include "content/scene.h"
#include "content/sounds.h"
#include "content/store.h"
#include "engine/core/program.h"

namespace content {

void Install() {
    qv::Program::Get().SetContent(
        [] {
            // Once per launch (and after a restart): art first, then the resources
            // that use it (the catalogue's items wear the gameplay art's materials).
            Sounds();
            RegisterPageArt();
            RegisterGameplayResources();
            RegisterCatalogue();
        },
        [](qv::World& w) { BuildScene(w); });
}

}  // namespace content
