#pragma once
// Interactive widgets built on the pointer events: buttons and scroll input.
#include <functional>

#include "engine/core/event.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"

namespace qv {

// A clickable element. Put it on an object with a Graphic (the raycast target). Clicks
// call onClick while interactable; pressing tints the target graphic.
class Button : public Component, public PointerHandler {
public:
    Event<> onClick;
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted; the object's own Graphic when unset
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    void AddListener(std::function<void()> f) { onClick.Add(std::move(f)); }
    // Raises onClick as a click would (when interactable and active).
    void Click();

    uint8_t pointerEvents() const override {
        return PointerEvents::Down | PointerEvents::Up | PointerEvents::Click;
    }
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;
    void OnPointerClick(PointerEventData&) override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    Graphic* target() const;
    bool pressed_ = false;
};

// Drag input that moves a content rect. A drag moves content.anchoredPosition by the
// pointer's movement since it went down, converted to this object's local units, along
// the allowed axes (so the content stays under the finger once the drag begins).
// Begin- and end-drag are also passed to the other PointerHandler components of this
// object that list them (a snapping carousel beside the scroll input uses them).
class ScrollRect : public Component, public PointerHandler {
public:
    enum class Movement : uint8_t { Unrestricted, Clamped };
    Ref<RectTransform> content;
    bool horizontal = true, vertical = true;
    Movement movementType = Movement::Clamped;
    bool inertia = true;  // off: the content stops when released
    float decelerationRate = 0.135f;  // velocity kept after one second of gliding

    // Content movement in local units per second (while dragging, and while gliding).
    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    uint8_t pointerEvents() const override {
        return PointerEvents::BeginDrag | PointerEvents::Drag | PointerEvents::EndDrag;
    }
    void OnBeginDrag(PointerEventData&) override;
    void OnDrag(PointerEventData&) override;
    void OnEndDrag(PointerEventData&) override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    Vec2 Clamp(Vec2 contentPos) const;
    void Forward(PointerEventData& e, bool begin);
    bool dragging_ = false;
    Vec2 startLocal_{}, contentStart_{}, prevContent_{};
    Vec2 velocity_{};
    bool havePrev_ = false;
};

}  // namespace qv
