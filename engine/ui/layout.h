#pragma once
// Automatic layout: rows, columns and grids of children, and rects that fit their content.
//
// Layout groups position their ACTIVE direct children that have a RectTransform (a
// LayoutElement with ignoreLayout set keeps a child out). A group lays out when it is
// enabled (at once, inside SetEnabled / SetActive) and every frame while enabled, in
// Phase::Render before drawing, after content size fitters have sized their rects.
// Children are placed by their pivot inside the group's rect, so their anchors are left
// as they are.
//
// Sizes a layout asks of an element (min and preferred, per axis): a LayoutElement's
// values where set (>= 0), else a layout group's computed size, else a graphic's natural
// size (a text's extent, a sprite's pixels), else 0. A group that does not control its
// children's size uses each child's current rect size for both.
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace qv {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;  // < 0: not set
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

class LayoutGroup : public Component {
public:
    Padding padding;
    Alignment childAlignment = Alignment::UpperLeft;

    // Positions (and sizes, where controlled) the children now.
    virtual void Apply() = 0;
    // The group's own min and preferred size along an axis (0 = x, 1 = y).
    virtual float MinSize(int axis) const = 0;
    virtual float PreferredSize(int axis) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Collects the children taking part, in child order, into a reused buffer.
    const std::vector<RectTransform*>& LayoutChildren() const;
    // Offset from the rect's start (left or top) for content of a size along an axis.
    float StartOffset(int axis, float contentSize) const;
    // Places a child's rect start at `pos` from the group rect's left (axis 0) or top
    // (axis 1); sets its size too when size >= 0.
    void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size = -1) const;

private:
    mutable std::vector<RectTransform*> children_;
};

// A row (horizontal) or column (vertical) of children.
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    bool childControlWidth = false, childControlHeight = false;

    void Apply() override;
    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;

protected:
    explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    struct Sizes {
        float min = 0, preferred = 0, flexible = 0;
    };
    Sizes ChildSizes(RectTransform& child, int axis) const;
    void Total(int axis, float& min, float& pref, float& flex) const;
    void ApplyAxis(int axis);
    bool vertical_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

// Equal cells, filled row by row (or column by column) from a corner. Children are
// sized to cellSize.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner : uint8_t { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis : uint8_t { Horizontal, Vertical };
    enum class Constraint : uint8_t { Flexible, FixedColumnCount, FixedRowCount };
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Apply() override;
    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;

private:
    int ColumnsFor(int count) const;
};

// Sizes its own rect to its content's min or preferred size, per axis. Keeps the pivot
// in place.
class ContentSizeFitter : public Component {
public:
    enum class Fit : uint8_t { Unconstrained, MinSize, PreferredSize };
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;

    void Apply();
    void OnEnable() override;
    void OnDisable() override;
};

// Layout sizes of an element as a parent layout asks them (see the banner).
namespace LayoutUtility {
float MinSize(const RectTransform& rt, int axis);
float PreferredSize(const RectTransform& rt, int axis);
float FlexibleSize(const RectTransform& rt, int axis);
}  // namespace LayoutUtility

}  // namespace qv
