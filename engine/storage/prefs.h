#pragma once
// The game's view of the stored settings: static calls on the program's one Settings.
// 0 and "" when a key is missing; every change reaches the disk at the end of the frame.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/program.h"
#include "engine/storage/settings.h"

namespace qv {

struct Prefs {
    static std::int32_t GetInt(std::string_view key) { return Program::Get().settings().GetInt(key); }
    static std::string GetString(std::string_view key) {
        return Program::Get().settings().GetString(key);
    }
    static bool HasKey(std::string_view key) { return Program::Get().settings().HasKey(key); }
    static void SetInt(std::string_view key, std::int32_t v) { Program::Get().settings().SetInt(key, v); }
    static void SetString(std::string_view key, std::string_view v) {
        Program::Get().settings().SetString(key, v);
    }
    static void DeleteKey(std::string_view key) { Program::Get().settings().DeleteKey(key); }
};

}  // namespace qv
