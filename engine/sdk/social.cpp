/*
 * Init queues a callback that marks the SDK started; until it runs, activations and events are
 * refused with a log line. An accepted event goes to the driver's list first and then, if there is
 * a data folder, to the log file. A generation number ties each queued start-up to the run that
 * asked for it.
 */
#include "engine/sdk/social.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/sdk/callbacks.h"
#include "engine/sdk/files.h"
#include "engine/sdk/reset.h"
#include "engine/storage/disk.h"

namespace qv::sdk::social {
namespace {
constexpr int kInitFrames = 2;
constexpr const char* kLogFile = "analytics.jsonl";

struct State {
    int generation = 1;
    bool initialized = false;
    int activations = 0;
    std::function<void(bool)> onGameShown;
    std::vector<std::string> taken;  // for the driver; survives relaunches
};

State& S() {
    static State s;
    detail::EnsureResetRegistered();
    return s;
}

// Turns "2024-05-01 18:30:00" into "2024-05-01T18:30:00".
std::string IsoNow() {
    std::string t = FormatIsoDateTime(Clock::Now());
    std::replace(t.begin(), t.end(), ' ', 'T');
    return t;
}
}  // namespace

bool IsInitialized() { return S().initialized; }

void Init(std::function<void()> onInitComplete, std::function<void(bool)> onGameShown) {
    int gen = S().generation;
    S().onGameShown = std::move(onGameShown);
    detail::Post(
        [gen, fn = std::move(onInitComplete)] {
            // A reset since Init has raised the generation, say from 1 to 2, so a stale start-up
            // neither marks the new run initialised nor calls back.
            if (gen != S().generation) return;
            S().initialized = true;
            if (fn) fn();
        },
        {kInitFrames, 0});
}

void ActivateApp() {
    if (!S().initialized) {
        Log::Write("Social SDK: ActivateApp called before Init completed");
        return;
    }
    ++S().activations;
}

int Activations() { return S().activations; }

void LogAppEvent(const std::string& name, std::optional<double> valueToSum, const Params& params) {
    State& s = S();
    if (!s.initialized) {
        Log::Write("Social SDK: event \"" + name + "\" dropped, Init has not completed");
        return;
    }
    s.taken.push_back(name);
    std::filesystem::path file = detail::DataPath(kLogFile);
    if (file.empty()) return;
    Json line = Json::Object();
    line.Set("time", IsoNow());
    line.Set("event", name);
    if (valueToSum) line.Set("valueToSum", *valueToSum);
    if (!params.empty()) {
        Json p = Json::Object();
        for (const auto& [k, v] : params) p.Set(k, v);
        line.Set("params", std::move(p));
    }
    // Static, so that it remembers the failing file between calls; a fresh note would log every
    // failure.
    static detail::FailureNote note("Social SDK");
    std::string error;
    if (disk::AppendLine(file, line.Dump(), error))
        note.Worked(file);
    else
        note.Failed(file, error);
}

std::vector<std::string> TakeEvents() {
    std::vector<std::string> out;
    out.swap(S().taken);
    return out;
}

}  // namespace qv::sdk::social

namespace qv::sdk::detail {
// Fields are reset one by one because assigning a new State would drop the events the driver has
// not taken yet and put the generation back to 1, letting old callbacks through.
void ResetSocial() {
    auto& s = social::S();
    ++s.generation;
    s.initialized = false;
    s.activations = 0;
    s.onGameShown = nullptr;
}
}  // namespace qv::sdk::detail
