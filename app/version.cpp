/*
 * Defines the program's fixed name-and-version text.
 */
#include "app/version.h"

namespace app {
// Returns a string literal, so callers must not free it.
const char* Version() { return "Quorvane 0.1"; }
}
