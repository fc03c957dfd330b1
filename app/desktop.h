#pragma once
// The window front end's entry: runs the game in a window with real frame times, and a
// script frame by frame when one is given. Returns the exit status.
#include "app/options.h"

namespace app {

int RunDesktop(const Options& options);

}  // namespace app
