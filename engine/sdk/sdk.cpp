#include "engine/sdk/sdk.h"

#include "engine/core/log.h"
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
    // The static's initialiser runs once, so repeated calls still register a single hook.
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

void FailureNote::Failed(const std::filesystem::path& file, const std::string& error) {
    // Only one path is remembered: failures of a, a, b log twice, and a later success of a is then
    // silent.
    if (failing_ == file.string()) return;
    failing_ = file.string();
    Log::Write(std::string(who_) + ": " + error + "; will try again next time");
}

void FailureNote::Worked(const std::filesystem::path& file) {
    if (failing_ != file.string()) return;
    failing_.clear();
    Log::Write(std::string(who_) + ": " + file.string() + " works again");
}

}  // namespace detail
}  // namespace qv::sdk
