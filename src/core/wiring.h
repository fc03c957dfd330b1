#pragma once
// Wiring checks. What a component needs from the scene (a reference set by the content, or
// another component the scene must hold) is checked once, when the component is created,
// and a missing piece stops the game with one clear message naming the object and the
// field: a scene built wrong is a programmer error, found at start-up rather than as a
// silent no-op later. What a component can do without is marked optional in its header,
// and only that is tested for absence afterwards.
//
// A failed check throws WiringError with a message such as
//   wiring: "Player" (PlayerController): footballer is not set
//   wiring: "GameplayControllers" (EnemyController): needs a MatchState in the scene
// The program's start-up and the script driver report it and stop (exit status 3).
// Checks cost one branch each; they run in creation hooks, never per frame.
#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/routine/routine.h"

namespace game {

// A programmer error: routines let it through (engine/routine/routine.h), so a page made
// inside a page switch stops the program as a scene built at start-up does.
struct WiringError : qv::ProgrammerError {
    using qv::ProgrammerError::ProgrammerError;
};

// Throws WiringError for `owner` (its object's name path and the component's class, as
// `component` gives it) with `what` went wrong.
[[noreturn]] void WiringFailed(const qv::Component& owner, const char* component, const std::string& what);

// The target of a reference the content must set, or throws naming `field`.
template <class T>
T& Required(const qv::Component& owner, const char* component, const qv::Ref<T>& ref, const char* field) {
    if (T* target = ref.get()) return *target;
    WiringFailed(owner, component, std::string(field) + " is not set");
}

// The scene's component of class T (World::First), or throws naming `what` (the class).
template <class T>
T& Needed(const qv::Component& owner, const char* component, const char* what) {
    if (T* found = owner.world().First<T>()) return *found;
    WiringFailed(owner, component, std::string("needs a ") + what + " in the scene");
}

}  // namespace game
