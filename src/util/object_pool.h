#pragma once
// Object pool: keeps inactive copies of one or more templates so that the objects that
// come and go during a match (opponents, coins, floating labels) are made once and reused.
//
// A copy is free while its own active flag is off and taken while it is on. Users call
// Pool(template), place the copy, set their own state and activate it; they give it back
// by deactivating it. Copies are children of the pool's object, carry exactly their
// template's name (copies are told apart by name only) and stay tracked by the pool for
// the life of the scene. Pool never activates, moves or resets anything.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/template.h"

namespace game {

class ObjectPool : public qv::Component {
public:
    std::vector<qv::TemplateRef> prefabs;   // index 0 is the pool's first template
    int noOfPreloadObjects = 1;             // copies of each template made by a preload
    std::vector<qv::Ref<qv::GameObject>> list;  // every tracked copy, in creation order
    bool autoPreload = true;                // preload when the component is created

    // The template at index 0 (null when there is none).
    qv::TemplateRef firstPrefab() const { return prefabs.empty() ? nullptr : prefabs[0]; }
    int count() const { return count_; }

    void OnCreate() override;

    // Starts a new, empty list (earlier copies stay in the scene, untracked) and makes
    // noOfPreloadObjects copies of every template, template by template.
    void PreloadObjects();
    // The first tracked copy that is inactive and named like `prefab`, or a new inactive
    // copy appended to the list. The result is always inactive; the pool keeps no record
    // of handing it out. A template that is not among `prefabs` works too.
    qv::GameObject* Pool(const qv::TemplateRef& prefab);
    // Stops tracking `obj` (when tracked) and destroys it in any case.
    void DestroyObject(qv::GameObject* obj);
    // Destroys every tracked copy and empties the pool.
    void DestroyObjects();

private:
    qv::GameObject* Create(const qv::TemplateRef& prefab);
    int count_ = 0;
};

}  // namespace game
