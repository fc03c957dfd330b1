#pragma once
// Share plugin stand-in and Base64.
//
// The plugin is the native class kClassName with one method, "shareImage"(title,
// message, base64Png). It decodes the picture and writes, in the data folder,
// "shared/share-<n>.png" (the PNG bytes as given) and "shared/share-<n>.txt" (the title
// on the first line, the message on the second), n = 1, 2, ... the first number whose
// picture does not exist yet. The file names never depend on the title or the message.
// Invalid Base64, data that is not a PNG picture, no data folder or a failed write throw
// NativeError (native.h) to the caller, and nothing is counted.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::sdk {

// Standard Base64 (RFC 4648: A-Z a-z 0-9 + /, '=' padding to a multiple of 4).
std::string Base64Encode(const uint8_t* data, size_t size);
inline std::string Base64Encode(const std::vector<uint8_t>& bytes) { return Base64Encode(bytes.data(), bytes.size()); }
// Strict: rejects other characters (whitespace too), a length that is not a multiple of
// 4, misplaced padding and non-zero leftover bits, so each text has one meaning.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

namespace share {

inline constexpr const char* kClassName = "com.quorvane.share";

// Throws NativeError; see the banner.
void ShareImage(const std::string& title, const std::string& message, const std::string& base64Png);
// Pictures shared since the program started.
int Shares();

}  // namespace share
}  // namespace qv::sdk
