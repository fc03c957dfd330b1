#pragma once
// Stored settings: the small persistent key-value store behind everything the game keeps
// between runs (coins, the chosen shirt, sound on/off, date stamps). A key is any byte
// string and holds either a 32-bit integer or a string. Main thread only, and one program
// at a time per file (the program holds its data folder's lock, folder_lock.h).
//
// What it promises:
//  - A change is on disk, crash-safely, one frame after the frame it was made in at the
//    latest. EndFrame (called once per frame, after everything else) hands a snapshot of
//    the changed settings to a writer thread; the next EndFrame waits until that write is
//    done before it returns. Flush blocks until everything is on disk; so does the
//    destructor. A frame without changes costs a few flag checks and writes nothing.
//  - A write replaces the whole file: a new temporary file "<file>.tmp-<process>-<n>" in
//    the same folder, created exclusively and never through a link, fsync, rename over the
//    old file, fsync the folder (disk.h). Killed at any moment, the file is the old one or
//    the new one, whole. Leftover temporary files are deleted on open; anything else at
//    such a name (a folder, a link) is moved aside or removed with a log line, and never
//    stands in the way of a write.
//  - The file is opened without blocking and must be a regular file: a FIFO, a folder or
//    a device in its place is unreadable like garbage is.
//  - A file that cannot be read (garbage, cut off, too big, unreadable, ...) is moved aside
//    to "<file>.broken-YYYYMMDD-HHMMSS" (a "-2", "-3"... suffix when that name is taken),
//    with one log line naming the file, the backup and the reason, and the game starts
//    from defaults. A missing file is simply empty, without a log line.
//  - A failed write is logged once, kept pending and retried (after a short pause, or at
//    once by Flush).
//
// The file (UTF-8 text a person can read and edit):
//     # Quorvane stored settings v1
//     int VIRTUAL_CURRENCY 57
//     string SHIRT_PREFAB_KEY "shirt_2"
//     string "key with spaces" "she said \"hi\"\n"
//  - The first line is exactly the header above. Every line, the last included, ends with
//    a line end ("\r\n" is accepted too), so a file cut off mid-line is noticed.
//  - Then one entry per line: the type word (int or string), the key, the value, separated
//    by spaces or tabs. Blank lines and lines starting with '#' are ignored.
//  - A key is written bare when it is made only of ASCII letters, digits and "_-.",
//    otherwise in double quotes. String values are always quoted. Integers are decimal,
//    with an optional '-', in the 32-bit range.
//  - Inside quotes: \" \\ \n \t \r and \xHH (any byte, two hex digits) are the escapes;
//    raw control characters are not allowed; valid UTF-8 stands as itself. The writer
//    escapes control bytes and bytes that are not valid UTF-8, so any key or value comes
//    back byte for byte, and the file stays valid UTF-8.
//  - A duplicate key, an unknown type word, a bad number, a bad escape, a NUL byte or a
//    file over 16 MiB makes the whole file unreadable (and it is moved aside as above).
//  - Entries are written sorted by key, in byte order.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qv {

// Where the settings text lives between runs. The file store below is the desktop one; the
// web front end keeps the same text in browser storage behind this same interface.
class SettingsStore {
public:
    enum class ReadResult { Ok, Missing, Failed };

    virtual ~SettingsStore() = default;
    // How log lines name the store (the file's path).
    virtual std::string Describe() const = 0;
    // The whole stored text; Failed (with a reason) when it exists but cannot be read.
    virtual ReadResult Read(std::string& text, std::string& error) = 0;
    // Moves unreadable stored text out of the way; returns where it went, or "" (with a
    // reason) when it could not be moved.
    virtual std::string SetAside(std::string& error) = 0;
    // Replaces the stored text as a whole, crash-safely, and returns once it is durable.
    // Called on the writer thread, one call at a time.
    virtual bool Write(std::string_view text, std::string& error) = 0;
};

// The desktop store: the file at `file`, written as described at the top of this header.
std::unique_ptr<SettingsStore> MakeSettingsFile(const std::filesystem::path& file);

class Settings {
public:
    enum class Kind : std::uint8_t { Int, String };
    struct Value {
        Kind kind = Kind::Int;
        std::int32_t int_value = 0;  // when kind is Int
        std::string string_value;    // when kind is String
    };
    struct Entry {
        std::string key;
        Kind kind = Kind::Int;
        std::int32_t int_value = 0;
        std::string string_value;
        bool operator==(const Entry&) const = default;
    };
    using Map = std::map<std::string, Value, std::less<>>;

    // In memory only: nothing is read or written (tests, tools).
    Settings();
    // Loads `file` (see above for what happens when it is broken).
    explicit Settings(const std::filesystem::path& file);
    explicit Settings(std::unique_ptr<SettingsStore> store);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // 0 when the key is missing or holds a string.
    std::int32_t GetInt(std::string_view key) const;
    // "" when the key is missing or holds an integer. Valid until the next change.
    const std::string& GetString(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    // Setting a key replaces whatever it held, of either kind. Setting the value a key
    // already holds is not a change.
    void SetInt(std::string_view key, std::int32_t value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Every entry, sorted by key (byte order).
    std::vector<Entry> Entries() const;

    // Once per frame, after everything else: see the promises at the top.
    void EndFrame();
    // Blocks until every change is on disk; false when the last write failed.
    bool Flush();

private:
    void Load();
    void MarkChanged();
    void HandOff();
    bool WaitForWriter();
    bool WriteSnapshot();
    void WriterLoop();

    std::unique_ptr<SettingsStore> store_;
    Map values_;
    bool dirty_ = false;          // changed since the last snapshot was handed off
    bool in_flight_ = false;      // a snapshot was handed off, its result not yet collected
    bool inline_writes_ = false;  // no writer thread could be started: write in EndFrame
    int retry_wait_ = 0;          // frames to wait before retrying a failed write

    // Shared with the writer thread, guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string text_;            // the snapshot; the writer's own while busy_
    bool busy_ = false;
    bool stop_ = false;
    bool write_ok_ = true;
    bool failing_ = false;        // writer side: the previous write failed (log only once)
    std::thread writer_;
};

}  // namespace qv
