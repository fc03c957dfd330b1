/*
 * Derives rects from the parent's rect, the anchors and the size delta, and converts between
 * localPosition and anchoredPosition. Nothing derived is cached: rect() climbs the chain of parent
 * rects on each call. Since localPosition is what is stored, a new size, anchor or pivot alone
 * would alter anchored positions. The setters therefore go through ChangeRect, which notes these
 * positions, makes the change and writes them back.
 */
#include "engine/ui/rect_transform.h"

namespace qv {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 LerpV(Vec2 a, Vec2 b, Vec2 t) { return {Lerp(a.x, b.x, t.x), Lerp(a.y, b.y, t.y)}; }
// Whether a child's rect size follows its parent's (stretching anchors on some axis).
bool Stretches(const RectTransform& rt) {
    return rt.anchorMin().x != rt.anchorMax().x || rt.anchorMin().y != rt.anchorMax().y;
}
}  // namespace

RectTransform* RectOf(const GameObject& o) { return o.GetComponent<RectTransform>(); }

RectTransform* RectTransform::parentRectTransform() const {
    GameObject* p = gameObject().parent();
    return p ? RectOf(*p) : nullptr;
}

UIRect RectTransform::parentRect() const {
    RectTransform* p = parentRectTransform();
    return p ? p->rect() : UIRect{};
}

UIRect RectTransform::rect() const {
    Vec2 parentSize = parentRect().size();
    // With a parent width of 400, anchors 0 and 1 and a size delta of -20, the width is 380; with
    // equal anchors the parent's size drops out.
    Vec2 size = Mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::anchorReference() const {
    UIRect pr = parentRect();
    return pr.min() + Mul(pr.size(), LerpV(anchorMin_, anchorMax_, pivot_));
}

Vec2 RectTransform::anchoredPosition() const {
    return gameObject().localPosition.xy() - anchorReference();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    Vec2 p = anchorReference() + v;
    gameObject().localPosition.x = p.x;
    gameObject().localPosition.y = p.y;
}

// Every change of this rect keeps this rect's own anchoredPosition and those of its
// children (and, through stretching children, of their children).
template <class F>
void RectTransform::ChangeRect(F&& change) {
    // Both readings must come before change(), because anchoredPosition() is computed from the
    // values that change() replaces.
    Vec2 own = anchoredPosition();
    StashChildren();
    change();
    SetAnchoredPosition(own);
    RestoreChildren();
}

void RectTransform::StashChildren() {
    for (GameObject* c : gameObject().children())
        if (RectTransform* rt = RectOf(*c)) {
            rt->stash_ = rt->anchoredPosition();
            // A child that does not stretch keeps its size, so the reference points of its own
            // children stay put and the descent can stop there.
            if (Stretches(*rt)) rt->StashChildren();
        }
}

void RectTransform::RestoreChildren() {
    for (GameObject* c : gameObject().children())
        if (RectTransform* rt = RectOf(*c)) {
            // Uses the parent's new rect for the reference point, so this has to run after the
            // change.
            rt->SetAnchoredPosition(rt->stash_);
            if (Stretches(*rt)) rt->RestoreChildren();
        }
}

void RectTransform::SetAnchorMin(Vec2 v) {
    if (v != anchorMin_) ChangeRect([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vec2 v) {
    if (v != anchorMax_) ChangeRect([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (min != anchorMin_ || max != anchorMax_) ChangeRect([&] {
            anchorMin_ = min;
            anchorMax_ = max;
        });
}
void RectTransform::SetPivot(Vec2 v) {
    if (v != pivot_) ChangeRect([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vec2 v) {
    if (v != sizeDelta_) ChangeRect([&] { sizeDelta_ = v; });
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }
Vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + Mul(sizeDelta_, Vec2{1, 1} - pivot_);
}

void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 d = v - offsetMin();
    // Moves the pivot by the share that leaves the opposite corner in place. With pivot 0.5,
    // raising offsetMin by 10 takes 10 off the size and moves the position by 5, so offsetMax is
    // unchanged.
    Vec2 pos = anchoredPosition() + Mul(d, Vec2{1, 1} - pivot_);
    SetSizeDelta(sizeDelta_ - d);
    SetAnchoredPosition(pos);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    Vec2 pos = anchoredPosition() + Mul(d, pivot_);
    SetSizeDelta(sizeDelta_ + d);
    SetAnchoredPosition(pos);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vec2 parentSize = parentRect().size();
    Vec2 sd = sizeDelta_;
    // Solves the size formula of rect() for the size delta: a width of 300 under a parent of 400
    // with anchors 0 and 1 needs -100.
    if (axis == 0)
        sd.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else
        sd.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(sd);
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    UIRect r = rect();
    Mat4 m = gameObject().LocalToWorld();
    out[0] = m.MultiplyPoint3x4({r.x, r.y, 0});
    out[1] = m.MultiplyPoint3x4({r.x, r.y + r.height, 0});
    out[2] = m.MultiplyPoint3x4({r.x + r.width, r.y + r.height, 0});
    out[3] = m.MultiplyPoint3x4({r.x + r.width, r.y, 0});
}

}  // namespace qv
