#pragma once
// Files on disk, the way the game touches them. Every read, replacement and append of the
// stored settings, the local leaderboard, the shared pictures and the analytics log goes
// through here, so each promise below is kept in one place and a test can make any step
// of any write fail.
//
// What it promises:
//  - Reading (ReadFile) never blocks and never loads what is not a plain file of a sane
//    size: the file is opened non-blocking and must be a regular file (a folder, FIFO,
//    device or socket is refused; a link is followed and what it names is checked), and
//    a file over `max_bytes` is refused without being loaded. A missing file is told
//    apart from an unreadable one.
//  - Replacing (ReplaceFile) is crash-safe and stays in its folder: the bytes go to a new
//    temporary file beside the target, "<file>.tmp-<process>-<n>", created exclusively
//    and never through a link (O_EXCL | O_NOFOLLOW: whatever already lies at that name,
//    a file, a folder or a link, is never written, followed or replaced), then fsync,
//    rename over the file, fsync the folder. Killed at any moment, the file is the old
//    one or the new one, whole. A failed replacement removes its temporary file and
//    leaves the old file as it was. Missing folders on the way are made.
//  - Appending (AppendLine) adds one whole line in a single write in append mode and
//    syncs it; the file must be a regular file, opened non-blocking and never through a
//    link. A file whose last line was cut off gets a line end first, so the new line
//    stands on its own.
//  - Leftovers (CleanTemporaries): temporary files that a crash left beside a file are
//    removed; anything else found under such a name (a folder, a link, a FIFO) is moved
//    aside or removed, with a log line.
//  - Errors come back as one line naming the step, the path and the reason
//    ("renaming /data/settings.txt.tmp-41-3: No space left on device").
// Any thread; the steps of one call run on the calling thread.
//
// Fault injection, for tests (tests/engine, tests/long): SetFault makes the k-th write,
// fsync, rename or folder fsync counted from now fail with a chosen errno (ENOSPC for a
// full disk), once or from then on; StepsTaken says how many steps a sequence took, so a
// test can run it once to count and then fail each step in turn:
//
//     qv::disk::SetFault({});                            // count only
//     RunTheWrites();
//     const long n = qv::disk::StepsTaken();
//     for (long k = 1; k <= n; ++k) {
//         qv::disk::SetFault({.at = k, .error = ENOSPC});
//         RunTheWrites();                                // k-th step fails
//         qv::disk::ClearFault();
//         ...                                            // old-or-new and whole, retried
//     }
// A step costs one relaxed atomic load when no fault is set.
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv::disk {

enum class ReadResult { Ok, Missing, Failed };

// The whole file into `bytes`; Failed with a reason ("not a regular file", "larger than
// 16 MiB", "cannot open: Permission denied") when it exists but cannot be read.
ReadResult ReadFile(const std::filesystem::path& file, size_t max_bytes, std::string& bytes,
                    std::string& error);

// Replaces the file's contents as a whole (see the promises above). False with a reason.
bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);

// Appends `line` and a '\n' (see above). False with a reason.
bool AppendLine(const std::filesystem::path& file, std::string_view line, std::string& error);

// Clears away what a crash left of ReplaceFile's temporary files for `file`. Plain files
// go silently; anything else is moved aside (folders) or removed (links, FIFOs, ...)
// with one log line each, prefixed with `who` ("settings").
void CleanTemporaries(const std::filesystem::path& file, std::string_view who);

// Renames `file` to "<file>.broken-YYYYMMDD-HHMMSS" (local time; "-2", "-3"... when that
// name is taken) and syncs the folder. The new path, or "" with a reason.
std::string MoveAside(const std::filesystem::path& file, std::string& error);

// ---- fault injection ------------------------------------------------------------------

enum class Step : unsigned char { Any, Write, Sync, Rename, SyncFolder };

struct Fault {
    Step step = Step::Any;  // the kind of step counted (Any: all of them)
    long at = 0;            // the at-th such step from now fails (1-based); 0: none, count only
    int error = EIO;        // the errno it fails with
    bool from_then_on = false;  // every later such step fails too (a disk that stays full)
};

// Starts counting steps afresh under `fault`.
void SetFault(const Fault& fault);
// No fault and no counting any more.
void ClearFault();
// Steps of the counted kind taken since SetFault or ClearFault.
long StepsTaken();

}  // namespace qv::disk
