// The flight recorder: a run's last-match.qvs, played by the built program, ends in the
// state and the stored settings the run ended in; a full buffer, a failure and a crash
// each end the recording with a line that says so.
#include <doctest/doctest.h>

#include <signal.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "app/recorder.h"
#include "engine/core/program.h"
#include "engine/storage/settings.h"
#include "tests/engine/driver_runs.h"

using driver_runs::ReadFile;
using driver_runs::Run;
using driver_runs::Sandbox;
namespace fs = std::filesystem;

namespace {

// The last two lines of a run's output: its `state` and `prefs`.
std::string Final(const std::string& out) {
    size_t end = out.size();
    // Steps over the final newline so that the search below does not take it for the break between
    // the last two lines.
    if (end && out[end - 1] == '\n') --end;
    // For "x\nS\nP\n" the end is now 5, this finds the break at 3 and the next search the one at
    // 1, so the result is "S\nP\n". With fewer than two breaks the whole output is returned.
    size_t second = out.rfind('\n', end - 1);
    size_t first = second == std::string::npos ? std::string::npos : out.rfind('\n', second - 1);
    return out.substr(first == std::string::npos ? 0 : first + 1);
}

// Plays `script` with seed 1, then its recording on a fresh folder and on the folder the
// run left; both replays end where the run ended. Returns the recording.
std::string RecordAndReplay(const Sandbox& box, const std::string& script) {
    // Added to the script and to its recording, so that both outputs close with the two lines
    // Final compares.
    const std::string finish = "state\nprefs\n";
    Run run = box.Play(script + finish);
    REQUIRE_MESSAGE(run.status == 0, run.err);
    // Read before the replays, because the one on the run's own folder writes its recording to
    // this same file.
    const std::string recording = ReadFile(box.data() / app::Recorder::kFileName);
    REQUIRE(!recording.empty());
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // replay opens it.
    std::ofstream(box.dir / "replay.qvs", std::ios::binary) << recording << finish;
    // The fresh folder has no stored settings and the other has those the run left behind. Equal
    // endings show that the recording restores its starting settings itself.
    for (fs::path folder : {box.dir / "fresh", box.data()}) {
        CAPTURE(folder);
        Run replay = box.Exec({"--headless", "--data", folder.string(), "--script", (box.dir / "replay.qvs").string()});
        REQUIRE_MESSAGE(replay.status == 0, replay.err);
        CHECK(Final(replay.out) == Final(run.out));
        // The replay recorded itself: the same recording.
        CHECK(ReadFile(folder / app::Recorder::kFileName) == recording);
    }
    return recording;
}

}  // namespace

TEST_CASE("recorder: a bot match replays to the same state and stored settings") {
    Sandbox box;
    std::string recording = RecordAndReplay(box,
        "tap PlayButton\n"
        "until flags.isInGamePlay == true max 3\n"
        "bot on\n"
        "seconds 15\n"
        "bot off\n"
        "dt 0.05\n"
        "until flags.isGameOver == true max 300\n"
        "frames 30\n"
        "expect coins > 0\n");
    CHECK(recording.find("\nseed 1\n") != std::string::npos);
    CHECK(recording.find("\npointer move ") != std::string::npos);
    // Takes the text from the last '#' on, so the closing remark must also be the last comment in
    // the file.
    CHECK(recording.substr(recording.rfind('#')).find("# The recording ends here: the run ended at frame") == 0);
}

TEST_CASE("recorder: steering, a revive, the stand-ins' answers, clock and settings edits and a restart") {
    Sandbox box;
    std::string recording = RecordAndReplay(box,
        "ads fill\n"
        "ads delay 0.2\n"
        "set-pref VIRTUAL_CURRENCY int 250\n"
        "set-pref \"odd key\" string \"a \\\"quoted\\\" value\"\n"
        "clock 2025-03-01 10:00:00\n"
        "frames 5\n"
        "tap PlayButton\n"
        "until page == \"GamePlayPage\" max 3\n"
        "frames 10\n"
        "steer 0.6 0.2\n"
        "seconds 1.5\n"
        "steer -0.4 0.8\n"
        "seconds 1\n"
        "steer off\n"
        "dt 0.05\n"
        "until flags.isGameOver == true max 300\n"
        "dt 0.0166667\n"
        "until page == \"GameOverPage\" max 5\n"
        "frames 2\n"
        "expect revive.shown == true\n"
        "seconds 2.1\n"
        "tap ReviveButton\n"
        "ads end close\n"
        "ads finish\n"
        "until flags.isReviveTaken == true max 2\n"
        "until page == \"GamePlayPage\" max 5\n"
        "frames 10\n"
        "steer 0.9 -0.1\n"
        "seconds 2\n"
        "steer off\n"
        "clock +3h\n"
        "del-pref \"odd key\"\n"
        "key escape\n"
        "frames 20\n"
        "restart\n"
        "frames 10\n");
    // The leading newline ties each match to the start of a line. The taps of the script have to
    // appear as pointer input, and the odd key with its quotes escaped as they were written.
    for (const char* line : {"\nads finish\n", "\nclock +3h\n", "\nrestart\n", "\npointer down ",
                             "\nset-pref \"odd key\" string \"a \\\"quoted\\\" value\"\n"})
        CHECK_MESSAGE(recording.find(line) != std::string::npos, line);
}

TEST_CASE("recorder: a full buffer stops the recording at a frame, and a failure writes a report") {
    Sandbox box;
    fs::create_directories(box.data());
    qv::Settings settings;
    settings.SetInt("coins", 12);
    qv::Program& program = qv::Program::Get();
    // The program is one object shared by the tests of this process. It is handed a pointer to a
    // local here, which has to be taken back before the test returns.
    program.SetSettings(&settings);
    qv::World& w = program.world();
    w.Clear();

    // The last argument keeps the buffer so small that 200 frames cannot fit. The second recording
    // below leaves it out and gets the default.
    app::Recorder::Begin(box.data(), 3, 540, 960, false, 1024);
    for (int i = 0; i < 200; ++i) {
        // A new position every frame gives the recorder something to write each time, so the
        // buffer fills steadily.
        w.input().QueuePointerMove({float(i) + 0.1f, float(i) * 0.5f});
        program.Frame(1.0 / 30);
    }
    app::Recorder::End();
    CHECK(!app::Recorder::recording());
    std::string text = ReadFile(box.data() / app::Recorder::kFileName);
    std::string error;
    auto script = app::ParseScript(text, error);
    REQUIRE_MESSAGE(script, error);
    // Adds up the counts of the recorded frame commands, which tells how many frames a replay
    // would run. The closing line has to name that same number.
    int64_t frames = 0;
    for (const app::Command& c : script->commands) frames += c.kind == app::Command::Frames ? c.integer : 0;
    std::string end = "# The recording ends here, at frame " + std::to_string(frames) +
                      ": its buffer was full. The run went on unrecorded; the run ended at frame 200.\n";
    // The lower bound shows that recording had really started, the upper one that it stopped
    // before the run did.
    CHECK(frames > 10);
    CHECK(frames < 200);
    REQUIRE(text.size() > end.size());
    CHECK(text.substr(text.size() - end.size()) == end);
    // The recording opens with the stored settings and the seed, followed by the input and step
    // length of the first frame, without which a replay would start from another state.
    CHECK(text.find("set-pref coins int 12\nseed 3\npointer move 0.1 0\ndt 0.03333333333333333\nframes 1\n") != std::string::npos);

    struct Failing : qv::Component {
        int updates = 0;
        void OnUpdate() override {
            if (++updates == 2) throw std::runtime_error("the pitch fell apart");
        }
    };
    w.CreateObject("Broken")->AddComponent<Failing>();
    app::Recorder::Begin(box.data(), 4, 540, 960, false);
    auto [status, err] = driver_runs::PlayHere("frames 1\nframes 5\n");
    CHECK(status == 3);
    // The failure has already closed the recording; the test itself makes no call to End here.
    CHECK(!app::Recorder::recording());
    text = ReadFile(box.data() / app::Recorder::kFileName);
    CHECK(text.find("seed 4\nframes 2\n# The recording ends here: line 2: the game failed: the pitch "
                    "fell apart at frame 2.\n") != std::string::npos);
    std::string report = ReadFile(box.data() / app::Recorder::kReportName);
    CHECK(report.find("stopped: line 2: the game failed: the pitch fell apart at frame 2.\n") != std::string::npos);

    // Removes the throwing object and then the pointer to the local settings, since both would
    // otherwise reach later tests through the shared program.
    w.Clear();
    program.SetSettings(nullptr);
}

TEST_CASE("recorder: a crash writes the recording so far and a report beside it") {
    Sandbox box;
    fs::path script = box.dir / "long.qvs", out = box.dir / "stdout";
    // The last line runs far longer than the test waits, so the program is still playing when the
    // signal comes. The echo tells the test that play is under way.
    std::ofstream(script) << "tap PlayButton\nbot on\nframes 30\necho playing\nframes 100000000\n";
    std::string exe = QV_EXE;
    std::vector<std::string> args = {exe, "--headless", "--seed", "9", "--data", box.data().string(),
                                     "--script", script.string()};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which therefore must not change or go away
    // until the program is started. The list has to end in a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Sends standard output to a file the loop below can poll while the program is still running.
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    REQUIRE(posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ) == 0);
    posix_spawn_file_actions_destroy(&fa);
    // Looks for the echo for up to 3000 times 5 ms, about 15 seconds. The short sleep after it
    // lets the run get well into its last line.
    for (int i = 0; i < 3000 && ReadFile(out).find("playing") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGSEGV);
    int ws = 0;
    REQUIRE(waitpid(pid, &ws, 0) == pid);
    // Death by the signal and an exit with an error code both pass; a clean exit does not.
    CHECK(!(WIFEXITED(ws) && WEXITSTATUS(ws) == 0));

    std::string recording = ReadFile(box.data() / app::Recorder::kFileName);
    const std::string marker = "# The recording ends here: the program crashed (SIGSEGV, a bad memory access) at frame ";
    size_t at = recording.rfind(marker);
    REQUIRE(at != std::string::npos);
    // The conversion stops at the first character that is not a digit, so the text after the
    // number does no harm.
    int frames = std::stoi(recording.substr(at + marker.size()));
    // More than 31 frames means the signal arrived during the long last line and not in the frames
    // before the echo.
    CHECK(frames > 31);
    std::string report = ReadFile(box.data() / app::Recorder::kReportName);
    CHECK(report.find("stopped: the program crashed (SIGSEGV, a bad memory access) at frame " +
                      std::to_string(frames) + ".\n") != std::string::npos);
    // Played on a fresh folder, the recording runs up to the frame of the crash.
    std::ofstream(box.dir / "replay.qvs") << recording << "expect frame == " << frames << "\n";
    // The expectation added at the end makes the replay fail unless it stops at exactly the frame
    // named in the crash line.
    Run replay = box.Exec({"--headless", "--data", (box.dir / "fresh").string(), "--script",
                           (box.dir / "replay.qvs").string()});
    CHECK_MESSAGE(replay.status == 0, replay.err);
}
