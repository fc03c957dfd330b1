// The desktop settings store: one text file, replaced as a whole on every write through a
// temporary file in the same folder (write, fsync, rename, fsync the folder).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "engine/storage/settings.h"

namespace qv {
namespace {

constexpr off_t kMaxFileBytes = 16 << 20;

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

bool SyncFile(int fd) {
#ifdef __APPLE__
    // fsync on macOS stops at the drive's cache; this one goes to the platter.
    if (fcntl(fd, F_FULLFSYNC) == 0) return true;
#endif
    return fsync(fd) == 0;
}

class SettingsFile final : public SettingsStore {
public:
    explicit SettingsFile(const std::filesystem::path& file)
        : path_(file.string()), temp_path_(path_ + ".tmp") {
        const std::filesystem::path folder = file.parent_path();
        folder_ = folder.empty() ? std::string(".") : folder.string();
    }

    std::string Describe() const override { return path_; }

    ReadResult Read(std::string& text, std::string& error) override {
        // A temporary file is only ever complete once renamed; one still here is what is
        // left of a write that was cut short.
        unlink(temp_path_.c_str());
        text.clear();
        const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) return ReadResult::Missing;
            error = "cannot open: " + ErrnoText(errno);
            return ReadResult::Failed;
        }
        const ReadResult result = ReadAll(fd, text, error);
        close(fd);
        return result;
    }

    std::string SetAside(std::string& error) override {
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        const std::string base = path_ + ".broken-" + stamp;
        std::string backup = base;
        struct stat st;
        for (int n = 2; lstat(backup.c_str(), &st) == 0; ++n) {
            if (n > 1000) {
                error = "too many backups named " + base;
                return {};
            }
            backup = base + "-" + std::to_string(n);
        }
        if (rename(path_.c_str(), backup.c_str()) != 0) {
            error = ErrnoText(errno);
            return {};
        }
        SyncFolder();
        return backup;
    }

    bool Write(std::string_view text, std::string& error) override {
        int fd = open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 && errno == ENOENT) {
            std::error_code ignored;
            std::filesystem::create_directories(folder_, ignored);
            fd = open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        }
        if (fd < 0) return Failed(error, "creating", -1);
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return Failed(error, "writing", fd);
            done += size_t(n);
        }
        if (!SyncFile(fd)) return Failed(error, "syncing", fd);
        if (close(fd) != 0) return Failed(error, "closing", -1);
        if (rename(temp_path_.c_str(), path_.c_str()) != 0) return Failed(error, "renaming", -1);
        if (!SyncFolder()) {
            error = "syncing folder " + folder_ + ": " + ErrnoText(errno);
            return false;
        }
        return true;
    }

private:
    ReadResult ReadAll(int fd, std::string& text, std::string& error) {
        struct stat st;
        if (fstat(fd, &st) != 0) {
            error = "cannot read: " + ErrnoText(errno);
            return ReadResult::Failed;
        }
        if (!S_ISREG(st.st_mode)) {
            error = "not a regular file";
            return ReadResult::Failed;
        }
        const auto too_big = [&] {
            error = "larger than 16 MiB";
            return ReadResult::Failed;
        };
        if (st.st_size > kMaxFileBytes) return too_big();
        // The size is a hint: read to the end, in case the file grew meanwhile.
        text.resize(size_t(st.st_size) + 1);
        size_t done = 0;
        while (true) {
            if (done == text.size()) {
                if (done > size_t(kMaxFileBytes)) return too_big();
                text.resize(text.size() * 2);
            }
            const ssize_t n = read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = "cannot read: " + ErrnoText(errno);
                return ReadResult::Failed;
            }
            if (n == 0) break;
            done += size_t(n);
        }
        if (done > size_t(kMaxFileBytes)) return too_big();
        text.resize(done);
        return ReadResult::Ok;
    }

    // Reports the failed step (errno still holding its reason) and cleans up.
    bool Failed(std::string& error, const char* step, int fd) {
        const int code = errno;
        error = std::string(step) + " " + temp_path_ + ": " + ErrnoText(code);
        if (fd >= 0) close(fd);
        unlink(temp_path_.c_str());
        return false;
    }

    // Makes a rename in the folder durable.
    bool SyncFolder() {
        const int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        // Some file systems cannot sync a folder at all; there is nothing more to do then.
        const bool ok = fsync(fd) == 0 || errno == EINVAL;
        const int saved = errno;
        close(fd);
        errno = saved;
        return ok;
    }

    std::string path_;
    std::string temp_path_;
    std::string folder_;
};

}  // namespace

std::unique_ptr<SettingsStore> MakeSettingsFile(const std::filesystem::path& file) {
    return std::make_unique<SettingsFile>(file);
}

}  // namespace qv
