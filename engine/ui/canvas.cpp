/*
 * Sizes and places root canvases, then settles the layout beneath them. Canvases, layout groups
 * and fitters are registered with CanvasSystem, whose PrepareFrame runs in the render phase:
 * Refresh derives a scale factor from the usable screen area and the reference resolution, then
 * fitters and after them groups are applied in depth order. The order matters, because later steps
 * can depend on sizes that earlier ones set. The system holds plain pointers, so a canvas has to
 * be removed when it is disabled.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/events.h"
#include "engine/ui/layout.h"

namespace qv {

// ---- Canvas ------------------------------------------------------------------------------

Camera* Canvas::camera() const {
    if (renderMode != RenderMode::Camera) return nullptr;
    if (Camera* c = worldCamera.get()) return c;
    return Camera::main();
}

bool Canvas::isRootCanvas() const {
    GameObject* p = gameObject().parent();
    return !p || !p->GetComponentInParent<Canvas>();
}

// Starts with this canvas and overwrites on the way up, so the outermost ancestor wins and a
// canvas with none above it returns itself.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (Canvas* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::OnCreate() {
    // A zero rect reads like no rect at all, so children placed before the canvas's
    // first refresh keep their places; the refresh then sizes it to the screen.
    if (!RectOf(gameObject())) gameObject().AddComponent<RectTransform>(Vec2{0, 0});
    world().Module<CanvasSystem>();
    world().Module<EventSystem>();
}

void Canvas::OnEnable() { world().Module<CanvasSystem>().Add(this); }
void Canvas::OnDisable() { world().Module<CanvasSystem>().Remove(this); }

UIRect Canvas::screenArea() const {
    const World& w = world();
    const float sw = float(std::max(1, w.screenWidth)), sh = float(std::max(1, w.screenHeight));
    if (!fitSafeArea) return {0, 0, sw, sh};
    const World::Insets& in = w.safeInsets;
    // Negative insets count as 0. With a width of 1000, left 50 and right 30, the area starts at
    // 50 and is 920 wide.
    const float left = std::max(0.f, in.left), bottom = std::max(0.f, in.bottom);
    // Insets that leave nothing keep a pixel, so the scale stays finite.
    return {std::min(left, sw - 1), std::min(bottom, sh - 1), std::max(1.f, sw - left - std::max(0.f, in.right)),
            std::max(1.f, sh - bottom - std::max(0.f, in.top))};
}

Vec2 Canvas::reference() const {
    if (landscapeReference.x > 0 && landscapeReference.y > 0) {
        const UIRect area = screenArea();
        // Compares the area left after the insets, not the screen; a square area keeps
        // referenceResolution.
        if (area.width > area.height) return landscapeReference;
    }
    return referenceResolution;
}

void Canvas::Refresh() {
    if (!isRootCanvas()) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    World& w = world();
    const UIRect area = screenArea();
    const Vec2 ref = reference();
    if (ref.x > 0 && ref.y > 0) {
        const float fw = area.width / ref.x, fh = area.height / ref.y;
        if (screenMatchMode == ScreenMatchMode::Expand) {
            // With a 2000x800 area and a 1000x500 reference the ratios are 2 and 1.6; the smaller
            // makes the canvas 1250x500 units, so the whole reference fits.
            scaleFactor = std::min(fw, fh);
        } else {
            float m = Clamp01(matchWidthOrHeight);
            // A weighted geometric mean: ratios 2 and 0.5 at m = 0.5 give 1, where a plain average
            // would give 1.25.
            scaleFactor = std::pow(fw, 1 - m) * std::pow(fh, m);
        }
    }
    // Written as a negated test so that NaN is caught as well as zero and negatives; the divisions
    // below need a positive scale.
    if (!(scaleFactor > 0)) scaleFactor = 1;
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({area.width / scaleFactor, area.height / scaleFactor});

    const Vec2 centre = area.center();
    Vec3 pos{centre.x, centre.y, 0};
    Quat rot = Quat::Identity();
    float scale = scaleFactor;
    if (renderMode == RenderMode::Camera) {
        Camera* cam = camera();
        // Without a camera the size is already set, while position, rotation and scale keep their
        // last values.
        if (!cam) return;
        GameObject& co = cam->gameObject();
        const float sw = float(std::max(1, w.screenWidth)), sh = float(std::max(1, w.screenHeight));
        // Height of the view in world units at the plane: an orthographicSize of 5 on a screen
        // 1000 pixels high gives 0.01 units per pixel.
        float viewHeight = cam->orthographic
                               ? 2 * cam->orthographicSize
                               : 2 * planeDistance * std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
        // World units per pixel on the plane; the area's centre lies off the view's
        // centre by its offset in pixels.
        const float unit = viewHeight / sh;
        pos = co.position() + co.forward() * planeDistance + co.right() * ((centre.x - sw * 0.5f) * unit) +
              co.up() * ((centre.y - sh * 0.5f) * unit);
        rot = co.rotation();
        scale = unit * scaleFactor;
    }
    GameObject& o = gameObject();
    if (GameObject* parent = o.parent()) {
        o.SetPosition(pos);
        o.SetRotation(rot);
        Vec3 ps = parent->lossyScale();
        // The parent's scale multiplies localScale, so dividing by it leaves the intended world
        // scale; a parent axis near zero is left undivided to avoid huge or infinite values.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        o.localScale = {div(scale, ps.x), div(scale, ps.y), div(scale, ps.z)};
    } else {
        o.localPosition = pos;
        o.localRotation = rot;
        o.localScale = {scale, scale, scale};
    }
}

// ---- CanvasSystem ------------------------------------------------------------------------

void CanvasSystem::RunPhase(Phase p) {
    if (p == Phase::Render) PrepareFrame();
}

namespace {
template <class T>
void AddOnce(std::vector<T*>& v, T* x) {
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
template <class T>
void RemoveFrom(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}
int Depth(const GameObject& o) {
    int d = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}
}  // namespace

void CanvasSystem::Add(Canvas* c) { AddOnce(canvases_, c); }
void CanvasSystem::Remove(Canvas* c) { RemoveFrom(canvases_, c); }
void CanvasSystem::Add(LayoutGroup* g) { AddOnce(groups_, g); }
void CanvasSystem::Remove(LayoutGroup* g) { RemoveFrom(groups_, g); }
void CanvasSystem::Add(ContentSizeFitter* f) { AddOnce(fitters_, f); }
void CanvasSystem::Remove(ContentSizeFitter* f) { RemoveFrom(fitters_, f); }

const std::vector<Canvas*>& CanvasSystem::canvases() {
    // A total order (creation index breaks ties), so the plain sort is deterministic and,
    // unlike a stable sort, needs no buffer.
    std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->creationIndex() < b->creationIndex();
    });
    // This is the live list, not a copy: enabling or disabling a canvas while walking it changes
    // the vector and can invalidate iterators.
    return canvases_;
}

void CanvasSystem::PrepareFrame() {
    for (Canvas* c : canvases_) c->Refresh();
    // Fitters deepest first, so a parent measures children already sized; groups
    // shallowest first, so a child group lays out inside the size its parent gave it.
    auto byDepth = [this] {
        std::sort(order_.begin(), order_.end(), [](const Pending& a, const Pending& b) {
            return a.depth != b.depth ? a.depth < b.depth : a.component->creationIndex() < b.component->creationIndex();
        });
    };
    order_.clear();
    // Depth is negated so the shared ascending sort yields deepest first: depths 1 and 3 become -1
    // and -3, and -3 sorts ahead.
    for (ContentSizeFitter* f : fitters_) order_.push_back({-Depth(f->gameObject()), f});
    byDepth();
    for (const Pending& p : order_) static_cast<ContentSizeFitter*>(p.component)->Apply();
    order_.clear();
    for (LayoutGroup* g : groups_) order_.push_back({Depth(g->gameObject()), g});
    byDepth();
    for (const Pending& p : order_) static_cast<LayoutGroup*>(p.component)->Apply();
}

}  // namespace qv
