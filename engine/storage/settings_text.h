#pragma once
// The stored settings text format (described at the top of settings.h): writing a set of
// settings out, and reading one back with a reason ("line 7: bad number") when it is not
// a settings file the game wrote or a person could have meant.
#include <string>
#include <string_view>

#include "engine/storage/settings.h"

namespace qv {

// Replaces `out` with the text for `values` (keeps out's capacity).
void WriteSettingsText(const Settings::Map& values, std::string& out);
// Replaces `out` with what `text` holds; false (out empty, `error` set) when unreadable.
bool ReadSettingsText(std::string_view text, Settings::Map& out, std::string& error);
// `s` quoted and escaped the way the file does it, shortened to about `max_bytes`, for
// naming keys in messages.
std::string QuoteForMessage(std::string_view s, size_t max_bytes = 48);

}  // namespace qv
