#pragma once
// Runs the built program (QV_EXE) in child processes, as a test runner or a bug reporter
// does: its exit status, standard output and standard error as they would see them.
// Each Sandbox is a fresh folder, removed with it; the data folder lives inside it.
// Start several runs before waiting for them and they play side by side.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <doctest/doctest.h>

extern char** environ;

namespace qvtest {

struct Run {
    int status = -1;
    std::string out, err;
};

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Sandbox {
public:
    std::filesystem::path dir;

    Sandbox() {
        static int counter = 0;
        dir = std::filesystem::temp_directory_path() /
              ("qv-run-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~Sandbox() { std::filesystem::remove_all(dir); }
    Sandbox(const Sandbox&) = delete;
    std::filesystem::path data() const { return dir / "data"; }

    // A program started and not yet waited for.
    struct Child {
        pid_t pid = 0;
        std::filesystem::path out, err;
    };

    // Starts the program with `args` (no shell); standard input from `input`.
    Child Start(std::vector<std::string> args, const std::string& input = "") const {
        const std::string n = std::to_string(++runs_);
        std::filesystem::path in = dir / ("stdin" + n);
        Child c{0, dir / ("stdout" + n), dir / ("stderr" + n)};
        std::ofstream(in, std::ios::binary) << input;
        std::vector<char*> argv;
        std::string exe = QV_EXE;
        argv.push_back(exe.data());
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, c.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, c.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int rc = posix_spawn(&c.pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        REQUIRE(rc == 0);
        return c;
    }
    static Run Wait(const Child& c) {
        int ws = 0;
        REQUIRE(waitpid(c.pid, &ws, 0) == c.pid);
        Run r;
        r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
        r.out = ReadFile(c.out);
        r.err = ReadFile(c.err);
        return r;
    }
    Run Exec(std::vector<std::string> args, const std::string& input = "") const { return Wait(Start(std::move(args), input)); }

    // Starts `script` headless with `seed` on a data folder of its own, `name`, inside the
    // sandbox (data() when empty).
    Child StartScript(const std::string& script, int seed = 1, const std::string& name = "") const {
        std::filesystem::path data = name.empty() ? this->data() : dir / name;
        return Start({"--headless", "--seed", std::to_string(seed), "--data", data.string(), "--script", "-"}, script);
    }
    // Plays `script` headless with seed 1 on this sandbox's data folder.
    Run Play(const std::string& script) const {
        std::filesystem::path file = dir / "script.qvs";
        std::ofstream(file, std::ios::binary) << script;
        return Exec({"--headless", "--seed", "1", "--data", data().string(), "--script", file.string()});
    }

private:
    mutable int runs_ = 0;  // numbers each run's files
};

}  // namespace qvtest
