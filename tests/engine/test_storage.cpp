/*
 * Checks a settings store and a folder lock against real temporary folders, an in-memory store and
 * disk steps made to fail on purpose. Most settings cases change values through one Settings
 * object, then open another on the same file or read its raw bytes to see what reached the disk.
 * Log lines pile up across cases, so a case that checks them drains the log just before the step
 * it measures. The later cases go after durability: one kills forked writers at random moments,
 * and two replay frames while writes, syncs or renames fail, checking that the file on disk stays
 * whole. The last case takes a folder lock from several objects and from a child process that is
 * then killed.
 */
#include <doctest/doctest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/disk.h"
#include "engine/storage/folder_lock.h"
#include "engine/storage/settings.h"
#include "engine/storage/settings_text.h"
#include "tests/file_bytes.h"

namespace fs = std::filesystem;
using qv::Settings;
using Kind = qv::Settings::Kind;

namespace {

// A plain char pointer, so text can be added to it only when the other operand is a std::string;
// hence the s suffixes and std::string(...) around it below.
constexpr const char* kHeader = "# Quorvane stored settings v1\n";

// Owns a new folder that lives as long as the object. Declare it before a Settings that uses it:
// locals die in reverse order, and the destructor of Settings still writes pending changes into
// the folder.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "qv-settings-XXXXXX").string();
        // mkdtemp replaces the six X characters in place and needs a writable buffer, so after
        // this call `pattern` holds the real folder name.
        REQUIRE(mkdtemp(pattern.data()) != nullptr);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // Owner rights go back on the folder and its direct children first, because a folder
        // without them cannot be listed or emptied. These calls report failure through `ignored`,
        // since cleanup trouble should not throw out of a destructor.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& e : fs::directory_iterator(path_, ignored)) {
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    fs::path File() const { return path_ / "settings.txt"; }
    // Lists one level only. Directory order is unspecified, so the names are sorted to be compared
    // with a fixed list.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Filters Names() by prefix, which keeps its sorted order and drops both settings.txt and
    // settings.txt.tmp.
    std::vector<std::string> Backups() const {
        std::vector<std::string> names = Names();
        std::erase_if(names, [](const std::string& n) { return !n.starts_with("settings.txt.broken-"); });
        return names;
    }

private:
    fs::path path_;
};

using qvtest::ReadBytes;
using qvtest::WriteBytes;

// In both helpers the value member that the kind does not use is set to 0 or left empty, so
// comparing whole entries with == has defined values on each side.
Settings::Entry IntEntry(std::string key, std::int32_t v) { return {std::move(key), Kind::Int, v, {}}; }
Settings::Entry StrEntry(std::string key, std::string v) { return {std::move(key), Kind::String, 0, std::move(v)}; }

// Turns entries into text so that a failed CHECK prints both lists in full. The brackets make
// empty values and outer spaces visible: an int entry coins with value 3 becomes "int [coins]
// [3]". Order counts in the comparison.
std::string Show(const std::vector<Settings::Entry>& entries) {
    std::string out;
    for (const auto& e : entries) {
        out += e.kind == Kind::Int ? "int [" : "string [";
        out += e.key + "] [" + (e.kind == Kind::Int ? std::to_string(e.int_value) : e.string_value) + "]\n";
    }
    return out;
}

// True when `s` is well-formed UTF-8 with no control characters but line ends: what a
// text editor shows as plain lines.
bool IsPlainTextLines(std::string_view s) {
    // The index moves inside the body, because a character takes one to four bytes.
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Tab, carriage return and 0x7F fail this test and match none of the lead byte patterns
        // below either, so they end in `return false`.
        if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
            ++i;
            continue;
        }
        int extra;
        std::uint32_t cp;
        // The high bits of the lead byte give the number of continuation bytes and leave the first
        // payload bits. A stray continuation byte such as 0x80 matches no branch and is refused.
        if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
        else return false;
        // The last continuation byte sits at i + extra and must lie inside the text. For a text of
        // just E6 97, extra is 2 and 0 + 2 >= 2, so the cut sequence is refused before anything is
        // read past the end.
        if (i + size_t(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char ck = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((ck & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits. E6 97 A5 goes 0x6, 0x197, 0x65E5.
            cp = (cp << 6) | (ck & 0x3F);
        }
        // Smallest code point that needs each length, indexed by `extra` (slot 0 is never used).
        // It catches overlong forms: C0 AF decodes to 0x2F, below 0x80. ED A0 80 decodes to 0xD800
        // and falls to the surrogate check instead.
        const std::uint32_t min_for_length[] = {0, 0x80, 0x800, 0x10000};
        if (cp < min_for_length[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += size_t(extra) + 1;
    }
    return true;
}

// Tells a replaced file from an untouched one even when the bytes are equal. Two files that exist
// at the same time on one file system have different inode numbers, so a new file renamed over the
// old one shows up as a new number.
ino_t InodeOf(const fs::path& file) {
    struct stat st;
    REQUIRE(stat(file.c_str(), &st) == 0);
    return st.st_ino;
}

// A store in memory whose writes can be made to fail, for the paths a disk rarely takes.
class FakeStore final : public qv::SettingsStore {
public:
    // Settings takes ownership of the store itself, so the state the test steers and inspects is
    // kept outside it. The mutex is needed because a write may run on another thread while the
    // test looks; tests lock it to touch fields once a Settings is using the store.
    struct Shared {
        std::mutex mutex;
        std::string read_text;
        // The default looks like a store never written to, from which Settings starts empty
        // without a complaint.
        ReadResult read_result = ReadResult::Missing;
        bool set_aside_works = true;
        bool fail_writes = false;
        int write_calls = 0;
        // Text of the last write that succeeded. A failed write leaves it alone, so empty means
        // that none has got through yet.
        std::string written;
    };
    explicit FakeStore(Shared& shared) : shared_(shared) {}
    std::string Describe() const override { return "fake-store"; }
    ReadResult Read(std::string& text, std::string& error) override {
        std::lock_guard lock(shared_.mutex);
        // The text is handed over whatever the result is; `error` is filled only for Failed.
        text = shared_.read_text;
        if (shared_.read_result == ReadResult::Failed) error = "fake read failure";
        return shared_.read_result;
    }
    // A non-empty result names the backup. An empty one means the move failed, with the cause in
    // `error`.
    std::string SetAside(std::string& error) override {
        std::lock_guard lock(shared_.mutex);
        if (shared_.set_aside_works) return "fake-store-backup";
        error = "read-only place";
        return {};
    }
    bool Write(std::string_view text, std::string& error) override {
        std::lock_guard lock(shared_.mutex);
        // Counted before the failure check, so failed attempts count as well; the retry test
        // measures its pace by this number.
        ++shared_.write_calls;
        if (shared_.fail_writes) {
            error = "disk full";
            return false;
        }
        shared_.written = text;
        return true;
    }

private:
    // Only a reference: the Shared object must be declared before the Settings that owns this
    // store, so that it outlives a last write from the destructor.
    Shared& shared_;
};

}  // namespace

TEST_CASE("settings: missing keys read as 0 and the empty string") {
    // Throws away lines logged by earlier cases, which would otherwise fail the empty-log check at
    // the end.
    qv::Log::TakeNew();
    TempDir dir;
    {
        // A Settings without a file must behave like one whose file is missing. The inner scope
        // ends both before the folder is checked, so a file created by a destructor would be
        // caught too.
        Settings memory;
        Settings file(dir.File());
        for (Settings* s : {&memory, &file}) {
            CHECK(s->GetInt("VIRTUAL_CURRENCY") == 0);
            CHECK(s->GetString("SHIRT_PREFAB_KEY") == "");
            CHECK_FALSE(s->HasKey("isSound"));
            CHECK(s->Entries().empty());
            s->EndFrame();
            // With nothing pending, Flush has nothing to do and still reports success.
            CHECK(s->Flush());
        }
    }
    // Reading a store that is not there creates nothing and says nothing.
    CHECK(dir.Names().empty());
    CHECK(qv::Log::TakeNew().empty());
}

TEST_CASE("settings: set, get, has, delete, and a key changing kind") {
    Settings s;
    s.SetInt("VIRTUAL_CURRENCY", 57);
    s.SetString("SHIRT_PREFAB_KEY", "shirt_2");
    s.SetInt("isSound", 0);
    CHECK(s.GetInt("VIRTUAL_CURRENCY") == 57);
    CHECK(s.GetString("SHIRT_PREFAB_KEY") == "shirt_2");
    CHECK(s.HasKey("isSound"));  // a stored 0 is still a key
    CHECK(s.GetInt("isSound") == 0);

    // The other kind reads as its default; the key is still there.
    CHECK(s.GetString("VIRTUAL_CURRENCY") == "");
    CHECK(s.GetInt("SHIRT_PREFAB_KEY") == 0);

    // Setting the other kind replaces the value.
    s.SetString("VIRTUAL_CURRENCY", "57");
    CHECK(s.GetInt("VIRTUAL_CURRENCY") == 0);
    CHECK(s.GetString("VIRTUAL_CURRENCY") == "57");
    s.SetInt("SHIRT_PREFAB_KEY", -3);
    CHECK(s.GetString("SHIRT_PREFAB_KEY") == "");
    CHECK(s.GetInt("SHIRT_PREFAB_KEY") == -3);
    // An empty string is a stored value, different from having no key, although GetString returns
    // the same for both.
    s.SetString("VIRTUAL_CURRENCY", "");
    CHECK(s.HasKey("VIRTUAL_CURRENCY"));

    // Keys are exact: no folding of case or trimming.
    CHECK_FALSE(s.HasKey("issound"));
    CHECK_FALSE(s.HasKey("isSound "));

    s.DeleteKey("isSound");
    CHECK_FALSE(s.HasKey("isSound"));
    // Deleting an unknown key is allowed and changes nothing; the two keys left are
    // VIRTUAL_CURRENCY and SHIRT_PREFAB_KEY.
    s.DeleteKey("never-set");
    CHECK(s.Entries().size() == 2);
    s.DeleteAll();
    CHECK(s.Entries().empty());
    CHECK(s.GetInt("SHIRT_PREFAB_KEY") == 0);
}

TEST_CASE("settings: entries come sorted by key in byte order, with their kinds") {
    Settings s;
    s.SetString("\xc3\xa9t\xc3\xa9", "summer");
    s.SetInt("b", 2);
    s.SetInt("a", 1);
    s.SetString("B", "capital");
    s.SetInt("", 7);
    s.SetString("a", "replaced");
    // Byte order puts the empty key first, then "B" (0x42), "a" (0x61), "b" and last the key
    // starting with 0xC3. That last place holds only if bytes compare as unsigned. Key "a" was set
    // twice with different kinds and must appear once, as the string.
    const std::vector<Settings::Entry> expected = {
        IntEntry("", 7), StrEntry("B", "capital"), StrEntry("a", "replaced"), IntEntry("b", 2),
        StrEntry("\xc3\xa9t\xc3\xa9", "summer"),
    };
    CHECK(Show(s.Entries()) == Show(expected));
}

TEST_CASE("settings: any key and value comes back from the file byte for byte") {
    using namespace std::string_literals;
    // Keys must be unique here, since the entry count and line count below are taken from this
    // list. Text with an embedded NUL needs the s suffix, or it would stop at the first \0. One
    // key is split after \xb8 because the letters "de" that follow are hex digits and would join
    // the escape.
    const std::vector<Settings::Entry> cases = {
        StrEntry("shirt_1", "bought"),
        IntEntry("VIRTUAL_CURRENCY", 57),
        IntEntry("isSound", 1),
        StrEntry("LAST_DAILY_REWARD", "2024_3_7_9_5_2"),
        IntEntry("min", INT32_MIN),
        IntEntry("max", INT32_MAX),
        IntEntry("-1", -1),
        StrEntry("", "empty key"),
        StrEntry("empty value", ""),
        StrEntry("with space", "two words  and a trailing space "),
        StrEntry("quote\"in key", "\"quoted\""),
        StrEntry("back\\slash", "C:\\path\\x41\\n is not an escape here"),
        StrEntry("new\nline", "line one\nline two\r\nline three\n"),
        StrEntry("tab\tkey", "\ttabbed\t"),
        StrEntry("#not a comment", "# nor this"),
        StrEntry("int", "the type words as keys"),
        IntEntry("string", 5),
        StrEntry("\"", "\\"),
        StrEntry("nul\0inside"s, "a\0b\0"s),
        StrEntry("controls", "\x01\x02\x1b[0m\x7f"),
        StrEntry("\xc3\xbcnic\xc3\xb8" "de \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8f\x86", "\xe2\x9a\xbd goal \xf0\x9f\xa5\x85"),
        StrEntry("broken utf8 \xff\xfe", "lone \xc3 lead, stray \x80, overlong \xc0\xaf, surrogate \xed\xa0\x80"),
        StrEntry("cut sequence at end", "\xe6\x97"),
        StrEntry(std::string(300, 'k'), std::string(5000, 'v')),
        StrEntry("spaces   inside", "   "),
        StrEntry("CRLF\r\n", "\r"),
    };
    TempDir dir;
    {
        Settings s(dir.File());
        for (const auto& e : cases) {
            if (e.kind == Kind::Int) {
                s.SetInt(e.key, e.int_value);
            } else {
                s.SetString(e.key, e.string_value);
            }
        }
        REQUIRE(s.Flush());
    }
    qv::Log::TakeNew();
    Settings back(dir.File());
    CHECK(qv::Log::TakeNew().empty());
    std::vector<Settings::Entry> expected = cases;
    // std::string compares its bytes as unsigned values, which is the order Entries() uses.
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    const std::vector<Settings::Entry> got = back.Entries();
    CHECK(got.size() == expected.size());
    // CHECK lets the test go on after a size mismatch, so the loop stops at the shorter list
    // instead of indexing past its end.
    for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
        CAPTURE(i);
        CHECK(got[i] == expected[i]);
    }
    // However odd the bytes, the file stays lines of plain text: one header, one per entry.
    const std::string text = ReadBytes(dir.File());
    CHECK(IsPlainTextLines(text));
    // Line ends inside keys and values have to be escaped for this to hold: 26 entries and one
    // header give exactly 27 line ends.
    CHECK(std::count(text.begin(), text.end(), '\n') == long(cases.size()) + 1);
}

TEST_CASE("settings: the file is one readable line per entry under a header") {
    TempDir dir;
    {
        // Neither Flush nor EndFrame is called here; leaving the scope writes the file.
        Settings s(dir.File());
        s.SetInt("VIRTUAL_CURRENCY", 57);
        s.SetString("SHIRT_PREFAB_KEY", "shirt_2");
        s.SetString("last match", "she said \"hi\"\n");
        s.SetInt("isSound", -1);
    }
    // The header is spelled out here, so changing kHeader alone does not satisfy this check. The
    // expected text also fixes when keys are quoted: "last match" is, because of its space, while
    // the plain keys stand bare. Capitals sort before small letters.
    CHECK(ReadBytes(dir.File()) ==
          "# Quorvane stored settings v1\n"
          "string SHIRT_PREFAB_KEY \"shirt_2\"\n"
          "int VIRTUAL_CURRENCY 57\n"
          "int isSound -1\n"
          "string \"last match\" \"she said \\\"hi\\\"\\n\"\n");
}

TEST_CASE("settings: files edited by hand are read") {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Settings::Entry> expected;
    };
    using namespace std::string_literals;
    // Every text here must load without a log line or a backup. Expected entries are listed in key
    // order, whatever order the file has. The escapes case uses a raw literal so that the
    // backslashes reach the file untouched: \x41 is A and \x7a is z, giving the key kAz.
    const std::vector<Case> cases = {
        {"header only", kHeader, {}},
        {"comments and blank lines", kHeader + "\n# coins\n   # indented comment\n\t\nint coins 3\n\n"s, {IntEntry("coins", 3)}},
        {"windows line ends", "# Quorvane stored settings v1\r\nint coins 3\r\nstring name \"Bo\"\r\n", {IntEntry("coins", 3), StrEntry("name", "Bo")}},
        {"byte order mark", "\xEF\xBB\xBF" + std::string(kHeader) + "int coins 3\n", {IntEntry("coins", 3)}},
        {"extra spaces and tabs", kHeader + "  int \t coins   3  \t\nstring\tname\t\"Bo\" \n"s, {IntEntry("coins", 3), StrEntry("name", "Bo")}},
        {"quoted plain key", kHeader + "int \"coins\" 3\n"s, {IntEntry("coins", 3)}},
        {"any order", kHeader + "int b 2\nint a 1\n"s, {IntEntry("a", 1), IntEntry("b", 2)}},
        {"numbers", kHeader + "int a -2147483648\nint b 2147483647\nint c 007\nint d -0\n"s,
         {IntEntry("a", INT32_MIN), IntEntry("b", INT32_MAX), IntEntry("c", 7), IntEntry("d", 0)}},
        {"escapes", kHeader + R"(string "k\x41\x7a" "\"\\\n\t\r\x00\xFF\xc3\xa9")" "\n"s,
         {StrEntry("kAz", "\"\\\n\t\r\0\xff\xc3\xa9"s)}},
        {"raw UTF-8", kHeader + "string \"\xc3\xa9quipe\" \"\xe6\x97\xa5\xe6\x9c\xac\"\n"s,
         {StrEntry("\xc3\xa9quipe", "\xe6\x97\xa5\xe6\x9c\xac")}},
        {"empty key and value", kHeader + "string \"\" \"\"\n"s, {StrEntry("", "")}},
        {"hash inside a value", kHeader + "string a \"#1 # 2\"\n"s, {StrEntry("a", "#1 # 2")}},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        TempDir dir;
        WriteBytes(dir.File(), c.text);
        qv::Log::TakeNew();
        Settings s(dir.File());
        CHECK(qv::Log::TakeNew().empty());
        // A backup would mean that the file was rejected and set aside.
        CHECK(dir.Backups().empty());
        CHECK(Show(s.Entries()) == Show(c.expected));
    }
}

TEST_CASE("settings: a change is on disk one frame after the frame it was made in") {
    TempDir dir;
    Settings game(dir.File());
    // Opens a second Settings on the same file, so it sees what has reached the disk and not what
    // `game` holds in memory. It changes nothing and therefore writes nothing.
    auto on_disk = [&] {
        Settings fresh(dir.File());
        return fresh.Entries();
    };
    auto frame = [&] { game.EndFrame(); };

    game.SetInt("VIRTUAL_CURRENCY", 57);
    game.SetString("SHIRT_PREFAB_KEY", "shirt_2");
    // The first EndFrame hands the change off; when the second returns, the change must be on
    // disk.
    frame();
    frame();
    CHECK(Show(on_disk()) == Show({StrEntry("SHIRT_PREFAB_KEY", "shirt_2"), IntEntry("VIRTUAL_CURRENCY", 57)}));

    game.SetInt("VIRTUAL_CURRENCY", 58);
    frame();
    // This lands after the value 58 was handed off, so it needs a write of its own: one EndFrame
    // to hand it off and another to see it finished.
    game.DeleteKey("SHIRT_PREFAB_KEY");  // a change in the frame while the last one is written
    frame();
    frame();
    CHECK(Show(on_disk()) == Show({IntEntry("VIRTUAL_CURRENCY", 58)}));

    game.DeleteAll();
    frame();
    frame();
    CHECK(on_disk().empty());
    // Deleting all keys leaves a file with just the header; the file itself is not removed.
    CHECK(ReadBytes(dir.File()) == kHeader);

    game.SetString("isSound", "off");
    CHECK(game.Flush());  // no frame needed
    CHECK(Show(on_disk()) == Show({StrEntry("isSound", "off")}));
}

TEST_CASE("settings: a folder that is not there yet is made by the first write") {
    TempDir dir;
    // Two folder levels are missing, so the write has to create the whole chain.
    const fs::path file = dir.path() / "profile" / "slot 1" / "settings.txt";
    {
        Settings s(file);
        CHECK(s.Entries().empty());
        s.SetInt("coins", 3);
        CHECK(s.Flush());
    }
    Settings s(file);
    CHECK(s.GetInt("coins") == 3);
}

TEST_CASE("settings: the destructor writes what is pending") {
    TempDir dir;
    {
        Settings s(dir.File());
        // No EndFrame or Flush follows, so only the destructor can bring this value to disk.
        s.SetInt("coins", 9);
    }
    {
        Settings s(dir.File());
        CHECK(s.GetInt("coins") == 9);
        s.SetInt("coins", 10);
        s.EndFrame();  // handed off, then destroyed while it may still be writing
    }
    Settings s(dir.File());
    // Reading 10 shows that the destructor waits for the write in progress and does not drop it.
    CHECK(s.GetInt("coins") == 10);
}

TEST_CASE("settings: nothing is written while nothing changes") {
    TempDir dir;
    Settings s(dir.File());
    s.SetInt("coins", 5);
    s.SetString("shirt", "shirt_2");
    REQUIRE(s.Flush());
    // Bytes alone could not reveal a needless rewrite with equal content, so the inode number is
    // remembered as well.
    const ino_t written = InodeOf(dir.File());
    const std::string before = ReadBytes(dir.File());

    for (int i = 0; i < 50; ++i) s.EndFrame();
    // Writing back what is already stored, or deleting what is not there, changes nothing.
    s.SetInt("coins", 5);
    s.SetString("shirt", "shirt_2");
    s.DeleteKey("absent");
    for (int i = 0; i < 50; ++i) s.EndFrame();
    CHECK(s.Flush());
    CHECK(InodeOf(dir.File()) == written);  // every write makes a new file
    CHECK(ReadBytes(dir.File()) == before);

    s.SetInt("coins", 6);
    s.EndFrame();
    // The second EndFrame makes sure the write handed off by the first has finished before the
    // inode is read again.
    s.EndFrame();
    CHECK(InodeOf(dir.File()) != written);
    CHECK(dir.Names() == std::vector<std::string>{"settings.txt"});
}

TEST_CASE("settings: an unreadable file is set aside and the game starts from defaults") {
    using namespace std::string_literals;
    // What is put in place of the settings file: a readable file, a folder, or a file stripped of
    // its permissions.
    enum class Make { File, Folder, NoPermission };
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;  // expected in the log line
        Make make = Make::File;
    };
    // A fixed seed gives the same garbage on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string garbage(4096, '\0');
    for (char& c : garbage) c = char(random() & 0xFF);
    garbage[0] = 'Z';  // so the first garbage line is a bad one, not blank
    // Grows past 16 MiB (16777216 bytes) out of valid comment lines, leaving size as the only
    // ground for refusal. Were the file accepted, the last line would make coins read as 1 and
    // fail the check for 0.
    std::string huge = kHeader;
    while (huge.size() <= (16u << 20)) huge += "# a comment line that is perfectly fine on its own\n";
    huge += "int coins 1\n";

    const std::vector<Case> cases = {
        {"cut off in a string", kHeader + "int coins 1\nstring shirt \"shi"s, "line 3: cut off"},
        {"cut off in a number", kHeader + "int coins 12"s, "line 2: cut off"},
        {"random garbage", garbage, "line 1: "},
        {"garbage after the header", kHeader + garbage, "line 2: "},
        {"zero bytes", std::string(512, '\0'), "line 1: "},
        {"NUL byte in a line", kHeader + "int coins 1\0\n"s, "line 2: NUL byte"},
        {"empty file", "", "empty file"},
        {"no header", "int coins 1\n", "line 1: not a Quorvane settings file"},
        {"newer version", "# Quorvane stored settings v2\nint coins 1\n", "line 1: unsupported version"},
        {"unknown type word", kHeader + "float speed 1.5\n"s, "line 2: unknown type"},
        {"type word in capitals", kHeader + "INT coins 1\n"s, "line 2: unknown type"},
        {"bad number", kHeader + "int coins 12x\n"s, "line 2: bad number"},
        {"number above 32 bits", kHeader + "int coins 2147483648\n"s, "line 2: bad number"},
        {"number below 32 bits", kHeader + "int coins -2147483649\n"s, "line 2: bad number"},
        {"plus sign", kHeader + "int coins +5\n"s, "line 2: bad number"},
        {"fraction", kHeader + "int coins 1.0\n"s, "line 2: bad number"},
        {"quoted number", kHeader + "int coins \"1\"\n"s, "line 2: bad number"},
        {"missing value", kHeader + "int coins   \n"s, "line 2: missing value"},
        {"missing key", kHeader + "string\n"s, "line 2: missing key"},
        {"unterminated quote", kHeader + "string shirt \"shirt_2\n"s, "line 2: unterminated quote"},
        {"unterminated quoted key", kHeader + "string \"shirt \n"s, "line 2: unterminated quote"},
        {"quote ends in a backslash", kHeader + "string shirt \"shirt\\\"\n"s, "line 2: unterminated quote"},
        {"unknown escape", kHeader + "string shirt \"a\\qb\"\n"s, "line 2: unknown escape \\q"},
        {"short hex escape", kHeader + "string shirt \"\\x4\"\n"s, "line 2: \\x must be followed"},
        {"bad hex escape", kHeader + "string shirt \"\\xZZ\"\n"s, "line 2: \\x must be followed"},
        {"raw tab in quotes", kHeader + "string shirt \"a\tb\"\n"s, "line 2: control character"},
        {"unquoted string", kHeader + "string shirt shirt_2\n"s, "line 2: a string value must be in quotes"},
        {"bare key with other characters", kHeader + "int coins=3 3\n"s, "line 2: bad key"},
        {"text after the value", kHeader + "int coins 3 4\n"s, "line 2: unexpected text after the value"},
        {"text after a string", kHeader + "string a \"x\"y\n"s, "line 2: unexpected text after the value"},
        {"duplicate key", kHeader + "int coins 1\n\nstring coins \"2\"\n"s, "line 4: duplicate key \"coins\""},
        {"duplicate key quoted", kHeader + "int coins 1\nint \"coins\" 1\n"s, "line 3: duplicate key"},
        {"bad line deep in the file", kHeader + "int a 1\nint b 2\nint c 3\nint d 4\nint e four\n"s, "line 6: bad number"},
        {"over 16 MiB", huge, "larger than 16 MiB"},
        {"a folder in its place", "", "not a regular file", Make::Folder},
        {"no read permission", kHeader + "int coins 1\n"s, "cannot open: Permission denied", Make::NoPermission},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        if (c.make == Make::NoPermission && geteuid() == 0) continue;  // root reads anything
        TempDir dir;
        const fs::path file = dir.File();
        if (c.make == Make::Folder) {
            fs::create_directory(file);
        } else {
            WriteBytes(file, c.bytes);
        }
        // Taken away only after the bytes are written, or the test could not create its own input.
        if (c.make == Make::NoPermission) fs::permissions(file, fs::perms::none);
        qv::Log::TakeNew();

        {
            Settings s(file);
            CHECK(s.Entries().empty());
            CHECK(s.GetInt("coins") == 0);
            const std::vector<std::string> lines = qv::Log::TakeNew();
            const std::vector<std::string> backups = dir.Backups();
            // REQUIRE stops the case here if either list is not exactly one long, because element
            // 0 of both is used below.
            REQUIRE(lines.size() == 1);
            REQUIRE(backups.size() == 1);
            CAPTURE(lines[0]);
            CHECK(lines[0].find(file.string()) != std::string::npos);
            CHECK(lines[0].find((dir.path() / backups[0]).string()) != std::string::npos);
            CHECK(lines[0].find(c.reason) != std::string::npos);
            // The reason may quote parts of a broken file, yet the message must stay on one line.
            CHECK(lines[0].find('\n') == std::string::npos);
            // The bad file is moved, not copied, so its name stays free until the next write.
            CHECK_FALSE(fs::exists(file));
            // The bytes can be compared only for a readable regular file; a folder has none, and
            // the file without permissions cannot be opened.
            if (c.make == Make::File) CHECK(ReadBytes(dir.path() / backups[0]) == c.bytes);

            // The game carries on and its changes are kept.
            s.SetInt("coins", 2);
        }
        // The replacement file is valid, so the second start must be silent and add no backup. The
        // value 2 appears in none of the bad files as coins on their own, so it has to come from
        // the change just made.
        Settings again(file);
        CHECK(qv::Log::TakeNew().empty());
        CHECK(dir.Backups().size() == 1);
        CHECK(again.GetInt("coins") == 2);
    }
}

TEST_CASE("settings: setting a file aside never replaces an earlier backup") {
    TempDir dir;
    // Backups already taken for the names this second (and the next ones) would get.
    std::vector<std::string> earlier;
    const std::time_t now = std::time(nullptr);
    // Takes the names for three seconds in a row, both plain and with the -2 suffix, so a backup
    // made within that time must find yet another name. On a slower run the name is simply free,
    // and the checks below hold all the same.
    for (std::time_t t = now; t <= now + 2; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        // Eight digits, a dash and six digits, 15 characters plus the terminator, which fits the
        // buffer.
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        const std::string base = std::string("settings.txt.broken-") + stamp;
        earlier.push_back(base);
        earlier.push_back(base + "-2");
    }
    // Each file contains its own name, so overwriting one or swapping two would show.
    for (const auto& name : earlier) WriteBytes(dir.path() / name, "earlier " + name);

    WriteBytes(dir.File(), "not settings\n");
    qv::Log::TakeNew();
    { Settings s(dir.File()); }
    for (const auto& name : earlier) CHECK(ReadBytes(dir.path() / name) == "earlier " + name);
    std::vector<std::string> fresh = dir.Backups();
    // Removes the names planted above, leaving just the backup that this start created.
    std::erase_if(fresh, [&](const std::string& n) { return std::find(earlier.begin(), earlier.end(), n) != earlier.end(); });
    REQUIRE(fresh.size() == 1);
    CHECK(ReadBytes(dir.path() / fresh[0]) == "not settings\n");
    const std::vector<std::string> lines = qv::Log::TakeNew();
    REQUIRE(lines.size() == 1);
    CHECK(lines[0].find(fresh[0]) != std::string::npos);
}

TEST_CASE("settings: a temporary file left by a crash is ignored and removed") {
    TempDir dir;
    WriteBytes(dir.File(), kHeader + std::string("int coins 4\n"));
    // The leftover starts with a valid header and a different coin value, so loading it by mistake
    // would give 99 or a complaint about the cut line.
    WriteBytes(dir.path() / "settings.txt.tmp", kHeader + std::string("int coins 99\nstring half"));
    qv::Log::TakeNew();
    Settings s(dir.File());
    CHECK(s.GetInt("coins") == 4);
    CHECK(qv::Log::TakeNew().empty());
    // Checked while `s` is still alive and before any change, so opening the store is what removed
    // the leftover.
    CHECK(dir.Names() == std::vector<std::string>{"settings.txt"});
}

TEST_CASE("settings: a failing write is logged once, kept, and retried until it works") {
    // Declared before `s`, which holds a store that refers to it.
    FakeStore::Shared store;
    auto written = [&] {
        std::lock_guard lock(store.mutex);
        return store.written;
    };
    auto calls = [&] {
        std::lock_guard lock(store.mutex);
        return store.write_calls;
    };
    qv::Log::TakeNew();
    Settings s(std::make_unique<FakeStore>(store));
    {
        std::lock_guard lock(store.mutex);
        // Failure is switched on before the first change, so no write can slip through.
        store.fail_writes = true;
    }
    s.SetInt("coins", 1);
    for (int i = 0; i < 200; ++i) {
        // Changes the value every tenth frame, from 1 at i = 0 to 1 + 190 / 10 = 20 at i = 190, so
        // the store falls behind by many values while it fails.
        if (i % 10 == 0) s.SetInt("coins", 1 + i / 10);
        s.EndFrame();
    }
    CHECK_FALSE(s.Flush());
    // Read after the failed Flush, so the exact comparison with attempts + 1 below measures the
    // next Flush alone.
    const int attempts = calls();
    CHECK(attempts >= 3);    // it kept trying...
    CHECK(attempts <= 40);   // ...without hammering the store every frame
    CHECK_FALSE(s.Flush());  // Flush tries at once
    CHECK(calls() == attempts + 1);
    std::vector<std::string> lines = qv::Log::TakeNew();
    // Many attempts have failed by now, but only the first failure of the streak may be logged.
    REQUIRE(lines.size() == 1);
    CHECK(lines[0].find("cannot write fake-store (disk full)") != std::string::npos);
    CHECK(written().empty());

    {
        std::lock_guard lock(store.mutex);
        store.fail_writes = false;
    }
    // No value is set in this loop: EndFrame alone has to retry the pending change.
    for (int i = 0; i < 100; ++i) s.EndFrame();
    // The latest state arrives in a single text; the values from 1 to 19 are skipped, not
    // replayed.
    CHECK(written() == std::string(kHeader) + "int coins 20\n");
    lines = qv::Log::TakeNew();
    REQUIRE(lines.size() == 1);
    CHECK(lines[0].find("works again") != std::string::npos);
    const int settled = calls();
    for (int i = 0; i < 100; ++i) s.EndFrame();
    CHECK(s.Flush());
    // After success nothing is pending, so neither the extra frames nor Flush may write again.
    CHECK(calls() == settled);
}

TEST_CASE("settings: an unreadable store that cannot be set aside still starts from defaults") {
    struct Case {
        const char* name;
        qv::SettingsStore::ReadResult result;
        const char* text;
        const char* reason;
    };
    // Two ways to be unreadable: the store reports a failure itself, or it returns text that does
    // not parse.
    const Case cases[] = {
        {"read fails", qv::SettingsStore::ReadResult::Failed, "", "fake read failure"},
        {"text is garbage", qv::SettingsStore::ReadResult::Ok, "garbage\n", "line 1: not a Quorvane"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        FakeStore::Shared store;
        store.read_result = c.result;
        store.read_text = c.text;
        store.set_aside_works = false;
        qv::Log::TakeNew();
        Settings s(std::make_unique<FakeStore>(store));
        CHECK(s.Entries().empty());
        const std::vector<std::string> lines = qv::Log::TakeNew();
        // The cause of the bad read and the failed move share one log line.
        REQUIRE(lines.size() == 1);
        CHECK(lines[0].find(c.reason) != std::string::npos);
        CHECK(lines[0].find("could not move it aside (read-only place)") != std::string::npos);
    }
}

namespace {

// Builds a text that can be recomputed from the counter, so values from two different frames give
// themselves away. The 0 to 96 dots also vary the file size: counter 100 gets 3 dots. The counter
// must not be negative, or the cast of the remainder would ask for an enormous string.
std::string StampFor(std::int32_t counter) {
    return "2024_3_7_9_5_" + std::to_string(counter) + std::string(size_t(counter % 97), '.');
}

// The child of the crash test: writes a new counter every frame, and after each EndFrame
// reports the counter it now knows to be on disk (the previous frame's). Never returns.
[[noreturn]] void WriteUntilKilled(const fs::path& file, int report_fd) {
    Settings s(file);
    // Goes on from the value in the file, so counters keep rising from one child to the next.
    std::int32_t counter = s.GetInt("counter");
    while (true) {
        ++counter;
        s.SetInt("counter", counter);
        s.SetString("stamp", StampFor(counter));
        s.EndFrame();
        // When EndFrame returns for counter 10, the write of 9 is finished, while 10 itself may
        // still be on its way.
        const std::int32_t durable = counter - 1;
        // So few bytes go into a pipe in one piece, so a kill cannot leave half a number. _exit
        // ends the child without running the cleanup code it inherited from the test process; the
        // parent would notice that it did not die from a signal.
        if (write(report_fd, &durable, sizeof durable) != sizeof durable) _exit(3);
    }
}

}  // namespace

TEST_CASE("settings: killed at any moment, the file is whole and keeps every reported write") {
    TempDir dir;
    const fs::path file = dir.File();
    constexpr int kFiller = 200;  // a file of a realistic size, a few pages long
    {
        // The scope ends before the first fork, so the children start from a complete file.
        Settings seed(file);
        for (int i = 0; i < kFiller; ++i) seed.SetString("filler_" + std::to_string(i), std::string(size_t(i % 40), 'f'));
        seed.SetInt("counter", 0);
        seed.SetString("stamp", StampFor(0));
    }
    // A new seed on each run varies the kill times; it is captured so that a failure shows which
    // one was used.
    const unsigned seed = std::random_device{}();
    CAPTURE(seed);
    std::mt19937 random(seed);
    std::int32_t floor = 0;  // highest counter the children reported as on disk
    for (int run = 0; run < 30; ++run) {
        CAPTURE(run);
        int fds[2];
        REQUIRE(pipe(fds) == 0);
        const pid_t child = fork();
        REQUIRE(child >= 0);
        if (child == 0) {
#ifdef __linux__
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test run that was stopped
#endif
            close(fds[0]);
            // Does not return, which keeps the child from running on into the parent's checks.
            WriteUntilKilled(file, fds[1]);
        }
        // The parent must drop its copy of the write end. Otherwise the read loop below would
        // never see the end of the pipe and would hang.
        close(fds[1]);
        // Waits 0 to 24999 microseconds, so the kill can hit anything from start-up to the middle
        // of a write.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 25000));
        REQUIRE(kill(child, SIGKILL) == 0);
        int status = 0;
        // Once the child is reaped it can neither touch the file nor add reports, so the pipe and
        // the folder hold its final state.
        REQUIRE(waitpid(child, &status, 0) == child);
        CHECK(WIFSIGNALED(status));
        CHECK(WTERMSIG(status) == SIGKILL);  // not dead of anything else
        std::int32_t reported = 0;
        while (read(fds[0], &reported, sizeof reported) == sizeof reported) floor = std::max(floor, reported);
        close(fds[0]);

        qv::Log::TakeNew();
        Settings s(file);
        CHECK(qv::Log::TakeNew().empty());
        // Opening the store above has removed a temporary file the killed child may have left.
        CHECK(dir.Names() == std::vector<std::string>{"settings.txt"});
        const std::int32_t counter = s.GetInt("counter");
        CHECK(counter >= floor);
        // If the last report was 9, frame 10 had been handed off, and the child may have handed
        // off 11 before it could report again. So the file may hold 9, 10 or 11.
        CHECK(counter <= floor + 2);  // at most the frame in hand and the one being written
        CHECK(s.GetString("stamp") == StampFor(counter));  // both from the same frame
        // 200 fillers plus counter and stamp, 202 in all: no key may get lost in a kill.
        CHECK(s.Entries().size() == size_t(kFiller) + 2);
        // The next child starts from the value just read, so the file may not fall below it in a
        // later run.
        floor = counter;
    }
    // Guards against a run in which each child was killed before it wrote anything, which would
    // prove nothing.
    CHECK(floor > 0);
}

// ---- failures injected at every step of a run of writes --------------------------------

namespace {

// The run of writes the fault tests replay: five frames, each changing the coins and a
// stamp that goes with them; after each frame the file on disk is checked to be whole and
// of one frame (and, while nothing fails, never older than the frame before the last).
struct WriteRun {
    static constexpr int kFrames = 5;
    const fs::path file;
    std::vector<std::string> lines;  // logged during the run

    // Leaves a valid file for frame 0 when the seed is destroyed. Set a fault only after
    // construction, so that the seeding neither fails nor counts as steps.
    explicit WriteRun(const fs::path& f) : file(f) {
        Settings seed(file);
        seed.SetInt("coins", 0);
        seed.SetString("stamp", StampFor(0));
    }
    // Runs the five frames and keeps the log lines for the caller. `failing` only loosens the
    // check on how old the file may be; it sets no fault itself.
    void Play(bool failing) {
        qv::Log::TakeNew();
        Settings s(file);
        for (int i = 1; i <= kFrames; ++i) {
            s.SetInt("coins", i);
            s.SetString("stamp", StampFor(i));
            s.EndFrame();
            // Runs while a write may still be in progress. Without a fault, frame 5 demands coins
            // of at least 3; with one, the seeded 0 is accepted, but never a torn file.
            CheckWhole(failing ? 0 : i - 2);  // a failed write waits a little to retry
        }
        CHECK(s.Flush());  // the retry, at the latest
        // Frame 5 is the highest written, so this minimum means exactly the last frame.
        CheckWhole(kFrames);
        lines = qv::Log::TakeNew();
    }
    // The file holds one frame's coins and stamp, at least `oldest`'s.
    void CheckWhole(int oldest) const {
        // Parses the bytes directly because opening a Settings would interfere: it removes the
        // temporary file, which a running write may still need, and sets a bad file aside.
        Settings::Map values;
        std::string error;
        REQUIRE_MESSAGE(qv::ReadSettingsText(ReadBytes(file), values, error), error);
        // Makes sure there are just the two entries before at() looks them up.
        REQUIRE(values.size() == 2);
        const int coins = values.at("coins").int_value;
        CHECK(coins >= std::max(oldest, 0));
        // A stamp from another frame than the coins would mean that two writes were mixed.
        CHECK(values.at("stamp").string_value == StampFor(coins));
    }
};

}  // namespace

TEST_CASE("settings: a write, fsync, rename or folder fsync failing at any step is logged once and retried; the file stays whole") {
    std::size_t steps = 0;
    {
        TempDir dir;
        WriteRun run(dir.File());
        // Set after `run` has seeded its file, so the count covers the frames of Play and the
        // opening of the store there, not the seeding.
        qv::disk::SetFault({});  // count only
        run.Play(false);
        steps = std::size_t(qv::disk::StepsTaken());
        qv::disk::ClearFault();
        CHECK(run.lines.empty());
    }
    // Five frames of four steps make at least 20. A smaller count would mean that some steps
    // bypass the counter and would never be tested.
    REQUIRE(steps >= WriteRun::kFrames * 4);  // write, fsync, rename, folder fsync each
    for (int error : {EIO, ENOSPC}) {
        // Steps are numbered from 1, and each gets a fresh folder, so one failure cannot affect
        // the next. As k stays within the count of the clean run, the fault is reached each time.
        for (long k = 1; k <= long(steps); ++k) {
            CAPTURE(error);
            CAPTURE(k);
            TempDir dir;
            WriteRun run(dir.File());
            qv::disk::SetFault({.at = k, .error = error});
            run.Play(true);
            qv::disk::ClearFault();
            // Exactly one line for the failure and one for the recovery; both are indexed below.
            REQUIRE(run.lines.size() == 2);
            CHECK(run.lines[0].find("cannot write " + dir.File().string()) != std::string::npos);
            CHECK(run.lines[0].find(std::strerror(error)) != std::string::npos);
            CHECK(run.lines[1].find("works again") != std::string::npos);
            // No temporary file is left behind, whichever step failed.
            CHECK(dir.Names() == std::vector<std::string>{"settings.txt"});
        }
    }
}

TEST_CASE("settings: a disk that stays full is logged once, the game plays on, and the save lands once there is room") {
    TempDir dir;
    WriteRun run(dir.File());
    // The four rounds share one file, so each starts from what the round before left there.
    for (qv::disk::Step step : {qv::disk::Step::Write, qv::disk::Step::Sync, qv::disk::Step::Rename,
                                qv::disk::Step::SyncFolder}) {
        CAPTURE(int(step));
        qv::Log::TakeNew();
        Settings s(dir.File());
        // Set after the store is open, so loading is not disturbed. Unlike the single faults
        // above, this one lasts until ClearFault.
        qv::disk::SetFault({.step = step, .at = 1, .error = ENOSPC, .from_then_on = true});
        for (int i = 0; i < 200; ++i) {
            // Runs from 100 to 299. The first value differs from the 299 left by the round before,
            // so each round has something to write.
            s.SetInt("coins", 100 + i);
            s.SetString("stamp", StampFor(100 + i));
            s.EndFrame();
        }
        CHECK_FALSE(s.Flush());
        const long tries = qv::disk::StepsTaken();
        CHECK(tries >= 3);   // retried...
        CHECK(tries <= 20);  // ...without hammering the disk every frame
        qv::disk::ClearFault();
        run.CheckWhole(0);   // the old file, whole, or (a folder sync failed) the new one
        s.EndFrame();
        CHECK(s.Flush());
        // 299 is also the highest value set, so the file must hold the very last frame, including
        // changes made while the disk was full.
        run.CheckWhole(299);
        const std::vector<std::string> lines = qv::Log::TakeNew();
        REQUIRE(lines.size() == 2);
        CHECK(lines[0].find("No space left on device") != std::string::npos);
        CHECK(lines[1].find("works again") != std::string::npos);
    }
}

// ---- one program per folder ------------------------------------------------------------

TEST_CASE("folder lock: one holder per folder; the lock goes with its holder, however it ends") {
    TempDir dir;
    std::string error;
    qv::FolderLock first;
    REQUIRE(first.Take(dir.path(), error) == qv::FolderLock::Result::Taken);
    CHECK(first.held());
    qv::FolderLock second;
    // Both objects live in the same process, so the lock must belong to the object and not to the
    // process; a POSIX fcntl record lock would be granted twice here.
    CHECK(second.Take(dir.path(), error) == qv::FolderLock::Result::HeldElsewhere);
    CHECK(error.find("already running on the data folder " + dir.path().string()) != std::string::npos);
    CHECK_FALSE(second.held());
    first.Release();
    CHECK(second.Take(dir.path(), error) == qv::FolderLock::Result::Taken);
    // A missing folder counts as a failure of its own, not as a lock held by another, and Take
    // does not create the folder.
    CHECK(first.Take(dir.path() / "missing", error) == qv::FolderLock::Result::Failed);
    CHECK(error.find("cannot open the data folder") != std::string::npos);
    // Must come before the fork, or the child could not get the lock.
    second.Release();

    // A holder killed outright lets go too.
    int fds[2];
    REQUIRE(pipe(fds) == 0);
    const pid_t child = fork();
    REQUIRE(child >= 0);
    if (child == 0) {
        qv::FolderLock mine;
        std::string why;
        // The result goes through the pipe, because the parent may try the lock only after the
        // child has it.
        const char held = mine.Take(dir.path(), why) == qv::FolderLock::Result::Taken ? 'y' : 'n';
        if (write(fds[1], &held, 1) != 1) _exit(1);
        // Keeps the lock held until the kill; the child gets no chance to release it itself.
        pause();
        _exit(0);
    }
    char held = 0;
    // Blocks until the child has answered, which gives the steps a fixed order without a sleep.
    REQUIRE(read(fds[0], &held, 1) == 1);
    CHECK(held == 'y');
    CHECK(first.Take(dir.path(), error) == qv::FolderLock::Result::HeldElsewhere);
    kill(child, SIGKILL);
    // After this the child is gone and the system has closed its files. Without the wait, the last
    // Take could come too early and still find the lock held.
    waitpid(child, nullptr, 0);
    close(fds[0]);
    close(fds[1]);
    CHECK(first.Take(dir.path(), error) == qv::FolderLock::Result::Taken);
}
