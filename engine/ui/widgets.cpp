/*
 * Turns pointer events into button clicks and content scrolling, with per-frame work in
 * OnLateUpdate. A scroll drag records its start in OnBeginDrag and moves the content in OnDrag,
 * while OnLateUpdate measures the resulting speed and uses it for the glide after release. Both
 * the drag and the glide pass through Clamp when movement is Clamped.
 */
#include "engine/ui/widgets.h"

#include <cmath>

#include "engine/core/world.h"

namespace qv {

// ---- Button ----------------------------------------------------------------------------

Graphic* Button::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Button::Click() {
    if (interactable && isActiveAndEnabled()) onClick.Raise();
}

void Button::OnPointerDown(PointerEventData&) {
    pressed_ = true;
    OnLateUpdate();
}

void Button::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    OnLateUpdate();
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

void Button::OnLateUpdate() {
    // Disabled wins over pressed. The tint is overwritten on each run, so one set elsewhere on
    // this graphic does not last.
    if (Graphic* g = target())
        g->tint = !interactable ? disabledTint : pressed_ ? pressedTint : Color::White();
}

void Button::OnDisable() {
    // Without this reset, a button disabled while held would still count as pressed when enabled
    // again.
    pressed_ = false;
    if (Graphic* g = target()) g->tint = Color::White();
}

// ---- ScrollRect ------------------------------------------------------------------------

void ScrollRect::Forward(PointerEventData& e, bool begin) {
    uint8_t kind = begin ? PointerEvents::BeginDrag : PointerEvents::EndDrag;
    // Index walk: a handler may add components to this object.
    const auto& comps = gameObject().components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        // Skips itself because it lists both drag kinds, and its own handlers would call back into
        // Forward without end.
        if (c == this || !c->isActiveAndEnabled()) continue;
        auto* h = dynamic_cast<PointerHandler*>(c);
        if (!h || !(h->pointerEvents() & kind)) continue;
        if (begin)
            h->OnBeginDrag(e);
        else
            h->OnEndDrag(e);
    }
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* view = RectOf(gameObject());
    // Measured from the press position, so movement made before the drag began is not lost.
    if (content && view &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.pressPosition, e.pressCamera, startLocal_)) {
        contentStart_ = content->anchoredPosition();
        dragging_ = true;
        velocity_ = {};
    }
    Forward(e, true);
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* view = RectOf(gameObject());
    Vec2 local;
    if (!dragging_ || !content || !view ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, e.pressCamera, local))
        return;
    Vec2 now = content->anchoredPosition();
    // Taken from the drag's start, not the last frame, so errors do not add up: startLocal_.y 50
    // and local.y 80 give contentStart_.y + 30.
    Vec2 pos = contentStart_ + (local - startLocal_);
    if (!horizontal) pos.x = now.x;
    if (!vertical) pos.y = now.y;
    if (movementType == Movement::Clamped) pos = Clamp(pos);
    content->SetAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    dragging_ = false;
    Forward(e, false);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    // Forgets the last position, so moves made while disabled do not count as speed later.
    havePrev_ = false;
    velocity_ = {};
}

// Keeps the view inside the content; content smaller than the view stays where its
// pivot puts it.
Vec2 ScrollRect::Clamp(Vec2 pos) const {
    RectTransform* view = RectOf(gameObject());
    if (!view || !content) return pos;
    // The corners below belong to the current position; delta shifts them to where pos would put
    // them.
    Vec2 delta = pos - content->anchoredPosition();
    Vec3 corners[4];
    content->GetWorldCorners(corners);
    Mat4 toView = gameObject().WorldToLocal();
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vec3& c : corners) {
        Vec2 p = toView.MultiplyPoint3x4(c).xy();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    UIRect v = view->rect();
    float vmin[2] = {v.x, v.y}, vmax[2] = {v.x + v.width, v.y + v.height};
    float cmin[2] = {lo.x + delta.x, lo.y + delta.y}, cmax[2] = {hi.x + delta.x, hi.y + delta.y};
    float piv[2] = {content->pivot().x, content->pivot().y};
    float out[2] = {pos.x, pos.y};
    for (int a = 0; a < 2; ++a) {
        float size = cmax[a] - cmin[a], viewSize = vmax[a] - vmin[a];
        float excess = viewSize - size;
        // Widens small content to the view's size around its pivot. View 0..100, content 40..100,
        // pivot 1: center is 70 - 40 * 0.5 = 50, the span becomes 0..100 and no correction
        // follows.
        if (excess > 0) {
            float center = (cmin[a] + cmax[a]) * 0.5f - excess * (piv[a] - 0.5f);
            cmin[a] = center - viewSize * 0.5f;
            cmax[a] = center + viewSize * 0.5f;
        }
        // The content span is now at least the view's, so at most one edge can leave a gap: view
        // 0..100 with content 20..220 moves by -20.
        if (cmin[a] > vmin[a])
            out[a] += vmin[a] - cmin[a];
        else if (cmax[a] < vmax[a])
            out[a] += vmax[a] - cmax[a];
    }
    return {out[0], out[1]};
}

void ScrollRect::OnLateUpdate() {
    if (!content) return;
    float dt = Time::deltaTime();
    Vec2 pos = content->anchoredPosition();
    if (dragging_) {
        if (havePrev_ && dt > 0) {
            Vec2 v = (pos - prevContent_) / dt;
            // Blends towards the measured speed to even out jitter: a dt of 0.02 gives k = 0.2, a
            // fifth of the way.
            float k = Clamp01(dt * 10);
            velocity_ = velocity_ + (v - velocity_) * k;
        }
    } else if (inertia && (velocity_.x != 0 || velocity_.y != 0) && dt > 0) {
        // Raising the rate to dt makes the decay independent of frame rate: at 0.135, half a
        // second leaves about 0.37 of the speed.
        velocity_ = velocity_ * std::pow(decelerationRate, dt);
        if (std::fabs(velocity_.x) < 1) velocity_.x = 0;
        if (std::fabs(velocity_.y) < 1) velocity_.y = 0;
        Vec2 next = pos + velocity_ * dt;
        if (!horizontal) next.x = pos.x;
        if (!vertical) next.y = pos.y;
        if (movementType == Movement::Clamped) {
            Vec2 c = Clamp(next);
            // An axis stopped by the edge loses its speed, or it would keep pushing there.
            if (c.x != next.x) velocity_.x = 0;
            if (c.y != next.y) velocity_.y = 0;
            next = c;
        }
        content->SetAnchoredPosition(next);
        pos = next;
    } else if (!inertia) {
        velocity_ = {};
    }
    prevContent_ = pos;
    havePrev_ = true;
}

}  // namespace qv
