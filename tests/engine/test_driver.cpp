// The script driver and the command line: scripts are played by the built program in a
// child process (exit statuses and output as a test runner sees them); parsing, checks
// and state paths are also exercised in-process.
#include <doctest/doctest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/driver.h"
#include "engine/core/json.h"
#include "engine/core/program.h"
#include "engine/storage/folder_lock.h"
#include "engine/ui/ui.h"
#include "tests/engine/driver_runs.h"

namespace fs = std::filesystem;
using qv::Json;
using driver_runs::PlayHere;
using driver_runs::Run;
using driver_runs::Sandbox;

// Checks the script driver from both ends: what a script or command line makes the program print
// and return, and how single lines, values and state paths are read. Play and Exec on a Sandbox
// give a Run holding exit status, standard output and standard error, and successive runs on one
// Sandbox share its data folder. The statuses checked are 0 for a script that passes, 1 for a
// command that fails while playing, 2 for a refused script or command line, and 3 for a start or a
// frame that fails. PlayHere instead plays on this process's own world, so components placed there
// can record what reaches them; those tests clear that world before and after.
TEST_CASE("driver: frames run and the state counts them") {
    Sandbox box;
    // The ten opening frames run at the default frame time, and one second at 0.25 adds four more,
    // hence frame 14. The time window pins the default at about 1/60 s: 10/60 + 1 = 1.1667, which
    // lies between 1.16 and 1.17.
    Run r = box.Play(
        "# a comment, then a blank line\n"
        "\n"
        "frames 10\n"
        "expect frame == 10\n"
        "dt 0.25\n"
        "seconds 1\n"
        "expect frame == 14\n"
        "expect time >= 1.16\n"
        "expect time < 1.17\n"
        "echo \"half way\"\n"
        "state\n"
        "quit\n"
        "echo not reached\n");
    // Status 0 shows that quit ends a script as a success even though a line is left over.
    CHECK(r.status == 0);
    CHECK(r.err == "");
    std::istringstream lines(r.out);
    std::string echo, state;
    std::getline(lines, echo);
    std::getline(lines, state);
    CHECK(echo == "half way");
    auto json = Json::Parse(state);
    REQUIRE(json);
    CHECK(json->Get("frame")->number() == 14);
    CHECK(json->Get("quit")->isBool());
    CHECK(json->Get("browser")->isNull());
    // Nothing may follow the state line: this proves both that the state takes a single line and
    // that the echo after quit did not run.
    CHECK(lines.peek() == EOF);
}

TEST_CASE("driver: a failed check exits 1 with the exact message and stops the script") {
    struct Case {
        const char* script;
        const char* message;
    };
    // The messages show how values are printed: a bare word such as GameOverPage is text and comes
    // back quoted, and a path or setting that does not exist reads as null. In the until row, 2 s
    // at 0.5 s a frame allows four frames, so the check gives up at frame 4.
    const Case cases[] = {
        {"frames 3\nexpect frame == 4\necho after\n", "expect failed at line 2: frame is 3, wanted == 4\n"},
        {"expect browser == GameOverPage\n", "expect failed at line 1: browser is null, wanted == \"GameOverPage\"\n"},
        {"expect nothing.here != null\n", "expect failed at line 1: nothing.here is null, wanted != null\n"},
        {"frames 1\nexpect frame contains 1\n", "expect failed at line 2: frame is 1, wanted contains 1\n"},
        {"expect-pref coins == 3\n", "expect-pref failed at line 1: coins is null, wanted == 3\n"},
        {"dt 0.5\nuntil frame == 1000 max 2\n",
         "until failed at line 2: frame is 4, wanted == 1000 within 2 s\n"},
        {"tree NoSuchObject\n", "line 1: tree: no active object named NoSuchObject\n"},
    };
    for (const Case& c : cases) {
        std::string script = c.script;
        CAPTURE(script);
        Sandbox box;
        Run r = box.Play(c.script);
        CHECK(r.status == 1);
        CHECK(r.err == c.message);
        // Failures go to standard error alone. In the first row an empty standard output also
        // proves that the echo after the failed check did not run.
        CHECK(r.out == "");
    }
}

TEST_CASE("driver: malformed lines are refused before anything runs") {
    struct Case {
        const char* line;
        const char* message;
    };
    // Where a message names a form, as in "wrong arguments: frames N", it is the usage text of
    // that command. Range errors are kept apart from number errors: 1e39 is a readable number that
    // is out of range for dt, while inf, nan and 1/60 are not accepted as numbers at all.
    // 3000000000 fails because a 32-bit integer ends at 2147483647.
    const Case cases[] = {
        {"bogus 1", "unknown command 'bogus'"},
        {"frames", "wrong arguments: frames N"},
        {"frames 1 2", "wrong arguments: frames N"},
        {"frames ten", "bad number 'ten' (an integer)"},
        {"frames 1.5", "bad number '1.5' (an integer)"},
        {"dt 0", "dt needs a positive number of seconds"},
        {"dt 1/60", "bad number '1/60'"},
        {"dt 1e39", "dt needs a frame time from 0.000001 to 3600 seconds"},
        {"dt 3600.5", "dt needs a frame time from 0.000001 to 3600 seconds"},
        {"dt 1e-300", "dt needs a frame time from 0.000001 to 3600 seconds"},
        {"dt inf", "bad number 'inf'"},
        {"dt nan", "bad number 'nan'"},
        {"seconds -1", "seconds needs 0 or more seconds"},
        {"seconds 1e300", "seconds needs at most 1000000 seconds"},
        {"until frame == 3 max 1e300", "max needs at most 1000000 seconds"},
        {"ads delay 1e300", "ads delay needs at most 1000000 seconds"},
        {"clock +1099511627776d", "bad clock: +1099511627776d is longer than the calendar (years 1 to 9999)"},
        {"clock +3652425d", "bad clock: +3652425d is longer than the calendar (years 1 to 9999)"},
        {"clock 2024-01-29 -0:59:59", "bad clock: clock YYYY-MM-DD HH:MM:SS or clock +N[s,m,h,d]"},
        {"expect frame =~ 3", "bad OP '=~' (==, !=, <, <=, >, >= or contains)"},
        {"expect frame ==", "wrong arguments: expect PATH OP VALUE"},
        {"expect page == \"Menu", "unterminated quote"},
        {"tap \"freeGift", "unterminated quote"},
        {"expect page == \"a\"b", "bad quoted value \"a\"b"},
        {"tap \"a\"b", "text right after a closing quote"},
        {"expect frame == $later", "unknown variable $later (no `let` before this line)"},
        {"until frame == 3 max soon", "bad number 'soon'"},
        {"until frame == 3 max 0", "max needs a positive number of seconds"},
        {"clock 2024-02-30 10:00:00", "bad clock: clock YYYY-MM-DD HH:MM:SS or clock +N[s,m,h,d]"},
        {"clock 10:00:00", "bad clock: clock YYYY-MM-DD HH:MM:SS or clock +N[s,m,h,d]"},
        {"clock +5w", "bad clock: clock YYYY-MM-DD HH:MM:SS or clock +N[s,m,h,d]"},
        {"clock +", "bad clock: clock YYYY-MM-DD HH:MM:SS or clock +N[s,m,h,d]"},
        {"key F1", "bad key 'F1' (escape or a letter)"},
        {"pointer down 10", "wrong arguments: pointer down X Y"},
        {"pointer sideways", "pointer takes down, move or up, not 'sideways'"},
        {"steer 1", "wrong arguments: steer DX DY | steer off"},
        {"bot maybe", "expected on or off, not 'maybe'"},
        {"ads sometimes", "wrong arguments: ads fill | ads nofill | ads delay S | ads end reward | ads end close | ads finish"},
        {"ads delay x", "bad number 'x'"},
        {"signin", "wrong arguments: signin ok | signin fail"},
        {"permission maybe", "wrong arguments: permission granted | permission denied-once | permission denied-forever"},
        {"set-pref coins int 1.5", "bad number '1.5' (an integer)"},
        {"set-pref coins int 3000000000", "bad number '3000000000' (a 32-bit integer)"},
        {"set-pref coins float 1", "set-pref type must be int or string, not 'float'"},
        {"del-pref", "wrong arguments: del-pref KEY"},
        {"state now", "wrong arguments: state"},
        {"let 1x frame", "bad variable name '1x'"},
        {"tree a b", "wrong arguments: tree [NAME]"},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        CAPTURE(line);
        std::string error;
        auto script = app::ParseScript(std::string("frames 1\n\n") + c.line + "\nframes 1\n", error);
        CHECK_FALSE(script);
        CHECK(error == std::string("line 3: ") + c.message);
    }

    // The program refuses the whole script: nothing before the bad line ran.
    Sandbox box;
    // The bad operator stands on the last line on purpose: an echo, frames and a stored setting
    // come before it, and each would leave a trace if lines ran as they were read.
    Run r = box.Play("echo first\nframes 5\nset-pref coins int 9\nexpect frame === 5\n");
    CHECK(r.status == 2);
    CHECK(r.err == "line 4: bad OP '===' (==, !=, <, <=, >, >= or contains)\n");
    CHECK(r.out == "");
    // A settings file here would mean that set-pref had run before the script was refused.
    CHECK_FALSE(fs::exists(box.data() / "settings.txt"));
}

TEST_CASE("driver: values read as JSON, else as text, and compare by kind") {
    struct Case {
        const char* actual;
        app::Op op;
        const char* wanted;  // as written in a script
        // The result Holds must give. False covers both a comparison that fails and one that makes
        // no sense for the kinds involved, such as null < 1 or true > false.
        bool holds;
    };
    using app::Op;
    // Numbers compare by value, so 3 equals 3.0, but the quoted "3" is text and differs from the
    // number. Text is ordered by characters, so "2" < "10" is false although 2 < 10 holds.
    // Contains looks for an equal element in an array and for a case-sensitive piece in text, and
    // is false on a plain number. Key order does not matter between objects, but element order
    // does between arrays.
    const Case cases[] = {
        {"3", Op::Eq, "3.0", true},
        {"3", Op::Eq, "\"3\"", false},
        {"\"GameOverPage\"", Op::Eq, "GameOverPage", true},
        {"\"GameOverPage\"", Op::Eq, "\"GameOverPage\"", true},
        {"\"two words\"", Op::Eq, "two words", true},
        {"null", Op::Eq, "null", true},
        {"null", Op::Ne, "0", true},
        {"false", Op::Eq, "false", true},
        {"2", Op::Lt, "10", true},
        {"\"2\"", Op::Lt, "\"10\"", false},
        {"\"abc\"", Op::Lt, "abd", true},
        {"5", Op::Ge, "5", true},
        {"5", Op::Gt, "5", false},
        {"5", Op::Le, "4.5", false},
        {"null", Op::Lt, "1", false},
        {"true", Op::Gt, "false", false},
        {"[\"watchAd\",\"freeGift\"]", Op::Contains, "freeGift", true},
        {"[\"watchAd\",\"freeGift\"]", Op::Contains, "fbLike", false},
        {"[1,2]", Op::Contains, "2.0", true},
        {"\"Quorvane Stadium\"", Op::Contains, "Stadium", true},
        {"\"Quorvane\"", Op::Contains, "stadium", false},
        {"3", Op::Contains, "3", false},
        {"[\"freeGift\"]", Op::Eq, "[\"freeGift\"]", true},
        {"[\"freeGift\",\"watchAd\"]", Op::Eq, "[\"watchAd\", \"freeGift\"]", false},
        {"{\"x\":1,\"z\":2}", Op::Eq, "{\"z\":2,\"x\":1}", true},
    };
    for (const Case& c : cases) {
        std::string actual = c.actual, wanted = c.wanted;
        CAPTURE(actual);
        CAPTURE(wanted);
        std::string error;
        // The wanted value goes through the script parser rather than Json::Parse, because the
        // fallback from JSON to text happens there: "two words" without quotes is not JSON and
        // must arrive as one piece of text.
        auto script = app::ParseScript(std::string("expect field ") + app::OpText(c.op) + " " + c.wanted, error);
        // Stops here with the parse error if the line is refused, since the next check
        // dereferences the script.
        REQUIRE_MESSAGE(script, error);
        CHECK(app::Holds(*Json::Parse(c.actual), c.op, script->commands.at(0).value.literal) == c.holds);
    }
}

TEST_CASE("driver: state paths reach into registered fields") {
    // The reader is a function, run when the field is read, so it can build a fresh value each
    // time. Registration belongs to the whole process and is not undone at the end of this test,
    // which is why the name is one no real field would use.
    app::State::Register("flagsForTest", [] {
        Json flags;
        flags.Set("isInGamePlay", true);
        // Set hands back the stored value, so the first Push lands in the array inside flags and
        // not in a temporary.
        flags.Set("offers", Json::Array()).Push("watchAd");
        flags.Get("offers")->Push("freeGift");
        return flags;
    });
    CHECK(app::State::Read("flagsForTest.isInGamePlay") == Json(true));
    CHECK(app::State::Read("flagsForTest.offers.1") == Json("freeGift"));
    // Every dead end gives null instead of an error: an index past the end (two offers, so 2 is
    // out), a word used as an index, a step into a boolean and an unknown name. Scripts rely on
    // this to compare a missing field with null.
    CHECK(app::State::Read("flagsForTest.offers.2").isNull());
    CHECK(app::State::Read("flagsForTest.offers.x").isNull());
    CHECK(app::State::Read("flagsForTest.isInGamePlay.deeper").isNull());
    CHECK(app::State::Read("neverRegistered").isNull());
    // Registering again replaces the reader in place.
    app::State::Register("flagsForTest", [] { return Json(7); });
    CHECK(app::State::Read("flagsForTest") == Json(7));
    Json snapshot = app::State::Snapshot();
    CHECK(snapshot.Get("flagsForTest")->number() == 7);
    // The snapshot keeps frame as its first member, whatever has been registered in the meantime.
    CHECK(snapshot.members().front().key == "frame");
}

TEST_CASE("driver: let remembers a value for later checks") {
    Sandbox box;
    // The variable start holds 2, the value at the moment of let, while frame goes on to 5. A path
    // that leads nowhere is remembered as null, so the line with $nothing compares null with null
    // and passes. Only the last line fails, and its message shows the remembered number instead of
    // the variable's name.
    Run r = box.Play(
        "frames 2\n"
        "let start frame\n"
        "let nothing no.such.field\n"
        "frames 3\n"
        "expect frame != $start\n"
        "expect frame > $start\n"
        "expect nothing == $nothing\n"
        "expect frame == $start\n");
    CHECK(r.status == 1);
    CHECK(r.err == "expect failed at line 8: frame is 5, wanted == 2\n");
}

TEST_CASE("driver: until runs frames only while the check does not hold") {
    Sandbox box;
    // The second until already holds at frame 30 and so runs no frame. The third starts at 30/60 =
    // 0.5 s with 0.1 s a frame: nine frames reach 1.4 s, the tenth reaches 1.5 s, which gives
    // frame 40. The target 1.45 sits between two frames so that rounding in the sum cannot change
    // the count.
    Run r = box.Play(
        "until frame >= 30\n"
        "expect frame == 30\n"
        "until frame >= 10\n"
        "expect frame == 30\n"
        "dt 0.1\n"
        "until time >= 1.45 max 2\n"
        "expect frame == 40\n");
    CHECK(r.status == 0);
    CHECK(r.err == "");
}

TEST_CASE("driver: stored settings are edited, printed, kept on disk and across restarts") {
    Sandbox box;
    // prefs comes before the first frame, so the game has not stored anything of its own yet and
    // the output can be compared whole. After restart the frame count is back at 0 while the
    // settings remain.
    Run r = box.Play(
        "set-pref coins int 57\n"
        "set-pref SHIRT_PREFAB_KEY string shirt_2\n"
        "set-pref \"key with spaces\" string \"two words\"\n"
        "set-pref gone int 1\n"
        "del-pref gone\n"
        "prefs\n"
        "expect-pref coins == 57\n"
        "expect-pref coins > 50\n"
        "expect-pref SHIRT_PREFAB_KEY == \"shirt_2\"\n"
        "expect-pref gone == null\n"
        "frames 3\n"
        "restart\n"
        "expect frame == 0\n"
        "expect-pref coins == 57\n"
        "frames 1\n");
    CHECK(r.err == "");
    CHECK(r.status == 0);
    // Keys come out in byte order, capitals before small letters, and not in the order they were
    // set. The deleted key is absent.
    CHECK(r.out == "{\"SHIRT_PREFAB_KEY\":\"shirt_2\",\"coins\":57,\"key with spaces\":\"two words\"}\n");

    // A second run on the same data folder finds them (next to whatever the game itself
    // stored during the first run's frames).
    Run again = box.Play("prefs\ndel-pref coins\nframes 1\n");
    CHECK(again.status == 0);
    auto stored = qv::Json::Parse(again.out);
    REQUIRE(stored);
    // Each lookup is required before it is dereferenced below. Single keys are compared, not the
    // whole line, because settings stored by the game may stand beside them.
    REQUIRE(stored->Get("coins"));
    REQUIRE(stored->Get("SHIRT_PREFAB_KEY"));
    REQUIRE(stored->Get("key with spaces"));
    CHECK(*stored->Get("coins") == qv::Json(57));
    CHECK(*stored->Get("SHIRT_PREFAB_KEY") == qv::Json("shirt_2"));
    CHECK(*stored->Get("key with spaces") == qv::Json("two words"));
    // Shows that the deletion made in the second run also outlived it. The unquoted two words at
    // the end are read as a single value.
    Run third = box.Play("expect-pref coins == null\nexpect-pref \"key with spaces\" == two words\n");
    CHECK(third.err == "");
    CHECK(third.status == 0);
}

TEST_CASE("driver: the wall clock moves with game time and by the clock command") {
    Sandbox box;
    // 23:59:30 plus 40 s of frames crosses midnight into 29 February, as 2024 is a leap year. The
    // advances then add a day, two hours, three minutes and, with no unit, four seconds: 00:00:10
    // on the 29th becomes 02:03:14 on 1 March. Game time stays at 40, so the clock command moves
    // the wall clock alone.
    Run r = box.Play(
        "clock 2024-02-28 23:59:30\n"
        "expect clock == \"2024-02-28 23:59:30\"\n"
        "dt 0.25\n"
        "seconds 40\n"
        "expect clock == \"2024-02-29 00:00:10\"\n"
        "clock +1d\n"
        "clock +2h\n"
        "clock +3m\n"
        "clock +4\n"
        "expect clock == \"2024-03-01 02:03:14\"\n"
        "expect time == 40\n");
    CHECK(r.err == "");
    CHECK(r.status == 0);
}

TEST_CASE("driver: the wall clock never leaves the calendar, however often it is advanced") {
    Sandbox box;
    // Two ways of reaching the end behave differently. Frames that would run past it leave the
    // clock at the last second, since a game must be able to go on playing, while a clock command
    // that would pass it fails.
    Run r = box.Play(
        "clock 9999-12-30 00:00:00\n"
        "clock +1d\n"
        "expect clock == \"9999-12-31 00:00:00\"\n"
        "dt 3600\n"
        "seconds 1000000\n"
        "expect clock == \"9999-12-31 23:59:59\"\n"
        "clock +1s\n"
        "echo not reached\n");
    CHECK(r.err == "line 7: clock: +1s takes the clock past 9999-12-31 23:59:59\n");
    // The line is well formed, so it is refused while playing, with status 1, and not with the 2
    // of a malformed script.
    CHECK(r.status == 1);
    CHECK(r.out == "");

    // The longest advance there is, again and again: refused at once, never wrapped round.
    std::string script = "clock 0001-01-01 00:00:00\n";
    for (int i = 0; i < 200; ++i) script += "clock +3652058d\n";
    Run again = box.Play(script);
    CHECK(again.err == "line 3: clock: +3652058d takes the clock past 9999-12-31 23:59:59\n");
    CHECK(again.status == 1);
}

TEST_CASE("driver: the log shows lines written since the last log") {
    Sandbox box;
    // The folder must exist first, because opening a file for writing does not create its parent
    // folders.
    fs::create_directories(box.data());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the program starts. Its unreadable content is what gives the first log a line to
    // show.
    std::ofstream(box.data() / "settings.txt") << "not a settings file\n";
    Run r = box.Play("log\necho --\nlog\n");
    CHECK(r.status == 0);
    CHECK(r.out.find("settings.txt") < r.out.find("--"));
    // Nothing comes after the marker, so the second log had no new lines: the first one had used
    // them up.
    CHECK(r.out.substr(r.out.find("--")) == "--\n");
}

TEST_CASE("driver: the script can come from standard input") {
    Sandbox box;
    // The second argument is the text fed to the child's standard input, which "--script -" reads
    // in place of a file.
    Run r = box.Exec({"--headless", "--data", box.data().string(), "--script", "-"},
                     "frames 4\nexpect frame == 4\necho done\n");
    CHECK(r.status == 0);
    CHECK(r.out == "done\n");
}

TEST_CASE("driver: the command line") {
    Sandbox box;
    Run help = box.Exec({"--help"});
    CHECK(help.status == 0);
    for (const char* word : {"--headless", "--script FILE", "--data DIR", "--seed N", "--size WxH",
                             "XDG_DATA_HOME", "until PATH OP VALUE [max S]", "expect-no-event NAME",
                             "screenshot FILE", "Exit status"})
        CHECK_MESSAGE(help.out.find(word) != std::string::npos, word);
    // Ties the help text to the command table: a command in the table whose usage is missing from
    // the help fails here.
    for (const auto& c : app::CommandReference()) CHECK(help.out.find(c.usage) != std::string::npos);

    Run version = box.Exec({"--version"});
    CHECK(version.status == 0);
    // rfind with position 0 can match only at the start, so this is a test for a prefix and leaves
    // the version itself open.
    CHECK(version.out.rfind("Quorvane", 0) == 0);

    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    // These fail before any script is played. The last row also covers the --name=value form, and
    // a width of 0, which has the right shape but is no usable size.
    const Bad bad[] = {
        {{"--bogus"}, "quorvane: unknown option '--bogus' (see --help)\n"},
        {{"--headless"}, "quorvane: --headless needs a script: --script FILE (or --script - for standard input) (see --help)\n"},
        {{"--headless", "--script"}, "quorvane: --script needs a file (or - for standard input) (see --help)\n"},
        {{"--seed", "-3"}, "quorvane: --seed needs a whole number of 0 or more, not '-3' (see --help)\n"},
        {{"--size", "540"}, "quorvane: --size needs WxH in pixels (such as 540x960), not '540' (see --help)\n"},
        {{"--size=0x960"}, "quorvane: --size needs WxH in pixels (such as 540x960), not '0x960' (see --help)\n"},
    };
    for (const Bad& b : bad) {
        std::string message = b.message;
        CAPTURE(message);
        Run r = box.Exec(b.args);
        CHECK(r.status == 2);
        CHECK(r.err == b.message);
    }

    Run missing = box.Exec({"--headless", "--data", box.data().string(), "--script", (box.dir / "none.qvs").string()});
    // An unreadable script counts as a refused start, status 2, the same as a malformed one.
    CHECK(missing.status == 2);
    CHECK(missing.err.find("cannot read the script") != std::string::npos);
}

TEST_CASE("driver: --size sets the screen and --data is created") {
    Sandbox box;
    // Neither a nor b exists yet, so the program has to create more than one level.
    fs::path nested = box.dir / "a" / "b";
    fs::path file = box.dir / "s.qvs";
    // The wanted value is a JSON object with spaces in it: the rest of the line after the operator
    // is taken as one value.
    std::ofstream(file) << "set-pref k int 1\nframes 1\nexpect screen == {\"width\": 320, \"height\": 480}\n";
    Run r = box.Exec({"--headless", "--size", "320x480", "--data", nested.string(), "--script", file.string()});
    CHECK(r.status == 0);
    CHECK(fs::exists(nested / "settings.txt"));
}

TEST_CASE("driver: one program per data folder; a second one stops at once with status 3 and says why") {
    Sandbox box;
    fs::create_directories(box.data());
    const std::string busy = "already running on the data folder " + box.data().string();

    // Held by this process, as another game would hold it.
    {
        // Lives only in this block. The lock has to be free again before the first real program
        // starts on the same folder below.
        qv::FolderLock other;
        std::string error;
        REQUIRE(other.Take(box.data(), error) == qv::FolderLock::Result::Taken);
        Run r = box.Play("set-pref coins int 5\nframes 2\n");
        CHECK(r.status == 3);
        CHECK(r.err.find(busy) != std::string::npos);
        // The first line break is also the last character, so the message is one complete line.
        CHECK(r.err.find('\n') == r.err.size() - 1);  // one line
        CHECK_FALSE(fs::exists(box.data() / "settings.txt"));  // nothing touched
    }

    // Two real programs: the first plays on (until killed) while the second is refused.
    fs::path script = box.dir / "long.qvs";
    // The setting marks that play has begun, and the huge frame count keeps the program busy until
    // it is killed.
    std::ofstream(script) << "set-pref coins int 5\nframes 1000000000\n";
    Sandbox::Child firstRun = box.Start({"--headless", "--data", box.data().string(), "--script", script.string()});
    const pid_t first = firstRun.pid;
    // Wait until the first program plays (its settings appear after its first frame);
    // trying the lock meanwhile could take it first.
    for (int i = 0; i < 2000 && !fs::exists(box.data() / "settings.txt"); ++i) usleep(5000);
    {
        qv::FolderLock probe;
        std::string error;
        // Confirms that the first program really holds the lock, otherwise the refusal of the
        // second would prove nothing.
        CHECK(probe.Take(box.data(), error) == qv::FolderLock::Result::HeldElsewhere);
    }
    Run second = box.Play("set-pref coins int 99\nframes 2\n");
    // Sent only after the second run has returned, so both programs were alive together. SIGKILL
    // cannot be handled, so the first gets no chance to release the lock by its own code.
    kill(first, SIGKILL);
    int ws = 0;
    // Waiting until the child is really gone matters beyond collecting its status: the run below
    // needs the lock that the dying process still held.
    REQUIRE(waitpid(first, &ws, 0) == first);
    CHECK_MESSAGE(WIFSIGNALED(ws), "first exited with " << WEXITSTATUS(ws));  // it was still playing: the second did not stop it
    CHECK(second.status == 3);
    CHECK(second.err.find(busy) != std::string::npos);

    // The lock went with the killed program: the folder is free again, and its coins stand.
    Run third = box.Play("expect-pref coins == 5\n");
    // Coins at 5 also shows that the refused program's 99 was not stored.
    CHECK(third.err == "");
    CHECK(third.status == 0);
}

TEST_CASE("driver: a data folder that is a file ends the start with status 3 and one line") {
    Sandbox box;
    // Puts a plain file at the very path the program wants as its folder, so creating the folder
    // must fail.
    std::ofstream(box.data()) << "a file where the folder should be";
    Run r = box.Play("frames 1\n");
    CHECK(r.status == 3);
    // Only the beginning of the message is fixed; what follows the path is left open.
    CHECK(r.err.rfind("quorvane: cannot make the data folder " + box.data().string(), 0) == 0);
    CHECK(r.err.find('\n') == r.err.size() - 1);
}

namespace {

// Records the pointer events an element receives, with where they happened.
struct Recorder : qv::Component, qv::PointerHandler {
    // Short names in order of arrival, so a test can compare a whole gesture, such as down, up,
    // click, at once.
    std::vector<std::string> events;
    // Overwritten by each event, so it holds the place of the latest one only.
    qv::Vec2 last{};
    // Asks for all kinds of pointer event, so that an unexpected one shows up in the list too.
    uint8_t pointerEvents() const override { return qv::PointerEvents::All; }
    void Note(const char* what, qv::PointerEventData& e) {
        events.push_back(what);
        last = e.position;
    }
    void OnPointerDown(qv::PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(qv::PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(qv::PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(qv::PointerEventData& e) override { Note("begin", e); }
    void OnDrag(qv::PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(qv::PointerEventData& e) override { Note("end", e); }
};

// Makes a named UI element under parent. The position is an offset from the parent's centre, which
// lets the tests work out screen positions by adding offsets. The Image gives the element a
// surface for the pointer: Cover below has nothing else and still blocks what lies under it.
qv::GameObject* Element(qv::World& w, const char* name, qv::GameObject* parent, qv::Vec2 at, qv::Vec2 size) {
    qv::GameObject* o = w.CreateObject(name, parent);
    auto& rt = o->AddComponent<qv::RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(at);
    o->AddComponent<qv::Image>();
    return o;
}

// Plays a script in this process against the program's world; returns status and stderr
// (standard output goes to `printed` when given).

}  // namespace

TEST_CASE("driver: tap and steer press UI elements at their centres") {
    qv::World& w = qv::Program::Get().world();
    w.Clear();
    qv::GameObject* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<qv::RectTransform>();
    canvas->AddComponent<qv::Canvas>();  // overlay: canvas units are pixels, origin at the centre
    qv::GameObject* panel = Element(w, "Panel", canvas, {0, 0}, {300, 200});
    auto& button = Element(w, "Button", panel, {50, 20}, {100, 50})->AddComponent<Recorder>();
    // The label lies over the button's centre, exactly where the tap lands. Being the button's own
    // child it must not count as a cover, and the press must still reach the button.
    Element(w, "Label", &button.gameObject(), {0, 0}, {40, 20});  // on top, but inside
    auto& hidden = Element(w, "Hidden", canvas, {0, -300}, {100, 100})->AddComponent<Recorder>();
    // Same centre as Hidden but larger and created later, so it lies on top and is no relative of
    // Hidden: the tap has to be refused.
    Element(w, "Cover", canvas, {0, -300}, {150, 150});
    auto& stick = Element(w, "Joystick", canvas, {-100, -200}, {200, 100})->AddComponent<Recorder>();
    const qv::Vec2 screenCentre{w.screenWidth / 2.0f, w.screenHeight / 2.0f};
    // The world is shared and keeps counting, so frames are compared with this starting value and
    // not with 0.
    int64_t frame = w.time().frame;

    auto [status, err] = PlayHere("tap Panel/Button\n");
    CHECK(err == "");
    CHECK(status == 0);
    CHECK(button.events == std::vector<std::string>{"down", "up", "click"});
    CHECK(button.last.x == doctest::Approx(screenCentre.x + 50));
    CHECK(button.last.y == doctest::Approx(screenCentre.y + 20));
    // A tap takes two frames, one for the press and one for the release.
    CHECK(w.time().frame == frame + 2);

    struct Case {
        const char* script;
        const char* message;
    };
    const Case failures[] = {
        {"tap Hidden\n", "line 1: tap Hidden: covered by Canvas/Cover\n"},
        {"tap Panel/Nothing\n", "line 1: tap: no active element named Panel/Nothing\n"},
        {"frames 1\ntap Missing\n", "line 2: tap: no active element named Missing\n"},
    };
    for (const Case& c : failures) {
        auto [failed, message] = PlayHere(c.script);
        CHECK(failed == 1);
        CHECK(message == c.message);
    }
    // A refused tap is stopped before the press, so neither the covered element nor its handler
    // notices anything.
    CHECK(hidden.events.empty());

    std::string tree;
    PlayHere("tree Panel\n", &tree);
    CHECK(tree == "Panel\n  Button\n    Label\n");

    // Steering presses the joystick's centre, then drags by half its size per unit.
    auto [steered, steerErr] = PlayHere("steer 1 -0.5\nframes 1\nsteer 0 1\nframes 1\nsteer off\nframes 1\n");
    CHECK(steerErr == "");
    CHECK(steered == 0);
    REQUIRE(stick.events.size() >= 4);
    CHECK(stick.events.front() == "down");
    CHECK(stick.events.back() == "end");
    qv::Vec2 stickCentre{screenCentre.x - 100, screenCentre.y - 200};
    CHECK(stick.last.x == doctest::Approx(stickCentre.x));
    CHECK(stick.last.y == doctest::Approx(stickCentre.y + 50));
    // One drag for each of the two steer positions; letting go adds an end but no further drag.
    CHECK(std::count(stick.events.begin(), stick.events.end(), "drag") == 2);

    // One finger: a tap while the joystick is held, or after a raw press, lets go of it in
    // the frame it presses, and the button still gets its click; a later steer presses again.
    for (const char* held : {"steer 1 0\nframes 1\n", "pointer down 5 5\nframes 1\n"}) {
        CAPTURE(held);
        button.events.clear();
        stick.events.clear();
        auto [tapped, tapErr] = PlayHere(std::string(held) + "tap Panel/Button\nsteer 0 1\nframes 1\n");
        CHECK(tapErr == "");
        CHECK(tapped == 0);
        CHECK(button.events == std::vector<std::string>{"down", "up", "click"});
        REQUIRE(!stick.events.empty());
        CHECK(stick.events.back() == "drag");
        // Picks the expected count by the first letter of the script. Beginning with steer, the
        // joystick is pressed once before the tap and once after it, so 2; the raw press at 5, 5
        // misses it, leaving only the later steer, so 1.
        CHECK(std::count(stick.events.begin(), stick.events.end(), "down") == (held[0] == 's' ? 2 : 1));
        // Lifts the finger, so that the next round does not begin with the joystick still held.
        PlayHere("steer off\nframes 1\n");
    }
    w.Clear();
}

TEST_CASE("driver: an exception escaping a frame ends the run with status 3") {
    struct Failing : qv::Component {
        void OnUpdate() override { throw std::runtime_error("the pitch fell apart"); }
    };
    qv::World& w = qv::Program::Get().world();
    w.Clear();
    w.CreateObject("Broken")->AddComponent<Failing>();
    auto [status, err] = PlayHere("echo start\nframes 3\necho never\n");
    CHECK(status == 3);
    CHECK(err == "line 2: the game failed: the pitch fell apart\n");
    w.Clear();
}

TEST_CASE("driver: analytics events are read in windows that events and expect-event close") {
    // Static because the local struct Sender below cannot use ordinary local variables of this
    // function.
    static std::vector<std::string> sent;
    // Hands over what has gathered and empties the list, so an event is delivered once. Without
    // the clear, old events would turn up again in later windows.
    app::Events::SetSource([](std::vector<std::string>& out) {
        out.insert(out.end(), sent.begin(), sent.end());
        sent.clear();
    });
    qv::World& w = qv::Program::Get().world();
    w.Clear();
    struct Sender : qv::Component {
        void OnUpdate() override { sent.push_back("frame_" + std::to_string(qv::Time::frameCount())); }
    };
    w.CreateObject("Sender")->AddComponent<Sender>();
    int64_t f = w.time().frame;
    // Names are built from the current frame count, as earlier tests have already advanced the
    // shared world.
    std::string name1 = "frame_" + std::to_string(f + 1), name2 = "frame_" + std::to_string(f + 2),
                name3 = "frame_" + std::to_string(f + 3);
    std::string printed;
    // The first window holds events 1 and 2. expect-no-event looks without closing it, so
    // expect-event still finds event 2 and then closes it. That is why event 1 is no longer seen
    // after the next frame. The first events command prints event 3 and closes that window, the
    // second prints an empty list, and the last line fails because event 3 is already behind it.
    auto [status, err] = PlayHere("frames 2\n"
                                  "expect-no-event " + name3 + "\n"
                                  "expect-event " + name2 + "\n"
                                  "frames 1\n"
                                  "expect-no-event " + name1 + "\n"
                                  "events\n"
                                  "events\n"
                                  "expect-event " + name3 + "\n",
                                  &printed);
    CHECK(printed == "[\"" + name3 + "\"]\n[]\n");
    CHECK(status == 1);
    CHECK(err == "expect-event failed at line 8: " + name3 + " was not sent; sent []\n");
    w.Clear();
    // Detaches the source, so later tests in this process do not read from this test's list.
    app::Events::SetSource(nullptr);
}
