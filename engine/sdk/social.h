#pragma once
// Social-network SDK stand-in: start-up, app activation and analytics app events.
//
// Init answers onInitComplete two frames later (the SDK is initialised from then on);
// onGameShown would be called when the SDK covers the game with screens of its own, which
// the stand-in never does. LogAppEvent, once initialised, appends one JSON line to
// "analytics.jsonl" in the data folder:
//     {"time":"2024-05-01T18:30:00","event":"menu_scene"}
// (local wall-clock time from qv::Clock; "valueToSum" and "params" are added when given)
// and records the name for the driver. Before initialisation the event is dropped with a
// log line, as the real SDK does. A log that cannot be appended to (a folder, a link or a
// FIFO in its place, a full disk) is said once until an append works again; the event
// still counts for the driver.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv::sdk::social {

bool IsInitialized();
void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onGameShown);
void ActivateApp();
// App activations reported since the program started.
int Activations();

using Params = std::vector<std::pair<std::string, std::string>>;
void LogAppEvent(const std::string& name, std::optional<double> valueToSum = std::nullopt,
                 const Params& params = {});

// ---- for the driver --------------------------------------------------------------------
// Names of the events logged since the previous call, in order (kept across relaunches).
std::vector<std::string> TakeEvents();

}  // namespace qv::sdk::social
