#pragma once
// Pointer events for UI elements: raycasts, and the press / drag / release / click
// sequence of one finger.
//
// Raycast: the elements under a screen point are the active objects with an enabled
// Graphic whose raycastTarget is set and whose rect (seen through every transform and
// inside every RectMask above it) contains the point. Topmost first: higher canvas
// sortOrder first, then later in hierarchy order (drawn later, so on top). A fully
// transparent image blocks like any other.
//
// Dispatch (EventSystem, Phase::Input, after the InputState has applied the frame's
// events). Each event goes to the first component, from the hit object up through its
// ancestors (components in order within an object), that is active and enabled, derives
// from PointerHandler and lists the event in pointerEvents():
//   down      raycast; OnPointerDown to the press target (the Down handler, or the Click
//             handler when there is none); the drag target is the Drag handler found the
//             same way
//   move      once the pointer is 5 px or more from where it went down, OnBeginDrag to
//             the drag target, then OnDrag on that and every later move while held; the
//             press target also receives OnDrag when it handles drags and is another
//             component. Drags go on wherever the pointer is.
//   up        OnPointerUp to the press target, OnEndDrag to the drag target if dragging,
//             and OnPointerClick to the click handler when the pointer is released over
//             an element whose click handler is the one found at the press, and no drag
//             began.
// Handlers run inside Phase::Input; they may destroy or deactivate anything (targets are
// held as Refs and skipped once gone).
//
// While a screen holds the input (InputState::Capture) the raycast sees only the canvases
// on that screen's object and below, so nothing under it is pressed or clicked; a press
// under way on anything else when the capture begins ends in the next dispatch with its
// OnPointerUp (and OnEndDrag when dragging), no click, and nothing more.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace qv {

class Camera;
class Canvas;

struct PointerEventData {
    Vec2 position{};       // screen pixels, origin bottom-left
    Vec2 delta{};          // pixels moved since the previous event
    Vec2 pressPosition{};  // where the pointer went down
    Camera* pressCamera = nullptr;  // camera of the canvas pressed; null for overlay
    int button = 0;        // the primary button / finger
    bool dragging = false;
};

namespace PointerEvents {
enum : uint8_t {
    Down = 1, Up = 2, Click = 4, BeginDrag = 8, Drag = 16, EndDrag = 32,
    All = 63,
};
}

// Mix-in for components that receive pointer events. Override the handlers you need
// and list them in pointerEvents(); events not listed pass on to the ancestors.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual uint8_t pointerEvents() const = 0;
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
};

class EventSystem : public WorldModule {
public:
    static constexpr float kDragThreshold = 5;  // pixels

    explicit EventSystem(World& w) : world_(w) {}
    void RunPhase(Phase p) override;
    void OnSceneUnloaded() override;

    // Runs the dispatch for the world's current input state (Phase::Input).
    void Process();
    bool pointerPressed() const { return pressed_; }
    bool dragging() const { return data_.dragging; }
    // The object of the current press target (null when none).
    GameObject* pressedObject() const;

    // The first component handling `event` on `o` or its ancestors.
    static Component* FindHandler(GameObject* o, uint8_t event);

private:
    void Press(Vec2 p);
    void Move(Vec2 p);
    void Release(Vec2 p);
    // Ends the press: its release (and end of drag), and the click when `mayClick`.
    void End(bool mayClick);
    // The raycast the pointer sees: only the capturing screen while one holds the input.
    void Hits(Vec2 p);
    static bool Under(const Ref<Component>& target, const GameObject& root);

    World& world_;
    bool pressed_ = false;
    PointerEventData data_;
    Ref<Component> press_, drag_, click_;
    Vec2 last_{};
    std::vector<GameObject*> hits_;
};

// Raycast and conversions for screen points.
namespace UI {
// Fills `hits` with the elements under a screen point, topmost first.
void Raycast(Vec2 screen, std::vector<GameObject*>& hits);
// The same, restricted to one canvas (and its nested canvases).
void Raycast(const Canvas& canvas, Vec2 screen, std::vector<GameObject*>& hits);
// The topmost element under a screen point, or nullptr.
GameObject* RaycastTop(Vec2 screen);
// The screen pixel at the centre of an object's rect, or nothing when it has no rect,
// no canvas, or its centre lies behind the canvas camera.
std::optional<Vec2> ScreenCenterOf(GameObject* o);
}  // namespace UI

namespace RectTransformUtility {
// Converts a screen point to a point in the plane of `rt`, in rt's local units relative
// to its pivot (the units of rt.rect()). `camera` is the camera of the canvas (null for
// overlay canvases). False when the point's ray misses the rect's plane.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vec2 screen, const Camera* camera,
                                        Vec2& out);
// Whether a screen point lies inside the rect.
bool RectangleContainsScreenPoint(const RectTransform& rt, Vec2 screen, const Camera* camera);
// A world point to screen pixels through a camera (null: overlay, world = pixels).
Vec2 WorldToScreenPoint(const Camera* camera, Vec3 world);
}  // namespace RectTransformUtility

}  // namespace qv
