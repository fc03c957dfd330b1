#pragma once
// Game tests drive the platform stand-ins with the script driver's own words
// ("ads nofill", "signin fail", "permission denied-once").
#include <sstream>
#include <string>
#include <vector>

#include "engine/sdk/sdk.h"

namespace testing_support {

// Runs one stand-in command; "" when done, otherwise what went wrong.
inline std::string DriverCommand(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return qv::sdk::HandleDriverCommand(words);
}

}  // namespace testing_support
