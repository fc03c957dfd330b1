#include "engine/sdk/sdk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/program.h"
#include "engine/sdk/callbacks.h"
#include "engine/sdk/files.h"
#include "engine/sdk/reset.h"

namespace qv::sdk {
namespace {
std::filesystem::path& Folder() {
    static std::filesystem::path f;
    return f;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

bool MakeParent(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) error = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return !ec;
}
}  // namespace

void SetDataFolder(const std::filesystem::path& folder) {
    detail::EnsureResetRegistered();
    Folder() = folder;
    detail::DataFolderChanged();
}

const std::filesystem::path& DataFolder() { return Folder(); }

void Reset() {
    detail::DropPosted();
    detail::ResetAds();
    detail::ResetSocial();
    detail::ResetGames();
    detail::ResetShare();
}

namespace detail {

void EnsureResetRegistered() {
    static bool registered = [] {
        Program::AtRestart([] { Reset(); });
        return true;
    }();
    (void)registered;
}

std::filesystem::path DataPath(const std::filesystem::path& relative) {
    if (Folder().empty()) return {};
    return Folder() / relative;
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    if (!MakeParent(file, error)) return false;
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + tmp.string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    ::close(fd);
    if (!ok || std::rename(tmp.c_str(), file.c_str()) != 0) {
        error = "cannot write " + file.string() + ": " + std::strerror(ok ? errno : err);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool AppendLine(const std::filesystem::path& file, std::string_view line, std::string& error) {
    if (!MakeParent(file, error)) return false;
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot append to " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    std::string text(line);
    text += '\n';
    // One write call in append mode, so a line is never interleaved or split.
    bool ok = WriteAll(fd, text) && ::fdatasync(fd) == 0;
    if (!ok) error = "cannot append to " + file.string() + ": " + std::strerror(errno);
    ::close(fd);
    return ok;
}

bool ReadFile(const std::filesystem::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    bytes = std::move(ss).str();
    return true;
}

}  // namespace detail
}  // namespace qv::sdk
