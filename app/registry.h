#pragma once
// What the registration points of app/driver.h hold, for the driver's own use.
#include <functional>
#include <string>
#include <vector>

#include "app/driver.h"

namespace app::registry {

// Null when no handler was registered for the command word.
const Commands::Handler* FindCommand(const std::string& command);
// Empty functions when nothing was registered.
const std::function<void(bool)>& Autopilot();
const Events::TakeNew& EventSource();

}  // namespace app::registry
