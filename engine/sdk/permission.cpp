/*
 * Answers permission queries from a set of granted names until the driver forces one answer, which
 * then overrides that set for every name. A request settles its answer at once and posts only the
 * message, so the queries already reflect a grant before the receiver hears of it.
 */
#include "engine/sdk/permission.h"

#include <set>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/sdk/callbacks.h"

namespace qv::sdk::permission {
namespace {
struct State {
    std::optional<Answer> forced;  // set by the driver
    std::set<std::string> granted;
};
State& S() {
    static State s;
    return s;
}

const char* MessageFor(Answer a) {
    switch (a) {
        case Answer::Granted: return "_OnPermissionGranted";
        case Answer::DeniedOnce: return "_OnPermissionDeniedOnce";
        case Answer::DeniedForever: return "_OnPermissionDeniedForever";
    }
    return "";
}
}  // namespace

bool HasPermission(const std::string& name) {
    if (S().forced) return *S().forced == Answer::Granted;
    return S().granted.count(name) > 0;
}

bool IsPermissionDeniedForever(const std::string& /*name*/) {
    // An unset optional equals no answer, so this is false until SetAnswer has been called.
    return S().forced == Answer::DeniedForever;
}

void RequestPermission(const std::string& name) {
    Answer answer = S().forced.value_or(Answer::Granted);
    if (answer == Answer::Granted) S().granted.insert(name);
    // The answer is captured now, so a later SetAnswer cannot change this message; the receiver is
    // looked up only at delivery.
    detail::Post([name, answer] {
        GameObject* receiver = World::Current().Find(kReceiverObject);
        if (!receiver) {
            Log::Write(std::string("Permission plugin: no object named ") + kReceiverObject + " for " +
                       MessageFor(answer));
            return;
        }
        receiver->SendMessage(MessageFor(answer), std::any(name));
    });
}

void SetAnswer(Answer a) { S().forced = a; }

void ResetDevice() { S() = State{}; }

}  // namespace qv::sdk::permission
