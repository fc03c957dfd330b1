// The window front end is started from here. It is not built yet: this entry says so and
// how to play without a window.
#include "app/desktop.h"

#include <iostream>

namespace app {

int RunDesktop(const Options&) {
    std::cerr << "quorvane: the window front end is not built yet; play headless with a "
                 "script: quorvane --headless --script FILE (see --help)"
              << std::endl;
    return kExitGameFailed;
}

}  // namespace app
