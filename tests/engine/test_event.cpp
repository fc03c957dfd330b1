// Multicast events and messages by name while their handlers change them: a raise calls
// the handlers it began with, a running handler stays alive however the list changes, and
// copies of an event are independent.
#include <doctest/doctest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/world.h"

using namespace qv;

namespace {
// "a1", "b2": built without the literal-plus-string form that trips a false restrict
// warning in optimised builds.
std::string Tag(const char* prefix, int v) { return std::string(prefix).append(std::to_string(v)); }
}  // namespace

namespace {
using Trace = std::vector<std::string>;
}

TEST_CASE("event: order, removal by id and by owner") {
    Event<int> e;
    Trace t;
    int owner = 0;
    e.Add([&](int v) { t.push_back(Tag("a", v)); });
    int b = e.Add([&](int v) { t.push_back(Tag("b", v)); });
    e.Add([&](int v) { t.push_back(Tag("c", v)); }, &owner);
    e.Add([&](int v) { t.push_back(Tag("d", v)); }, &owner);
    e.Raise(1);
    e.Remove(b);
    e.Raise(2);
    e.RemoveOwner(&owner);
    e.Raise(3);
    CHECK(t == Trace{"a1", "b1", "c1", "d1", "a2", "c2", "d2", "a3"});
    e.Clear();
    CHECK_FALSE(e.HasSubscribers());
    e.Raise(4);  // nobody: nothing happens
    CHECK(t.size() == 8);
}

TEST_CASE("event: changes made during a raise apply from the next raise") {
    // Each row: what the first handler does to the list while it runs; what the
    // first raise and the second raise call.
    enum Action { AddOne, RemoveLater, RemoveItself, ClearAll, AddMany };
    struct Case {
        const char* name;
        Action action;
        Trace first, second;
    };
    const std::vector<Case> cases = {
        {"add", AddOne, {"a", "b"}, {"a", "b", "new"}},
        {"remove a later one", RemoveLater, {"a", "b"}, {"a"}},
        {"remove itself", RemoveItself, {"a", "b"}, {"b"}},
        {"clear", ClearAll, {"a", "b"}, {}},
        {"add enough to move the list", AddMany, {"a", "b"}, {"a", "b", "new"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Event<> e;
        Trace t;
        int ids[2] = {0, 0};
        bool acted = false;
        // The captured string is read after the list changed: the running handler must
        // still be alive and in place (AddressSanitizer catches it otherwise).
        auto label = std::make_shared<std::string>("a");
        ids[0] = e.Add([&, label, action = c.action] {
            if (!acted) {
                acted = true;
                switch (action) {
                    case AddOne: e.Add([&] { t.push_back("new"); }); break;
                    case RemoveLater: e.Remove(ids[1]); break;
                    case RemoveItself: e.Remove(ids[0]); break;
                    case ClearAll: e.Clear(); break;
                    case AddMany: {
                        std::vector<int> extra;
                        for (int i = 0; i < 64; ++i) extra.push_back(e.Add([] {}));
                        e.Add([&] { t.push_back("new"); });
                        for (int id : extra) e.Remove(id);
                        break;
                    }
                }
            }
            t.push_back(*label);
        });
        label.reset();
        ids[1] = e.Add([&] { t.push_back("b"); });
        e.Raise();
        CHECK(t == c.first);
        t.clear();
        e.Raise();
        CHECK(t == c.second);
    }
}

TEST_CASE("event: a raise inside a raise, and a handler that throws") {
    Event<int> e;
    Trace t;
    e.Add([&](int depth) {
        t.push_back(Tag("a", depth));
        if (depth == 0) e.Raise(1);
    });
    e.Add([&](int depth) { t.push_back(Tag("b", depth)); });
    e.Raise(0);
    CHECK(t == Trace{"a0", "a1", "b1", "b0"});

    Event<> f;
    int after = 0;
    bool throwNow = true;
    f.Add([&] {
        if (throwNow) throw std::runtime_error("boom");
    });
    f.Add([&] { ++after; });
    CHECK_THROWS_AS(f.Raise(), std::runtime_error);
    CHECK(after == 0);
    throwNow = false;
    f.Raise();  // the event is whole again after the exception
    f.Raise();
    CHECK(after == 2);
}

TEST_CASE("event: a copy has handlers of its own") {
    Event<> e;
    int total = 0;
    e.Add([&total, n = 0]() mutable { total += ++n; });
    Event<> copy = e;
    e.Raise();     // the original's counter: 1
    copy.Raise();  // the copy's own counter starts afresh: 1
    e.Raise();     // 2
    CHECK(total == 4);
    copy.Clear();
    e.Raise();  // 3
    CHECK(total == 7);
    Event<> assigned;
    assigned = e;
    e.Clear();
    assigned.Raise();  // a copy of the counter at 3: 4
    CHECK(total == 11);
}

TEST_CASE("messages: a handler that replaces itself finishes its call, the new one runs next") {
    World w;
    struct Swapper : Component {
        Trace trace;
        Swapper() {
            auto tag = std::make_shared<std::string>("old");
            OnMessageNoArg("Ping", [this, tag] {
                OnMessageNoArg("Ping", [this] { trace.push_back("new"); });
                trace.push_back(*tag);  // the replaced handler is still alive here
            });
        }
    };
    auto& s = w.CreateObject("o")->AddComponent<Swapper>();
    s.gameObject().SendMessage("Ping");
    s.gameObject().SendMessage("Ping");
    CHECK(s.trace == Trace{"old", "new"});
}
