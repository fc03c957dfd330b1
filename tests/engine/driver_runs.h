#pragma once
// Playing scripts from tests: in a child process (the built program, with its exit status
// and output as a test runner sees them) or in this process (the driver on this world).
#include <doctest/doctest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/driver.h"

extern char** environ;

namespace driver_runs {

namespace fs = std::filesystem;

struct Run {
    int status = -1;
    std::string out, err;
};

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh folder per test case, with the data folder inside it.
struct Sandbox {
    fs::path dir;
    Sandbox() {
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("qv-driver-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Sandbox() { fs::remove_all(dir); }
    fs::path data() const { return dir / "data"; }

    // Runs the program with `args` (no shell); standard input from `input`.
    Run Exec(std::vector<std::string> args, const std::string& input = "") const {
        fs::path in = dir / "stdin", out = dir / "stdout", err = dir / "stderr";
        std::ofstream(in, std::ios::binary) << input;
        std::vector<char*> argv;
        std::string exe = QV_EXE;
        argv.push_back(exe.data());
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        Run r;
        int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        REQUIRE(rc == 0);
        int ws = 0;
        REQUIRE(waitpid(pid, &ws, 0) == pid);
        r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }

    // Plays `script` headless with seed 1 on this sandbox's data folder.
    Run Play(const std::string& script) const {
        fs::path file = dir / "script.qvs";
        std::ofstream(file, std::ios::binary) << script;
        return Exec({"--headless", "--seed", "1", "--data", data().string(), "--script", file.string()});
    }
};

// Plays `text` with the driver in this process, on the program's current world.
inline std::pair<int, std::string> PlayHere(const std::string& text, std::string* printed = nullptr) {
    std::string error;
    auto script = app::ParseScript(text, error);
    REQUIRE_MESSAGE(script, error);
    std::ostringstream out, err;
    app::RunContext ctx;
    ctx.out = &out;
    ctx.err = &err;
    int status = app::RunScript(*script, ctx);
    if (printed) *printed = out.str();
    return {status, err.str()};
}

}  // namespace driver_runs
