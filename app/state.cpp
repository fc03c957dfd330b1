// The driver's registration points and the state object.
#include <charconv>
#include <utility>

#include "app/registry.h"
#include "engine/core/clock.h"
#include "engine/core/program.h"

namespace app {
namespace {

// An empty `read` is tolerated: Snapshot and Read both give a default Json for such a field.
struct Field {
    std::string name;
    std::function<qv::Json()> read;
};

// The fields the driver itself knows; the game and the stand-ins add theirs after.
std::vector<Field> BuiltInFields() {
    return {
        {"frame", [] { return qv::Json(qv::Program::Get().world().time().frame); }},
        {"time", [] { return qv::Json(qv::Program::Get().world().time().time); }},
        // The local wall clock the game reads, "YYYY-MM-DD HH:MM:SS".
        {"clock", [] { return qv::Json(qv::FormatIsoDateTime(qv::Clock::Now())); }},
        {"screen",
         [] {
             qv::Json screen;
             screen.Set("width", qv::Program::Get().world().screenWidth);
             screen.Set("height", qv::Program::Get().world().screenHeight);
             return screen;
         }},
        {"quit", [] { return qv::Json(qv::Program::Get().quitRequested()); }},
        {"browser",
         [] {
             const auto& url = qv::Program::Get().lastURL();
             // A default Json stands for no URL, so the field is present in the snapshot either
             // way.
             return url ? qv::Json(*url) : qv::Json();
         }},
    };
}

// Built on first use, so the built-in fields come first in the list however early another file
// registers its own. The other tables below are function-local statics too, which makes them
// usable during static initialisation.
std::vector<Field>& Fields() {
    static std::vector<Field> fields = BuiltInFields();
    return fields;
}

std::vector<std::pair<std::string, Commands::Handler>>& CommandTable() {
    static std::vector<std::pair<std::string, Commands::Handler>> table;
    return table;
}

std::function<void(bool)>& AutopilotSwitch() {
    static std::function<void(bool)> f;
    return f;
}

Events::TakeNew& EventTaker() {
    static Events::TakeNew f;
    return f;
}

}  // namespace

// Names stay unique: a second registration swaps the reader in place and keeps the field's
// position, so a built-in such as "clock" can be overridden.
void State::Register(std::string field, std::function<qv::Json()> read) {
    for (Field& f : Fields())
        if (f.name == field) {
            f.read = std::move(read);
            return;
        }
    Fields().push_back({std::move(field), std::move(read)});
}

// Calls every reader afresh. A reader must not register a new field, because growing the vector
// would invalidate this loop.
qv::Json State::Snapshot() {
    qv::Json state = qv::Json::Object();
    for (const Field& f : Fields()) state.Set(f.name, f.read ? f.read() : qv::Json());
    return state;
}

// Runs only the reader named by the first segment, then walks down the rest. For "screen.width",
// head is "screen" and the loop looks up "width" in the object it returned. An unknown field,
// missing member or bad index yields a default Json, not an error.
qv::Json State::Read(std::string_view path) {
    size_t dot = path.find('.');
    std::string_view head = path.substr(0, dot);
    qv::Json value;
    for (const Field& f : Fields())
        if (f.name == head && f.read) value = f.read();
    while (dot != std::string_view::npos) {
        path.remove_prefix(dot + 1);
        dot = path.find('.');
        std::string_view segment = path.substr(0, dot);
        qv::Json next;
        if (value.isObject()) {
            // `member` points into `value`, so its content goes into `next` before `value` is
            // replaced.
            if (const qv::Json* member = value.Get(segment)) next = *member;
        } else if (value.isArray()) {
            size_t index = 0;
            auto r = std::from_chars(segment.data(), segment.data() + segment.size(), index);
            // The whole segment must be a number within the array: "1" picks the second element,
            // while "1x", "-1" or an index equal to the size finds nothing.
            if (!segment.empty() && r.ec == std::errc{} && r.ptr == segment.data() + segment.size() &&
                index < value.size())
                next = value.at(index);
        }
        value = std::move(next);
    }
    return value;
}

void Commands::Register(std::string command, Handler handler) {
    for (auto& [name, h] : CommandTable())
        if (name == command) {
            h = std::move(handler);
            return;
        }
    CommandTable().emplace_back(std::move(command), std::move(handler));
}

// Holds a single switch; a later registration replaces the earlier one.
void Autopilot::Register(std::function<void(bool)> switchTo) { AutopilotSwitch() = std::move(switchTo); }
void Events::SetSource(TakeNew takeNew) { EventTaker() = std::move(takeNew); }

namespace registry {
// A command registered with an empty handler counts as unknown. The pointer refers into the table,
// so it is good only until another command is added; look it up again rather than keeping it.
const Commands::Handler* FindCommand(const std::string& command) {
    for (auto& [name, h] : CommandTable())
        if (name == command && h) return &h;
    return nullptr;
}
// Both references may be to an empty function when nothing was registered; test before calling, as
// an empty std::function throws.
const std::function<void(bool)>& Autopilot() { return AutopilotSwitch(); }
const Events::TakeNew& EventSource() { return EventTaker(); }
}  // namespace registry

}  // namespace app
