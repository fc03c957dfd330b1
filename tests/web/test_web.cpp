// The web front end's logic that runs without a browser: pointer mapping, the frame
// clock and settings kept in browser storage (with an in-memory storage in place of the
// page's localStorage). Compiled with Emscripten and run with node.
#include <doctest/doctest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/web/frame_clock.h"
#include "engine/platform/web/pointer.h"
#include "engine/platform/web/web_settings.h"
#include "engine/storage/settings.h"

using qv::InputEvent;
using qv::Vec2;
using namespace qv::web;

namespace {

// Positions are compared with Approx because the expected values come from scaled divisions and
// may be off by a rounding step. The tests reuse one event object, so call this only after the
// call that filled it is known to have returned true; otherwise it would check the event left from
// before.
void CheckEvent(const InputEvent& e, InputEvent::Kind kind, Vec2 at) {
    CHECK(e.kind == kind);
    CHECK(e.position.x == doctest::Approx(at.x));
    CHECK(e.position.y == doctest::Approx(at.y));
}

// What the page's local storage does, in memory; can be made to fail.
class MemoryStorage final : public BrowserStorage {
public:
    // Public so that a test can plant raw text before the settings open and look at exactly what
    // was stored afterwards.
    std::map<std::string, std::string> items;
    // Both flags are tested before the map is touched, so a refused call leaves the stored items
    // as they were.
    bool failReads = false, failWrites = false;
    // False has two meanings: a failed read fills `error`, while a missing key leaves `error` and
    // `value` untouched.
    bool Get(const std::string& key, std::string& value, std::string& error) override {
        if (failReads) {
            error = "storage disabled";
            return false;
        }
        auto it = items.find(key);
        if (it == items.end()) return false;
        value = it->second;
        return true;
    }
    bool Set(const std::string& key, std::string_view value, std::string& error) override {
        if (failWrites) {
            error = "quota exceeded";
            return false;
        }
        items[key] = std::string(value);
        return true;
    }
    // Neither failure flag applies here, and removing an absent key does nothing.
    void Remove(const std::string& key) override { items.erase(key); }
};

// A constant stamp makes the name of a set-aside copy predictable, and makes two copies collide on
// demand.
std::string FixedStamp() { return "20240301-101500"; }

// The store works on the caller's storage, so declare that storage before the settings to make it
// outlive them. Opening a second time on the same storage plays the part of a page reload.
std::unique_ptr<qv::Settings> Open(MemoryStorage& storage) {
    return std::make_unique<qv::Settings>(std::make_unique<WebSettingsStore>(storage, "qv.settings", &FixedStamp));
}

}  // namespace

TEST_CASE("pointer positions: CSS pixels from the top-left become drawable pixels from the bottom-left, and back") {
    struct Case {
        double cssW, cssH;
        int drawW, drawH;
        double x, y;
        Vec2 expected;
    };
    // The y axis flips before scaling: in the third case the ratio is 1080 / 360 = 3, so x is 180
    // * 3 = 540 and y is (640 - 160) * 3 = 1440. In the last case the zero CSS size counts as 540
    // by 960, giving a ratio of 1 and y = 960 - 60 = 900.
    const Case cases[] = {
        {360, 640, 1080, 1920, 0, 0, {0, 1920}},      // top-left corner, device pixel ratio 3
        {360, 640, 1080, 1920, 360, 640, {1080, 0}},  // bottom-right corner
        {360, 640, 1080, 1920, 180, 160, {540, 1440}},
        {540, 960, 540, 960, 10.5, 20.25, {10.5f, 939.75f}},  // ratio 1, fractions kept
        {400, 800, 600, 1200, 100, 700, {150, 150}},          // ratio 1.5
        {0, 0, 540, 960, 40, 60, {40, 900}},  // not laid out yet: CSS size taken as the drawable's
    };
    for (const Case& c : cases) {
        CAPTURE(c.x);
        CAPTURE(c.y);
        PointerMap map;
        map.SetSizes(c.cssW, c.cssH, c.drawW, c.drawH);
        Vec2 p = map.ToScreen(c.x, c.y);
        CHECK(p.x == doctest::Approx(c.expected.x));
        CHECK(p.y == doctest::Approx(c.expected.y));
        // And back: where the page's tests find a UI element on the page.
        Vec2 css = map.ToCss(p);
        // This covers the zero-size case too, so ToCss has to fall back to the drawable's size
        // just as ToScreen does.
        CHECK(css.x == doctest::Approx(c.x));
        CHECK(css.y == doctest::Approx(c.y));
    }
}

TEST_CASE("pointer: the first finger owns the pointer until it lifts; other fingers and emulated mice are ignored") {
    PointerMap map;
    map.SetSizes(100, 200, 100, 200);
    InputEvent e;
    REQUIRE(map.TouchStart(7, 10, 20, e));
    CheckEvent(e, InputEvent::PointerDown, {10, 180});
    CHECK(map.held());
    CHECK_FALSE(map.TouchStart(8, 50, 50, e));  // a second finger
    // The refused start must not have registered finger 8, so its later move and lift are refused
    // as well and finger 7 keeps the pointer.
    CHECK_FALSE(map.TouchMove(8, 60, 60, e));
    CHECK_FALSE(map.TouchEnd(8, 60, 60, e));
    CHECK_FALSE(map.MouseDown(0, 10, 20, e));  // the browser's emulated mouse for finger 7
    CHECK_FALSE(map.MouseMove(11, 21, e));
    CHECK_FALSE(map.MouseUp(0, 11, 21, e));
    REQUIRE(map.TouchMove(7, 30, 40, e));
    CheckEvent(e, InputEvent::PointerMove, {30, 160});
    REQUIRE(map.TouchEnd(7, 35, 45, e));
    CheckEvent(e, InputEvent::PointerUp, {35, 155});
    CHECK_FALSE(map.held());
    CHECK_FALSE(map.TouchMove(7, 30, 40, e));  // lifted: its late moves are nothing
    REQUIRE(map.TouchStart(8, 1, 2, e));         // the next finger down owns it now
    CheckEvent(e, InputEvent::PointerDown, {1, 198});
}

TEST_CASE("pointer: the left mouse button is the finger; other buttons are not; hover moves are queued") {
    PointerMap map;
    // The drawable is twice the CSS size, so the hover at (5, 5) below becomes x = 10 and y = (200
    // - 5) * 2 = 390.
    map.SetSizes(100, 200, 200, 400);
    InputEvent e;
    REQUIRE(map.MouseMove(5, 5, e));  // hover, nothing held
    CheckEvent(e, InputEvent::PointerMove, {10, 390});
    CHECK_FALSE(map.held());
    CHECK_FALSE(map.MouseDown(2, 5, 5, e));  // right button
    // Also shows that the refused right press just before did not take hold of the pointer.
    CHECK_FALSE(map.MouseUp(0, 5, 5, e));    // a release with nothing pressed
    REQUIRE(map.MouseDown(0, 50, 100, e));
    CheckEvent(e, InputEvent::PointerDown, {100, 200});
    CHECK_FALSE(map.MouseDown(0, 50, 100, e));  // already down
    CHECK_FALSE(map.TouchStart(1, 0, 0, e));    // the mouse holds the pointer
    // Releasing another button must not end the left button's hold; the left release that follows
    // still has to succeed.
    CHECK_FALSE(map.MouseUp(1, 50, 100, e));    // middle button
    REQUIRE(map.MouseUp(0, 60, 110, e));
    CheckEvent(e, InputEvent::PointerUp, {120, 180});
    CHECK_FALSE(map.held());
}

TEST_CASE("pointer: losing the page releases a held pointer where it last was, once") {
    PointerMap map;
    map.SetSizes(100, 100, 100, 100);
    InputEvent e;
    CHECK_FALSE(map.Cancel(e));  // nothing held
    REQUIRE(map.TouchStart(3, 10, 10, e));
    REQUIRE(map.TouchMove(3, 20, 30, e));
    // Cancel is given no position, so the map has to remember the last move: (20, 30) on a page
    // 100 high gives (20, 70).
    REQUIRE(map.Cancel(e));
    CheckEvent(e, InputEvent::PointerUp, {20, 70});
    CHECK_FALSE(map.held());
    CHECK_FALSE(map.Cancel(e));
    CHECK_FALSE(map.TouchEnd(3, 20, 30, e));  // the finger lifting later is nothing
}

TEST_CASE("keys: the back key and letters, nothing else") {
    struct Case {
        const char* key;
        int code;
    };
    // Capital letters fold to lower case, and both browser back keys share the Escape code.
    // Digits, longer key names, a letter outside a to z, the empty string and null all give 0.
    const Case cases[] = {
        {"Escape", qv::Key::Escape}, {"GoBack", qv::Key::Escape}, {"BrowserBack", qv::Key::Escape},
        {"a", 'a'},  {"C", 'c'},  {"z", 'z'},  {"Z", 'z'},  {"1", 0},  {"Enter", 0},
        {"ArrowUp", 0}, {"é", 0}, {"", 0},   {nullptr, 0},
    };
    for (const Case& c : cases) {
        // The null case needs a printable substitute, since the capture would otherwise be handed
        // a null string.
        CAPTURE(c.key ? c.key : "(null)");
        CHECK(KeyCode(c.key) == c.code);
    }
}

TEST_CASE("frame clock: real time between frames, never clamped; the time hidden is not frame time") {
    FrameClock clock;
    clock.Start(100.0);
    CHECK(clock.Tick(100.016) == doctest::Approx(0.016));
    CHECK(clock.Tick(105.016) == doctest::Approx(5.0));  // a long hitch stays long
    CHECK(clock.Hide(105.5));
    CHECK_FALSE(clock.Hide(106));  // already hidden
    CHECK(clock.hidden());
    // A tick while hidden gives zero, however long the page has been away.
    CHECK(clock.Tick(200) == 0);
    CHECK(clock.Show(300));
    CHECK_FALSE(clock.Show(301));
    CHECK(clock.Tick(300.02) == doctest::Approx(0.02));  // from the return, not from 105
    // The step back gives zero but still becomes the new reference, which is why the next tick
    // measures 299.5 - 299 = 0.5 instead of staying at zero until 300.02 is passed.
    CHECK(clock.Tick(299) == 0);                         // a clock that stepped back
    CHECK(clock.Tick(299.5) == doctest::Approx(0.5));
}

TEST_CASE("settings in browser storage: the desktop's text under one key, read back as written") {
    MemoryStorage storage;
    {
        auto s = Open(storage);
        CHECK(s->GetInt("VIRTUAL_CURRENCY") == 0);
        s->SetInt("VIRTUAL_CURRENCY", 57);
        // Quotes, a line break and a two-byte UTF-8 letter would upset a line-based text if
        // written raw; the reopened settings below must return them unchanged.
        s->SetString("key with spaces", "she said \"hi\"\n\xc3\xa9");
        s->SetInt("best", -3);
        s->EndFrame();
        REQUIRE(s->Flush());
        REQUIRE(storage.items.count("qv.settings"));
        const std::string& text = storage.items["qv.settings"];
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the text begins with the header.
        CHECK(text.rfind("# Quorvane stored settings v1\n", 0) == 0);
        CHECK(text.find("int VIRTUAL_CURRENCY 57\n") != std::string::npos);
        // The first flush already stored this key, so the second has to rewrite the text without
        // it.
        s->DeleteKey("best");
        s->EndFrame();
        s->Flush();
    }
    // The first settings object is gone by now, so these values can come only from the browser
    // storage.
    auto again = Open(storage);
    CHECK(again->GetInt("VIRTUAL_CURRENCY") == 57);
    CHECK(again->GetString("key with spaces") == "she said \"hi\"\n\xc3\xa9");
    CHECK_FALSE(again->HasKey("best"));
    CHECK(storage.items.size() == 1);
}

TEST_CASE("settings in browser storage: unreadable text is set aside under a stamped key and play starts afresh") {
    MemoryStorage storage;
    storage.items["qv.settings"] = "not the settings header\n";
    // Takes the very name the fixed stamp would produce, which forces the new copy onto the "-2"
    // suffix and shows that the older one is not overwritten.
    storage.items["qv.settings.broken-20240301-101500"] = "an older broken copy";
    // Drains lines logged earlier, so the search below sees only what opening the settings
    // reported.
    qv::Log::TakeNew();
    auto s = Open(storage);
    CHECK_FALSE(s->HasKey("anything"));
    CHECK(s->Entries().empty());
    CHECK_FALSE(storage.items.count("qv.settings"));
    REQUIRE(storage.items.count("qv.settings.broken-20240301-101500-2"));
    CHECK(storage.items["qv.settings.broken-20240301-101500-2"] == "not the settings header\n");
    CHECK(storage.items["qv.settings.broken-20240301-101500"] == "an older broken copy");
    // Both the original key and the new one must appear in the same log line, so a player's text
    // can be traced to where it went.
    bool named = false;
    for (const std::string& line : qv::Log::TakeNew())
        named = named || (line.find("browser storage \"qv.settings\"") != std::string::npos &&
                          line.find("qv.settings.broken-20240301-101500-2") != std::string::npos);
    CHECK(named);
    // The settings must stay usable after the move: a new value goes back under the original key.
    s->SetInt("coins", 1);
    s->EndFrame();
    CHECK(s->Flush());
    CHECK(storage.items.count("qv.settings"));
}

TEST_CASE("settings in browser storage: a refused write is kept and lands once storage takes it") {
    MemoryStorage storage;
    auto s = Open(storage);
    storage.failWrites = true;
    s->SetInt("coins", 9);
    s->EndFrame();
    CHECK_FALSE(s->Flush());
    CHECK_FALSE(storage.items.count("qv.settings"));
    CHECK(s->GetInt("coins") == 9);  // the game goes on with the value
    storage.failWrites = false;
    // Nothing is set again between the two flushes, so the refused value must still have been
    // waiting to be written.
    CHECK(s->Flush());
    REQUIRE(storage.items.count("qv.settings"));
    CHECK(storage.items["qv.settings"].find("int coins 9\n") != std::string::npos);
}

TEST_CASE("settings in browser storage: storage that cannot be read gives defaults, not a crash") {
    MemoryStorage storage;
    // Valid text holding 5, so that reading 0 below proves the default was used and not the stored
    // number.
    storage.items["qv.settings"] = "# Quorvane stored settings v1\nint coins 5\n";
    storage.failReads = true;
    auto s = Open(storage);
    CHECK(s->GetInt("coins") == 0);
    // A second store on the same storage is asked directly, because the result of the read and its
    // error text are seen at this level.
    WebSettingsStore store(storage, "qv.settings", &FixedStamp);
    std::string text, error;
    CHECK(store.Read(text, error) == qv::SettingsStore::ReadResult::Failed);
    CHECK_FALSE(error.empty());
    // An empty name means nothing was moved. Only reads fail here, while a removal would work, so
    // the text survives only if SetAside does not delete what it could not read.
    CHECK(store.SetAside(error).empty());
    CHECK(storage.items.count("qv.settings"));  // nothing was lost by the failed move
}
