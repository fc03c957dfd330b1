#pragma once
// One program per data folder. Two programs writing the same stored settings replace each
// other's files and clear each other's temporary files; the game's files promise nothing
// then. The program therefore takes an advisory lock (flock) on its data folder before it
// reads anything there and holds it for its whole life; a second program on the same
// folder finds it taken and stops before touching a file.
//
// What it promises:
//  - Take never waits: the lock is free and now held, held by another program, or could
//    not be taken at all (no such folder, a file system without locks).
//  - The lock goes with the object (and with the process, however it ends: the kernel
//    drops it with the last descriptor, which is never inherited by a child program).
// Main thread; costs one open descriptor while held.
#include <filesystem>
#include <string>

namespace qv {

class FolderLock {
public:
    enum class Result { Taken, HeldElsewhere, Failed };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on `folder` (an existing folder), releasing any lock held before.
    // Failed and HeldElsewhere come with a reason.
    Result Take(const std::filesystem::path& folder, std::string& error);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace qv
