#pragma once
// Files of the stand-ins in the data folder (internal to engine/sdk). Reading, replacing
// and appending go through engine/storage/disk.h (non-blocking, regular files only,
// capped, exclusive temporary files never through a link).
#include <filesystem>
#include <string>

namespace qv::sdk::detail {

// DataFolder()/relative, or an empty path when no data folder is set.
std::filesystem::path DataPath(const std::filesystem::path& relative);

// Logs a file that keeps failing once, not on every try: the first failure, then nothing
// until a try works again (logged too), then the next failure again. `who` starts each
// line ("Social SDK").
class FailureNote {
public:
    explicit FailureNote(const char* who) : who_(who) {}
    void Failed(const std::filesystem::path& file, const std::string& error);
    void Worked(const std::filesystem::path& file);

private:
    const char* who_;
    std::string failing_;  // the file that failed last, "" while every file works
};

}  // namespace qv::sdk::detail
