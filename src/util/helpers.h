#pragma once
// Small general-purpose pieces: components that spin an object, face it to the camera,
// switch it off when its particles are done or set the frame rate; a singleton base; a
// list that reports its changes; and static helpers for angles, percentages, colours,
// random picks, look rotations, transparent materials and UI hit tests.
// Only XRotation is driven by other game code (the player's view spins the ball with it).
// The rest is offered for content the game's scene does not place.
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace qv {
class ParticleSystem;
class Material;
class Canvas;
}  // namespace qv

namespace game {

// When created, sets the platform's target frame rate.
class FPSHandler : public qv::Component {
public:
    int fps = 60;
    void OnCreate() override;
};

// Each frame turns its object's forward axis at the main camera, (0,-1,0) as up hint.
class Billboard : public qv::Component {
public:
    void OnUpdate() override;
};

// Each frame rotates the object about one of its own axes by rotationSpeed (degrees per
// second) times the frame time. SimpleRotation and ZRotation both turn about z.
class SimpleRotation : public qv::Component {
public:
    float rotationSpeed = 20;
    void OnUpdate() override;
};
class XRotation : public qv::Component {
public:
    float rotationSpeed = 20;
    void OnUpdate() override;
};
class YRotation : public qv::Component {
public:
    float rotationSpeed = 20;
    void OnUpdate() override;
};
class ZRotation : public qv::Component {
public:
    float rotationSpeed = 20;
    void OnUpdate() override;
};

// Takes the particle system of its own object when first active and deactivates the
// object once that system has stopped.
class ParticleEffect : public qv::Component {
public:
    void OnStart() override;
    void OnUpdate() override;

private:
    qv::Ref<qv::ParticleSystem> ps;
};

// Deactivates its object once every system of `ps` has stopped (or `ps` is empty).
class ParticleEffects : public qv::Component {
public:
    std::vector<qv::Ref<qv::ParticleSystem>> ps;
    void OnUpdate() override;

private:
    bool isToDisable = false;
};

std::string ShortTypeName(const std::type_info& t);

// A base for one-of-a-kind components: Instance() returns the current world's T
// (World::First) and logs when there is none. It keeps nothing of its own.
template <class T>
class Singleton : public qv::Component {
public:
    static T* Instance() {
        T* found = nullptr;
        if (qv::World* w = qv::World::CurrentOrNull()) found = w->First<T>();
        if (!found)
            qv::Log::Write("An instance of " + ShortTypeName(typeid(T)) +
                           " is needed in the scene, but there is none.");
        return found;
    }
};

// A growable list that raises Updated() after every change of membership and
// Changed(index) after an element is replaced. Reading raises nothing. An index or range
// outside the list throws std::out_of_range, before anything changes or is raised.
template <class T>
class ObservedList {
public:
    qv::Event<int> Changed;
    qv::Event<> Updated;

    int Count() const { return int(items_.size()); }
    const T& operator[](int index) const { return items_.at(size_t(index)); }
    void Set(int index, T value) {
        items_.at(size_t(index)) = std::move(value);
        Changed.Raise(index);
    }
    void Add(T item) {
        items_.push_back(std::move(item));
        Updated.Raise();
    }
    // Raises Updated even when the item was not in the list.
    bool Remove(const T& item) {
        bool removed = false;
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (*it == item) {
                items_.erase(it);
                removed = true;
                break;
            }
        Updated.Raise();
        return removed;
    }
    template <class C>
    void AddRange(const C& collection) {
        items_.insert(items_.end(), std::begin(collection), std::end(collection));
        Updated.Raise();
    }
    void RemoveRange(int index, int count) {
        if (index < 0 || count < 0 || index > Count() - count) throw std::out_of_range("ObservedList::RemoveRange");
        items_.erase(items_.begin() + index, items_.begin() + index + count);
        Updated.Raise();
    }
    void Clear() {
        items_.clear();
        Updated.Raise();
    }
    void Insert(int index, T item) {
        CheckInsertAt(index);
        items_.insert(items_.begin() + index, std::move(item));
        Updated.Raise();
    }
    template <class C>
    void InsertRange(int index, const C& collection) {
        CheckInsertAt(index);
        items_.insert(items_.begin() + index, std::begin(collection), std::end(collection));
        Updated.Raise();
    }
    template <class Pred>
    int RemoveAll(Pred match) {
        int n = int(std::erase_if(items_, match));
        Updated.Raise();
        return n;
    }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::vector<T>& items() const { return items_; }

private:
    void CheckInsertAt(int index) const {
        if (index < 0 || index > Count()) throw std::out_of_range("ObservedList::Insert");
    }
    std::vector<T> items_;
};

struct CMath {
    // Signed angle in degrees about y between two vectors (0 when either is zero).
    static float GetAngle(qv::Vec3 a, qv::Vec3 b);
    static float GetPercentage(float number);                    // 100 / number
    static int GetPercentage(int value, int percentageValue);   // value * pct / 100, truncated
};

struct Colors {
    static qv::Color RGBA(float r, float g, float b, float a);  // each 0..255
    static qv::Color RGB(float r, float g, float b);
    static qv::Color Alpha(qv::Color color, float a);           // alpha a / 255
};

struct GameBehaviour {
    // Direct children of `parent` whose tag equals `tag`, in child order.
    static std::vector<qv::GameObject*> FindGameObjectsWithTagInChild(const qv::GameObject& parent,
                                                                      std::string_view tag);
    // Draws 0..maxNum-1 until the number is not in `list`, appends and returns it. Needs
    // maxNum > 0 and a free number, or it never returns.
    static int UniqueRandomNumber(int maxNum, std::vector<int>& list);
    // The same with each draw doubled; `offset` plays no part.
    static int UniqueRandomNumber(int maxNum, int offset, std::vector<int>& list);
    // Rotation about (0,0,-1) by atan2(dx, dy) degrees: a look rotation in the x-y plane.
    static qv::Quat LookAt(qv::Vec3 current, qv::Vec3 target);
    // Switches a lit material to blended transparency (mode 2, src alpha / one minus src
    // alpha, no depth writes, alpha-blend keyword, render queue 3000).
    static void SetAlphaRendererMode(qv::Material& material);
    // True when a UI element of `canvas` lies under the screen position.
    static bool IsPointerOverUIObject(qv::Canvas* canvas, qv::Vec2 screenPosition);
};

}  // namespace game
