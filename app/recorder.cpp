// The flight recorder: a pre-sized buffer of script lines, appended to before each frame,
// written out at the end of the run or when the program dies.
#include "app/recorder.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "app/version.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/program.h"
#include "engine/storage/settings.h"

namespace app {
namespace {

// Kept free at the end of the buffer for the frame count and the end line.
constexpr size_t kReserve = 256;
constexpr double kDefaultDt = 1.0 / 60.0;  // the driver's frame time before any `dt`

// ---- async-signal-safe pieces -----------------------------------------------------

size_t FormatUnsigned(char* out, uint64_t v) {
    char digits[24];
    size_t n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    return n;
}

bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

struct Part {
    const char* data;
    size_t size;
};

// Writes the parts to `tmp` (this process's own temporary name: a leftover there is
// removed, a symbolic link is never followed) and renames it over `dest`.
bool WriteParts(const char* tmp, const char* dest, const Part* parts, size_t count) {
    ::unlink(tmp);
    int fd = ::open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t i = 0; i < count && ok; ++i) ok = WriteAll(fd, parts[i].data, parts[i].size);
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp, dest) != 0) {
        ::unlink(tmp);
        return false;
    }
    return true;
}

// ---- the recording ------------------------------------------------------------------

struct Recording {
    bool active = false;
    bool systemClock = false;
    std::unique_ptr<char[]> buffer;
    size_t capacity = 0;
    std::atomic<size_t> size{0};      // complete lines in `buffer`
    std::atomic<int64_t> pending{0};  // frames run since the last line, not yet written
    std::atomic<int64_t> frames{0};   // frames recorded
    std::atomic<int64_t> framesRun{0};  // frames run since the recording began
    std::atomic<int64_t> stoppedAt{-1};  // frames recorded when the buffer filled up
    std::atomic<bool> written{false};    // the failure path wrote the files: no more writes
    double dt = kDefaultDt;
    int width = 0, height = 0;
    uint64_t seed = 0;
    // The wall clock as a headless replay will see it (windowed runs only).
    int64_t clockSeconds = 0;
    double clockFraction = 0;

    int64_t clockStart = 0;             // the wall clock at launch
    std::string settingLines;           // the `set-pref`s of the settings at launch
    // Formatted at launch, so that the crash path only copies bytes.
    std::string header;                 // up to and with `seed`, without `del-pref`s
    std::vector<std::string> launchKeys;  // sorted
    std::string path, tmpPath, reportPath, reportTmpPath;
    std::string reportHead, reportTail;  // around "<reason> at frame N"
};

Recording& R() {
    static Recording r;
    return r;
}

// A word as the script reader reads it back: bare, or quoted with \" and \\ escaped.
void AppendWord(std::string& out, std::string_view w) {
    bool bare = !w.empty() && w[0] != '"' && w.find_first_of(" \t\r\"") == std::string_view::npos;
    if (bare) {
        out += w;
        return;
    }
    out += '"';
    for (char c : w) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

bool HasLineBreak(std::string_view s) { return s.find('\n') != std::string_view::npos; }

size_t FormatClock(char* out, size_t size, int64_t localSeconds) {
    qv::LocalDateTime t = qv::CivilFromLocalSeconds(localSeconds);
    int n = std::snprintf(out, size, "clock %04d-%02d-%02d %02d:%02d:%02d\n", t.year, t.month,
                          t.day, t.hour, t.minute, t.second);
    return n > 0 ? std::min(size_t(n), size - 1) : 0;
}

// The settings now, as `set-pref` lines, and their keys.
void DescribeSettings(std::string& lines, std::vector<std::string>& keys) {
    lines.clear();
    keys.clear();
    for (const qv::Settings::Entry& e : qv::Program::Get().settings().Entries()) {
        keys.push_back(e.key);
        if (HasLineBreak(e.key) || (e.kind == qv::Settings::Kind::String && HasLineBreak(e.string_value))) {
            lines += "# a stored setting here holds a line break, which a script cannot set: the replay may differ\n";
            continue;
        }
        lines += "set-pref ";
        AppendWord(lines, e.key);
        if (e.kind == qv::Settings::Kind::Int) {
            lines += " int " + std::to_string(e.int_value) + "\n";
        } else {
            lines += " string ";
            AppendWord(lines, e.string_value);
            lines += '\n';
        }
    }
}

// Everything before the frames. With `deleteNewKeys`, a `del-pref` for each key stored now
// that was not there at launch, so that the replay may run on the folder this run left.
std::string Header(const Recording& r, bool deleteNewKeys) {
    std::string h = r.header;
    if (!deleteNewKeys) return h;
    std::string deletes;
    for (const qv::Settings::Entry& e : qv::Program::Get().settings().Entries()) {
        if (std::binary_search(r.launchKeys.begin(), r.launchKeys.end(), e.key) || HasLineBreak(e.key)) continue;
        deletes += "del-pref ";
        AppendWord(deletes, e.key);
        deletes += '\n';
    }
    // Before the `seed` line, which relaunches with the settings as they stand.
    size_t seedLine = h.rfind("seed ");
    h.insert(seedLine, deletes);
    return h;
}

// The texts the crash path writes as they stand: the header and the report around its
// reason. Again when the screen size is known better.
void FormatTexts(Recording& r) {
    char clock[64];
    size_t clockSize = FormatClock(clock, sizeof clock, r.clockStart);
    std::string size;
    if (r.width != 540 || r.height != 960)
        size = " --size " + std::to_string(r.width) + "x" + std::to_string(r.height);
    r.header = std::string("# ") + Version() +
               ": flight recording of one run (the launch, then every frame)\n"
               "# Play it again: quorvane --headless" + size +
               " --script last-match.qvs (--data DIR keeps the replay's settings apart)\n"
               "# The wall clock, the stored settings and the seed at launch:\n" +
               std::string(clock, clockSize) + r.settingLines + "seed " + std::to_string(r.seed) + "\n";
    r.reportHead = std::string(Version()) + " stopped: ";
    r.reportTail = ".\nThe run up to that frame is recorded beside this report in " +
                   std::string(Recorder::kFileName) + "; play it again with\n  quorvane --headless" + size +
                   " --data DIR --script " + r.path +
                   "\n(a fresh DIR: the settings of this folder are those the run left)\n";
}

void StartRecording(Recording& r, uint64_t seed) {
    r.seed = seed;
    r.size.store(0);
    r.pending.store(0);
    r.frames.store(0);
    r.framesRun.store(0);
    r.stoppedAt.store(-1);
    r.dt = kDefaultDt;
    r.clockStart = r.clockSeconds = qv::Clock::NowSeconds();
    r.clockFraction = 0;
    DescribeSettings(r.settingLines, r.launchKeys);
    std::sort(r.launchKeys.begin(), r.launchKeys.end());
    FormatTexts(r);
}

// ---- appending lines ------------------------------------------------------------

bool Put(Recording& r, const char* p, size_t n, size_t limit) {
    size_t at = r.size.load(std::memory_order_relaxed);
    if (at + n > limit) return false;
    std::memcpy(r.buffer.get() + at, p, n);
    r.size.store(at + n, std::memory_order_release);
    return true;
}

size_t FramesLine(char* out, int64_t n) {
    std::memcpy(out, "frames ", 7);
    size_t k = 7 + FormatUnsigned(out + 7, uint64_t(n));
    out[k++] = '\n';
    return k;
}

// The frames run since the last line; they fit in the reserve when nothing else does.
void FlushFrames(Recording& r) {
    int64_t n = r.pending.load(std::memory_order_relaxed);
    if (n <= 0) return;
    char line[40];
    if (Put(r, line, FramesLine(line, n), r.capacity)) r.pending.store(0, std::memory_order_relaxed);
}

bool full(const Recording& r) { return r.stoppedAt.load(std::memory_order_relaxed) >= 0; }

// Appends one line (with its line end) after the frames before it; a line that does not
// fit stops the recording.
void Line(Recording& r, const char* p, size_t n) {
    if (full(r)) return;
    FlushFrames(r);
    if (!Put(r, p, n, r.capacity - kReserve)) r.stoppedAt.store(r.frames.load());
}

void Line(Recording& r, std::string_view s) { Line(r, s.data(), s.size()); }

// A number that reads back (as the script reader reads it: a double) to the same bits.
size_t FormatDouble(char* out, double v) {
    return size_t(std::to_chars(out, out + 32, v).ptr - out);
}
size_t FormatFloat(char* out, float v) {
    size_t n = size_t(std::to_chars(out, out + 32, v).ptr - out);
    double back = 0;
    std::from_chars(out, out + n, back);
    if (float(back) == v && !std::signbit(back) == !std::signbit(v)) return n;
    return FormatDouble(out, double(v));
}

void PointerLine(Recording& r, const char* what, qv::Vec2 p) {
    char line[96];
    size_t n = std::strlen(what);
    std::memcpy(line, what, n);
    n += FormatFloat(line + n, p.x);
    line[n++] = ' ';
    n += FormatFloat(line + n, p.y);
    line[n++] = '\n';
    Line(r, line, n);
}

void RecordEvent(Recording& r, const qv::InputEvent& e) {
    switch (e.kind) {
        case qv::InputEvent::PointerDown: PointerLine(r, "pointer down ", e.position); break;
        case qv::InputEvent::PointerMove: PointerLine(r, "pointer move ", e.position); break;
        case qv::InputEvent::PointerUp:
            // A release that says where it happened moves the pointer there first.
            if (e.position.x != 0 || e.position.y != 0) PointerLine(r, "pointer move ", e.position);
            Line(r, "pointer up\n");
            break;
        case qv::InputEvent::KeyDown:
            if (e.key == qv::Key::Escape) {
                Line(r, "key escape\n");
            } else if (e.key >= 'a' && e.key <= 'z') {
                char line[] = "key ?\n";
                line[4] = char(e.key);
                Line(r, line, sizeof line - 1);
            } else {
                Line(r, "# a key that a script cannot name went down here\n");
            }
            break;
    }
}

// The wall clock as a headless replay's would move: it follows game time, so a windowed
// run records where the system clock went elsewhere.
void SampleClock(Recording& r) {
    int64_t now = qv::Clock::NowSeconds();
    if (now == r.clockSeconds) return;
    char line[64];
    Line(r, line, FormatClock(line, sizeof line, now));
    r.clockSeconds = now;
    r.clockFraction = 0;
}

void AdvanceClock(Recording& r, double dt) {
    if (!(dt > 0) || !(dt < 1e9)) return;
    r.clockFraction += dt;
    double whole = std::floor(r.clockFraction);
    r.clockSeconds += int64_t(whole);
    r.clockFraction -= whole;
}

void OnFrame(double dt) {
    Recording& r = R();
    if (!r.active) return;
    r.framesRun.fetch_add(1, std::memory_order_relaxed);
    if (full(r)) return;
    qv::World& w = qv::Program::Get().world();
    if (r.systemClock) SampleClock(r);
    if (w.screenWidth != r.width || w.screenHeight != r.height) {
        // A window's drawable decides the size after launch: before the first frame that
        // is the size to replay with; later, a replay cannot follow.
        if (r.frames.load() > 0 || r.size.load() > 0)
            Line(r, "# the screen changed size here: a replay keeps the size it started with\n");
        r.width = w.screenWidth;
        r.height = w.screenHeight;
        if (r.frames.load() == 0 && r.size.load() == 0) FormatTexts(r);
    }
    for (const qv::InputEvent& e : w.input().queued()) RecordEvent(r, e);
    if (std::memcmp(&dt, &r.dt, sizeof dt) != 0) {
        char line[48] = "dt ";
        size_t n = 3 + FormatDouble(line + 3, dt);
        line[n++] = '\n';
        Line(r, line, n);
        r.dt = dt;
    }
    if (full(r)) return;
    r.pending.fetch_add(1, std::memory_order_relaxed);
    r.frames.fetch_add(1, std::memory_order_relaxed);
    if (r.systemClock) AdvanceClock(r, dt);
}

// ---- writing --------------------------------------------------------------------

// The end of the recording: the frames not yet written and the line that says why it
// ends. Async-signal-safe.
size_t Tail(const Recording& r, char* out, size_t size, const char* reason, size_t reasonSize) {
    size_t n = 0;
    int64_t pending = r.pending.load(std::memory_order_relaxed);
    if (pending > 0) n += FramesLine(out, pending);
    auto put = [&](const char* p, size_t k) {
        k = std::min(k, size - n);
        std::memcpy(out + n, p, k);
        n += k;
    };
    char number[24];
    int64_t stopped = r.stoppedAt.load(std::memory_order_relaxed);
    const char head[] = "# The recording ends here";
    put(head, sizeof head - 1);
    if (stopped >= 0) {
        const char cap[] = ", at frame ";
        put(cap, sizeof cap - 1);
        put(number, FormatUnsigned(number, uint64_t(stopped)));
        const char rest[] = ": its buffer was full. The run went on unrecorded; ";
        put(rest, sizeof rest - 1);
    } else {
        put(": ", 2);
    }
    put(reason, reasonSize);
    const char at[] = " at frame ";
    put(at, sizeof at - 1);
    put(number, FormatUnsigned(number, uint64_t(r.framesRun.load(std::memory_order_relaxed))));
    put(".\n", 2);
    return n;
}

// Writes the recording and, for a failure, the report. Async-signal-safe when `header`
// was formatted beforehand.
void WriteRecording(const Recording& r, const std::string& header, const char* reason,
                    size_t reasonSize, bool report) {
    std::atomic_signal_fence(std::memory_order_acquire);
    static char tail[512];
    size_t tailSize = Tail(r, tail, sizeof tail, reason, reasonSize);
    const Part recording[] = {{header.data(), header.size()},
                              {r.buffer.get(), r.size.load(std::memory_order_acquire)},
                              {tail, tailSize}};
    bool ok = WriteParts(r.tmpPath.c_str(), r.path.c_str(), recording, 3);
    if (!report) {
        if (!ok) qv::Log::Write("flight recorder: cannot write " + r.path);
        return;
    }
    char number[24];
    const Part text[] = {{r.reportHead.data(), r.reportHead.size()},
                         {reason, reasonSize},
                         {" at frame ", 10},
                         {number, FormatUnsigned(number, uint64_t(r.framesRun.load(std::memory_order_relaxed)))},
                         {r.reportTail.data(), r.reportTail.size()}};
    WriteParts(r.reportTmpPath.c_str(), r.reportPath.c_str(), text, 5);
}

// ---- the program dying ----------------------------------------------------------

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[std::size(kFatalSignals)];
std::terminate_handler g_previousTerminate = nullptr;

const char* SignalReason(int sig) {
    switch (sig) {
        case SIGSEGV: return "the program crashed (SIGSEGV, a bad memory access)";
        case SIGBUS: return "the program crashed (SIGBUS, a bad memory access)";
        case SIGFPE: return "the program crashed (SIGFPE, an arithmetic fault)";
        case SIGILL: return "the program crashed (SIGILL, an illegal instruction)";
        case SIGABRT: return "the program aborted (SIGABRT)";
    }
    return "the program crashed";
}

// Writes once, whoever comes first: a signal, the terminate handler, a reported failure.
bool ClaimFinalWrite(Recording& r) {
    if (!r.active) return false;
    return !r.written.exchange(true);
}

void OnFatalSignal(int sig) {
    Recording& r = R();
    if (ClaimFinalWrite(r)) {
        const char* reason = SignalReason(sig);
        WriteRecording(r, r.header, reason, std::strlen(reason), true);
    }
    // Give the signal back to whoever handled it before (the sanitizers' reports, or the
    // default action) and let it run when this handler returns.
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == sig) ::sigaction(sig, &g_previous[i], nullptr);
    ::raise(sig);
}

void OnTerminate() {
    Recording& r = R();
    if (ClaimFinalWrite(r)) {
        std::string reason = "an exception that nobody caught stopped the program";
        if (std::exception_ptr e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                reason += " (" + std::string(x.what()) + ")";
            } catch (...) {
            }
        }
        WriteRecording(r, r.header, reason.data(), reason.size(), true);
    }
    if (g_previousTerminate) g_previousTerminate();
    std::abort();
}

void InstallCrashHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // A stack overflow leaves no stack to run the handler on: give it one of its own,
    // unless one is set up already (the sanitizers do).
    static char altStack[64 * 1024];
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t ss{};
        ss.ss_sp = altStack;
        ss.ss_size = sizeof altStack;
        ::sigaltstack(&ss, nullptr);
    }
    struct sigaction sa{};
    sa.sa_handler = OnFatalSignal;
    sa.sa_flags = SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) ::sigaction(kFatalSignals[i], &sa, &g_previous[i]);
    g_previousTerminate = std::set_terminate(OnTerminate);
}

}  // namespace

void Recorder::Begin(const std::filesystem::path& dataFolder, uint64_t seed, int width, int height,
                     bool systemClock, size_t capacity) {
    Recording& r = R();
    r.active = false;
    capacity = std::max(capacity, kReserve * 2);
    if (r.capacity != capacity) {
        r.buffer.reset(new char[capacity]);  // not zeroed: only written bytes are read
        r.capacity = capacity;
    }
    r.systemClock = systemClock;
    r.width = width;
    r.height = height;
    r.written.store(false);
    std::string pid = std::to_string(::getpid());
    r.path = (dataFolder / Recorder::kFileName).string();
    r.tmpPath = r.path + "." + pid + ".tmp";
    r.reportPath = (dataFolder / Recorder::kReportName).string();
    r.reportTmpPath = r.reportPath + "." + pid + ".tmp";
    StartRecording(r, seed);
    InstallCrashHandlers();
    qv::Program::Get().SetFrameTap(OnFrame);
    r.active = true;
}

void Recorder::Command(const std::vector<std::string>& words) {
    Recording& r = R();
    if (!r.active || full(r)) return;
    std::string line;
    for (const std::string& w : words) {
        if (HasLineBreak(w)) {
            Line(r, "# a command here held a line break, which a script cannot hold: the replay may differ\n");
            return;
        }
        if (!line.empty()) line += ' ';
        AppendWord(line, w);
    }
    line += '\n';
    Line(r, line);
}

void Recorder::Relaunch(uint64_t seed) {
    Recording& r = R();
    if (!r.active) return;
    StartRecording(r, seed);
}

void Recorder::Fail(std::string_view what) {
    Recording& r = R();
    if (!ClaimFinalWrite(r)) return;
    WriteRecording(r, Header(r, true), what.data(), what.size(), true);
    r.active = false;
}

void Recorder::End() {
    Recording& r = R();
    if (!r.active) return;
    r.active = false;
    if (r.written.exchange(true)) return;
    const char reason[] = "the run ended";
    WriteRecording(r, Header(r, true), reason, sizeof reason - 1, false);
}

bool Recorder::recording() { return R().active; }

}  // namespace app
