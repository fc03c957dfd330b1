/*
 * Keeps a row or column of items on one panel and moves that panel so that the item nearest a
 * centre marker comes to rest there. Initialize gathers the items, Layout spaces them and Measure
 * takes the step between them, which sets initializeDone and so lets StepItems run. The per-frame
 * update then measures distances, hides, scales and announces items, and pulls the panel toward
 * the nearest item or the target of a glide. The panels have to exist first, since items are
 * gathered from the content panel's children. A second class sets up a plain vertical grid without
 * per-frame work.
 */
#include "pages/scroll_snap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace game {

namespace {
constexpr qv::Color kBackground{0, 0, 0, 0.3f};

qv::RectTransform& RectFor(qv::GameObject& o) {
    if (auto* rt = qv::RectOf(o)) return *rt;
    return o.AddComponent<qv::RectTransform>();
}

void Stretch(qv::RectTransform& rt) {
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetOffsetMin({0, 0});
    rt.SetOffsetMax({0, 0});
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
}  // namespace

// ---- set-up ------------------------------------------------------------------------

void ScrollSnapLayoutGroup::CreateAllPanels() {
    qv::GameObject& self = gameObject();
    Stretch(RectFor(self));
    // The panel is kept under two references to one object: Layout places it through the object,
    // LerpToItem through its rect. Both anchors sit at the parent's middle, so an anchored
    // position of zero centres it.
    if (!scrollPanel) {
        qv::GameObject* panel = world().CreateObject("PutItemsUnderThisObject", &self);
        qv::RectTransform& rt = RectFor(*panel);
        rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        panel->localScale = {1, 1, 1};
        panel->localPosition = {0, 0, 0};
        putItemsUnderThisObject = panel;
        scrollPanel = &rt;
    }
    if (!centerTransform) {
        qv::GameObject* center = world().CreateObject("CenterTransform", &self);
        RectFor(*center);
        center->localPosition = {0, 0, 0};
        center->localScale = {1, 1, 1};
        centerTransform = center;
    }
    ConfigureScrollInput(scrollType);
    // Runs after the panel is made, as the scroll input needs it for its content. Inertia is off
    // and movement unrestricted so that, once the finger lifts, LerpToItem alone decides where the
    // panel goes, also near the ends of the row.
    if (auto* scroll = self.GetComponent<qv::ScrollRect>()) {
        scroll->movementType = qv::ScrollRect::Movement::Unrestricted;
        scroll->content = scrollPanel;
        scroll->inertia = false;
    }
    if (auto* bg = self.GetComponent<qv::Image>()) bg->color = kBackground;
}

void ScrollSnapLayoutGroup::ConfigureScrollInput(ScrollType type) {
    if (auto* scroll = gameObject().GetComponent<qv::ScrollRect>()) {
        scroll->horizontal = type == ScrollType::Horizontal;
        scroll->vertical = type == ScrollType::Vertical;
    }
}

void ScrollSnapLayoutGroup::SetCamera(qv::Camera* c) { cam = c; }

// ---- initialisation and layout -------------------------------------------------------

void ScrollSnapLayoutGroup::OnCreate() { Initialize(); }

void ScrollSnapLayoutGroup::Initialize() {
    if (!cam) cam = qv::Camera::main();
    initializeDone = false;
    // A glide target is an index into the old list, so it is dropped before the list is rebuilt.
    glideTarget_ = -1;
    items.clear();
    if (qv::GameObject* panel = putItemsUnderThisObject.get())
        for (qv::GameObject* child : panel->children())
            if (child->activeSelf()) items.emplace_back(child);
    Layout(scrollType);
    Measure(scrollType);
}

void ScrollSnapLayoutGroup::RefreshList() {
    qv::GameObject* panel = putItemsUnderThisObject.get();
    if (!panel) return;
    size_t active = 0;
    for (qv::GameObject* child : panel->children())
        if (child->activeSelf()) ++active;
    if (active != items.size()) Initialize();
}

// Puts the panel at the start position and item i at i * spacing along the axis: with 150 the
// items stand at 0, 150, 300. A destroyed item still uses up its slot. Storing currentSpacing is
// what tells OnUpdate that this spacing has been applied.
void ScrollSnapLayoutGroup::Layout(ScrollType type) {
    if (qv::GameObject* panel = putItemsUnderThisObject.get()) panel->localPosition = initialPos;
    float along = 0;
    for (auto& item : items) {
        if (qv::GameObject* o = item.get())
            o->localPosition = type == ScrollType::Horizontal ? qv::Vec3{along, 0, 0} : qv::Vec3{0, along, 0};
        along += spacing;
    }
    currentSpacing = spacing;
}

void ScrollSnapLayoutGroup::Measure(ScrollType type) {
    // The step is the gap between the first two items, so a shorter list leaves stepping switched
    // off. Past this check, distance gets one slot per item, which StepItems relies on.
    if (items.size() < 2 || !items[0] || !items[1]) {
        initializeDone = false;
        return;
    }
    distance.assign(items.size(), 0.f);
    const int axis = type == ScrollType::Horizontal ? 0 : 1;
    auto anchored = [axis](qv::GameObject& o) {
        qv::RectTransform* rt = qv::RectOf(o);
        qv::Vec2 p = rt ? rt->anchoredPosition() : qv::Vec2{o.localPosition.x, o.localPosition.y};
        return axis == 0 ? p.x : p.y;
    };
    itemDistance = int(std::fabs(anchored(*items[1]) - anchored(*items[0])));  // truncated
    initializeDone = true;
}

// Stores the start position and moves nothing itself; the next Layout applies it. The item's
// position is read as it stands now: an item at x = 300 gives a panel start of x = -300, which
// brings it to the centre.
void ScrollSnapLayoutGroup::MoveTo(qv::GameObject* item) {
    qv::GameObject* panel = putItemsUnderThisObject.get();
    if (!item || !panel) return;
    const qv::Vec3 p = item->localPosition;
    const qv::Vec3 q = panel->localPosition;
    initialPos = scrollType == ScrollType::Horizontal ? qv::Vec3{-p.x, q.y, q.z} : qv::Vec3{q.x, -p.y, q.z};
    char line[96];
    std::snprintf(line, sizeof line, "(%.1f, %.1f, %.1f)", initialPos.x, initialPos.y, initialPos.z);
    qv::Log::Write(line);
}

// ---- per frame -------------------------------------------------------------------

bool ScrollSnapLayoutGroup::IsOffScreen(const qv::GameObject& item) const {
    // On an overlay canvas world units are already pixels; a camera canvas is projected
    // through the carousel's camera.
    const qv::Canvas* canvas = gameObject().GetComponentInParent<qv::Canvas>();
    const bool overlay = canvas && canvas->rootCanvas()->renderMode == qv::RenderMode::Overlay;
    const qv::Camera* camera = overlay ? nullptr : cam.get();
    // With no camera to project through, nothing counts as off screen and no item gets hidden.
    if (!overlay && !camera) return false;
    const float x = qv::RectTransformUtility::WorldToScreenPoint(camera, item.position()).x;
    // The margin lets an item's centre pass the edge before it is hidden: on a screen 1080 wide
    // with a margin of 50, x must be above 1130 or below -50.
    return x - offsetToHideItems > float(qv::Screen::width()) || x + offsetToHideItems < 0;
}

void ScrollSnapLayoutGroup::OnUpdate() {
    if (currentSpacing != spacing) {
        Layout(scrollType);
        Measure(scrollType);
    }
    if (scrollType != currentScrollType) {
        initializeDone = false;
        ConfigureScrollInput(scrollType);
        Layout(scrollType);
        Measure(scrollType);
        currentScrollType = scrollType;
    }
    if (initializeDone && !StepItems()) return;  // an item was hidden: the frame ends
    if (circular) ApplyCurve();
}

bool ScrollSnapLayoutGroup::StepItems() {
    const bool horizontal = scrollType == ScrollType::Horizontal;
    qv::GameObject* center = centerTransform.get();
    for (size_t i = 0; i < items.size(); ++i) {
        qv::GameObject* o = items[i].get();
        // Without the marker or one of the items the distances mean nothing, so stepping stops
        // until Measure succeeds again.
        if (!o || !center) {
            initializeDone = false;
            return true;
        }
        const qv::Vec3 c = center->position(), p = o->position();
        distance[i] = horizontal ? std::fabs(c.x - p.x) : std::fabs(c.y - p.y);
    }
    const float m = distance.empty() ? 0.f : *std::min_element(distance.begin(), distance.end());
    const float step = Clamp01(qv::Time::deltaTime() * 10);
    for (size_t i = 0; i < items.size(); ++i) {
        qv::GameObject* o = items[i].get();
        if (!o) return true;  // destroyed by an announcement; measured again next frame
        const bool off = IsOffScreen(*o);
        if (off && o->activeSelf()) {
            o->SetActive(false);
            return false;  // one item hidden per frame; the rest waits for the next
        }
        if (!off && !o->activeSelf()) o->SetActive(true);
        float target = deselectedSize;
        // Exact comparison works here because m is a copy of one of these distances.
        if (distance[i] == m) {
            minItemNum = CURRENT_ITEM_IND = int(i);
            const bool heard = glideTarget_ < 0 || glideTarget_ == int(i);  // a glide passes by quietly
            // selectedObject changes only together with an announcement. A subscriber added late
            // therefore still hears of the item already at the centre.
            if (heard && OnSelect.HasSubscribers() && selectedObject.get() != o) {
                selectedObject = o;
                OnSelect.Raise(o);
                // A subscriber may have rebuilt the list or destroyed the item.
                if (i >= items.size() || items[i].get() != o) return true;
            }
            target = selectedSize;
        }
        // Closes a share of the remaining gap: at 0.02 s a frame the step is 0.2, so a size going
        // from 1 to 2 passes 1.2, then 1.36.
        o->localScale = o->localScale + (qv::Vec3{target, target, target} - o->localScale) * step;
    }
    if (glideTarget_ == minItemNum || glideTarget_ >= int(items.size())) glideTarget_ = -1;  // arrived
    if (!isDragging) {
        // itemDistance has no sign, so the direction comes from spacing; the panel moves against
        // the items. Item 2 at spacing 150 needs the panel at -300, at spacing -150 at +300.
        const int s = spacing >= 0 ? -1 : 1;
        LerpToItem(s * itemDistance * (glideTarget_ >= 0 ? glideTarget_ : minItemNum));
    }
    return true;
}

void ScrollSnapLayoutGroup::GlideTo(qv::GameObject* item) {
    if (!initializeDone || !item) return;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == item) {
            // An item that is already the nearest needs no glide, as the ordinary snap heads for
            // it.
            glideTarget_ = int(i) == minItemNum ? -1 : int(i);
            return;
        }
}

// Moves the panel along the scroll axis and keeps its other coordinate. At 0.01 s a frame t is
// 0.4, so a way of -300 starts with -120; from 0.025 s up the clamp makes it arrive in one frame
// without overshooting.
void ScrollSnapLayoutGroup::LerpToItem(int target) {
    qv::RectTransform* rt = scrollPanel.get();
    if (!rt) return;
    const float t = Clamp01(qv::Time::deltaTime() * 40);
    qv::Vec2 pos = rt->anchoredPosition();
    float& along = scrollType == ScrollType::Horizontal ? pos.x : pos.y;
    along += (float(target) - along) * t;
    rt->SetAnchoredPosition(pos);
}

// Bends the row by easing x toward an offset that grows with the steps from the current item, to
// the same side in both directions. With curveAmount 35 and rightCircular off, the current item
// heads for 0, its neighbours for -35, the next ones for -70. The offset replaces the x given by
// Layout rather than adding to it.
void ScrollSnapLayoutGroup::ApplyCurve() {
    const float c = rightCircular ? curveAmount : -curveAmount;
    const float t = Clamp01(qv::Time::deltaTime() / 0.2f);
    const int k = CURRENT_ITEM_IND;
    const int n = int(items.size());
    auto pull = [&](int i, float offset) {
        qv::GameObject* o = items[size_t(i)].get();
        if (!o) return;
        const qv::Vec3 p = o->localPosition;
        o->localPosition = {p.x + (offset - p.x) * t, p.y, p.z + (0 - p.z) * t};
    };
    float sum = 0;
    for (int i = k + 1; i < n; ++i) {
        sum += c;
        if (i >= 0) pull(i, sum);
    }
    sum = 0;
    // The current index may be left over from a longer list, hence the cap: with index 4 and three
    // items the walk starts at item 2.
    for (int i = std::min(k, n - 1); i >= 0; --i) {
        pull(i, sum);
        sum += c;
    }
}

// ---- VerticalScrollGridLayoutGroup -----------------------------------------------------

void VerticalScrollGridLayoutGroup::CreatePanels() {
    qv::GameObject& self = gameObject();
    qv::RectTransform& own = RectFor(self);
    own.SetAnchors({0, 0}, {1, 1});
    self.localPosition = {0, 0, 0};
    own.SetOffsetMin({0, 0});
    own.SetOffsetMax({0, 0});
    if (!scrollPanel && !putItemsUnderThisObject) {
        qv::GameObject* panel = world().CreateObject("PutItemsUnderThisObject", &self);
        qv::RectTransform& rt = RectFor(*panel);
        Stretch(rt);
        // With the pivot on the top edge, the panel grows downward as the fitter adds height for
        // more rows.
        rt.SetPivot({0.5f, 1});
        panel->localScale = {1, 1, 1};
        panel->localPosition = {0, 0, 0};
        auto& fitter = panel->AddComponent<qv::ContentSizeFitter>();
        fitter.verticalFit = qv::ContentSizeFitter::Fit::MinSize;
        auto& grid = panel->AddComponent<qv::GridLayoutGroup>();
        grid.childAlignment = qv::Alignment::UpperCenter;
        putItemsUnderThisObject = panel;
        scrollPanel = &rt;
    }
    if (auto* scroll = self.GetComponent<qv::ScrollRect>()) {
        scroll->horizontal = false;
        scroll->content = scrollPanel;
    }
    if (auto* bg = self.GetComponent<qv::Image>()) bg->color = kBackground;
}

void VerticalScrollGridLayoutGroup::MoveTo(qv::GameObject* item) {
    qv::GameObject* panel = putItemsUnderThisObject.get();
    if (!item || !panel) return;
    // Rows below the panel's top have negative y, so negating lifts the panel: a row at -400 puts
    // it at 400.
    panel->localPosition = {panel->localPosition.x, -item->localPosition.y, 0};
}

}  // namespace game
