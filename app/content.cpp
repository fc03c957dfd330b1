// The seam between the program and the game's content. The content (content/) defines
// `void content::Install()`; until it exists the program runs with an empty scene. The
// weak declaration lets the program link either way; the build links the game's library
// whole into the executable so that the definition is found when it exists.
#include "app/launch.h"

namespace content {
[[gnu::weak]] void Install();
}

namespace app {

bool InstallContent() {
    if (!content::Install) return false;
    content::Install();
    return true;
}

}  // namespace app
