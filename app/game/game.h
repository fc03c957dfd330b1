#pragma once
// The glue between the script driver and the game, built into the program with the game:
// the game's fields of the driver's state object (app/game/game_state.cpp) and the
// autopilot behind `bot on|off` (app/game/bot.cpp). main() registers both at start-up.
namespace app {

void RegisterGameState();
void RegisterBot();

}  // namespace app
