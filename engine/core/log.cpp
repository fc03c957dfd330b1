/*
 * Keeps recent log lines in one queue shared by the whole process, with each function holding the
 * same mutex while it works. Writers append at the back, and readers copy out either everything or
 * the part past a shared cursor.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace qv {
namespace {
constexpr size_t kMaxLines = 4000;
std::mutex g_mutex;
std::deque<std::string> g_lines;
size_t g_taken = 0;  // lines of g_lines already handed out by TakeNew
bool g_echo = false;
Log::Sink g_sink = nullptr;
}  // namespace

void Log::Write(std::string_view line) {
    std::lock_guard lock(g_mutex);
    g_lines.emplace_back(line);
    if (g_lines.size() > kMaxLines) {
        g_lines.pop_front();
        // Removing the front line shifts the rest down by one, so the cursor moves too: 10 taken
        // becomes 9 and still points at the first unread line.
        if (g_taken > 0) --g_taken;
    }
    if (!g_echo) return;
    if (g_sink) g_sink(line);
    else std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
}

std::vector<std::string> Log::TakeNew() {
    std::lock_guard lock(g_mutex);
    std::vector<std::string> out(g_lines.begin() + long(g_taken), g_lines.end());
    g_taken = g_lines.size();
    return out;
}

std::vector<std::string> Log::All() {
    std::lock_guard lock(g_mutex);
    return {g_lines.begin(), g_lines.end()};
}

void Log::SetEcho(bool on) {
    std::lock_guard lock(g_mutex);
    g_echo = on;
}

void Log::SetEchoSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    g_sink = sink;
}

void Log::Clear() {
    std::lock_guard lock(g_mutex);
    g_lines.clear();
    g_taken = 0;
}

}  // namespace qv
