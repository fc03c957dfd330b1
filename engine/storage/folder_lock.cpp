/*
 * Locks a folder by opening it and placing a non-blocking exclusive flock on the descriptor. That
 * open descriptor is the lock: Take stores it in fd_, and closing it in Release or the destructor
 * gives the folder up.
 */
#include "engine/storage/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace qv {

FolderLock::~FolderLock() { Release(); }

FolderLock::Result FolderLock::Take(const std::filesystem::path& folder, std::string& error) {
    Release();
    const auto reason = [](int code) { return std::error_code(code, std::generic_category()).message(); };
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the data folder " + folder.string() + ": " + reason(errno);
        return Result::Failed;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Saved first, because close may overwrite errno.
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) {
            error = "the game is already running on the data folder " + folder.string() +
                    " (another program holds it; close that one first)";
            return Result::HeldElsewhere;
        }
        error = "cannot lock the data folder " + folder.string() + ": " + reason(code);
        return Result::Failed;
    }
    // Set only once the lock is held, so after a failed Take held() is false and Release has
    // nothing to close.
    fd_ = fd;
    return Result::Taken;
}

void FolderLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // drops the lock
    fd_ = -1;
}

}  // namespace qv
