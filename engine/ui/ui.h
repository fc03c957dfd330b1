#pragma once
// The UI: canvases, rect layout, images and texts, layout groups, scrolling, pointer
// events and buttons.
//
// Build a UI tree with a Canvas on its root and a RectTransform on every UI object; add
// Image / Text graphics, layout groups, Buttons and ScrollRects. The engine keeps the
// tree placed and laid out (Phase::Render) and dispatches the pointer (Phase::Input);
// adding a Canvas is enough to start both.
//
// For the renderer, everything is plain data: walk UI::Canvases() in order (ascending
// sort order) and, for each, UI::ForEachDrawable, which visits the visible graphics in
// hierarchy order (back to front) with their world corners and the screen-space clip of
// any RectMask above them. On overlay canvases world units are pixels; camera canvases
// are real 3D quads to draw through canvas.camera(). Call UI::PrepareFrame first so the
// placement and layout reflect everything done in the frame so far.
#include <functional>
#include <optional>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/events.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace qv {

struct UIDrawable {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;
    Vec3 corners[4];          // world space: bottom-left, top-left, top-right, bottom-right
    bool clipped = false;     // under a RectMask
    UIRect clip;              // screen pixels: the intersection of every mask above
};

namespace UI {
// Places every canvas and applies layout (see canvas.h). Cheap; call before drawing.
void PrepareFrame(World& w = World::Current());
// Live canvases in draw order.
const std::vector<Canvas*>& Canvases(World& w = World::Current());
// Visits the drawables of a canvas back to front: active objects, enabled graphics,
// skipping nested canvases (they are visited on their own). Do not change the hierarchy
// from the callback.
void ForEachDrawable(const Canvas& canvas, const std::function<void(const UIDrawable&)>& fn);
// The screen-space bounding box of a rect (pixels).
UIRect ScreenRectOf(const RectTransform& rt, const Canvas& canvas);
}  // namespace UI

}  // namespace qv
