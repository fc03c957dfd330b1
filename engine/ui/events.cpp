/*
 * Hit-tests UI rects against screen points and turns the world's pointer state into press, drag,
 * release and click calls. Process brings the canvases up to date, then raycasts at a press and
 * picks the down, click and drag targets once; later moves and the release go to those same
 * targets, wherever the pointer is. The targets are held as Refs and checked again before each
 * call, since a handler may destroy or disable them. The ray and plane test at the top decides
 * both mask and graphic hits.
 */
#include "engine/ui/events.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace qv {

// ---- conversions -----------------------------------------------------------------------

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vec2 screen,
                                                              const Camera* camera, Vec2& out) {
    // A camera gives the ray through the pixel. Without one, world units are pixels, so the ray
    // starts at the pixel itself and runs along z.
    Vec3 origin, dir;
    if (camera) {
        Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
        origin = ray.origin;
        dir = ray.direction;
    } else {
        origin = {screen.x, screen.y, 0};
        dir = {0, 0, 1};
    }
    Mat4 m = rt.gameObject().LocalToWorld();
    Vec3 point = m.MultiplyPoint3x4({0, 0, 0});
    Vec3 ax = m.MultiplyVector({1, 0, 0}), ay = m.MultiplyVector({0, 1, 0});
    Vec3 normal = Cross(ax, ay);
    float denom = Dot(normal, dir);
    // A rect scaled to nothing (a page zoomed from 0) has no plane and is never hit.
    if (std::fabs(denom) < 1e-12f || normal.SqrLength() < 1e-20f) return false;
    float t = Dot(normal, point - origin) / denom;
    // A plane behind the start of the camera's ray is no hit. An overlay rect may sit at any z, so
    // a negative t is accepted there.
    if (camera && t < 0) return false;
    Vec3 hit = origin + dir * t;
    // Local x and y of the hit within the rect's own plane. Solved in the plane (not by
    // inverting the matrix), so a rect whose depth scale is zero, as a box zoomed to
    // (1.1, 1.1, 0) is, still takes the pointer.
    Vec3 d = hit - point;
    // Solves d = x * ax + y * ay through dot products, which also holds for skewed or scaled axes.
    // With ax = (2, 0, 0), ay = (0, 2, 0) and d = (6, 4, 0), det is 16, dx 12 and dy 8, giving (3,
    // 2).
    float xx = Dot(ax, ax), xy = Dot(ax, ay), yy = Dot(ay, ay);
    float det = xx * yy - xy * xy;
    if (std::fabs(det) < 1e-20f) return false;
    float dx = Dot(ax, d), dy = Dot(ay, d);
    out = {(dx * yy - dy * xy) / det, (dy * xx - dx * xy) / det};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rt, Vec2 screen,
                                                        const Camera* camera) {
    Vec2 local;
    return ScreenPointToLocalPointInRectangle(rt, screen, camera, local) && rt.rect().Contains(local);
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vec3 world) {
    return camera ? camera->WorldToScreenPoint(world).xy() : world.xy();
}

// ---- raycast ---------------------------------------------------------------------------

namespace {

// Visits `o`'s subtree topmost first (reverse drawing order), collecting hits.
void Collect(GameObject& o, const Canvas& canvas, Vec2 screen, const Camera* cam, std::vector<GameObject*>& hits) {
    if (!o.activeInHierarchy() || o.pendingDestroy()) return;
    RectTransform* rt = RectOf(o);
    if (rt) {
        RectMask* mask = o.GetComponent<RectMask>();
        // A point outside an enabled mask rules out the object together with its whole subtree.
        if (mask && mask->enabled() && !RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, cam))
            return;
    }
    // Children are drawn over their parent and later siblings over earlier ones, so the last child
    // is visited first and the object itself is added after them.
    const auto& kids = o.children();
    for (size_t i = kids.size(); i-- > 0;) {
        GameObject* k = kids[i];
        Canvas* nested = k->GetComponent<Canvas>();
        if (nested && nested != &canvas && nested->enabled()) continue;  // raycast on its own
        Collect(*k, canvas, screen, cam, hits);
    }
    // An object without a rect cannot be hit, yet its children have been visited by now.
    if (!rt) return;
    Graphic* g = o.GetComponent<Graphic>();
    if (g && g->enabled() && g->raycastTarget && RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, cam))
        hits.push_back(&o);
}

void CollectCanvas(const Canvas& c, Vec2 screen, std::vector<GameObject*>& hits) {
    Canvas* root = c.rootCanvas();
    // The conversions take a null camera to mean overlay, so a camera canvas without one must be
    // left out here, or its world units would be read as pixels.
    if (root->renderMode == RenderMode::Camera && !root->camera()) return;
    Collect(c.gameObject(), c, screen, root->camera(), hits);
}

}  // namespace

void UI::Raycast(Vec2 screen, std::vector<GameObject*>& hits) {
    hits.clear();
    World* w = World::CurrentOrNull();
    if (!w) return;
    const auto& list = w->Module<CanvasSystem>().canvases();
    for (size_t i = list.size(); i-- > 0;) CollectCanvas(*list[i], screen, hits);
}

namespace {
// The raycast restricted to the canvases on `root` and below it.
void RaycastUnder(const GameObject& root, Vec2 screen, std::vector<GameObject*>& hits) {
    hits.clear();
    const auto& list = root.world().Module<CanvasSystem>().canvases();
    for (size_t i = list.size(); i-- > 0;)
        if (list[i]->gameObject().IsChildOf(&root)) CollectCanvas(*list[i], screen, hits);
}
}  // namespace

void UI::Raycast(const Canvas& canvas, Vec2 screen, std::vector<GameObject*>& hits) {
    RaycastUnder(canvas.gameObject(), screen, hits);
}

GameObject* UI::RaycastTop(Vec2 screen) {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    // Unlike Raycast, which uses the placements as they stand, this updates placement and layout
    // first.
    w->Module<CanvasSystem>().PrepareFrame();
    static thread_local std::vector<GameObject*> hits;
    Raycast(screen, hits);
    return hits.empty() ? nullptr : hits.front();
}

std::optional<Vec2> UI::ScreenCenterOf(GameObject* o) {
    if (!o) return std::nullopt;
    RectTransform* rt = RectOf(*o);
    Canvas* canvas = o->GetComponentInParent<Canvas>();
    if (!rt || !canvas) return std::nullopt;
    o->world().Module<CanvasSystem>().PrepareFrame();
    Canvas* root = canvas->rootCanvas();
    Vec3 world = o->TransformPoint(Vec3(rt->rect().center(), 0));
    if (root->renderMode == RenderMode::Overlay) return world.xy();
    Camera* cam = root->camera();
    if (!cam) return std::nullopt;
    Vec3 s = cam->WorldToScreenPoint(world);
    if (s.z <= 0) return std::nullopt;
    return s.xy();
}

// ---- dispatch --------------------------------------------------------------------------

Component* EventSystem::FindHandler(GameObject* o, uint8_t event) {
    for (GameObject* p = o; p; p = p->parent())
        for (auto& c : p->components()) {
            if (!c->isActiveAndEnabled()) continue;
            // PointerHandler does not derive from Component, hence the dynamic cast. A component
            // listing Down | Drag has the mask 17, so Drag (16) matches, while Click (4) lets the
            // search go on upwards.
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && (h->pointerEvents() & event)) return c.get();
        }
    return nullptr;
}

namespace {
// Resolves a stored target just before a call. A target that is gone, disabled or does not list
// the event gives null, and the call is dropped rather than passed to an ancestor.
PointerHandler* Receiver(const Ref<Component>& r, uint8_t event) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled() || c->gameObject().pendingDestroy()) return nullptr;
    auto* h = dynamic_cast<PointerHandler*>(c);
    return h && (h->pointerEvents() & event) ? h : nullptr;
}
}  // namespace

GameObject* EventSystem::pressedObject() const {
    Component* c = press_.get();
    return c ? &c->gameObject() : nullptr;
}

void EventSystem::RunPhase(Phase p) {
    if (p == Phase::Input) Process();
}

// Drops the press without delivering an up or an end of drag.
void EventSystem::OnSceneUnloaded() {
    pressed_ = false;
    data_ = {};
    press_.reset();
    drag_.reset();
    click_.reset();
}

void EventSystem::Process() {
    const InputState& in = world_.input();
    bool wentDown = in.pointerWentDown(), wentUp = in.pointerWentUp(), held = in.pointerHeld();
    if (!wentDown && !wentUp && !pressed_) return;
    world_.Module<CanvasSystem>().PrepareFrame();
    Vec2 pos = in.pointerPosition();
    // A screen took the input during a press on something else: that press ends here.
    if (pressed_)
        if (GameObject* captor = in.captor(); captor && !Under(press_, *captor) && !Under(drag_, *captor))
            End(false);
    // A press from an earlier frame ends first (an up and a new down may share a frame).
    if (pressed_ && (wentUp || !held)) {
        // The last movement goes out before the release, so a jump past the threshold in this
        // frame can still begin a drag and rule out the click.
        if (pos != last_) Move(pos);
        Release(pos);
    }
    if (wentDown) {
        Press(pos);
        // A down and up within one frame make a complete press here.
        if (!held) Release(pos);
    } else if (pressed_ && pos != last_) {
        Move(pos);
    }
}

void EventSystem::Hits(Vec2 p) {
    if (GameObject* captor = world_.input().captor())
        RaycastUnder(*captor, p, hits_);
    else
        UI::Raycast(p, hits_);
}

bool EventSystem::Under(const Ref<Component>& target, const GameObject& root) {
    Component* c = target.get();
    // A target that is gone or was never found counts as outside, so a capture also ends a press
    // on empty space.
    return c && c->gameObject().IsChildOf(&root);
}

void EventSystem::Press(Vec2 p) {
    Hits(p);
    GameObject* hit = hits_.empty() ? nullptr : hits_.front();
    data_ = {};
    data_.position = data_.pressPosition = p;
    if (hit)
        if (Canvas* c = hit->GetComponentInParent<Canvas>()) data_.pressCamera = c->rootCanvas()->camera();
    pressed_ = true;
    last_ = p;
    Component* down = FindHandler(hit, PointerEvents::Down);
    click_ = FindHandler(hit, PointerEvents::Click);
    // A click handler standing in as press target gets no OnPointerDown, as it does not list Down,
    // but it receives Up and Drag if it lists them.
    press_ = down ? Ref<Component>(down) : click_;
    drag_ = FindHandler(hit, PointerEvents::Drag);
    if (PointerHandler* h = Receiver(press_, PointerEvents::Down)) h->OnPointerDown(data_);
}

void EventSystem::Move(Vec2 p) {
    data_.delta = p - last_;
    data_.position = p;
    last_ = p;
    // The distance is taken from where the pointer went down, not from the last move, so slow
    // movement adds up: offsets of (3, 0) and then (3, 4) give lengths 3 and 5, and the second
    // begins the drag. Without a drag target dragging stays false, and the press can still click
    // however far it moved.
    if (!data_.dragging && drag_.get() && (p - data_.pressPosition).Length() >= kDragThreshold) {
        data_.dragging = true;
        if (PointerHandler* h = Receiver(drag_, PointerEvents::BeginDrag)) h->OnBeginDrag(data_);
    }
    if (!data_.dragging) return;
    if (PointerHandler* h = Receiver(drag_, PointerEvents::Drag)) h->OnDrag(data_);
    if (press_.get() != drag_.get())
        if (PointerHandler* h = Receiver(press_, PointerEvents::Drag)) h->OnDrag(data_);
}

void EventSystem::Release(Vec2 p) {
    data_.position = p;
    End(true);
}

void EventSystem::End(bool mayClick) {
    data_.delta = {};
    if (PointerHandler* h = Receiver(press_, PointerEvents::Up)) h->OnPointerUp(data_);
    // The click raycast runs after OnPointerUp, so it sees objects that handler hid or destroyed
    // as gone. Handlers are compared rather than hit objects: pressing a button's label and
    // releasing on its icon still clicks the button.
    if (mayClick && !data_.dragging && click_.get()) {
        Hits(data_.position);
        GameObject* top = hits_.empty() ? nullptr : hits_.front();
        if (FindHandler(top, PointerEvents::Click) == click_.get())
            if (PointerHandler* h = Receiver(click_, PointerEvents::Click)) h->OnPointerClick(data_);
    }
    if (data_.dragging)
        if (PointerHandler* h = Receiver(drag_, PointerEvents::EndDrag)) h->OnEndDrag(data_);
    // The drag flag and targets are cleared only after the calls above, which read them.
    pressed_ = false;
    data_.dragging = false;
    press_.reset();
    drag_.reset();
    click_.reset();
}

}  // namespace qv
