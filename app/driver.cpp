// Playing a parsed script against the program, one command after the other.
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>

#include "app/recorder.h"
#include "app/registry.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/program.h"
#include "engine/core/random.h"
#include "engine/platform/headless/headless.h"
#include "engine/storage/settings.h"
#include "engine/ui/ui.h"

namespace app {
namespace {

// A check or a command that failed: the run ends with status 1 and this message.
struct CheckFailed {
    // The whole text to show, script line number included; Run adds only the newline.
    std::string message;
};

// Where a scene object is, as a name path from its root ("GameOverPage/freeGift/Button").
std::string PathOf(const qv::GameObject* o) {
    // Starts with the object and puts each parent in front, so a root gives just its own name.
    std::string path = o->name();
    for (const qv::GameObject* p = o->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

std::string Dump(const qv::Json& v) { return v.Dump(); }

// Standard output or standard error, flushed after every write.
class FileOutput final : public Output {
public:
    // Borrows the file and does not close it.
    explicit FileOutput(std::FILE* file) : file_(file) {}
    void Write(std::string_view lines) override {
        std::fwrite(lines.data(), 1, lines.size(), file_);
        // A reader at the other end of a pipe gets each reply at once, and lines already written
        // survive a crash.
        std::fflush(file_);
    }

private:
    std::FILE* file_;
};

// Carries out the commands in order and holds what lasts from one to the next: the frame step, the
// variables, the unread events and the state of the single pointer. It keeps references to the
// script and the context, so both must outlive it.
class Player {
public:
    Player(const Script& script, const RunContext& context) : script_(script), ctx_(context) {}

    // Returns 0 at the end or at quit, 1 for a failed check or command and 3 when the game itself
    // throws. The first failure ends the run; the commands after it are not carried out.
    int Run() {
        // Game exceptions know nothing of the script, so this supplies their line number. It is
        // set before Execute is called and so is not null in the handlers.
        const Command* current = nullptr;
        try {
            for (const Command& c : script_.commands) {
                current = &c;
                if (c.kind == Command::Quit) break;
                Execute(c);
            }
        } catch (const CheckFailed& f) {
            ctx_.err->Write(f.message + '\n');
            return 1;
        } catch (const std::exception& e) {
            return GameFailed(*current, std::string("the game failed: ") + e.what());
        } catch (...) {
            return GameFailed(*current, "the game failed");
        }
        return 0;
    }

private:
    int GameFailed(const Command& c, const std::string& what) {
        std::string message = "line " + std::to_string(c.line) + ": " + what;
        ctx_.err->Write(message + '\n');
        // Only exceptions from the game reach the recorder; a failed check is just printed.
        Recorder::Fail(message);
        return 3;
    }

    // Throwing lets helpers at any depth end the run, and noreturn lets their callers use a
    // pointer right after testing it for null.
    [[noreturn]] void Fail(const Command& c, const std::string& what) {
        throw CheckFailed{"line " + std::to_string(c.line) + ": " + what};
    }

    // Asked of the program at each use, so no reference is kept across a restart.
    qv::World& world() { return qv::Program::Get().world(); }

    // One step of dt_ seconds. A frame hook in the context replaces Program::Frame, so the hook
    // has to run the game's frame itself.
    void Frame() {
        if (ctx_.frame)
            ctx_.frame(dt_);
        else
            qv::Program::Get().Frame(dt_);
        // Moved on after the frame, so code running within the frame still sees the time before
        // this step.
        if (ctx_.clock) ctx_.clock->AddGameTime(dt_);
    }

    void Frames(int64_t n) {
        for (int64_t i = 0; i < n; ++i) Frame();
    }

    // Returns a reference into the script or into vars_, without a copy; storing other variables
    // does not move it, since map elements stay in place.
    const qv::Json& Resolve(const Value& v) const {
        if (v.variable.empty()) return v.literal;
        return vars_.at(v.variable);  // the parser only lets through names of earlier lets
    }

    // `what` is the command's name as it opens the message; the rest gives the line, the value
    // found and the value wanted.
    void Check(const Command& c, const char* what, const qv::Json& actual) {
        const qv::Json& wanted = Resolve(c.value);
        if (Holds(actual, c.op, wanted)) return;
        throw CheckFailed{std::string(what) + " failed at line " + std::to_string(c.line) + ": " +
                          c.name + " is " + Dump(actual) + ", wanted " + OpText(c.op) + " " +
                          Dump(wanted)};
    }

    void PullEvents() {
        // Does nothing without a source, so commands that depend on events test for one first.
        if (const auto& source = registry::EventSource()) source(eventWindow_);
    }

    qv::Json Pref(const std::string& key) {
        for (const auto& e : qv::Program::Get().settings().Entries())
            if (e.key == key)
                return e.kind == qv::Settings::Kind::Int ? qv::Json(int(e.int_value)) : qv::Json(e.string_value);
        // A missing key yields a default Json rather than ending the run, so expect-pref compares
        // against that.
        return {};
    }

    // The active UI element at `path`, with its centre and size on screen, in pixels.
    qv::GameObject* Element(const Command& c, const std::string& path, qv::Vec2& centre, qv::Vec2& size) {
        // Fills centre and size only when it returns; an object without a rectangle, a canvas or a
        // place on screen ends the run with a message under the command's own name.
        qv::GameObject* target = world().Find(path);
        if (!target) Fail(c, c.words[0] + ": no active element named " + path);
        const qv::RectTransform* rect = qv::RectOf(*target);
        const qv::Canvas* canvas = target->GetComponentInParent<qv::Canvas>();
        std::optional<qv::Vec2> at = qv::UI::ScreenCenterOf(target);
        if (!rect || !canvas || !at) Fail(c, c.words[0] + ": " + path + " is not a UI element on screen");
        centre = *at;
        size = qv::UI::ScreenRectOf(*rect, *canvas).size();
        return target;
    }

    // Whether the pointer is down once the events queued so far have been applied.
    bool HeldAfterQueue() {
        // Queued events have not reached pointerHeld yet, so they are replayed on top of it: held,
        // with an up waiting, gives false, and a further down gives true again.
        qv::InputState& input = world().input();
        bool held = input.pointerHeld();
        for (const qv::InputEvent& e : input.queued())
            if (e.kind == qv::InputEvent::PointerDown) held = true;
            else if (e.kind == qv::InputEvent::PointerUp) held = false;
        return held;
    }

    void Tap(const Command& c) {
        qv::Vec2 centre, size;
        qv::GameObject* target = Element(c, c.name, centre, size);
        // Finds what a finger at the centre would really touch. A hit on something inside the
        // target, such as its icon, counts; anything else is reported as covering it.
        qv::GameObject* top = qv::UI::RaycastTop(centre);
        if (!top) Fail(c, "tap " + c.name + ": nothing at its centre takes the pointer");
        if (!top->IsChildOf(target)) Fail(c, "tap " + c.name + ": covered by " + PathOf(top));
        // There is one finger: whatever holds the pointer (the joystick under `steer`, the
        // autopilot, a `pointer down`) lets go in the frame the tap presses, and the
        // autopilot takes the joystick again after the tap.
        const bool autopilot = botOn_ && registry::Autopilot();
        // Only paused: botOn_ stays true, so the next tap pauses and resumes it again.
        if (autopilot) registry::Autopilot()(false);
        steering_ = false;
        // The old hold is released ahead of the new press, so the press starts afresh at the
        // target.
        if (HeldAfterQueue()) world().input().QueuePointerUp();
        world().input().QueuePointerDown(centre);
        // Press and release get a frame each, so a tap moves the game on by two steps, 1/30 s at
        // the default dt_.
        Frame();
        world().input().QueuePointerUp(centre);
        Frame();
        if (autopilot) registry::Autopilot()(true);
    }

    // Presses the joystick once at its centre and afterwards only moves, so successive steer
    // commands drag the same finger.
    void Steer(const Command& c) {
        qv::Vec2 centre, size;
        qv::GameObject* stick = Element(c, "Joystick", centre, size);
        // Pressed again when the finger is not on this joystick: never pressed, lifted by
        // a tap, or the scene was loaded again under it (a replay, a revive).
        if (!steering_ || steerStick_.get() != stick || !HeldAfterQueue()) {
            if (HeldAfterQueue()) world().input().QueuePointerUp();
            world().input().QueuePointerDown(centre);
            // The press gets its own frame before the move. A first steer therefore costs one
            // frame and a later one none.
            Frame();
            steering_ = true;
            steerStick_ = stick;
        }
        // The point counts in half sizes from the centre: (1, 0) on a stick 200 pixels wide lands
        // 100 pixels to the right. The move is only queued and waits for the next frame.
        steerAt_ = {centre.x + c.point.x * size.x * 0.5f, centre.y + c.point.y * size.y * 0.5f};
        world().input().QueuePointerMove(steerAt_);
    }

    // Parents come before children, two spaces deeper per level. An inactive object hides its
    // whole subtree.
    void PrintTree(const qv::GameObject& o, int depth, std::string& lines) {
        if (!o.activeInHierarchy()) return;
        lines.append(size_t(depth) * 2, ' ').append(o.name()) += '\n';
        for (const qv::GameObject* child : o.children()) PrintTree(*child, depth + 1, lines);
    }

    void PrintLine(const std::string& line) { ctx_.out->Write(line + '\n'); }

    void Screenshot(const Command& c) {
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        qv::Platform* platform = qv::Program::Get().platform();
        if (!platform || !platform->CaptureScreen(rgb, w, h))
            Fail(c, "screenshot: no GL driver to render with, so this run cannot draw a frame "
                    "(the reason, if any, is in the log)");
        std::string error;
        if (!qv::WritePng(c.name, rgb, w, h, error)) Fail(c, "screenshot: " + error);
    }

    void Execute(const Command& c) {
        switch (c.kind) {
            case Command::Dt: dt_ = c.number; break;
            case Command::Frames: Frames(c.integer); break;
            // Rounded up to whole frames: 1.01 s at 1/60 is 60.6 and runs 61. Taking off 1e-9
            // keeps a quotient that rounding left a hair above 60 from running an extra frame.
            case Command::Seconds: {
                // The parser bounds both (at most 1e6 s, at least 1e-6 s a frame), so the
                // count fits; checked anyway before it is converted.
                const double frames = std::ceil(c.number / dt_ - 1e-9);
                // Written as a negation so that NaN fails too. The limit lies just below 2^53, up
                // to which a double holds each whole number exactly.
                if (!(frames < 9e15)) Fail(c, "seconds: too many frames");
                Frames(int64_t(frames));
                break;
            }
            // The state is read before any frame runs, so a condition that already holds costs no
            // time, and a limit of 0 still tests once.
            case Command::Until: {
                double waited = 0;
                while (true) {
                    qv::Json actual = State::Read(c.name);
                    if (Holds(actual, c.op, Resolve(c.value))) break;
                    // The sum of many small steps can end just short of the limit; the tolerance
                    // avoids one frame too many.
                    if (waited >= c.number - 1e-9) {
                        throw CheckFailed{"until failed at line " + std::to_string(c.line) + ": " +
                                          c.name + " is " + Dump(actual) + ", wanted " +
                                          OpText(c.op) + " " + Dump(Resolve(c.value)) +
                                          " within " + Dump(qv::Json(c.number)) + " s"};
                    }
                    Frame();
                    waited += dt_;
                }
                break;
            }
            case Command::Tap: Tap(c); break;
            // The pointer commands run no frame themselves; several in a row stay queued together
            // until a later command runs one.
            case Command::PointerDown: world().input().QueuePointerDown(c.point); break;
            case Command::PointerMove: world().input().QueuePointerMove(c.point); break;
            case Command::PointerUp: world().input().QueuePointerUp(); break;
            case Command::Steer: Steer(c); break;
            case Command::SteerOff:
                // Releases only a finger that steer put down, at the point it was last moved to;
                // one from `pointer down` is left alone.
                if (steering_) world().input().QueuePointerUp(steerAt_);
                steering_ = false;
                break;
            case Command::Bot:
                if (!registry::Autopilot()) Fail(c, "bot: not available yet");
                registry::Autopilot()(c.on);
                // Remembered for Tap, which has to know whether to hand the joystick back.
                botOn_ = c.on;
                break;
            case Command::Key: world().input().QueueKey(c.key); break;
            case Command::Plugin: {
                const Commands::Handler* handler = registry::FindCommand(c.words[0]);
                if (!handler) Fail(c, c.words[0] + ": not available yet");
                // The handler gets all the words, its own name first, and reports failure through
                // a non-empty string.
                std::string error = (*handler)(c.words);
                if (!error.empty()) Fail(c, c.words[0] + ": " + error);
                // Reached only after the handler succeeded, so a refused command is not recorded.
                Recorder::Command(c.words);
                break;
            }
            case Command::ClockSet:
            case Command::ClockAdvance:
                if (!ctx_.clock) Fail(c, "clock: this run keeps the system's clock");
                if (c.kind == Command::ClockSet)
                    ctx_.clock->Set(c.integer);
                else if (!ctx_.clock->Advance(c.integer))
                    Fail(c, "clock: " + c.words[1] + " takes the clock past 9999-12-31 23:59:59");
                Recorder::Command(c.words);
                break;
            case Command::SetPrefInt:
                qv::Program::Get().settings().SetInt(c.name, int32_t(c.integer));
                Recorder::Command(c.words);
                break;
            case Command::SetPrefString:
                qv::Program::Get().settings().SetString(c.name, c.words[3]);
                Recorder::Command(c.words);
                break;
            case Command::DelPref:
                qv::Program::Get().settings().DeleteKey(c.name);
                Recorder::Command(c.words);
                break;
            case Command::Restart:
                // Recorded before the restart, so it comes ahead of anything the new start may
                // add.
                Recorder::Command(c.words);
                qv::Program::Get().Restart();
                // The finger is forgotten, so the next steer presses the joystick again.
                steering_ = false;
                break;
            case Command::Seed:
                // Seeded before the restart, so the new start already draws from this seed. The
                // recorder is given the seed itself, not the command's words.
                qv::Random::Seed(uint64_t(c.integer));
                Recorder::Relaunch(uint64_t(c.integer));
                qv::Program::Get().Restart();
                steering_ = false;
                break;
            case Command::State: PrintLine(State::Snapshot().Dump()); break;
            case Command::Prefs: {
                qv::Json prefs = qv::Json::Object();
                for (const auto& e : qv::Program::Get().settings().Entries())
                    prefs.Set(e.key, e.kind == qv::Settings::Kind::Int ? qv::Json(int(e.int_value))
                                                                       : qv::Json(e.string_value));
                PrintLine(prefs.Dump());
                break;
            }
            case Command::Events: {
                if (!registry::EventSource()) Fail(c, "events: not available yet");
                PullEvents();
                qv::Json names = qv::Json::Array();
                for (auto& n : eventWindow_) names.Push(n);
                // Events printed here are used up; a later expect-event does not see them.
                eventWindow_.clear();
                PrintLine(names.Dump());
                break;
            }
            case Command::Log: {
                std::string lines;
                // Gathered into one write, which may be empty when nothing new was logged.
                for (const std::string& line : qv::Log::TakeNew()) lines.append(line) += '\n';
                ctx_.out->Write(lines);
                break;
            }
            case Command::Tree: {
                std::string lines;
                if (c.name.empty()) {
                    for (const qv::GameObject* root : world().roots()) PrintTree(*root, 0, lines);
                } else {
                    const qv::GameObject* o = world().Find(c.name);
                    if (!o) Fail(c, "tree: no active object named " + c.name);
                    PrintTree(*o, 0, lines);
                }
                ctx_.out->Write(lines);
                break;
            }
            case Command::Screenshot: Screenshot(c); break;
            case Command::Expect: Check(c, "expect", State::Read(c.name)); break;
            case Command::ExpectPref: Check(c, "expect-pref", Pref(c.name)); break;
            case Command::ExpectEvent:
            // Both look for the name anywhere in the window, whatever the order of sending.
            case Command::ExpectNoEvent: {
                if (!registry::EventSource()) Fail(c, c.words[0] + ": analytics events are not available yet");
                PullEvents();
                bool sent = false;
                for (auto& n : eventWindow_) sent = sent || n == c.name;
                qv::Json names = qv::Json::Array();
                for (auto& n : eventWindow_) names.Push(n);
                if (c.kind == Command::ExpectEvent) {
                    if (!sent)
                        throw CheckFailed{"expect-event failed at line " + std::to_string(c.line) + ": " +
                                          c.name + " was not sent; sent " + names.Dump()};
                    // A match empties the whole window: after a and b were sent, expecting a drops
                    // b as well. expect-no-event leaves the window as it is, so several can follow
                    // one another.
                    eventWindow_.clear();
                } else if (sent) {
                    throw CheckFailed{"expect-no-event failed at line " + std::to_string(c.line) + ": " +
                                      c.name + " was sent; sent " + names.Dump()};
                }
                break;
            }
            // Stores the value as it is now; later changes of the state do not reach the variable,
            // and another let of the same name replaces it.
            case Command::Let: vars_[c.name] = State::Read(c.words[2]); break;
            case Command::Echo: PrintLine(c.name); break;
            // Run stops at quit before calling Execute; the case is here to complete the switch.
            case Command::Quit: break;
        }
    }

    const Script& script_;
    const RunContext& ctx_;
    // Seconds per frame, used by all later frames until `dt` changes it.
    double dt_ = 1.0 / 60.0;
    std::map<std::string, qv::Json> vars_;
    std::vector<std::string> eventWindow_;  // events since the last `events` / `expect-event`
    // Whether steer's finger counts as down; Tap, SteerOff, Restart and Seed clear it.
    bool steering_ = false;
    qv::Ref<qv::GameObject> steerStick_;  // the joystick that `steer` pressed
    qv::Vec2 steerAt_{};
    bool botOn_ = false;
};

}  // namespace

// Fills in the default outputs on a copy, leaving the caller's context untouched. The copy and
// both outputs are locals that last until Run has returned, as the player refers to them.
int RunScript(const Script& script, const RunContext& context) {
    FileOutput standardOut(stdout), standardError(stderr);
    RunContext ctx = context;
    if (!ctx.out) ctx.out = &standardOut;
    if (!ctx.err) ctx.err = &standardError;
    return Player(script, ctx).Run();
}

}  // namespace app
