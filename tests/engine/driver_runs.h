#pragma once
// Playing scripts from tests: in a child process (tests/program_run.h: the built program,
// with its exit status and output as a test runner sees them) or in this process (the
// driver on this world).
#include <doctest/doctest.h>

#include <string>
#include <utility>

#include "app/driver.h"
#include "tests/program_run.h"

namespace driver_runs {

using qvtest::ReadFile;
using qvtest::Run;
using qvtest::Sandbox;

// Plays `text` with the driver in this process, on the program's current world.
inline std::pair<int, std::string> PlayHere(const std::string& text, std::string* printed = nullptr) {
    std::string error;
    auto script = app::ParseScript(text, error);
    REQUIRE_MESSAGE(script, error);
    app::StringOutput out, err;
    app::RunContext ctx;
    ctx.out = &out;
    ctx.err = &err;
    int status = app::RunScript(*script, ctx);
    if (printed) *printed = out.text;
    return {status, err.text};
}

}  // namespace driver_runs
