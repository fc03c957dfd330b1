#include "engine/sdk/share.h"

#include <sys/stat.h>

#include <cstring>

#include "engine/sdk/files.h"
#include "engine/sdk/native.h"
#include "engine/sdk/reset.h"
#include "engine/storage/disk.h"

namespace qv::sdk::share {
namespace {
int& Count() {
    static int n = 0;
    detail::EnsureResetRegistered();
    return n;
}

// A PNG starts with its 8-byte signature and then the IHDR chunk (length 13).
bool LooksLikePng(const std::vector<uint8_t>& b) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const uint8_t kHeader[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    return b.size() >= 8 + 8 + 13 + 4 && std::memcmp(b.data(), kSignature, 8) == 0 &&
           std::memcmp(b.data() + 8, kHeader, 8) == 0;
}
}  // namespace

void ShareImage(const std::string& title, const std::string& message, const std::string& base64Png) {
    auto bytes = Base64Decode(base64Png);
    if (!bytes) throw NativeError("shareImage: the picture is not valid Base64");
    if (!LooksLikePng(*bytes)) throw NativeError("shareImage: the picture is not a PNG image");
    std::filesystem::path folder = detail::DataPath("shared");
    if (folder.empty()) throw NativeError("shareImage: no data folder to write the picture to");
    // The pictures stay in the data folder: a link (or anything but a folder) in the
    // place of "shared" is not written through.
    struct stat st;
    if (lstat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        throw NativeError("shareImage: " + folder.string() + " is not a folder");
    int n = 1;
    std::error_code ec;
    while (std::filesystem::exists(folder / ("share-" + std::to_string(n) + ".png"), ec)) ++n;
    std::string stem = "share-" + std::to_string(n);
    std::string error;
    std::string_view png(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!disk::ReplaceFile(folder / (stem + ".txt"), title + "\n" + message + "\n", error) ||
        !disk::ReplaceFile(folder / (stem + ".png"), png, error))
        throw NativeError("shareImage: " + error);
    ++Count();
}

int Shares() { return Count(); }

}  // namespace qv::sdk::share

namespace qv::sdk::detail {
void ResetShare() { share::Count() = 0; }
}  // namespace qv::sdk::detail
