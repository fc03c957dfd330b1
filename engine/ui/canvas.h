#pragma once
// Canvases: the roots that place a UI tree on the screen.
//
// A Canvas on the root object of a UI tree drives that object's transform each frame.
// Its rect covers the canvas's screen area: the safe area of the screen (World::safeInsets
// taken off the edges), or the whole screen when fitSafeArea is off (full-bleed panels).
//  - Overlay: world units are screen pixels, origin bottom-left. The root's rect is the
//    screen area divided by the scale factor, centred on that area; its scale is the
//    factor.
//  - Camera: the canvas is put on the plane `planeDistance` in front of its camera
//    (worldCamera, or the main camera when unset), facing along the camera, over the
//    screen area, and scaled so that its rect fills that area of the view. A UI object's
//    world position is then a real 3D point the camera projects back onto the pixel it
//    covers. Without any camera the canvas stays where it is.
// The scale factor follows a reference resolution like a phone canvas scaler, from the
// screen area's size (w, h) in pixels. With referenceResolution set:
//  - MatchWidthOrHeight: factor = (w/refW)^(1-m) * (h/refH)^m for m = matchWidthOrHeight;
//  - Expand: factor = min(w/refW, h/refH), so the whole reference rect fits the area: a
//    layout for the reference fits the width of a screen narrower than the reference and
//    the height of a wider one, and the rect only ever grows past the reference.
// Without one, scaleFactor is used as set. A portrait game can give a second reference
// for a screen area wider than tall (landscapeReference): the factor then follows it, so
// a layout made for that screen keeps its size in canvas units there.
//
// Canvases are drawn by ascending sortOrder (ties by creation order) and raycast the
// other way round. The canvas's own object being inactive hides it. A Canvas below
// another canvas is a nested canvas: it is not driven, only sorted on its own.
//
// CanvasSystem, a WorldModule, keeps the live canvases and layout components and brings
// every canvas up to date (placement, then layout) in Phase::Render; UI::PrepareFrame
// does the same on demand.
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace qv {

class Camera;
class LayoutGroup;
class ContentSizeFitter;

enum class RenderMode : uint8_t { Overlay, Camera };
enum class ScreenMatchMode : uint8_t { MatchWidthOrHeight, Expand };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::Overlay;
    Ref<Camera> worldCamera;   // Camera mode; the main camera when unset
    float planeDistance = 100;  // world units in front of the camera
    int sortOrder = 0;
    Vec2 referenceResolution{0, 0};  // canvas units; zero = no scaling by screen
    Vec2 landscapeReference{0, 0};   // used instead on an area wider than tall; zero = none
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;    // 0 = match width, 1 = match height
    float scaleFactor = 1;           // pixels per canvas unit (computed when a reference is set)
    bool fitSafeArea = true;         // false: the rect covers the whole screen, insets too

    // The camera the canvas is drawn through; nullptr for overlay canvases.
    Camera* camera() const;
    // Not below another canvas.
    bool isRootCanvas() const;
    // The root canvas this one belongs to (itself for a root canvas).
    Canvas* rootCanvas() const;
    // The part of the screen the rect covers, in pixels, origin bottom-left.
    UIRect screenArea() const;
    // The reference the factor follows now: landscapeReference when it is set and the
    // screen area is wider than tall, else referenceResolution.
    Vec2 reference() const;
    // Places the root object from the screen area and the camera (root canvases only).
    void Refresh();
    RectTransform* rectTransform() const { return RectOf(gameObject()); }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
};

class CanvasSystem : public WorldModule {
public:
    explicit CanvasSystem(World&) {}
    void RunPhase(Phase p) override;

    // Places every live canvas, then applies content fitters (deepest first) and layout
    // groups (shallowest first).
    void PrepareFrame();
    // Live canvases by draw order (ascending sortOrder, then creation order).
    const std::vector<Canvas*>& canvases();

    // Registration by the components themselves (enable / disable).
    void Add(Canvas* c);
    void Remove(Canvas* c);
    void Add(LayoutGroup* g);
    void Remove(LayoutGroup* g);
    void Add(ContentSizeFitter* f);
    void Remove(ContentSizeFitter* f);

private:
    std::vector<Canvas*> canvases_;
    std::vector<LayoutGroup*> groups_;
    std::vector<ContentSizeFitter*> fitters_;
    struct Pending {
        int depth;
        Component* component;
    };
    std::vector<Pending> order_;  // scratch for depth sorting
};

}  // namespace qv
