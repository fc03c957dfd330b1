#pragma once
// Rectangles of UI objects, laid out against their parent's rectangle.
//
// A RectTransform sits beside the object's ordinary transform and never replaces it: the
// object's localPosition, localRotation and localScale stay authoritative, and the rect
// values are read and written through them. The relation, per axis, is
//
//   localPosition.xy = parentRect.min + parentRect.size * lerp(anchorMin, anchorMax, pivot)
//                      + anchoredPosition
//
// where parentRect is the parent's rect() in the parent's local units (its min is
// -parentPivot * parentSize). So moving a UI object by localPosition moves its
// anchoredPosition by the same amount, and the other way round. A parent without a
// RectTransform counts as a zero rect at its origin (localPosition == anchoredPosition).
//
// The rect's own size is parentSize * (anchorMax - anchorMin) + sizeDelta; rect() is that
// size placed around the pivot (x = -pivot.x * width). Corner offsets are the corners'
// distances from their anchors: offsetMin = anchoredPosition - sizeDelta * pivot,
// offsetMax = anchoredPosition + sizeDelta * (1 - pivot). Setting both to (0, 0) makes the
// rect fill its anchors exactly.
//
// Changing a rect (size, anchors, pivot) keeps the anchoredPosition of each child with a
// RectTransform, moving its localPosition, the way a phone layout follows its parent.
#include "engine/core/object.h"

namespace qv {

// A rectangle in some local space: min corner and size.
struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so a point on the border of a button still hits it.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const UIRect&) const = default;
};

class RectTransform : public Component {
public:
    RectTransform() = default;
    explicit RectTransform(Vec2 sizeDelta) : sizeDelta_(sizeDelta) {}

    // ---- the layout values (anchors and pivot are fractions 0..1; the rest local units)
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    // Each setter keeps this rect's anchoredPosition (the object may move).
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);

    // Computed from localPosition; setting it writes localPosition.xy (z untouched).
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 v);

    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // Sets the rect's width (axis 0) or height (axis 1) whatever the anchors, keeping the
    // pivot where it is.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // ---- derived geometry
    // This rect in its own local units, relative to the pivot.
    UIRect rect() const;
    // The parent's rect (zero when the parent has no RectTransform).
    UIRect parentRect() const;
    // World-space corners: bottom-left, top-left, top-right, bottom-right. Local scale and
    // rotation of every ancestor apply. On an overlay canvas world units are screen pixels.
    void GetWorldCorners(Vec3 out[4]) const;
    // Where the pivot would sit for a given anchoredPosition (the offset that localPosition
    // carries on top of anchoredPosition).
    Vec2 anchorReference() const;

    // The RectTransform of the parent object, if any.
    RectTransform* parentRectTransform() const;

private:
    template <class F>
    void ChangeRect(F&& change);
    void StashChildren();
    void RestoreChildren();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 stash_{};  // anchoredPosition kept across a parent's rect change
};

// The RectTransform of an object, or nullptr.
RectTransform* RectOf(const GameObject& o);

}  // namespace qv
