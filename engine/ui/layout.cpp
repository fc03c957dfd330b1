/*
 * Computes sizes and positions for rows, columns and grids of children, and fits rects to their
 * content. LayoutUtility answers what an element wants along one axis; a nested group answers from
 * its own children, so one question can descend several levels. The Apply methods turn the answers
 * into rects through StartOffset and SetChildAlongAxis. Rows, columns and fitters finish x before
 * y, because the height of a wrapped text depends on the width it has just been given. Groups and
 * fitters are registered with CanvasSystem while enabled.
 */
#include "engine/ui/layout.h"

#include <cmath>

#include "engine/ui/canvas.h"

namespace qv {

namespace {
float Along(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
float AlignOn(Alignment a, int axis) { return axis == 0 ? AlignX(a) : AlignFromTop(a); }
float PaddingSum(const Padding& p, int axis) { return axis == 0 ? p.left + p.right : p.top + p.bottom; }

const LayoutElement* ElementOf(const GameObject& o) {
    const LayoutElement* e = o.GetComponent<LayoutElement>();
    return e && e->enabled() ? e : nullptr;
}
const LayoutGroup* GroupOf(const GameObject& o) {
    const LayoutGroup* g = o.GetComponent<LayoutGroup>();
    return g && g->isActiveAndEnabled() ? g : nullptr;
}
}  // namespace

// ---- sizes asked of an element -------------------------------------------------------------

float LayoutUtility::MinSize(const RectTransform& rt, int axis) {
    const GameObject& o = rt.gameObject();
    if (const LayoutElement* e = ElementOf(o)) {
        float v = axis == 0 ? e->minWidth : e->minHeight;
        // Zero counts as set: a minWidth of 0 hides the minimum of a group on the same object,
        // while -1 lets it through.
        if (v >= 0) return v;
    }
    if (const LayoutGroup* g = GroupOf(o)) return g->MinSize(axis);
    return 0;
}

float LayoutUtility::PreferredSize(const RectTransform& rt, int axis) {
    const GameObject& o = rt.gameObject();
    float min = MinSize(rt, axis);
    if (const LayoutElement* e = ElementOf(o)) {
        float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
        // Preferred never falls below the minimum: with a minimum of 80 and a preferred value of
        // 50 the answer is 80.
        if (v >= 0) return std::max(min, v);
    }
    if (const LayoutGroup* g = GroupOf(o)) return std::max(min, g->PreferredSize(axis));
    // Reached only without an active group, so a background image on a group's object does not
    // impose its sprite size.
    const Graphic* gr = o.GetComponent<Graphic>();
    if (gr && gr->enabled()) return std::max(min, axis == 0 ? gr->preferredWidth() : gr->preferredHeight());
    return min;
}

float LayoutUtility::FlexibleSize(const RectTransform& rt, int axis) {
    if (const LayoutElement* e = ElementOf(rt.gameObject())) {
        float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (v >= 0) return v;
    }
    return 0;
}

// ---- LayoutGroup -------------------------------------------------------------------------

void LayoutGroup::OnEnable() {
    world().Module<CanvasSystem>().Add(this);
    Apply();
}

void LayoutGroup::OnDisable() {
    if (CanvasSystem* s = world().FindModule<CanvasSystem>()) s->Remove(this);
}

// The result refers to this group's single buffer, which the next call on the same group clears
// and refills. Nested groups have buffers of their own, so asking a child for its size during a
// loop over the list leaves the list intact.
const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() const {
    children_.clear();
    for (GameObject* c : gameObject().children()) {
        if (!c->activeInHierarchy() || c->pendingDestroy()) continue;
        RectTransform* rt = RectOf(*c);
        if (!rt) continue;
        const LayoutElement* e = ElementOf(*c);
        if (e && e->ignoreLayout) continue;
        children_.push_back(rt);
    }
    return children_;
}

float LayoutGroup::StartOffset(int axis, float contentSize) const {
    RectTransform* rt = RectOf(gameObject());
    float available = rt ? Along(rt->rect().size(), axis) : 0;
    // Negative when the content overflows; centred content then sticks out on both sides. For a
    // width of 200, paddings of 10 and centred content of 100, the surplus is 80 and the offset 10
    // + 40 = 50; content of 220 gives -40 and an offset of -10.
    float surplus = available - (contentSize + PaddingSum(padding, axis));
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignOn(childAlignment, axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const {
    // The size must be set before child.rect() is read below, since the position is worked out
    // from the new size and the pivot.
    if (size >= 0) child.SetSizeWithCurrentAnchors(axis, size);
    RectTransform* self = RectOf(gameObject());
    UIRect r = self ? self->rect() : UIRect{};
    UIRect c = child.rect();
    Vec3& lp = child.gameObject().localPosition;
    if (axis == 0)
        lp.x = r.x + pos + c.width * child.pivot().x;
    else
        lp.y = r.y + r.height - pos - c.height * (1 - child.pivot().y);
}

// ---- rows and columns --------------------------------------------------------------------

LinearLayoutGroup::Sizes LinearLayoutGroup::ChildSizes(RectTransform& child, int axis) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    Sizes s;
    if (control) {
        s.min = LayoutUtility::MinSize(child, axis);
        s.preferred = std::max(s.min, LayoutUtility::PreferredSize(child, axis));
        s.flexible = LayoutUtility::FlexibleSize(child, axis);
    } else {
        // Equal min and preferred sizes mean that the slot of an uncontrolled child never shrinks
        // below its current size.
        s.min = s.preferred = Along(child.rect().size(), axis);
    }
    // Forced expansion gives a child a weight of at least 1, so it shares in spare space even if
    // it asked for none.
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

// Totals without padding.
void LinearLayoutGroup::Total(int axis, float& min, float& pref, float& flex) const {
    const auto& kids = LayoutChildren();
    bool along = axis == (vertical_ ? 1 : 0);
    min = pref = flex = 0;
    for (RectTransform* c : kids) {
        Sizes s = ChildSizes(*c, axis);
        if (along) {
            min += s.min;
            pref += s.preferred;
            flex += s.flexible;
        } else {
            min = std::max(min, s.min);
            pref = std::max(pref, s.preferred);
            flex = std::max(flex, s.flexible);
        }
    }
    if (along && kids.size() > 1) {
        min += spacing * float(kids.size() - 1);
        pref += spacing * float(kids.size() - 1);
    }
}

float LinearLayoutGroup::MinSize(int axis) const {
    float min, pref, flex;
    Total(axis, min, pref, flex);
    return min + PaddingSum(padding, axis);
}

float LinearLayoutGroup::PreferredSize(int axis) const {
    float min, pref, flex;
    Total(axis, min, pref, flex);
    return pref + PaddingSum(padding, axis);
}

void LinearLayoutGroup::ApplyAxis(int axis) {
    RectTransform* self = RectOf(gameObject());
    if (!self) return;
    float inner = Along(self->rect().size(), axis) - PaddingSum(padding, axis);
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float align = AlignOn(childAlignment, axis);
    bool along = axis == (vertical_ ? 1 : 0);
    float totalMin, totalPref, totalFlex;
    Total(axis, totalMin, totalPref, totalFlex);
    const auto& kids = LayoutChildren();

    if (!along) {
        for (RectTransform* c : kids) {
            Sizes s = ChildSizes(*c, axis);
            // Across the group's direction a flexible child fills the inner size, and another
            // stops at its preferred size; neither goes below its minimum. With min 50 and
            // preferred 120, an inner size of 200 gives 200 or 120, and an inner size of 30 gives
            // 50 in both cases.
            float required = Clamp(inner, s.min, s.flexible > 0 ? std::max(inner, s.min) : s.preferred);
            float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*c, axis, start, required);
            } else {
                float actual = Along(c->rect().size(), axis);
                SetChildAlongAxis(*c, axis, start + (required - actual) * align);
            }
        }
        return;
    }

    float pos = axis == 0 ? padding.left : padding.top;
    float flexMultiplier = 0;
    // Spare space goes to the children by flexible weight, or, if none has a weight, shifts the
    // whole run by the alignment. An inner size of 300, a preferred total of 200 and a total
    // weight of 2 add 50 per unit of weight.
    float surplus = inner - totalPref;
    if (surplus > 0) {
        if (totalFlex == 0)
            pos = StartOffset(axis, totalPref);
        else
            flexMultiplier = surplus / totalFlex;
    }
    // How far the children grow from min to preferred: totals of 100 and 200 with an inner size of
    // 150 give 0.5. Below the minimum it stays 0 and the children overflow. The test for equal
    // totals avoids a division by zero.
    float minToPref = totalMin != totalPref ? Clamp01((inner - totalMin) / (totalPref - totalMin)) : 0;
    for (RectTransform* c : kids) {
        Sizes s = ChildSizes(*c, axis);
        float size = Lerp(s.min, s.preferred, minToPref) + s.flexible * flexMultiplier;
        if (control) {
            SetChildAlongAxis(*c, axis, pos, size);
        } else {
            float actual = Along(c->rect().size(), axis);
            SetChildAlongAxis(*c, axis, pos + (size - actual) * align);
        }
        // Advances by the slot, not by the child's actual size, so an uncontrolled child keeps the
        // spare room of its slot around it.
        pos += size + spacing;
    }
}

void LinearLayoutGroup::Apply() {
    ApplyAxis(0);
    ApplyAxis(1);
}

// ---- grid -------------------------------------------------------------------------------

int GridLayoutGroup::ColumnsFor(int count) const {
    switch (constraint) {
        case Constraint::FixedColumnCount: return std::max(1, constraintCount);
        case Constraint::FixedRowCount: {
            int rows = std::max(1, constraintCount);
            // Rounds up so that the given rows hold all children: 7 children in 3 rows need 3
            // columns.
            return std::max(1, (count + rows - 1) / rows);
        }
        case Constraint::Flexible: break;
    }
    RectTransform* self = RectOf(gameObject());
    float width = self ? self->rect().width : 0;
    float step = cellSize.x + spacing.x;
    if (step <= 0) return std::max(1, count);
    // The last column needs no spacing after it, so one spacing is added to the width before
    // dividing. A width of 320 without padding, cells of 100 and spacing 10 give 330 / 110 = 3
    // columns. The 0.001 keeps a rounding error from dropping a column that fits exactly.
    return std::max(1, int(std::floor((width - padding.left - padding.right + spacing.x + 0.001f) / step)));
}

float GridLayoutGroup::MinSize(int axis) const {
    // A flexible grid can narrow down to a single column.
    if (axis == 0 && constraint == Constraint::Flexible)
        return padding.left + padding.right + cellSize.x;
    return PreferredSize(axis);
}

float GridLayoutGroup::PreferredSize(int axis) const {
    int n = int(LayoutChildren().size());
    float pad = PaddingSum(padding, axis);
    if (n == 0) return pad;
    if (axis == 0) {
        // Aims at a square block, 4 columns for 10 children, and leaves the current width out, so
        // a fitter on the same object does not feed its own result back.
        int cols = constraint == Constraint::Flexible ? int(std::ceil(std::sqrt(float(n)))) : ColumnsFor(n);
        return pad + (cellSize.x + spacing.x) * float(cols) - spacing.x;
    }
    // For a flexible grid the row count follows from the current width, so the width has to be
    // settled before the height is asked.
    int rows = constraint == Constraint::FixedRowCount ? std::max(1, constraintCount)
                                                        : (n + ColumnsFor(n) - 1) / ColumnsFor(n);
    return pad + (cellSize.y + spacing.y) * float(rows) - spacing.y;
}

void GridLayoutGroup::Apply() {
    RectTransform* self = RectOf(gameObject());
    const auto& kids = LayoutChildren();
    int n = int(kids.size());
    if (!self || n == 0) return;
    float height = self->rect().height;
    int cellsX = ColumnsFor(n);
    int cellsY;
    if (constraint == Constraint::FixedRowCount) {
        cellsY = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedColumnCount) {
        cellsY = (n + cellsX - 1) / cellsX;
    } else {
        float step = cellSize.y + spacing.y;
        cellsY = step <= 0 ? n
                           : std::max(1, int(std::floor((height - padding.top - padding.bottom + spacing.y + 0.001f) / step)));
    }
    bool byRows = startAxis == Axis::Horizontal;
    int perLine = byRows ? cellsX : cellsY;
    int actualX, actualY;
    // Limits the block to the lines the children fill, so that alignment does not count empty
    // cells. With 5 children, 4 columns and room for 10 rows, actualY is 2. The clamps need n to
    // be at least 1, which the early return ensures.
    if (byRows) {
        actualX = std::clamp(cellsX, 1, n);
        actualY = std::clamp(cellsY, 1, (n + perLine - 1) / perLine);
    } else {
        actualY = std::clamp(cellsY, 1, n);
        actualX = std::clamp(cellsX, 1, (n + perLine - 1) / perLine);
    }
    float needX = float(actualX) * cellSize.x + float(actualX - 1) * spacing.x;
    float needY = float(actualY) * cellSize.y + float(actualY - 1) * spacing.y;
    float startX = StartOffset(0, needX), startY = StartOffset(1, needY);
    // Relies on the order of Corner: odd values are the right corners, and values from 2 up are
    // the lower ones.
    int cornerX = int(startCorner) % 2, cornerY = int(startCorner) / 2;
    for (int i = 0; i < n; ++i) {
        int px = byRows ? i % perLine : i / perLine;
        int py = byRows ? i / perLine : i % perLine;
        // Mirrors the index within the block: of 3 columns, the first child goes to column 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(*kids[size_t(i)], 0, startX + (cellSize.x + spacing.x) * float(px), cellSize.x);
        SetChildAlongAxis(*kids[size_t(i)], 1, startY + (cellSize.y + spacing.y) * float(py), cellSize.y);
    }
}

// ---- content size fitter -----------------------------------------------------------------

void ContentSizeFitter::Apply() {
    RectTransform* rt = RectOf(gameObject());
    if (!rt) return;
    for (int axis = 0; axis < 2; ++axis) {
        Fit fit = axis == 0 ? horizontalFit : verticalFit;
        if (fit == Fit::Unconstrained) continue;
        float size = fit == Fit::MinSize ? LayoutUtility::MinSize(*rt, axis)
                                          : LayoutUtility::PreferredSize(*rt, axis);
        // Written inside the loop so that the height query on the second pass sees the new width.
        rt->SetSizeWithCurrentAnchors(axis, size);
    }
}

void ContentSizeFitter::OnEnable() {
    world().Module<CanvasSystem>().Add(this);
    Apply();
}

void ContentSizeFitter::OnDisable() {
    if (CanvasSystem* s = world().FindModule<CanvasSystem>()) s->Remove(this);
}

}  // namespace qv
