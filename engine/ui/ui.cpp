/*
 * Feeds a renderer with UI data: frame preparation and the canvas list come from the world's
 * CanvasSystem, and one canvas's object tree becomes a flat series of callbacks. Walk goes depth
 * first, parent before children, which gives the back-to-front order. The clip is passed down by
 * value, so a mask governs its own object and descendants but leaves siblings untouched.
 */
#include "engine/ui/ui.h"

#include <algorithm>

#include "engine/render/camera.h"

namespace qv {

void UI::PrepareFrame(World& w) { w.Module<CanvasSystem>().PrepareFrame(); }

const std::vector<Canvas*>& UI::Canvases(World& w) { return w.Module<CanvasSystem>().canvases(); }

UIRect UI::ScreenRectOf(const RectTransform& rt, const Canvas& canvas) {
    const Camera* cam = canvas.rootCanvas()->camera();
    Vec3 corners[4];
    rt.GetWorldCorners(corners);
    // Huge opposite start values let the first corner set both ends. A rotated rect gets its
    // enclosing box, not its own outline.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vec3& c : corners) {
        Vec2 s = RectTransformUtility::WorldToScreenPoint(cam, c);
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

namespace {

UIRect Intersect(const UIRect& a, const UIRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Disjoint spans give size 0, not a negative: x ranges 0..100 and 150..200 have x0 = 150, x1 =
    // 100 and width 0.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void Walk(GameObject& o, const Canvas& canvas, bool clipped, UIRect clip,
          const std::function<void(const UIDrawable&)>& fn) {
    if (!o.activeInHierarchy() || o.pendingDestroy()) return;
    RectTransform* rt = RectOf(o);
    if (rt) {
        RectMask* mask = o.GetComponent<RectMask>();
        if (mask && mask->enabled()) {
            UIRect r = UI::ScreenRectOf(*rt, canvas);
            clip = clipped ? Intersect(clip, r) : r;
            clipped = true;
        }
        Graphic* g = o.GetComponent<Graphic>();
        if (g && g->enabled()) {
            UIDrawable d;
            d.graphic = g;
            d.rect = rt;
            rt->GetWorldCorners(d.corners);
            d.clipped = clipped;
            d.clip = clip;
            fn(d);
        }
    }
    for (GameObject* k : o.children()) {
        Canvas* nested = k->GetComponent<Canvas>();
        // A disabled nested canvas is not skipped; its graphics are visited as part of this one.
        if (nested && nested != &canvas && nested->enabled()) continue;
        Walk(*k, canvas, clipped, clip, fn);
    }
}

}  // namespace

void UI::ForEachDrawable(const Canvas& canvas, const std::function<void(const UIDrawable&)>& fn) {
    Walk(canvas.gameObject(), canvas, false, {}, fn);
}

}  // namespace qv
