#pragma once
// The platform stand-ins (engine/sdk) in the script driver: their commands (`ads`,
// `signin`, `permission`), read from the driver's words here, their fields of the state
// object (`ads`, `signedIn`, `shares`, `gamesScreen`) and the analytics events for
// `events` / `expect-event`.
#include <string>
#include <vector>

namespace app {

// Registers the commands, the fields and the event source with the driver (main() calls it
// at start-up).
void RegisterStandIns();

// Runs a stand-in command given as its words ({"ads", "delay", "0.25"}):
//   ads fill | ads nofill | ads delay S | ads end reward | ads end close | ads finish
//   signin ok | signin fail
//   permission granted | permission denied-once | permission denied-forever
// Returns "" when done, otherwise what is wrong with the command.
std::string RunStandInCommand(const std::vector<std::string>& words);

}  // namespace app
