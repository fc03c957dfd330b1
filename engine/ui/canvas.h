#pragma once
// Canvases: the roots that place a UI tree on the screen.
//
// A Canvas on the root object of a UI tree drives that object's transform each frame:
//  - Overlay: world units are screen pixels, origin bottom-left. The root's rect is the
//    screen divided by the scale factor, centred on the screen; its scale is the factor.
//  - Camera: the canvas is put on the plane `planeDistance` in front of its camera
//    (worldCamera, or the main camera when unset), facing along the camera, and scaled so
//    that its rect fills the view. A UI object's world position is then a real 3D point
//    the camera projects back onto the pixel it covers. Without any camera the canvas
//    stays where it is.
// The scale factor follows a reference resolution like a phone canvas scaler: with
// referenceResolution set, factor = (screenW/refW)^(1-m) * (screenH/refH)^m for
// m = matchWidthOrHeight, so a layout in canvas units looks the same on every screen.
// Without one, scaleFactor is used as set.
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

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::Overlay;
    Ref<Camera> worldCamera;   // Camera mode; the main camera when unset
    float planeDistance = 100;  // world units in front of the camera
    int sortOrder = 0;
    Vec2 referenceResolution{0, 0};  // canvas units; zero = no scaling by screen
    float matchWidthOrHeight = 0;    // 0 = match width, 1 = match height
    float scaleFactor = 1;           // pixels per canvas unit (computed when a reference is set)

    // The camera the canvas is drawn through; nullptr for overlay canvases.
    Camera* camera() const;
    // Not below another canvas.
    bool isRootCanvas() const;
    // The root canvas this one belongs to (itself for a root canvas).
    Canvas* rootCanvas() const;
    // Places the root object from the screen size and the camera (root canvases only).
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
