#include "engine/storage/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace qv::disk {
namespace {

std::string ErrnoText(int code) { return std::error_code(code, std::generic_category()).message(); }

// What an open that refuses links says when it met one.
std::string OpenErrorText(int code) {
    return code == ELOOP ? std::string("it is a link (not followed)") : ErrnoText(code);
}

std::string SizeText(size_t bytes) {
    constexpr size_t kMiB = size_t(1) << 20, kKiB = size_t(1) << 10;
    if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "something that is not a file";
}

std::string FolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// ---- fault injection ----

struct FaultState {
    std::atomic<bool> armed{false};
    std::mutex mutex;
    Fault fault;
    long taken = 0;
};

FaultState& Faults() {
    static FaultState state;
    return state;
}

// Counts a step; true (with the errno to fail with) when the fault plan says it fails.
bool Fails(Step step, int& error) {
    FaultState& f = Faults();
    if (!f.armed.load(std::memory_order_relaxed)) return false;
    std::lock_guard lock(f.mutex);
    if (f.fault.step != Step::Any && f.fault.step != step) return false;
    ++f.taken;
    const long at = f.fault.at;
    if (at <= 0 || f.taken < at || (f.taken > at && !f.fault.from_then_on)) return false;
    error = f.fault.error;
    return true;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        int injected = 0;
        if (Fails(Step::Write, injected)) {
            errno = injected;
            return false;
        }
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

bool SyncFile(int fd, bool data_only) {
    int injected = 0;
    if (Fails(Step::Sync, injected)) {
        errno = injected;
        return false;
    }
#ifdef __APPLE__
    // fsync on macOS stops at the drive's cache; this one goes to the platter.
    (void)data_only;
    if (fcntl(fd, F_FULLFSYNC) == 0) return true;
    return fsync(fd) == 0;
#else
    return (data_only ? fdatasync(fd) : fsync(fd)) == 0;
#endif
}

bool Rename(const std::string& from, const std::string& to) {
    int injected = 0;
    if (Fails(Step::Rename, injected)) {
        errno = injected;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Makes a rename in the folder durable.
bool SyncFolder(const std::string& folder) {
    int injected = 0;
    if (Fails(Step::SyncFolder, injected)) {
        errno = injected;
        return false;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot sync a folder at all; there is nothing more to do then.
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// Opens `file` with `flags` (which include O_CREAT); a missing folder on the way is made
// and the open tried once more.
int OpenCreating(const std::string& file, int flags) {
    int fd = ::open(file.c_str(), flags, 0644);
    if (fd < 0 && errno == ENOENT) {
        std::error_code ignored;
        std::filesystem::create_directories(FolderOf(file), ignored);
        fd = ::open(file.c_str(), flags, 0644);
    }
    return fd;
}

std::string TempPrefix(const std::filesystem::path& file) { return file.filename().string() + ".tmp"; }

}  // namespace

ReadResult ReadFile(const std::filesystem::path& file, size_t max_bytes, std::string& bytes,
                    std::string& error) {
    bytes.clear();
    // Non-blocking, so that a FIFO or a device in the file's place cannot hold the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = "cannot open: " + ErrnoText(errno);
        return ReadResult::Failed;
    }
    const auto fail = [&](std::string why) {
        ::close(fd);
        bytes.clear();
        error = std::move(why);
        return ReadResult::Failed;
    };
    struct stat st;
    if (fstat(fd, &st) != 0) return fail("cannot read: " + ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) return fail(std::string("not a regular file (") + KindOf(st.st_mode) + ")");
    const std::string too_big = "larger than " + SizeText(max_bytes);
    if (st.st_size < 0 || uintmax_t(st.st_size) > max_bytes) return fail(too_big);
    // The size is a hint: read to the end (one byte past the cap at most), in case the
    // file grew meanwhile.
    bytes.resize(size_t(st.st_size) + 1);
    size_t done = 0;
    while (true) {
        if (done == bytes.size()) {
            if (done > max_bytes) return fail(too_big);
            bytes.resize(std::min(bytes.size() * 2, max_bytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("cannot read: " + ErrnoText(errno));
        if (n == 0) break;
        done += size_t(n);
    }
    if (done > max_bytes) return fail(too_big);
    ::close(fd);
    bytes.resize(done);
    return ReadResult::Ok;
}

bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    static std::atomic<unsigned long> serial{0};
    const std::string path = file.string();
    const std::string folder = FolderOf(file);
    const std::string stem = path + ".tmp-" + std::to_string(long(getpid())) + "-";
    std::string temp;
    int fd = -1;
    // Names already taken (by a leftover, a folder, a link) are passed over, never reused.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = stem + std::to_string(++serial);
        fd = OpenCreating(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = "creating " + temp + ": " + OpenErrorText(errno);
        return false;
    }
    const auto fail = [&](const char* step, bool close_fd) {
        const int code = errno;
        error = std::string(step) + " " + temp + ": " + ErrnoText(code);
        if (close_fd) ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    if (!WriteAll(fd, bytes)) return fail("writing", true);
    if (!SyncFile(fd, false)) return fail("syncing", true);
    if (::close(fd) != 0) return fail("closing", false);
    if (!Rename(temp, path)) return fail("renaming", false);
    if (!SyncFolder(folder)) {
        error = "syncing folder " + folder + ": " + ErrnoText(errno);
        return false;
    }
    return true;
}

bool AppendLine(const std::filesystem::path& file, std::string_view line, std::string& error) {
    const std::string path = file.string();
    const int fd = OpenCreating(path, O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot append to " + path + ": " + OpenErrorText(errno);
        return false;
    }
    const auto fail = [&](std::string why) {
        ::close(fd);
        error = "cannot append to " + path + ": " + why;
        return false;
    };
    struct stat st;
    if (fstat(fd, &st) != 0) return fail(ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) return fail(std::string("not a regular file (") + KindOf(st.st_mode) + ")");
    std::string text;
    text.reserve(line.size() + 2);
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
    if (last != '\n') text += '\n';  // the last line was cut off: start a fresh one
    text += line;
    text += '\n';
    // One write call in append mode, so a line is never interleaved or split.
    if (!WriteAll(fd, text) || !SyncFile(fd, true)) return fail(ErrnoText(errno));
    ::close(fd);
    return true;
}

void CleanTemporaries(const std::filesystem::path& file, std::string_view who) {
    const std::string folder = FolderOf(file);
    const std::string prefix = TempPrefix(file);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        const bool temporary = name == prefix || name.starts_with(prefix + "-");
        if (temporary && name.find(".broken-") == std::string_view::npos) names.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) continue;
        // A temporary file is only ever complete once renamed; one still here is what is
        // left of a write that was cut short.
        if (S_ISREG(st.st_mode)) {
            ::unlink(path.c_str());
            continue;
        }
        std::string line = std::string(who) + ": found " + KindOf(st.st_mode) + " at " + path +
                           ", where only temporary files go; ";
        if (S_ISDIR(st.st_mode)) {
            std::string error;
            const std::string moved = MoveAside(path, error);
            line += moved.empty() ? "could not move it aside (" + error + ")" : "moved it to " + moved;
        } else if (::unlink(path.c_str()) == 0) {
            line += "removed it";
        } else {
            line += "could not remove it (" + ErrnoText(errno) + ")";
        }
        Log::Write(line);
    }
}

std::string MoveAside(const std::filesystem::path& file, std::string& error) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // By hand rather than strftime, whose every format and locale the web page would
    // otherwise download as JavaScript for this one stamp.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    const std::string base = file.string() + ".broken-" + stamp;
    std::string backup = base;
    struct stat st;
    for (int n = 2; ::lstat(backup.c_str(), &st) == 0; ++n) {
        if (n > 1000) {
            error = "too many backups named " + base;
            return {};
        }
        backup = base + "-" + std::to_string(n);
    }
    if (!Rename(file.string(), backup)) {
        error = ErrnoText(errno);
        return {};
    }
    SyncFolder(FolderOf(file));
    return backup;
}

void SetFault(const Fault& fault) {
    FaultState& f = Faults();
    std::lock_guard lock(f.mutex);
    f.fault = fault;
    f.taken = 0;
    f.armed.store(true, std::memory_order_relaxed);
}

void ClearFault() {
    FaultState& f = Faults();
    std::lock_guard lock(f.mutex);
    f.fault = {};
    f.taken = 0;
    f.armed.store(false, std::memory_order_relaxed);
}

long StepsTaken() {
    FaultState& f = Faults();
    std::lock_guard lock(f.mutex);
    return f.taken;
}

}  // namespace qv::disk
