// The desktop settings store: one text file, replaced as a whole on every write through a
// temporary file in the same folder (engine/storage/disk.h does the file work).
#include "engine/storage/disk.h"
#include "engine/storage/settings.h"

namespace qv {
namespace {

constexpr size_t kMaxFileBytes = size_t(16) << 20;

class SettingsFile final : public SettingsStore {
public:
    explicit SettingsFile(const std::filesystem::path& file) : path_(file) {}

    std::string Describe() const override { return path_.string(); }

    ReadResult Read(std::string& text, std::string& error) override {
        disk::CleanTemporaries(path_, "settings");
        switch (disk::ReadFile(path_, kMaxFileBytes, text, error)) {
            case disk::ReadResult::Ok: return ReadResult::Ok;
            case disk::ReadResult::Missing: return ReadResult::Missing;
            case disk::ReadResult::Failed: break;
        }
        return ReadResult::Failed;
    }

    std::string SetAside(std::string& error) override { return disk::MoveAside(path_, error); }

    bool Write(std::string_view text, std::string& error) override {
        return disk::ReplaceFile(path_, text, error);
    }

private:
    std::filesystem::path path_;
};

}  // namespace

std::unique_ptr<SettingsStore> MakeSettingsFile(const std::filesystem::path& file) {
    return std::make_unique<SettingsFile>(file);
}

}  // namespace qv
