#pragma once
// Templates and resources.
//
// A Template is a named recipe that builds an object tree: a function that fills in a
// root object (already named after the template) with components and children. Copying a
// template (World::Instantiate) builds a new tree named exactly like the template; no
// hook runs until the whole tree is built, so recipes can wire fields freely.
//
// Resources map paths such as "Prefabs/Shirt/shirt_1" to templates. Reading a component
// of a loaded resource (an item's record) uses one cached, inactive, never-ticked
// instance kept in a private world of its own: it never touches the live scene.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

class GameObject;
class World;

struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
    bool active = true;  // the root's own active flag after the build
};
using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef MakeTemplate(std::string name, std::function<void(GameObject&)> build,
                                bool active = true) {
    return std::make_shared<const Template>(Template{std::move(name), std::move(build), active});
}

class Resources {
public:
    static void Register(std::string path, TemplateRef t);
    // The template at `path`, or null.
    static TemplateRef Find(std::string_view path);
    // The cached, inactive instance of the resource at `path` (built on first use), or
    // null when no resource has that path.
    static GameObject* LoadCached(std::string_view path);
    template <class T>
    static T* Load(std::string_view path);
    // Forgets every resource and cached instance (program restart, tests).
    static void Clear();
    // Drops the cached instances only (they are rebuilt on next use).
    static void ClearCache();
};

}  // namespace qv

#include "engine/core/object.h"

template <class T>
T* qv::Resources::Load(std::string_view path) {
    GameObject* o = LoadCached(path);
    return o ? o->GetComponent<T>() : nullptr;
}
