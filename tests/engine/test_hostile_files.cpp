// Hostile files: whatever a player, a crash or another program left in the data folder,
// the game reads it or sets it aside, never crashes, never hangs, never writes outside the
// folder, and saving works afterwards. The files are under tests/data/ (settings,
// leaderboard, analytics); FIFOs, folders, sockets, links and oversized files are made
// here at run time, since a repository cannot hold them.
#include <doctest/doctest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/sdk/games.h"
#include "engine/sdk/sdk.h"
#include "engine/sdk/social.h"
#include "engine/storage/disk.h"
#include "engine/storage/settings.h"
#include "engine/storage/settings_text.h"
#include "tests/file_bytes.h"

namespace fs = std::filesystem;
using qv::Settings;

namespace {

constexpr const char* kHeader = "# Quorvane stored settings v1\n";

using qvtest::ReadBytes;
using qvtest::WriteBytes;

// A fresh folder, and beside it an "outside" folder that nothing the game does may touch.
struct Place {
    fs::path root, data, outside;
    Place() {
        std::string pattern = (fs::temp_directory_path() / "qv-hostile-XXXXXX").string();
        REQUIRE(mkdtemp(pattern.data()) != nullptr);
        root = pattern;
        data = root / "data";
        outside = root / "outside";
        fs::create_directories(data);
        fs::create_directories(outside);
        WriteBytes(outside / "precious.txt", "keep me\n");
    }
    ~Place() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void CheckOutsideUntouched() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(outside)) names.push_back(e.path().filename().string());
        CHECK(names == std::vector<std::string>{"precious.txt"});
        CHECK(ReadBytes(outside / "precious.txt") == "keep me\n");
    }
    // Names in the data folder starting with `stem`.
    std::vector<std::string> Named(const std::string& stem) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(data)) {
            const std::string n = e.path().filename().string();
            if (n.starts_with(stem)) out.push_back(n);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Runs `body` in a child process and waits at most `seconds` for it: the exit status, or
// -1 when it had to be killed (it hung). What could hang the test runner runs this way.
int RunBounded(const std::function<int()>& body, double seconds = 20) {
    const pid_t child = fork();
    REQUIRE(child >= 0);
    if (child == 0) _exit(body());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<fs::path> CorpusFiles(const char* folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "tests" / "data" / folder))
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

void MakeFifo(const fs::path& p) { REQUIRE(mkfifo(p.c_str(), 0644) == 0); }

void MakeSocket(const fs::path& p) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    REQUIRE(fd >= 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    REQUIRE(p.string().size() < sizeof addr.sun_path);
    std::strcpy(addr.sun_path, p.c_str());
    REQUIRE(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
    close(fd);  // the socket file stays
}

// A file of `bytes` zero bytes that takes no room on disk.
void MakeSparse(const fs::path& p, off_t bytes) {
    { std::ofstream touch(p); }
    REQUIRE(truncate(p.c_str(), bytes) == 0);
}

// What a hostile thing at a file's place is, made at run time.
enum class Thing { Fifo, Folder, Socket, LinkToZero, LinkToNull, LinkToFifo, DanglingLink, LinkLoop,
                   LinkToOutsideFile, LinkToOutsideFolder, Oversized };
struct ThingCase {
    const char* name;
    Thing thing;
};

void Make(const Place& place, const fs::path& at, Thing thing, off_t oversize) {
    switch (thing) {
        case Thing::Fifo: MakeFifo(at); break;
        case Thing::Folder: fs::create_directories(at / "inside"); break;
        case Thing::Socket: MakeSocket(at); break;
        case Thing::LinkToZero: fs::create_symlink("/dev/zero", at); break;
        case Thing::LinkToNull: fs::create_symlink("/dev/null", at); break;
        case Thing::LinkToFifo:
            if (!fs::exists(place.root / "fifo")) MakeFifo(place.root / "fifo");
            fs::create_symlink(place.root / "fifo", at);
            break;
        case Thing::DanglingLink: fs::create_symlink(place.outside / "not-there", at); break;
        case Thing::LinkLoop: fs::create_symlink(at, at); break;
        case Thing::LinkToOutsideFile: fs::create_symlink(place.outside / "precious.txt", at); break;
        case Thing::LinkToOutsideFolder: fs::create_symlink(place.outside, at); break;
        case Thing::Oversized: MakeSparse(at, oversize); break;
    }
}

const ThingCase kThings[] = {
    {"a FIFO", Thing::Fifo},
    {"a folder", Thing::Folder},
    {"a socket", Thing::Socket},
    {"a link to /dev/zero", Thing::LinkToZero},
    {"a link to /dev/null", Thing::LinkToNull},
    {"a link to a FIFO", Thing::LinkToFifo},
    {"a dangling link", Thing::DanglingLink},
    {"a link to itself", Thing::LinkLoop},
    {"a link to a file outside", Thing::LinkToOutsideFile},
    {"a link to a folder outside", Thing::LinkToOutsideFolder},
    {"an oversized file", Thing::Oversized},
};

}  // namespace

// ---- stored settings --------------------------------------------------------------------

TEST_CASE("hostile settings files: each is read or set aside with one log line, and saving works after") {
    int files = 0;
    for (const fs::path& source : CorpusFiles("settings")) {
        const std::string name = source.filename().string();
        CAPTURE(name);
        const bool readable = name.starts_with("ok-");
        REQUIRE((readable || name.starts_with("bad-")));
        ++files;
        Place place;
        const fs::path file = place.data / "settings.txt";
        const std::string bytes = ReadBytes(source);
        WriteBytes(file, bytes);
        qv::Log::TakeNew();
        std::vector<Settings::Entry> entries;
        {
            Settings s(file);
            const std::vector<std::string> lines = qv::Log::TakeNew();
            entries = s.Entries();
            if (readable) {
                CHECK(lines.empty());
                CHECK(place.Named("settings.txt.broken-").empty());
                Settings::Map expected;
                std::string error;
                CHECK(qv::ReadSettingsText(bytes, expected, error));
                CHECK(entries.size() == expected.size());
            } else {
                REQUIRE(lines.size() == 1);
                CHECK(lines[0].find(file.string()) != std::string::npos);
                const auto backups = place.Named("settings.txt.broken-");
                REQUIRE(backups.size() == 1);
                CHECK(ReadBytes(place.data / backups[0]) == bytes);
                CHECK(entries.empty());
            }
            s.SetInt("probe", 1);
            CHECK(s.Flush());
        }
        // What was read comes back, with the change, from a file the game wrote.
        Settings again(file);
        CHECK(qv::Log::TakeNew().empty());
        CHECK(again.GetInt("probe") == 1);
        std::vector<Settings::Entry> after = again.Entries();
        std::erase_if(after, [](const Settings::Entry& e) { return e.key == "probe"; });
        std::erase_if(entries, [](const Settings::Entry& e) { return e.key == "probe"; });
        CHECK(after == entries);
    }
    CHECK(files >= 50);
}

TEST_CASE("hostile settings paths: a FIFO, a folder, a device or a link in the file's place") {
    for (const ThingCase& c : kThings) {
        const std::string what = c.name;
        CAPTURE(what);
        Place place;
        const fs::path file = place.data / "settings.txt";
        Make(place, file, c.thing, (off_t(16) << 20) + 1);
        // A link to nothing is a missing file; everything else is unreadable here (the
        // file outside holds no settings).
        const bool readsFine = c.thing == Thing::DanglingLink;
        // In a child: a start that blocks on the file must not block the test run.
        const int status = RunBounded([&] {
            qv::Log::TakeNew();
            Settings s(file);
            const size_t lines = qv::Log::TakeNew().size();
            s.SetInt("coins", 2);
            const bool saved = s.Flush();
            return (lines == (readsFine ? 0u : 1u) ? 0 : 1) | (saved ? 0 : 2) | (s.Entries().size() == 1 ? 0 : 4);
        });
        CHECK(status == 0);
        // The game's own regular file now stands in the place, and the thing was set aside
        // (links are moved, never followed to be written).
        struct stat st;
        REQUIRE(lstat(file.c_str(), &st) == 0);
        CHECK(S_ISREG(st.st_mode));
        CHECK(ReadBytes(file) == std::string(kHeader) + "int coins 2\n");
        CHECK(place.Named("settings.txt.broken-").size() == (readsFine ? 0u : 1u));
        place.CheckOutsideUntouched();
    }
}

TEST_CASE("hostile temporary paths: whatever lies at a temporary file's name is never written through and never stops a save") {
    for (const ThingCase& c : kThings) {
        if (c.thing == Thing::Oversized) continue;
        const std::string what = c.name;
        CAPTURE(what);
        Place place;
        const fs::path file = place.data / "settings.txt";
        WriteBytes(file, std::string(kHeader) + "int coins 1\n");
        // Left before the start, under the old name and under names this process may use.
        const std::string stem = file.string() + ".tmp";
        Make(place, stem, c.thing, 0);
        qv::Log::TakeNew();
        Settings s(file);
        CHECK(s.GetInt("coins") == 1);
        CHECK(qv::Log::TakeNew().size() == 1);  // moved aside or removed, and said so
        // Made while the game runs, at the names its next writes would take.
        qv::disk::SetFault({.step = qv::disk::Step::Rename, .at = 1});
        s.SetInt("coins", 2);
        CHECK_FALSE(s.Flush());
        qv::disk::ClearFault();
        const std::vector<std::string> lines = qv::Log::TakeNew();
        REQUIRE(lines.size() == 1);
        const size_t at = lines[0].find(stem + "-");
        REQUIRE(at != std::string::npos);
        const std::string used = lines[0].substr(at, lines[0].find(':', at) - at);  // <stem>-<pid>-<n>
        const long serial = std::stol(used.substr(used.rfind('-') + 1));
        const std::string prefix = used.substr(0, used.rfind('-') + 1);
        Make(place, stem, c.thing, 0);
        for (long n = serial + 1; n <= serial + 20; ++n) Make(place, prefix + std::to_string(n), c.thing, 0);
        s.SetInt("coins", 3);
        CHECK(s.Flush());
        CHECK(ReadBytes(file) == std::string(kHeader) + "int coins 3\n");
        place.CheckOutsideUntouched();
    }
}

// ---- the local leaderboard ------------------------------------------------------------

namespace {

// A data folder of its own with a leaderboard file put in place by `make`, the stand-ins
// fresh. Signs in and reports a score to show that saving works.
struct Leaderboard {
    Place place;
    qv::World world;
    fs::path file;
    Leaderboard() : file(place.data / "leaderboard.json") {
        qv::sdk::SetDataFolder(place.data);
        qv::sdk::Reset();
        qv::sdk::games::SetSignInAnswer(true);
    }
    ~Leaderboard() {
        qv::sdk::Reset();
        qv::sdk::SetDataFolder({});
    }
    bool Save(int64_t score) {
        qv::sdk::games::Authenticate(nullptr);
        for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
        bool answered = false;
        qv::sdk::games::ReportScore(score, "fine", [&](bool ok) { answered = ok; });
        world.Frame(1.0 / 60);
        return answered;
    }
};

}  // namespace

TEST_CASE("hostile leaderboard files: read or started empty, never crashes, and saving works after") {
    // Those whose scores can be read (they hold "fine": 40, with other things around it).
    const std::vector<std::string> readable = {
        "achievements-out-of-range.json", "duplicate-keys.json", "long-key.json", "nul-in-key.json",
        "score-past-any-integer.json", "scores-of-the-wrong-kind.json"};
    std::vector<std::pair<std::string, std::string>> files;
    for (const fs::path& source : CorpusFiles("leaderboard")) files.emplace_back(source.filename().string(), ReadBytes(source));
    // Too many members to search one by one (within the size the service reads), and just
    // over that size.
    std::string big = "{\"leaderboards\":{";
    for (int i = 0; i < 50000; ++i) big += "\"b" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    big += "\"fine\":40}}";
    REQUIRE(big.size() < (size_t(1) << 20));
    files.emplace_back("fifty thousand members", big);
    files.emplace_back("over 1 MiB", std::string(size_t(1) << 20, ' ') + "{\"leaderboards\":{\"fine\":40}}");
    for (const auto& file : files) {
        const std::string& name = file.first;
        const std::string& bytes = file.second;
        CAPTURE(name);
        Leaderboard board;
        WriteBytes(board.file, bytes);
        qv::Log::TakeNew();
        const auto best = qv::sdk::games::BestScore("fine");
        const std::vector<std::string> lines = qv::Log::TakeNew();
        const bool ok = name == "fifty thousand members" ||
                        std::find(readable.begin(), readable.end(), name) != readable.end();
        // JSON of the right shape with nothing of use in it is simply empty; anything else
        // unreadable is said once.
        const bool quiet = ok || name == "sections-of-the-wrong-kind.json";
        CHECK(best == (ok ? std::optional<int64_t>(40) : std::nullopt));
        CHECK(lines.size() == (quiet ? 0u : 1u));
        // Scores past what a double holds exactly are not scores; progress stays 0-100.
        CHECK_FALSE(qv::sdk::games::BestScore("board"));
        CHECK_FALSE(qv::sdk::games::BestScore("negative"));
        CHECK(qv::sdk::games::Progress("low") == 0);
        CHECK((qv::sdk::games::Progress("high") == 0 || qv::sdk::games::Progress("high") == 100));
        CHECK(board.Save(50));
        auto doc = qv::Json::Parse(ReadBytes(board.file));
        REQUIRE(doc);
        CHECK(doc->Get("leaderboards")->Get("fine")->number() == 50);
        board.place.CheckOutsideUntouched();
    }
}

TEST_CASE("hostile leaderboard paths: a FIFO, a folder, a device or a link in the file's place") {
    for (const ThingCase& c : kThings) {
        const std::string what = c.name;
        CAPTURE(what);
        Leaderboard board;
        Make(board.place, board.file, c.thing, (off_t(1) << 20) + 1);
        if (c.thing == Thing::LinkToOutsideFile)
            WriteBytes(board.place.outside / "precious.txt", "{\"leaderboards\":{\"fine\":40}}");
        // In a child, so that a read that blocks or never ends cannot hold the test run.
        const int status = RunBounded([] {
            qv::Log::TakeNew();
            const auto best = qv::sdk::games::BestScore("fine");
            return int(qv::Log::TakeNew().size()) + (best ? 10 : 0);
        });
        const bool missing = c.thing == Thing::DanglingLink;
        const bool valid = c.thing == Thing::LinkToOutsideFile;
        CHECK(status == (valid ? 10 : missing ? 0 : 1));
        // The next change replaces whatever it was with the service's own file, except a
        // folder, which cannot be replaced: logged once however often it is tried.
        qv::Log::TakeNew();
        const bool folder = c.thing == Thing::Folder;
        CHECK(board.Save(50));  // read here too, now that the child showed it cannot block
        CHECK(board.Save(60));
        // The read's line, and one line for both writes into a folder.
        CHECK(qv::Log::TakeNew().size() == (folder ? 2u : valid || missing ? 0u : 1u));
        struct stat st;
        REQUIRE(lstat(board.file.c_str(), &st) == 0);
        CHECK(S_ISREG(st.st_mode) == !folder);
        if (c.thing == Thing::LinkToOutsideFile) {
            CHECK(ReadBytes(board.place.outside / "precious.txt") == "{\"leaderboards\":{\"fine\":40}}");
            WriteBytes(board.place.outside / "precious.txt", "keep me\n");
        }
        board.place.CheckOutsideUntouched();
    }
}

// ---- the analytics log ------------------------------------------------------------------

namespace {

struct Analytics {
    Place place;
    qv::World world;
    fs::path file;
    Analytics() : file(place.data / "analytics.jsonl") {
        qv::sdk::SetDataFolder(place.data);
        qv::sdk::Reset();
        qv::sdk::social::Init(nullptr, nullptr);
        for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
        qv::sdk::social::TakeEvents();
    }
    ~Analytics() {
        qv::sdk::Reset();
        qv::sdk::SetDataFolder({});
    }
};

}  // namespace

TEST_CASE("hostile analytics logs: new events stand on lines of their own after whatever the file held") {
    for (const fs::path& source : CorpusFiles("analytics")) {
        const std::string name = source.filename().string();
        CAPTURE(name);
        Analytics log;
        const std::string before = ReadBytes(source);
        WriteBytes(log.file, before);
        qv::Log::TakeNew();
        qv::sdk::social::LogAppEvent("probe");
        CHECK(qv::Log::TakeNew().empty());
        const std::string after = ReadBytes(log.file);
        REQUIRE(after.size() > before.size());
        CHECK(after.compare(0, before.size(), before) == 0);  // kept as it was
        const std::string added = after.substr(before.size());
        REQUIRE(added.ends_with("\n"));
        const size_t start = added.starts_with("\n") ? 1 : 0;
        CHECK((start == 1) == !before.ends_with("\n"));
        auto line = qv::Json::Parse(std::string_view(added).substr(start, added.size() - start - 1));
        REQUIRE(line);
        CHECK(line->Get("event")->string() == "probe");
    }
}

TEST_CASE("hostile analytics paths: a FIFO, a folder, a device or a link in the log's place") {
    for (const ThingCase& c : kThings) {
        if (c.thing == Thing::Oversized) continue;
        const std::string what = c.name;
        CAPTURE(what);
        Analytics log;
        Make(log.place, log.file, c.thing, 0);
        // In a child: an open that waits for a reader must not hold the test run.
        const int status = RunBounded([] {
            qv::Log::TakeNew();
            for (int i = 0; i < 5; ++i) qv::sdk::social::LogAppEvent("event_" + std::to_string(i));
            const size_t lines = qv::Log::TakeNew().size();
            return (lines == 1 ? 0 : 1) | (qv::sdk::social::TakeEvents().size() == 5 ? 0 : 2);
        });
        CHECK(status == 0);  // one log line for five failing events; the game saw all five
        log.place.CheckOutsideUntouched();
    }
}
