#pragma once
// Fuzz targets: each file in this folder feeds arbitrary bytes to one of the game's
// readers and checks what the reader promises beyond not crashing (what it accepts
// reads back the same once written out). Built two ways (tests/fuzz/CMakeLists.txt):
// with libFuzzer (clang -fsanitize=fuzzer, tests/long/run fuzzes for a while), and in
// the test builds with a small main that plays every file of the target's corpus once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// A broken promise: says which, and stops (libFuzzer keeps the input that did it).
#define QV_FUZZ_CHECK(condition)                                                              \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

inline std::string_view FuzzText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
