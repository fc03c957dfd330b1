/*
 * Throws a WiringError that locates the owner by prepending each parent's name, giving a path such
 * as "Menu/Box".
 */
#include "core/wiring.h"

namespace game {

void WiringFailed(const qv::Component& owner, const char* component, const std::string& what) {
    std::string path = owner.gameObject().name();
    for (const qv::GameObject* p = owner.gameObject().parent(); p; p = p->parent()) path = p->name() + "/" + path;
    throw WiringError("wiring: \"" + path + "\" (" + component + "): " + what);
}

}  // namespace game
