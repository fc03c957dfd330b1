#pragma once
// The diagnostics log: plain text lines without levels, in the order written.
// Lines are kept in memory (the script driver's `log` command reads the lines written
// since its last read) and echoed when echo is on: to standard error, or to the sink a
// front end gives (the web page's console, where standard error reads as errors).
// Main thread only, except Write, which may also be called from the settings writer.
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Log {
public:
    static void Write(std::string_view line);
    // Lines written since the previous call of TakeNew (for the driver's `log`).
    static std::vector<std::string> TakeNew();
    // Every line kept so far (bounded: the oldest lines go past a few thousand).
    static std::vector<std::string> All();
    static void SetEcho(bool on);
    // Where echoed lines go; null is standard error. Called under the log's lock.
    using Sink = void (*)(std::string_view line);
    static void SetEchoSink(Sink sink);
    static void Clear();
};

}  // namespace qv
