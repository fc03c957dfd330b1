#pragma once
// The program's name and version, for --help and --version.
namespace app {
const char* Version();
}
