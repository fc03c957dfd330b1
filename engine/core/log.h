#pragma once
// The diagnostics log: plain text lines without levels, in the order written.
// Lines are kept in memory (the script driver's `log` command reads the lines written
// since its last read) and echoed to standard error when echo is on (desktop and web).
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
    static void Clear();
};

}  // namespace qv
