/*
 * Looks up templates by path and remembers at most one built instance per path, in a private world
 * made on first need. LoadCached returns that instance while its Ref still reads present;
 * otherwise it finds the template, builds it there and records it. All calls share one static
 * store, without locking.
 */
#include "engine/core/template.h"

#include <map>
#include <memory>
#include <string>

#include "engine/core/world.h"

namespace qv {
namespace {
struct ResourceStore {
    std::map<std::string, TemplateRef, std::less<>> templates;
    std::map<std::string, Ref<GameObject>, std::less<>> cache;
    std::unique_ptr<World> world;  // private: never current, never ticked, never hooks
    World& CacheWorld() {
        if (!world) {
            world = std::make_unique<World>(false);
            world->FreezeHooks();
        }
        return *world;
    }
};
ResourceStore& Store() {
    static ResourceStore s;
    return s;
}
}  // namespace

void Resources::Register(std::string path, TemplateRef t) {
    auto& s = Store();
    // Registering a path again drops its cached instance, so the next load builds from the new
    // template. This must precede the move of path below.
    s.cache.erase(path);
    s.templates[std::move(path)] = std::move(t);
}

TemplateRef Resources::Find(std::string_view path) {
    auto& s = Store();
    auto it = s.templates.find(path);
    return it == s.templates.end() ? nullptr : it->second;
}

GameObject* Resources::LoadCached(std::string_view path) {
    auto& s = Store();
    auto c = s.cache.find(path);
    if (c != s.cache.end() && c->second) return c->second.get();
    TemplateRef t = Find(path);
    if (!t) return nullptr;
    GameObject* o = s.CacheWorld().Instantiate(*t);
    s.cache[std::string(path)] = Ref<GameObject>(o);
    return o;
}

void Resources::ClearCache() {
    auto& s = Store();
    s.cache.clear();
    s.world.reset();
}

void Resources::Clear() {
    ClearCache();
    Store().templates.clear();
}

}  // namespace qv
