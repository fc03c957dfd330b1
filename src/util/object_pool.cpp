/*
 * Builds copies inactive under the pool's own object and finds them again by scanning for a
 * matching name. Each method here that changes list also refreshes count_, which bounds the loops
 * in Pool and DestroyObjects.
 */
#include "util/object_pool.h"

#include <algorithm>

#include "engine/core/world.h"

namespace game {

void ObjectPool::OnCreate() {
    if (autoPreload) PreloadObjects();
}

void ObjectPool::PreloadObjects() {
    list.clear();
    count_ = 0;
    for (const auto& prefab : prefabs)
        for (int i = 0; i < noOfPreloadObjects; ++i) Create(prefab);
}

qv::GameObject* ObjectPool::Create(const qv::TemplateRef& prefab) {
    qv::GameObject* copy = world().Instantiate(*prefab, &gameObject());
    // Pool matches on this name, so a copy named otherwise would not be found for reuse.
    copy->SetName(prefab->name);
    if (copy->parent() != &gameObject()) copy->SetParent(&gameObject(), false);
    copy->SetActive(false);
    list.emplace_back(copy);
    count_ = int(list.size());
    return copy;
}

// Two calls for one template with no activation in between can return the same copy.
qv::GameObject* ObjectPool::Pool(const qv::TemplateRef& prefab) {
    for (int i = 0; i < count_; ++i) {
        qv::GameObject* o = list[size_t(i)].get();
        // A copy destroyed behind the pool's back reads absent and is skipped.
        if (!o || o->activeSelf()) continue;
        if (o->name() == prefab->name) return o;
    }
    return Create(prefab);
}

void ObjectPool::DestroyObject(qv::GameObject* obj) {
    // A null obj matches the first entry whose copy is gone: that entry is dropped and nothing is
    // destroyed.
    auto it = std::find_if(list.begin(), list.end(), [obj](const auto& r) { return r.get() == obj; });
    if (it != list.end()) list.erase(it);
    count_ = int(list.size());
    if (obj) world().Destroy(obj);
}

void ObjectPool::DestroyObjects() {
    for (int i = 0; i < count_; ++i)
        if (qv::GameObject* o = list[size_t(i)].get()) world().Destroy(o);
    list.clear();
    count_ = 0;
}

}  // namespace game
