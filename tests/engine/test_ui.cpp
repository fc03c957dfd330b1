// UI: rect layout against parents, canvases, text layout, layout groups, raycasts,
// pointer sequences, buttons and scroll input.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"

using namespace qv;

namespace {

// One frame step in seconds. The input helpers below each advance the world by one such step.
constexpr double kDt = 1.0 / 60.0;

// The tolerance is absolute, not relative to the size of the numbers, so checks on screen pixels
// that went through a division by a scale factor pass a wider one, such as 0.05.
bool Near(float a, float b, float eps = 1e-3f) { return std::fabs(a - b) <= eps; }
bool Near(Vec2 a, Vec2 b, float eps = 1e-3f) { return Near(a.x, b.x, eps) && Near(a.y, b.y, eps); }
bool Near(Vec3 a, Vec3 b, float eps = 1e-3f) { return Near(a.xy(), b.xy(), eps) && Near(a.z, b.z, eps); }

// Dereferences what RectOf returns without a check, so the object must already carry a
// RectTransform.
RectTransform& Rect(GameObject* o) { return *RectOf(*o); }

// Leaves anchors and pivot at their defaults, which centre the rect in its parent: with no other
// setup, anchored {100, -300} means 100 right of and 300 below the parent's centre. A null parent
// makes a root object.
GameObject* MakeRect(World& w, const char* name, GameObject* parent, Vec2 size, Vec2 anchored = {}) {
    GameObject* o = w.CreateObject(name, parent);
    auto& rt = o->AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(anchored);
    return o;
}

// The Image gives the rect something to draw and something for a raycast to hit. Use MakeRect for
// a pure layout node.
GameObject* MakeImage(World& w, const char* name, GameObject* parent, Vec2 size, Vec2 anchored = {}) {
    GameObject* o = MakeRect(w, name, parent, size, anchored);
    o->AddComponent<Image>();
    return o;
}

// Runs PrepareFrame once so the canvas is sized before children are hung under it. That pass still
// uses the default settings, so a test that changes the reference, render mode or match afterwards
// has to run PrepareFrame or a frame again before it reads positions.
Canvas& MakeCanvas(World& w, const char* name, int sortOrder = 0) {
    GameObject* o = w.CreateObject(name);
    auto& c = o->AddComponent<Canvas>();
    c.sortOrder = sortOrder;
    UI::PrepareFrame(w);
    return c;
}

// Shared by every Recorder in every test and not emptied between them, so a test must clear it
// before the sequence it checks. Entries have the form "id.event", in the order the handlers ran.
std::vector<std::string> g_trace;

// Records every pointer event it lists.
struct Recorder : Component, PointerHandler {
    std::string id;
    // PointerEvents bits this object asks for. All six callbacks are overridden below, so the mask
    // alone decides which of them appear in the trace.
    uint8_t mask;
    Recorder(std::string i, uint8_t m) : id(std::move(i)), mask(m) {}
    uint8_t pointerEvents() const override { return mask; }
    void OnPointerDown(PointerEventData&) override { g_trace.push_back(id + ".down"); }
    void OnPointerUp(PointerEventData&) override { g_trace.push_back(id + ".up"); }
    void OnPointerClick(PointerEventData&) override { g_trace.push_back(id + ".click"); }
    void OnBeginDrag(PointerEventData&) override { g_trace.push_back(id + ".begin"); }
    void OnDrag(PointerEventData&) override { g_trace.push_back(id + ".drag"); }
    void OnEndDrag(PointerEventData&) override { g_trace.push_back(id + ".end"); }
};

// The event is only queued here and takes effect inside Frame. Press, move and release through
// these helpers therefore fall in three separate frames, each with its own layout and scroll step.
void PressAt(World& w, Vec2 p) {
    w.input().QueuePointerDown(p);
    w.Frame(kDt);
}
void MoveTo(World& w, Vec2 p) {
    w.input().QueuePointerMove(p);
    w.Frame(kDt);
}
// The release carries its own position, so a pointer can come up somewhere it was never moved to:
// pressed at x 318, released at x 322.
void ReleaseAt(World& w, Vec2 p) {
    w.input().QueuePointerUp(p);
    w.Frame(kDt);
}

}  // namespace

// ---- rect transforms -------------------------------------------------------------------

TEST_CASE("ui: anchors, pivot and sizes place a rect inside its parent") {
    // The rect is measured from the element's own pivot, local is the pivot's place seen from the
    // parent's pivot, and the offsets run from the anchor corners to the rect's corners. So
    // offsetMin = anchored - pivot * sizeDelta and offsetMax = anchored + (1 - pivot) * sizeDelta.
    // For "stretch with margins", x gives 5 + 10 = 15 and 5 - 10 = -5, and the width is 400 - 20 =
    // 380.
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        UIRect rect;
        Vec2 local, offsetMin, offsetMax;
    };
    // Parent: 400 x 200 around its centre, so its rect spans (-200,-100) to (200,100).
    const Case cases[] = {
        {"centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {100, 50},
         {-50, -25, 100, 50}, {10, 20}, {-40, -5}, {60, 45}},
        {"stretch, zero offsets", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0},
         {-200, -100, 400, 200}, {0, 0}, {0, 0}, {0, 0}},
        {"stretch, pivot bottom-left", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0},
         {0, 0, 400, 200}, {-200, -100}, {0, 0}, {0, 0}},
        {"stretch with margins", {0, 0}, {1, 1}, {.5f, .5f}, {5, 0}, {-20, -40},
         {-190, -80, 380, 160}, {5, 0}, {15, 20}, {-5, -20}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50},
         {-50, -50, 50, 50}, {190, 90}, {-60, -60}, {-10, -10}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {20, 30},
         {0, 0, 20, 30}, {-195, -95}, {5, 5}, {25, 35}},
        {"top strip", {0, 1}, {1, 1}, {.5f, 1}, {0, -5}, {0, 30},
         {-200, -30, 400, 30}, {0, 95}, {0, -35}, {0, -5}},
    };
    // Tracing "top strip": the anchors span the parent's top edge at y 100, so the width is 400 +
    // 0 and the height 0 + 30. The pivot is the middle of the strip's top edge and lies 5 below
    // the anchor, at local y 95, hence a rect from -30 to 0 and offsets of -35 and -5.
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        World w;
        GameObject* parent = MakeRect(w, "parent", nullptr, {400, 200});
        GameObject* o = MakeRect(w, "child", parent, {});
        RectTransform& rt = Rect(o);
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.sizeDelta);
        rt.SetAnchoredPosition(c.anchored);
        // Compared exactly, without a tolerance: these sizes and pivots are whole numbers and
        // halves, which floats hold without rounding.
        CHECK(rt.rect() == c.rect);
        CHECK(Near(o->localPosition.xy(), c.local));
        CHECK(Near(rt.offsetMin(), c.offsetMin));
        CHECK(Near(rt.offsetMax(), c.offsetMax));

        // Writing the corner offsets back reproduces the same rect and place.
        GameObject* twin = MakeRect(w, "twin", parent, {7, 9}, {3, 4});
        // The twin starts with a size and place that match none of the cases, so a value left over
        // from its creation would show in the checks.
        RectTransform& t = Rect(twin);
        t.SetAnchors(c.anchorMin, c.anchorMax);
        t.SetPivot(c.pivot);
        t.SetOffsetMin(c.offsetMin);
        // Setting the upper corner must leave the lower one where the line before put it.
        // Otherwise sizeDelta and anchoredPosition, both derived from the two corners, would not
        // come out as in the case.
        t.SetOffsetMax(c.offsetMax);
        CHECK(Near(t.sizeDelta(), c.sizeDelta));
        CHECK(Near(t.anchoredPosition(), c.anchored));
        CHECK(Near(twin->localPosition.xy(), c.local));
    }
}

// The page starts with an unrelated size and position. Once it is stretched over its parent, the
// two offsets alone must fix both, leaving nothing of {123, 45} or {300, -80}.
TEST_CASE("ui: zero corner offsets make a page fill its anchors wherever it was") {
    World w;
    GameObject* canvas = MakeRect(w, "canvas", nullptr, {540, 960});
    GameObject* page = MakeRect(w, "page", canvas, {123, 45}, {300, -80});
    RectTransform& rt = Rect(page);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetOffsetMin({0, 0});
    rt.SetOffsetMax({0, 0});
    CHECK(rt.rect().size() == Vec2{540, 960});
    CHECK(Near(rt.anchoredPosition(), {0, 0}));
    CHECK(Near(page->localPosition.xy(), {0, 0}));
}

// Checks that the two ways to place an element stay in step through direct writes, parent scale,
// parent resizing and pivot changes. No frame is run in this test, so each result has to be right
// as soon as it is read.
TEST_CASE("ui: localPosition and anchoredPosition move together, under scaled parents too") {
    World w;
    GameObject* root = MakeRect(w, "root", nullptr, {1080, 1920});
    GameObject* page = MakeRect(w, "page", root, {600, 400});
    page->localScale = {2, 2, 1};
    GameObject* button = MakeRect(w, "button", page, {100, 40});
    RectTransform& rt = Rect(button);
    rt.SetAnchors({0, 1}, {0, 1});  // top-left of the page
    rt.SetPivot({0, 1});
    rt.SetAnchoredPosition({20, -10});
    // The page's top-left corner is at (-300, 200) in its own space, and adding (20, -10) gives
    // (-280, 190). The page's scale of 2 plays no part, because local positions are in unscaled
    // parent units.
    CHECK(Near(button->localPosition.xy(), {-280, 190}));

    // Slid in by local position, as the game does.
    button->localPosition.x = -400;
    // No RectTransform setter is called for this move, so the anchored position has to follow from
    // the current local position: 120 further left than -280 turns 20 into -100.
    CHECK(Near(rt.anchoredPosition(), {-100, -10}));
    button->localPosition.x = -280;
    CHECK(Near(rt.anchoredPosition(), {20, -10}));

    // The page's scale reaches the world corners of its children.
    Vec3 corners[4];
    // Corners come in the order bottom-left, top-left, top-right, bottom-right. The button's local
    // box runs from (-280, 190) to (-180, 150), and the page's scale of 2 doubles both.
    rt.GetWorldCorners(corners);
    CHECK(Near(corners[1], {-560, 380, 0}));  // top-left = pivot
    CHECK(Near(corners[3], {-360, 300, 0}));  // bottom-right
    // A scale of zero folds the whole box into a single point, so opposite corners must meet.
    page->localScale = {0, 0, 1};
    rt.GetWorldCorners(corners);
    CHECK(Near(corners[0], corners[2]));

    // Resizing the page keeps the child at its anchor (top-left), moving its local place.
    page->localScale = {1, 1, 1};
    // The top-left corner moves from (-300, 200) to (-400, 300), and the child's local position
    // has to move with it to (-380, 290).
    Rect(page).SetSizeDelta({800, 600});
    CHECK(Near(rt.anchoredPosition(), {20, -10}));
    CHECK(Near(button->localPosition.xy(), {-380, 290}));
    // Changing the child's own pivot keeps its anchored position.
    rt.SetPivot({0.5f, 0.5f});
    CHECK(Near(rt.anchoredPosition(), {20, -10}));

    // Through a panel that stretches over the page, a top-anchored title follows too.
    GameObject* fill = MakeRect(w, "fill", page, {});
    // Stretched with a zero sizeDelta, fill takes its size entirely from the page. A resize of the
    // page must therefore pass through it to reach the title.
    Rect(fill).SetAnchors({0, 0}, {1, 1});
    Rect(fill).SetSizeDelta({0, 0});
    GameObject* title = MakeRect(w, "title", fill, {100, 20});
    Rect(title).SetAnchors({0.5f, 1}, {0.5f, 1});
    Rect(title).SetAnchoredPosition({0, -30});
    // Half of the page's height of 600 puts the top edge at 300, and the title sits 30 below it.
    // At a height of 1000 the same sum is 500 - 30 = 470.
    CHECK(Near(title->localPosition.xy(), {0, 270}));
    Rect(page).SetSizeDelta({800, 1000});
    CHECK(Near(Rect(fill).rect().size(), {800, 1000}));
    CHECK(Near(title->localPosition.xy(), {0, 470}));
}

// ---- canvases --------------------------------------------------------------------------

TEST_CASE("ui: canvas scale factor keeps the layout in canvas units on every screen, inside its safe area") {
    using Mode = ScreenMatchMode;
    // The factor is screen pixels per canvas unit, worked out from the safe area and the 1080 x
    // 1920 reference.
    struct Case {
        int w, h;
        Mode mode;
        float match;
        // The initialisers are in the order left, right, bottom, top, so {0, 0, 60, 130} takes 60
        // from the bottom and 130 from the top.
        World::Insets insets;
        float factor;
    };
    const Case cases[] = {
        {1080, 1920, Mode::MatchWidthOrHeight, 0.5f, {}, 1.0f},
        {540, 960, Mode::MatchWidthOrHeight, 0.5f, {}, 0.5f},
        {1080, 2340, Mode::MatchWidthOrHeight, 0.5f, {}, std::sqrt(2340.f / 1920.f)},
        {1080, 2340, Mode::MatchWidthOrHeight, 0.0f, {}, 1.0f},
        {1080, 2340, Mode::MatchWidthOrHeight, 1.0f, {}, 2340.f / 1920.f},
        // Expand: narrower than the reference fits the width, wider fits the height.
        {540, 960, Mode::Expand, 0.5f, {}, 0.5f},
        {360, 800, Mode::Expand, 0.5f, {}, 360.f / 1080.f},
        {1080, 2340, Mode::Expand, 0.5f, {}, 1.0f},
        {768, 1024, Mode::Expand, 0.5f, {}, 1024.f / 1920.f},
        // The safe area is what is matched: a notch and a home bar make a 1080x2150
        // area, round corners a 1032-wide one.
        {1080, 2340, Mode::Expand, 0.5f, {0, 0, 60, 130}, 1.0f},
        {1080, 2340, Mode::Expand, 0.5f, {24, 24, 60, 130}, 1032.f / 1080.f},
        {1080, 1920, Mode::Expand, 0.5f, {0, 0, 0, 192}, 1728.f / 1920.f},
        {1080, 1920, Mode::MatchWidthOrHeight, 1.0f, {0, 0, 0, 192}, 1728.f / 1920.f},
    };
    // MatchWidthOrHeight blends the width ratio and the height ratio geometrically: match 0 uses
    // the width, 1 the height, and 0.5 on 1080 x 2340 gives sqrt(1 * 2340/1920). Expand takes the
    // smaller ratio: 360 x 800 has 0.333 and 0.417, so the factor is 0.333.
    for (const Case& c : cases) {
        CAPTURE(c.w);
        CAPTURE(c.h);
        CAPTURE(int(c.mode));
        CAPTURE(c.match);
        CAPTURE(c.insets.top);
        CAPTURE(c.insets.left);
        World w;
        w.screenWidth = c.w;
        w.screenHeight = c.h;
        w.safeInsets = c.insets;
        Canvas& canvas = MakeCanvas(w, "canvas");
        canvas.referenceResolution = {1080, 1920};
        canvas.screenMatchMode = c.mode;
        canvas.matchWidthOrHeight = c.match;
        GameObject* corner = MakeImage(w, "corner", &canvas.gameObject(), {100, 100});
        RectTransform& rt = Rect(corner);
        rt.SetAnchors({1, 1}, {1, 1});
        rt.SetPivot({1, 1});
        rt.SetAnchoredPosition({0, 0});
        GameObject* opposite = MakeImage(w, "opposite", &canvas.gameObject(), {100, 100});
        Rect(opposite).SetAnchors({0, 0}, {0, 0});
        Rect(opposite).SetPivot({0, 0});
        Rect(opposite).SetAnchoredPosition({0, 0});
        // The settings above were changed after MakeCanvas had already sized the canvas, so the
        // layout has to be prepared again before anything is measured.
        UI::PrepareFrame(w);
        // Screen y grows upwards from the bottom edge, so the bottom inset belongs to the low
        // corner and the top inset to the high one.
        const Vec2 lo{c.insets.left, c.insets.bottom};
        const Vec2 hi{float(c.w) - c.insets.right, float(c.h) - c.insets.top};
        CHECK(Near(canvas.scaleFactor, c.factor));
        // The canvas is as large in units as the safe area is in pixels divided by the factor. An
        // area of 1032 x 2150 at 1032/1080 gives 1080 x 2250 units.
        CHECK(Near(canvas.rectTransform()->rect().size(), (hi - lo) / c.factor, 0.05f));
        // The whole reference fits the safe area when expanding.
        if (c.mode == Mode::Expand) {
            // Because the smaller ratio is used, one axis matches the reference and the other has
            // units to spare. The margin only absorbs float rounding.
            CHECK(canvas.rectTransform()->rect().width >= 1080 - 0.05f);
            CHECK(canvas.rectTransform()->rect().height >= 1920 - 0.05f);
        }
        // The corner elements sit in the safe area's corners, 100 units wide.
        Vec3 corners[4];
        rt.GetWorldCorners(corners);
        CHECK(Near(corners[2].xy(), hi, 0.05f));
        CHECK(Near(corners[2].x - corners[1].x, 100 * c.factor, 0.05f));
        // This is the centre of the rect, not its pivot: the pivot lies on the corner itself, and
        // the centre is 50 units in from it on both axes.
        CHECK(Near(*UI::ScreenCenterOf(corner), hi - Vec2{50, 50} * c.factor, 0.05f));
        Rect(opposite).GetWorldCorners(corners);
        CHECK(Near(corners[0].xy(), lo, 0.05f));
        // A canvas for full-bleed panels covers the insets too.
        canvas.fitSafeArea = false;
        UI::PrepareFrame(w);
        Rect(opposite).GetWorldCorners(corners);
        CHECK(Near(corners[0].xy(), {0, 0}, 0.05f));
        rt.GetWorldCorners(corners);
        CHECK(Near(corners[2].xy(), {float(c.w), float(c.h)}, 0.05f));
    }
}

// With two references the canvas first picks one by the shape of the area, then applies Expand to
// it. Both the pick and the resulting size are checked.
TEST_CASE("ui: a landscape reference takes over on a screen area wider than tall, the safe area deciding") {
    struct Case {
        int w, h;
        World::Insets insets;
        Vec2 size;  // the canvas rect, in canvas units
    };
    const Case cases[] = {
        {540, 960, {}, {1080, 1920}},                     // portrait: the portrait reference
        {1000, 1000, {}, {1920, 1920}},                   // square counts as portrait
        {844, 390, {}, {844 * 1080.f / 390, 1080}},       // a phone held sideways fits the height
        {2560, 1080, {}, {2560, 1080}},
        {2048, 1536, {}, {1920, 1440}},                   // a tablet on its side fits the width
        {1000, 960, {60, 60, 0, 0}, {880 * 1920.f / 960, 1920}},  // wider than tall, but not its safe area
    };
    // For 1000 x 960 with 60 cut from each side, the area is 880 x 960, so the portrait reference
    // applies. The ratios are 880/1080 = 0.815 and 960/1920 = 0.5, the smaller wins, and the
    // canvas is 1760 x 1920 units.
    for (const Case& c : cases) {
        CAPTURE(c.w);
        CAPTURE(c.h);
        World w;
        w.screenWidth = c.w;
        w.screenHeight = c.h;
        w.safeInsets = c.insets;
        Canvas& canvas = MakeCanvas(w, "canvas");
        canvas.referenceResolution = {1080, 1920};
        canvas.landscapeReference = {1920, 1080};
        canvas.screenMatchMode = ScreenMatchMode::Expand;
        UI::PrepareFrame(w);
        const UIRect area = canvas.screenArea();
        // Tests the rule in both directions at once: landscape exactly when the area is strictly
        // wider than tall. Equal sides therefore fall to the portrait reference.
        CHECK((canvas.reference() == Vec2{1920, 1080}) == (area.width > area.height));
        CHECK(Near(canvas.rectTransform()->rect().size(), c.size, 0.05f));
    }
}

TEST_CASE("ui: elements built with the scene keep their anchored places once the canvas is sized") {
    World w;
    // Anchors and position are set here while the canvas has not been sized yet. What must survive
    // the later sizing is the anchored position, not a local position worked out against the
    // unsized parent.
    w.SetSceneBuilder([](World& world) {
        GameObject* root = world.CreateObject("canvas");
        root->AddComponent<Canvas>();  // its hooks wait for the end of the build
        GameObject* badge = MakeImage(world, "badge", root, {40, 40});
        RectTransform& rt = Rect(badge);
        rt.SetAnchors({1, 1}, {1, 1});
        rt.SetPivot({1, 1});
        rt.SetAnchoredPosition({-10, -10});
    });
    w.BuildScene();
    // The frame after the build is what sizes the canvas and so brings the badge to its corner.
    w.Frame(kDt);
    GameObject* badge = w.Find("badge");
    REQUIRE(badge);
    CHECK(Near(Rect(badge).anchoredPosition(), {-10, -10}));
    // The badge's top-right corner is 10 in from the screen's corner and its centre another 20, so
    // 30 on both axes. The default screen is 540 x 960 at one pixel per unit here.
    CHECK(Near(*UI::ScreenCenterOf(badge), {540 - 30, 960 - 30}));
}

TEST_CASE("ui: a camera canvas lies on its plane and projects back onto the pixels it covers") {
    World w;
    GameObject* camObj = w.CreateObject("cam");
    // The canvas is not handed a camera in this test. It is expected to find this one, and the
    // REQUIRE below confirms it before any projection is relied on.
    camObj->tag = "MainCamera";
    // An offset and tilted camera keeps the canvas plane off the world axes, so a layout that
    // ignored the camera's position or rotation could not pass.
    camObj->localPosition = {3, 2, -5};
    camObj->localRotation = Quat::Euler(10, 20, 0);
    Camera& cam = camObj->AddComponent<Camera>();
    Canvas& canvas = MakeCanvas(w, "canvas");
    canvas.renderMode = RenderMode::Camera;
    canvas.planeDistance = 1;
    canvas.referenceResolution = {1080, 1920};
    canvas.matchWidthOrHeight = 0.5f;
    GameObject* bg = MakeImage(w, "bg", &canvas.gameObject(), {200, 200}, {100, -300});
    UI::PrepareFrame(w);
    REQUIRE(canvas.camera() == &cam);

    // The canvas's corners are the screen's corners, one unit in front of the camera.
    Vec3 corners[4];
    canvas.rectTransform()->GetWorldCorners(corners);
    // The z of a screen point is its depth in front of the camera, so it must equal planeDistance
    // at each corner, and not just at the centre.
    CHECK(Near(cam.WorldToScreenPoint(corners[0]), {0, 0, 1}, 0.01f));
    CHECK(Near(cam.WorldToScreenPoint(corners[2]), {540, 960, 1}, 0.01f));
    // With insets its corners are the safe area's, still on the plane.
    w.safeInsets = {10, 20, 30, 60};
    UI::PrepareFrame(w);
    canvas.rectTransform()->GetWorldCorners(corners);
    CHECK(Near(cam.WorldToScreenPoint(corners[0]), {10, 30, 1}, 0.01f));
    CHECK(Near(cam.WorldToScreenPoint(corners[2]), {520, 900, 1}, 0.01f));
    // Clears the insets and lays out again, because the checks below count on the canvas filling
    // the whole 540 x 960 screen.
    w.safeInsets = {};
    UI::PrepareFrame(w);

    // A point under the finger at depth 1 lands on the element there (the joystick).
    Vec2 centre = *UI::ScreenCenterOf(bg);
    // The factor is 540/1080 = 0.5, so the anchored (100, -300) moves the centre by (50, -150)
    // pixels from (270, 480).
    CHECK(Near(centre, {270 + 100 * 0.5f, 480 - 300 * 0.5f}, 0.01f));
    // Unprojecting at a depth equal to planeDistance gives a point on the canvas plane. At another
    // depth the same pixel would map to a different world position.
    CHECK(Near(cam.ScreenToWorldPoint({centre.x, centre.y, 1}), bg->position(), 1e-4f));

    Vec2 local;
    REQUIRE(RectTransformUtility::ScreenPointToLocalPointInRectangle(Rect(bg), centre + Vec2{25, -10}, &cam, local));
    // Pixels become the element's own units by dividing by the factor: (25, -10) / 0.5 = (50,
    // -20).
    CHECK(Near(local, {50, -20}, 0.01f));
    CHECK(UI::RaycastTop(centre) == bg);
    // The image is 200 units wide, which is 100 pixels, so it ends 50 pixels from its centre and
    // 60 is outside.
    CHECK(UI::RaycastTop(centre + Vec2{60, 0}) == nullptr);
}

// On an overlay canvas the camera argument is null, and screen pixels serve directly as world
// positions.
TEST_CASE("ui: screen point to local point on an overlay canvas") {
    World w;
    Canvas& canvas = MakeCanvas(w, "canvas");
    GameObject* knob = MakeImage(w, "knob", &canvas.gameObject(), {100, 100}, {-100, 200});
    knob->localScale = {2, 2, 1};
    UI::PrepareFrame(w);
    Vec2 local;
    // The knob's centre is at (170, 680). An offset of (40, -20) pixels, divided by the knob's
    // scale of 2, gives the local point (20, -10).
    REQUIRE(RectTransformUtility::ScreenPointToLocalPointInRectangle(Rect(knob), {270 - 100 + 40, 480 + 200 - 20},
                                                                     nullptr, local));
    CHECK(Near(local, {20, -10}));
    // At scale 2 the knob reaches 100 pixels from x 170, so x 270 lies exactly on its right edge.
    // A point on that edge counts as inside; 5 pixels further does not.
    CHECK(RectTransformUtility::RectangleContainsScreenPoint(Rect(knob), {270, 480 + 200}, nullptr));
    CHECK_FALSE(RectTransformUtility::RectangleContainsScreenPoint(Rect(knob), {270 + 5, 480 + 200}, nullptr));

    // A dialog box zoomed to (1.1, 1.1, 0) has no depth, but is still flat on the screen:
    // it keeps taking the pointer, and so do its buttons.
    knob->localScale = {1.1f, 1.1f, 0};
    GameObject* button = MakeImage(w, "button", knob, {40, 20}, {10, 10});
    UI::PrepareFrame(w);
    REQUIRE(RectTransformUtility::ScreenPointToLocalPointInRectangle(Rect(knob), {270 - 100 + 22, 480 + 200 - 11},
                                                                     nullptr, local));
    CHECK(Near(local, {20, -10}));
    // The button inherits the flat scale: its local (10, 10) becomes 11 pixels on each axis, and
    // as a child it is hit before the knob behind it.
    CHECK(UI::RaycastTop({270 - 100 + 11, 480 + 200 + 11}) == button);
}

// ---- text layout ------------------------------------------------------------------------

TEST_CASE("ui: text layout breaks lines and counts characters") {
    struct Case {
        const char* text;
        // Zero turns wrapping off. With a width of 30, "aa bb" takes 27.5 and fits while the whole
        // text needs 44. With 23, four glyphs take 22 and a fifth would not fit, so a word without
        // spaces is cut.
        float wrapWidth;  // font size 10: every glyph 5.5 wide
        std::vector<std::string> lines;
        // Counts code points, not bytes: the last case is 9 bytes of UTF-8 but 6 characters. A
        // space dropped at a wrap still counts, a newline does not, so "one\ntwo" has 6.
        int characters;
    };
    const Case cases[] = {
        {"", 0, {""}, 0},
        {"Hello", 0, {"Hello"}, 5},
        {"aa bb cc", 30, {"aa bb", "cc"}, 8},
        {"aa bb cc", 0, {"aa bb cc"}, 8},
        {"one\ntwo", 0, {"one", "two"}, 6},
        {"abcdefghij", 23, {"abcd", "efgh", "ij"}, 10},
        {"caf\xc3\xa9 \xe2\x82\xac", 0, {"caf\xc3\xa9 \xe2\x82\xac"}, 6},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.text));
        TextLayout l;
        LayoutText(c.text, 10, FontFace::Regular, 1, c.wrapWidth, l);
        std::vector<std::string> lines;
        // A line's begin and end are byte offsets into the text, end exclusive, so they can be
        // used on the raw string even when it holds multi-byte characters.
        for (const TextLine& line : l.lines)
            lines.emplace_back(std::string_view(c.text).substr(line.begin, line.end - line.begin));
        CHECK(lines == c.lines);
        CHECK(l.characterCount == c.characters);
        // Each line adds 11.5 at font size 10. Empty text still has one empty line and so keeps
        // one line's height.
        CHECK(Near(l.height, float(c.lines.size()) * 11.5f));
        for (const TextLine& line : l.lines)
            if (c.wrapWidth > 0) CHECK(line.width <= c.wrapWidth);
    }
}

TEST_CASE("ui: a best-fit text keeps its lines and shrinks to its rect, in any metrics") {
    World w;
    Canvas& canvas = MakeCanvas(w, "canvas");
    GameObject* o = MakeRect(w, "label", &canvas.gameObject(), {100, 40});
    Text& t = o->AddComponent<Text>();
    t.fontSize = 10;  // built-in metrics: every glyph 5.5 wide, lines 11.5 high
    t.bestFit = true;
    struct Case {
        const char* text;
        Vec2 rect;
        // The expected size is fontSize times the smaller of rect width / text width and rect
        // height / text height, with 1 as the upper limit. "2147" is 22 wide and 11.5 high, so a
        // height of 5.75 halves it to 5, while in 100 x 40 it stays at 10 and does not grow.
        float size;
        int lines;
    };
    const Case cases[] = {
        {"", {100, 40}, 10, 1},
        {"2147", {100, 40}, 10, 1},                       // fits: the size as set
        {"2147483647", {50, 40}, 10 * 50 / 55.f, 1},      // 55 wide at 10: narrowed to 50
        {"21474836472147483647", {100, 40}, 10 * 100 / 110.f, 1},  // never wraps
        {"21 47 48 36 47", {50, 40}, 10 * 50 / 77.f, 1},  // not at spaces either
        {"2147\n4836", {100, 20}, 10 * 20 / 23.f, 2},     // two lines, 23 high: fitted to 20
        {"2147", {100, 5.75f}, 5, 1},                     // height decides
        {"2147", {0, 40}, 10, 1},                         // no box to fit: as set
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.text));
        CAPTURE(c.rect.x);
        t.text = c.text;
        Rect(o).SetSizeDelta(c.rect);
        // One Text is reused for all cases, so layout() must take account of both the new text and
        // the new rect without a frame in between.
        const TextLayout& lay = t.layout();
        CHECK(Near(lay.fontSize, c.size));
        CHECK(int(lay.lines.size()) == c.lines);
        // FittedSize with the metrics in use must agree with what layout() chose, or text would be
        // measured at one size and drawn at another.
        CHECK(Near(t.FittedSize(FontMetrics::Current()), c.size));
        if (c.rect.x > 0) CHECK(lay.width <= c.rect.x + 1e-3f);
        CHECK(t.fontSize == 10);  // the size set stays
    }

    // Other metrics (a renderer's own face) fit on their own: glyphs twice as wide fit at
    // half the size.
    struct Wide : FontMetrics {
        // Ignores the character and the face, so each glyph is 1.1 times the font size wide, 11 at
        // size 10.
        float Advance(char32_t, float size, FontFace) const override { return size * 1.1f; }
    } wide;
    t.text = "2147483647";
    // Ten glyphs take 55 in the built-in metrics, which just fits, and 110 in the wide ones, which
    // needs half the size.
    Rect(o).SetSizeDelta({55, 40});
    CHECK(Near(t.layout().fontSize, 10));
    CHECK(Near(t.FittedSize(wide), 5));

    // Without best fit the same text wraps and keeps its size.
    t.bestFit = false;
    Rect(o).SetSizeDelta({30, 40});
    t.text = "21 47 48";
    // All eight glyphs need 44. "21 47" takes 27.5 of the 30 available, and "48" goes to the
    // second line.
    CHECK(t.layout().lines.size() == 2);
    CHECK(Near(t.layout().fontSize, 10));
    // With best fit off, the size is returned as set, even for metrics in which the text would
    // overflow.
    CHECK(Near(t.FittedSize(wide), 10));
}

// ---- layout -----------------------------------------------------------------------------

TEST_CASE("ui: a horizontal row lays out its active children and re-lays out when enabled") {
    World w;
    Canvas& canvas = MakeCanvas(w, "canvas");
    GameObject* row = MakeRect(w, "row", &canvas.gameObject(), {500, 100});
    GameObject* boxes[3];
    for (int i = 0; i < 3; ++i) boxes[i] = MakeImage(w, "box", row, {100, 60});
    auto& group = row->AddComponent<HorizontalLayoutGroup>();
    group.spacing = 10;
    group.childAlignment = Alignment::MiddleCenter;
    group.childForceExpandWidth = false;
    group.childForceExpandHeight = false;
    // The group was configured while already enabled, so it is switched off and on to apply the
    // settings without running a frame.
    group.SetEnabled(false);
    group.SetEnabled(true);  // applied at once
    // Three boxes of 100 and two gaps of 10 make 320, so the row starts at -160 and the first
    // centre is at -110.
    CHECK(Near(boxes[0]->localPosition.x, -110));
    CHECK(Near(boxes[1]->localPosition.x, 0));
    CHECK(Near(boxes[2]->localPosition.x, 110));
    CHECK(Near(boxes[1]->localPosition.y, 0));

    // The game's pattern: disable the row, change which boxes show, enable it again.
    group.SetEnabled(false);
    boxes[1]->SetActive(false);
    CHECK(Near(boxes[0]->localPosition.x, -110));  // nothing moves while disabled
    w.Frame(kDt);
    CHECK(Near(boxes[0]->localPosition.x, -110));
    group.SetEnabled(true);
    // Only the active children count: two boxes and one gap make 210, starting at -105, so the
    // centres are at -55 and 55. No frame has run since the group was enabled.
    CHECK(Near(boxes[0]->localPosition.x, -55));
    CHECK(Near(boxes[2]->localPosition.x, 55));

    // While enabled, a change shows after the frame's layout pass.
    boxes[1]->SetActive(true);
    w.Frame(kDt);
    CHECK(Near(boxes[0]->localPosition.x, -110));
    CHECK(Near(boxes[1]->localPosition.x, 0));

    // Upper-left alignment with padding, and expansion of controlled children.
    group.childAlignment = Alignment::UpperLeft;
    // The first value is the left padding and the third the top one, as the positions checked
    // below show.
    group.padding = {10, 0, 5, 0};
    group.childControlWidth = true;
    group.childForceExpandWidth = true;
    // Applies the new settings directly, so the checks need no frame.
    group.Apply();
    // 490 of inner width, 2 gaps of 10: each box 156.67 wide.
    float each = (490.f - 20.f) / 3.f;
    // With both width control and expansion on, the boxes give up their own 100 and share what
    // remains after padding and gaps.
    CHECK(Near(Rect(boxes[0]).rect().width, each));
    CHECK(Near(boxes[0]->localPosition.x, -250 + 10 + each / 2));
    CHECK(Near(boxes[2]->localPosition.x, 250 - each / 2));
    // The height is not controlled, so the box keeps its 60. From the row's top edge at 50, the
    // padding of 5 and half the box give a centre of 15.
    CHECK(Near(boxes[0]->localPosition.y, 50 - 5 - 30));
}

TEST_CASE("ui: a grid fills cells by rows and a fitter sizes it to its rows") {
    World w;
    Canvas& canvas = MakeCanvas(w, "canvas");
    GameObject* panel = MakeRect(w, "panel", &canvas.gameObject(), {300, 400});
    // With the pivot on the top edge, the panel grows downwards when the fitter resizes it, and
    // cell positions are measured from the top, so y is negative.
    Rect(panel).SetPivot({0.5f, 1});
    std::vector<GameObject*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(MakeImage(w, "cell", panel, {10, 10}));
    auto& grid = panel->AddComponent<GridLayoutGroup>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 10};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 2;
    grid.childAlignment = Alignment::UpperCenter;
    auto& fitter = panel->AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::Fit::MinSize;
    w.Frame(kDt);

    // Five cells in two columns need three rows, and the fitter replaces the panel's initial
    // height of 400 with 170.
    CHECK(Near(Rect(panel).rect().height, 3 * 50 + 2 * 10));
    struct Expect {
        int index;
        Vec2 centre;
    };
    // Two columns and their gap are 210 wide and centred, so the column centres are at -55 and 55.
    // Row centres step by 50 + 10 from -25. Cell 4 begins the third row and, being alone there,
    // stays in the left column.
    for (Expect e : {Expect{0, {-55, -25}}, Expect{1, {55, -25}}, Expect{2, {-55, -85}}, Expect{4, {-55, -145}}}) {
        CAPTURE(e.index);
        CHECK(Near(cells[size_t(e.index)]->localPosition.xy(), e.centre));
        // The grid's cellSize overrides the 10 x 10 that the cells were made with.
        CHECK(Rect(cells[size_t(e.index)]).rect().size() == Vec2{100, 50});
    }

    // Starting from the lower-right corner mirrors the order.
    grid.startCorner = GridLayoutGroup::Corner::LowerRight;
    grid.Apply();
    // Rows now fill from the bottom and from right to left, so cell 0 takes the place at the far
    // end, and cell 4, alone in the last row, ends up top right.
    CHECK(Near(cells[0]->localPosition.xy(), {55, -145}));
    CHECK(Near(cells[4]->localPosition.xy(), {55, -25}));

    // Inactive cells leave no hole.
    cells[0]->SetActive(false);
    w.Frame(kDt);
    // Four active cells need two rows. The grid has to recount and the fitter to resize within the
    // same frame.
    CHECK(Near(Rect(panel).rect().height, 2 * 50 + 10));
}

TEST_CASE("ui: a content size fitter sizes a label to its text") {
    World w;
    Canvas& canvas = MakeCanvas(w, "canvas");
    GameObject* label = MakeRect(w, "label", &canvas.gameObject(), {10, 10});
    auto& text = label->AddComponent<Text>();
    text.text = "Hello";
    text.fontSize = 20;
    auto& fitter = label->AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = ContentSizeFitter::Fit::PreferredSize;
    fitter.verticalFit = ContentSizeFitter::Fit::PreferredSize;
    w.Frame(kDt);
    CHECK(Near(Rect(label).rect().size(), {5 * 11.f, 23.f}));
    text.text = "Hello, world";
    w.Frame(kDt);
    CHECK(Near(Rect(label).rect().width, 12 * 11.f));
    CHECK(text.characterCount() == 12);

    // Only the height follows when the width is fixed: the text wraps at the width.
    fitter.horizontalFit = ContentSizeFitter::Fit::Unconstrained;
    // With the horizontal fit off, this width must survive the frame. "Hello," takes 66 of the 70,
    // so "world" wraps and the height becomes two lines of 23.
    Rect(label).SetSizeDelta({70, 10});
    w.Frame(kDt);
    CHECK(text.layout().lines.size() == 2);
    CHECK(Near(Rect(label).rect().height, 46.f));
}

// ---- raycasts ---------------------------------------------------------------------------

TEST_CASE("ui: the raycast picks the topmost element") {
    // Each value is one change made to the same scene: a full-screen image on a back canvas, and
    // in front of it two equal siblings, the second with a small child at the centre.
    enum Change { None, BackCanvasSortsHigher, TopNotTarget, TopInactive, TopTransparent, TopZeroScale,
                  TopMaskedOut, CanvasHidden };
    struct Case {
        const char* name;
        Change change;
        const char* top;
    };
    const Case cases[] = {
        {"later sibling's child is on top", None, "child"},
        {"higher sort order wins", BackCanvasSortsHigher, "back"},
        {"raycast target off passes through", TopNotTarget, "second"},
        {"inactive passes through", TopInactive, "second"},
        {"transparent still blocks", TopTransparent, "child"},
        {"scaled to nothing passes through", TopZeroScale, "second"},
        {"clipped by a mask passes through", TopMaskedOut, "back"},
        {"hidden canvas passes through", CanvasHidden, "back"},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        World w;
        Canvas& back = MakeCanvas(w, "backCanvas", -1);
        MakeImage(w, "back", &back.gameObject(), {540, 960});
        Canvas& front = MakeCanvas(w, "frontCanvas", 0);
        MakeImage(w, "first", &front.gameObject(), {200, 200});
        GameObject* second = MakeImage(w, "second", &front.gameObject(), {200, 200});
        GameObject* child = MakeImage(w, "child", second, {50, 50});
        // No frame or PrepareFrame follows these changes, so the raycast has to see the current
        // sort order, active state, colour, scale and mask.
        switch (c.change) {
            case None: break;
            case BackCanvasSortsHigher: back.sortOrder = 5; break;
            case TopNotTarget: child->GetComponent<Image>()->raycastTarget = false; break;
            case TopInactive: child->SetActive(false); break;
            case TopTransparent: child->GetComponent<Image>()->color = Color::Clear(); break;
            case TopZeroScale: child->localScale = {0, 0, 1}; break;
            case TopMaskedOut:
                // The mask is on the child's parent and clips the child to that parent's rect.
                second->AddComponent<RectMask>();
                child->localPosition = {90, 0, 0};  // half of it outside the mask
                break;
            case CanvasHidden: front.gameObject().SetActive(false); break;
        }
        Vec2 point{270, 480};
        // The child is 50 wide around x 90 and reaches 115, while the mask ends at 100. At 105 the
        // point is inside the child but clipped, and beyond both siblings, so the hit falls to the
        // back canvas.
        if (c.change == TopMaskedOut) point = {270 + 105, 480};
        GameObject* top = UI::RaycastTop(point);
        REQUIRE(top != nullptr);
        CHECK(top->name() == c.top);
    }

    World w;
    Canvas& canvas = MakeCanvas(w, "canvas");
    MakeImage(w, "a", &canvas.gameObject(), {100, 100});
    MakeImage(w, "b", &canvas.gameObject(), {100, 100});
    std::vector<GameObject*> hits;
    // The full list comes topmost first. Among overlapping siblings the later one is on top, so
    // "b" precedes "a".
    UI::Raycast({270, 480}, hits);
    REQUIRE(hits.size() == 2);
    CHECK(hits[0]->name() == "b");
    CHECK(hits[1]->name() == "a");
    CHECK(UI::RaycastTop({10, 10}) == nullptr);
}

// ---- pointer sequences ------------------------------------------------------------------

TEST_CASE("ui: press, drag, release and click reach the right handlers") {
    using namespace PointerEvents;
    struct Case {
        const char* name;
        Vec2 press;
        std::vector<Vec2> moves;  // pointer positions while held
        Vec2 release;
        std::vector<std::string> panelTrace;  // what the drag handler above the button hears
        int clicks;
    };
    // The button spans x 220..320 and y 460..500; the panel around it has no click handler.
    const Case cases[] = {
        {"tap", {270, 480}, {}, {270, 480}, {}, 1},
        {"small wobble is still a tap", {270, 480}, {{273, 481}}, {273, 481}, {}, 1},
        {"drag", {270, 480}, {{290, 480}, {300, 480}}, {300, 480},
         {"panel.begin", "panel.drag", "panel.drag", "panel.end"}, 0},
        {"a drag back onto the button is no click", {270, 480}, {{290, 480}, {270, 480}}, {270, 480},
         {"panel.begin", "panel.drag", "panel.drag", "panel.end"}, 0},
        {"drag off the element continues", {270, 480}, {{270, 700}, {270, 900}}, {270, 900},
         {"panel.begin", "panel.drag", "panel.drag", "panel.end"}, 0},
        {"released just off the button", {318, 480}, {}, {322, 480}, {}, 0},
    };
    // Moving by (3, 1) pixels stays below the drag threshold, while 20 pixels crosses it. The move
    // that crosses it delivers both begin and drag, so two moves give one begin and two drags. In
    // the last case the pointer travels only 4 pixels, but the release lands on the panel and so
    // gives no click.
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        World w;
        Canvas& canvas = MakeCanvas(w, "canvas");
        GameObject* panel = MakeImage(w, "panel", &canvas.gameObject(), {400, 300});
        // The mask leaves out Click, so the panel does not compete with the button for taps.
        panel->AddComponent<Recorder>("panel", BeginDrag | Drag | EndDrag);
        GameObject* buttonObj = MakeImage(w, "button", panel, {100, 40});
        auto& button = buttonObj->AddComponent<Button>();
        int clicks = 0;
        button.AddListener([&] { ++clicks; });
        g_trace.clear();
        PressAt(w, c.press);
        // Pressing swaps the image's tint, and the check after the release expects it back to
        // white in each case, whether or not a click was counted.
        CHECK(buttonObj->GetComponent<Image>()->tint == button.pressedTint);
        CHECK(w.Module<EventSystem>().pressedObject() == buttonObj);
        // While held, moves keep going to the object that took the drag, even when the pointer has
        // left it, as at y 900 far above the panel.
        for (Vec2 m : c.moves) MoveTo(w, m);
        ReleaseAt(w, c.release);
        CHECK(clicks == c.clicks);
        CHECK(buttonObj->GetComponent<Image>()->tint == Color::White());
        std::vector<std::string> panelEvents;
        for (auto& s : g_trace)
            if (s.rfind("panel.", 0) == 0) panelEvents.push_back(s);
        std::string joined;
        for (auto& e : panelEvents) joined += e + " ";
        CAPTURE(joined);
        CHECK(panelEvents == c.panelTrace);
        CHECK_FALSE(w.Module<EventSystem>().pointerPressed());
    }
}

// Each kind of event looks for its own handler up the hierarchy, so one press can have a press
// handler and a different drag handler.
TEST_CASE("ui: handlers by kind, the press handler's drags, and buttons that cannot be clicked") {
    using namespace PointerEvents;
    World w;
    Canvas& canvas = MakeCanvas(w, "canvas");
    GameObject* stick = MakeImage(w, "stick", &canvas.gameObject(), {300, 300});
    stick->AddComponent<Recorder>("stick", Down | Drag | Up);  // treats a press as a drag
    GameObject* inner = MakeImage(w, "inner", stick, {100, 100});
    // Has no Down bit, so the press passes to its parent "stick", while the drag stops here.
    inner->AddComponent<Recorder>("inner", BeginDrag | Drag | EndDrag | Click);
    g_trace.clear();
    PressAt(w, {270, 480});
    MoveTo(w, {280, 480});
    MoveTo(w, {280, 480});  // no movement, no event
    MoveTo(w, {290, 480});
    ReleaseAt(w, {290, 480});
    // On each move the drag handler is told first, then the press handler, which hears drags
    // without a begin or end. On release the press handler's up precedes the drag's end. Inner
    // asks for Click but gets none, because the press became a drag.
    CHECK(g_trace == std::vector<std::string>{"stick.down", "inner.begin", "inner.drag", "stick.drag",
                                              "inner.drag", "stick.drag", "stick.up", "inner.end"});

    // The event data carries the press and the movement.
    struct Probe : Component, PointerHandler {
        // Stores copies, because handlers receive the event by reference and these values are
        // compared only after the sequence is over.
        std::vector<PointerEventData> seen;
        uint8_t pointerEvents() const override { return Down | Drag; }
        void OnPointerDown(PointerEventData& e) override { seen.push_back(e); }
        void OnDrag(PointerEventData& e) override { seen.push_back(e); }
    };
    // Added last among the canvas's children, so at the shared centre it covers "stick" and
    // "inner" and takes the press.
    auto& probe = MakeImage(w, "probe", &canvas.gameObject(), {50, 50})->AddComponent<Probe>();
    PressAt(w, {270, 480});
    MoveTo(w, {270, 490});
    ReleaseAt(w, {270, 490});
    // One press and one move. The release adds nothing, because the mask does not ask for Up.
    REQUIRE(probe.seen.size() == 2);
    CHECK(probe.seen[1].pressPosition == Vec2{270, 480});
    CHECK(probe.seen[1].position == Vec2{270, 490});
    // The delta is the movement since the previous pointer position, in screen pixels.
    CHECK(probe.seen[1].delta == Vec2{0, 10});
    CHECK(probe.seen[1].dragging);
    CHECK(probe.seen[1].pressCamera == nullptr);

    // A button that is not interactable, or whose click target was hidden by the press.
    GameObject* bo = MakeImage(w, "button", &canvas.gameObject(), {50, 50});
    auto& button = bo->AddComponent<Button>();
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    button.interactable = false;
    PressAt(w, {270, 480});
    ReleaseAt(w, {270, 480});
    CHECK(clicks == 0);
    // The same press and release now count, which shows that interactable was what held the click
    // back before.
    button.interactable = true;
    PressAt(w, {270, 480});
    ReleaseAt(w, {270, 480});
    CHECK(clicks == 1);
    PressAt(w, {270, 480});
    // Hidden between press and release, in which case the release must not call its listener.
    bo->SetActive(false);
    ReleaseAt(w, {270, 480});
    CHECK(clicks == 1);
}

// While a screen has captured the input, pointer events reach only what is under it, and keys are
// withheld. The capture ends by an explicit release, or when the capturing object is deactivated
// or destroyed.
TEST_CASE("ui: a screen holding the input: no key or touch reaches the game under it until it goes") {
    using namespace PointerEvents;
    struct Case {
        const char* name;
        enum { Released, Deactivated, Destroyed } end;
    };
    for (const Case& c : {Case{"released", Case::Released}, Case{"deactivated", Case::Deactivated},
                          Case{"destroyed", Case::Destroyed}}) {
        CAPTURE(c.name);
        World w;
        // The game's canvas lies above the screen's, so only the capture keeps it out.
        Canvas& game = MakeCanvas(w, "game", 10);
        GameObject* stick = MakeImage(w, "stick", &game.gameObject(), {300, 300}, {0, -300});
        stick->AddComponent<Recorder>("stick", Down | Drag | Up);
        auto& gameButton = MakeImage(w, "gameButton", &game.gameObject(), {100, 100})->AddComponent<Button>();
        int gameClicks = 0;
        gameButton.AddListener([&] { ++gameClicks; });
        Canvas& screenCanvas = MakeCanvas(w, "screen", 0);
        GameObject* screen = &screenCanvas.gameObject();
        auto& screenButton = MakeImage(w, "screenButton", screen, {100, 100})->AddComponent<Button>();
        int screenClicks = 0;
        screenButton.AddListener([&] { ++screenClicks; });
        // The stick is 300 below the centre, so at y 180. The game's button and the screen's
        // button both lie at the centre, so a press there shows which canvas is being served.
        const Vec2 stickAt{270, 180}, buttonAt{270, 480};

        g_trace.clear();
        PressAt(w, stickAt);
        MoveTo(w, stickAt + Vec2{20, 0});
        CHECK(g_trace == std::vector<std::string>{"stick.down", "stick.drag"});
        // Called in the middle of a drag. The stick must still get its "up", or it would go on
        // acting as if held.
        w.input().Capture(*screen);
        CHECK(w.input().captor() == screen);
        w.input().QueueKey(Key::Escape);
        MoveTo(w, stickAt + Vec2{40, 0});
        // The press under way ended with its release, and nothing came after it.
        CHECK_FALSE(w.input().keyWentDown(Key::Escape));
        MoveTo(w, stickAt + Vec2{60, 0});
        // The real release arrives after the press was already ended by the capture and must not
        // produce a second "up".
        ReleaseAt(w, stickAt + Vec2{60, 0});
        CHECK(g_trace == std::vector<std::string>{"stick.down", "stick.drag", "stick.up"});
        PressAt(w, buttonAt);
        ReleaseAt(w, buttonAt);
        CHECK(gameClicks == 0);
        // The game's button is on the higher canvas and would win an ordinary raycast. The click
        // goes to the screen's button because of the capture.
        CHECK(screenClicks == 1);
        PressAt(w, stickAt);
        ReleaseAt(w, stickAt);
        // A press on the stick is not passed on even though nothing of the screen lies at that
        // point, so the trace keeps its three entries.
        CHECK(g_trace.size() == 3);

        switch (c.end) {
            case Case::Released: w.input().Release(*screen); break;
            case Case::Deactivated: screen->SetActive(false); break;
            case Case::Destroyed: w.Destroy(screen); break;
        }
        CHECK(w.input().captor() == nullptr);  // at once, before the destroy is done
        // A fresh key press for the frame after the capture ended, which the game must now be able
        // to read.
        w.input().QueueKey(Key::Escape);
        w.Frame(kDt);
        CHECK(w.input().keyWentDown(Key::Escape));
        PressAt(w, buttonAt);
        ReleaseAt(w, buttonAt);
        // With the capture gone the sort order decides again, so the game's button takes the
        // click, even in the case where the screen is still active below it.
        CHECK(gameClicks == 1);
        CHECK(screenClicks == 1);
    }
}

// ---- scroll input -----------------------------------------------------------------------

namespace {
// Asks for begin and end but not for Drag, so it learns when a gesture starts and stops while the
// scrolling itself is left to the ScrollRect on the same object.
struct Carousel : Component, PointerHandler {
    bool isDragging = false;
    int begins = 0;
    uint8_t pointerEvents() const override { return PointerEvents::BeginDrag | PointerEvents::EndDrag; }
    void OnBeginDrag(PointerEventData&) override {
        isDragging = true;
        ++begins;
    }
    void OnEndDrag(PointerEventData&) override { isDragging = false; }
};
}  // namespace

TEST_CASE("ui: scroll input moves its content along the allowed axes and tells its neighbours") {
    World w;
    w.screenWidth = 1080;
    w.screenHeight = 1920;
    Canvas& canvas = MakeCanvas(w, "canvas");
    canvas.referenceResolution = {540, 960};  // two pixels per canvas unit
    GameObject* view = MakeImage(w, "view", &canvas.gameObject(), {400, 400});
    auto& carousel = view->AddComponent<Carousel>();  // before the scroll input: must not take the drag
    auto& scroll = view->AddComponent<ScrollRect>();
    GameObject* content = MakeRect(w, "content", view, {400, 1200});
    RectTransform& crt = Rect(content);
    // Anchor and pivot are both the top middle, so the anchored y is the distance scrolled: 0
    // shows the top, larger values show what lies further down.
    crt.SetAnchors({0.5f, 1}, {0.5f, 1});
    crt.SetPivot({0.5f, 1});
    crt.SetAnchoredPosition({0, 0});
    scroll.content = &crt;
    scroll.horizontal = false;
    scroll.movementType = ScrollRect::Movement::Unrestricted;
    scroll.inertia = false;
    // Lets the canvas take up its new reference before the first press, so that two pixels count
    // as one unit from the start.
    w.Frame(kDt);

    PressAt(w, {540, 960});
    MoveTo(w, {560, 1000});
    CHECK(carousel.isDragging);
    CHECK(scroll.isDragging());
    MoveTo(w, {600, 1060});
    // The whole way from the press at y 960 counts, including the 40 pixels of the move that
    // started the drag. The 60 pixels of sideways movement have no effect.
    CHECK(Near(crt.anchoredPosition(), {0, 50}));  // 100 px up = 50 units; x locked
    CHECK(scroll.velocity().y > 0);
    ReleaseAt(w, {600, 1060});
    CHECK_FALSE(carousel.isDragging);
    CHECK(carousel.begins == 1);
    w.Frame(kDt);
    CHECK(Near(crt.anchoredPosition(), {0, 50}));  // no inertia: it stops
    // Compared with exact zero: with inertia off, the velocity must be cleared, not just made
    // small.
    CHECK(scroll.velocity() == Vec2{});

    // Clamped: the view never leaves the content (1200 tall, 400 seen: 800 of travel).
    scroll.movementType = ScrollRect::Movement::Clamped;
    PressAt(w, {540, 960});
    // 3000 pixels would be 1500 units, but the content stops at 1200 - 400 = 800. The drag back
    // within the same press must stop at 0 in the same way.
    MoveTo(w, {540, 960 + 3000});
    CHECK(Near(crt.anchoredPosition(), {0, 800}));
    MoveTo(w, {540, 960 - 3000});
    CHECK(Near(crt.anchoredPosition(), {0, 0}));
    ReleaseAt(w, {540, 960 - 3000});

    // With inertia the content glides on after the release and slows down.
    scroll.inertia = true;
    scroll.movementType = ScrollRect::Movement::Unrestricted;
    PressAt(w, {540, 960});
    // Two moves in separate frames give the content a speed that it can carry past the release.
    MoveTo(w, {540, 980});
    MoveTo(w, {540, 1000});
    ReleaseAt(w, {540, 1000});
    float released = crt.anchoredPosition().y;
    w.Frame(kDt);
    float v1 = scroll.velocity().y;
    w.Frame(kDt);
    // The pointer is up during these frames, so the added distance comes from inertia alone. The
    // speed must drop from one frame to the next.
    CHECK(crt.anchoredPosition().y > released);
    CHECK(scroll.velocity().y < v1);
}

// ---- drawing walk -----------------------------------------------------------------------

TEST_CASE("ui: canvases and drawables come back to front with their clips") {
    World w;
    // Made before the base canvas but with a higher sort order, so the list below must be ordered
    // by sortOrder and not by creation.
    Canvas& top = MakeCanvas(w, "top", 2);
    MakeImage(w, "overlay", &top.gameObject(), {10, 10});
    Canvas& base = MakeCanvas(w, "base", 0);
    GameObject* panel = MakeImage(w, "panel", &base.gameObject(), {200, 100});
    panel->AddComponent<RectMask>();
    MakeImage(w, "row", panel, {300, 20});
    GameObject* hidden = MakeImage(w, "hidden", panel, {5, 5});
    hidden->SetActive(false);
    auto& label = MakeRect(w, "label", &base.gameObject(), {50, 20})->AddComponent<Text>();
    // A disabled component on an active object and, above, an active component on an inactive
    // object: both must be left out of the walk.
    label.SetEnabled(false);
    UI::PrepareFrame(w);

    const auto& canvases = UI::Canvases(w);
    REQUIRE(canvases.size() == 2);
    CHECK(canvases[0] == &base);
    CHECK(canvases[1] == &top);

    std::vector<std::string> names;
    std::vector<UIDrawable> seen;
    // Visits one canvas, parents before their children, so that what is drawn later covers what
    // came before.
    UI::ForEachDrawable(base, [&](const UIDrawable& d) {
        names.push_back(d.graphic->gameObject().name());
        // Keeps copies, since the reference is only relied on during the callback and the checks
        // come after the walk.
        seen.push_back(d);
    });
    CHECK(names == std::vector<std::string>{"panel", "row"});
    REQUIRE(seen.size() == 2);
    CHECK(seen[1].clipped);
    // The panel is 200 x 100 around the screen's centre at (270, 480), so its mask in screen
    // coordinates starts at (170, 430).
    CHECK(seen[1].clip == UIRect{170, 430, 200, 100});
    // The corners are those of the full row, not cut to the mask: 300 x 20 around the centre
    // starts at (120, 470), left of the clip. A renderer has to apply the clip itself.
    CHECK(Near(seen[1].corners[0], {120, 470, 0}));
}
