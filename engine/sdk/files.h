#pragma once
// Files of the stand-ins in the data folder (internal to engine/sdk).
#include <filesystem>
#include <string>
#include <string_view>

namespace qv::sdk::detail {

// DataFolder()/relative, or an empty path when no data folder is set.
std::filesystem::path DataPath(const std::filesystem::path& relative);
// Replaces the file's contents as a whole: written to "<file>.tmp", flushed, renamed over
// the old file, so a crash leaves the old file or the new one. Creates missing folders.
// False (with a reason) on failure.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& error);
// Appends one line (a '\n' is added) and flushes it to the disk before returning.
bool AppendLine(const std::filesystem::path& file, std::string_view line, std::string& error);
// The whole file; false when it is missing or unreadable.
bool ReadFile(const std::filesystem::path& file, std::string& bytes);

}  // namespace qv::sdk::detail
