// The snapping carousel: layout and measure, nearest item and its announcement, ties,
// snapping on either spacing sign, relayout, hiding items that leave the screen, the
// curve, and the start position.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "pages/scroll_snap.h"

using game::ScrollSnapLayoutGroup;
using Axis = ScrollSnapLayoutGroup::ScrollType;

namespace {

// A carousel filling an overlay canvas of the default 540 x 960 screen, so that world
// units are pixels and the centre marker sits at x 270. Items are 100 x 100, placed
// where the layout will put them; the carousel is built inactive and opened by Open().
struct Carousel {
    qv::World world;
    qv::GameObject* holder = nullptr;
    ScrollSnapLayoutGroup* c = nullptr;
    std::vector<qv::GameObject*> items;
    std::vector<qv::GameObject*> announced;

    Carousel(int count, float spacing, Axis axis = Axis::Horizontal) {
        qv::GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<qv::RectTransform>();
        canvas->AddComponent<qv::Canvas>();
        holder = world.CreateObject("Holder", canvas);
        holder->SetActive(false);
        auto& hr = holder->AddComponent<qv::RectTransform>();
        hr.SetAnchors({0, 0}, {1, 1});
        hr.SetOffsetMin({0, 0});
        hr.SetOffsetMax({0, 0});
        qv::GameObject* o = world.CreateObject("Carousel", holder);
        o->AddComponent<qv::RectTransform>();
        o->AddComponent<qv::Image>();
        o->AddComponent<qv::ScrollRect>();
        c = &o->AddComponent<ScrollSnapLayoutGroup>();
        c->scrollType = axis;
        c->spacing = spacing;
        c->deselectedSize = 0.5f;
        c->CreateAllPanels();
        for (int i = 0; i < count; ++i) {
            qv::GameObject* item = world.CreateObject("item_" + std::to_string(i), c->contentPanel());
            item->AddComponent<qv::RectTransform>();
            item->localPosition = axis == Axis::Horizontal ? qv::Vec3{spacing * i, 0, 0} : qv::Vec3{0, spacing * i, 0};
            items.push_back(item);
        }
    }
    void Listen() {
        c->OnSelect.Add([this](qv::GameObject* o) { announced.push_back(o); });
    }
    void Open() {
        holder->SetActive(true);
        qv::UI::PrepareFrame(world);
    }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
    qv::RectTransform& panel() { return *qv::RectOf(*c->contentPanel()); }
    float panelX() { return panel().anchoredPosition().x; }
    int hidden() {
        int n = 0;
        for (auto* o : items) n += o->activeSelf() ? 0 : 1;
        return n;
    }
};

}  // namespace

TEST_CASE("carousel: set-up builds the panels and configures the scroll input") {
    Carousel k(3, 150, Axis::Vertical);
    qv::GameObject& self = k.c->gameObject();
    REQUIRE(k.c->contentPanel() != nullptr);
    REQUIRE(k.c->centerMarker() != nullptr);
    CHECK(k.c->contentPanel()->name() == "PutItemsUnderThisObject");
    CHECK(k.c->centerMarker()->name() == "CenterTransform");
    auto* scroll = self.GetComponent<qv::ScrollRect>();
    CHECK_FALSE(scroll->horizontal);
    CHECK(scroll->vertical);
    CHECK_FALSE(scroll->inertia);
    CHECK(scroll->movementType == qv::ScrollRect::Movement::Unrestricted);
    CHECK(scroll->content.get() == &k.panel());
    CHECK(self.GetComponent<qv::Image>()->color == qv::Color{0, 0, 0, 0.3f});
    CHECK(qv::RectOf(self)->anchorMax() == qv::Vec2{1, 1});
}

TEST_CASE("carousel: layout, measure, sizing and announcing only while listened to") {
    Carousel k(3, 150);
    k.items[1]->localPosition = {999, 5, 0};  // the layout puts it back in line
    k.Open();
    CHECK(k.c->initializeDone);
    CHECK(k.c->items.size() == 3);
    CHECK(k.c->itemDistance == 150);
    CHECK(k.items[1]->localPosition == qv::Vec3{150, 0, 0});
    CHECK(k.items[2]->localPosition == qv::Vec3{300, 0, 0});

    k.Frames(3);
    CHECK(k.c->selectedObject.get() == nullptr);  // nobody listens yet
    k.Listen();
    k.Frames(60);
    CHECK(k.announced == std::vector<qv::GameObject*>{k.items[0]});
    CHECK(k.items[0]->localScale.x == doctest::Approx(2).epsilon(0.01));
    CHECK(k.items[2]->localScale.y == doctest::Approx(0.5).epsilon(0.01));
    CHECK(k.c->minItemNum == 0);
}

TEST_CASE("carousel: snaps to the nearest item on either spacing sign, announces while dragging") {
    struct Case {
        float spacing, start;
        int nearest;
        float target;
    };
    const Case cases[] = {
        {150, -140, 1, -150},
        {150, -260, 2, -300},
        {-150, 140, 1, 150},   // items run toward negative x; the target is positive
        {-150, 20, 0, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.spacing);
        CAPTURE(c.start);
        Carousel k(3, c.spacing);
        k.Listen();
        k.Open();
        k.panel().SetAnchoredPosition({c.start, 0});
        k.Frames(60);
        CHECK(k.c->minItemNum == c.nearest);
        CHECK(k.c->CURRENT_ITEM_IND == c.nearest);
        CHECK(k.panelX() == doctest::Approx(c.target));
        CHECK(k.announced.back() == k.items[size_t(c.nearest)]);
    }

    // While the finger holds the row nothing snaps, and each newly nearest item is told.
    Carousel k(3, 150);
    k.Listen();
    k.Open();
    k.Frames(1);
    k.c->isDragging = true;
    for (float x : {-100.f, -200.f, -290.f}) {
        k.panel().SetAnchoredPosition({x, 0});
        k.Frames(1);
        CHECK(k.panelX() == doctest::Approx(x));
    }
    CHECK(k.announced == std::vector<qv::GameObject*>{k.items[0], k.items[1], k.items[2]});
    k.c->isDragging = false;
    k.Frames(60);
    CHECK(k.panelX() == doctest::Approx(-300));
}

TEST_CASE("carousel: two items equally near both grow and take turns being announced") {
    Carousel k(3, 150);
    k.Listen();
    k.Open();
    k.c->isDragging = true;
    k.panel().SetAnchoredPosition({-75, 0});
    k.Frames(2);
    CHECK(k.announced ==
          std::vector<qv::GameObject*>{k.items[0], k.items[1], k.items[0], k.items[1]});
    CHECK(k.c->minItemNum == 1);
    CHECK(k.items[0]->localScale.x == doctest::Approx(k.items[1]->localScale.x));
    CHECK(k.items[0]->localScale.x > 1);
    CHECK(k.items[2]->localScale.x < 1);
}

TEST_CASE("carousel: a single item is never initialised, sized, announced or snapped") {
    Carousel k(1, 150);
    k.Listen();
    k.Open();
    k.panel().SetAnchoredPosition({-40, 0});
    k.Frames(30);
    CHECK_FALSE(k.c->initializeDone);
    CHECK(k.announced.empty());
    CHECK(k.items[0]->localScale == qv::Vec3{1, 1, 1});
    CHECK(k.panelX() == doctest::Approx(-40));
}

TEST_CASE("carousel: the start position is used by the first layout and by every relayout") {
    Carousel k(3, 150);
    k.c->MoveTo(k.items[2]);
    CHECK(k.c->startPosition() == qv::Vec3{-300, 0, 0});
    k.Open();
    CHECK(k.c->contentPanel()->localPosition.x == doctest::Approx(-300));

    k.c->isDragging = true;
    k.panel().SetAnchoredPosition({-100, 0});
    k.c->spacing = 200;
    k.Frames(1);
    CHECK(k.items[1]->localPosition.x == doctest::Approx(200));
    CHECK(k.items[2]->localPosition.x == doctest::Approx(400));
    CHECK(k.c->itemDistance == 200);
    CHECK(k.c->contentPanel()->localPosition.x == doctest::Approx(-300));

    // Vertical: the item's y is taken, the other coordinates stay, and the log says so.
    Carousel v(3, 120, Axis::Vertical);
    v.c->contentPanel()->localPosition = {7, 0, 0};
    qv::Log::TakeNew();
    v.c->MoveTo(v.items[1]);
    CHECK(v.c->startPosition() == qv::Vec3{7, -120, 0});
    const auto log = qv::Log::TakeNew();
    REQUIRE(log.size() == 1);
    CHECK(log[0].find("-120") != std::string::npos);
}

TEST_CASE("carousel: items leaving the screen are hidden one per frame, and that frame stops") {
    // Items at x 270 + 150 i: items 3..9 lie past 540 + 50.
    Carousel k(10, 150);
    k.Open();
    k.panel().SetAnchoredPosition({-10, 0});
    for (int frame = 1; frame <= 7; ++frame) {
        k.Frames(1);
        CHECK(k.hidden() == frame);
        CHECK(k.panelX() == doctest::Approx(-10));  // no snap in a frame that hides
    }
    CHECK(k.items[0]->localScale.x > 1);  // items before the hidden one were sized
    k.Frames(1);
    CHECK(k.hidden() == 7);
    CHECK(k.panelX() > -10);  // nothing left to hide: the snap runs

    // Brought back on screen, a hidden item shows again.
    k.c->isDragging = true;
    k.panel().SetAnchoredPosition({-450, 0});
    k.Frames(12);
    CHECK(k.items[3]->activeSelf());
    CHECK_FALSE(k.items[0]->activeSelf());
}

TEST_CASE("carousel: the curve bends a column by steps from the current item") {
    for (bool right : {true, false}) {
        CAPTURE(right);
        Carousel k(4, 150, Axis::Vertical);
        k.c->circular = true;
        k.c->rightCircular = right;
        k.c->curveAmount = 35;
        k.c->isDragging = true;
        // A vertical carousel lays out again in its first frame (its layout axis starts
        // horizontal), so the start position is what holds item 1 in the centre.
        k.c->MoveTo(k.items[1]);
        k.Open();
        k.Frames(1, 0.2);  // t = 1: the items reach their offsets
        const float s = right ? 35.f : -35.f;
        CHECK(k.c->CURRENT_ITEM_IND == 1);
        CHECK(k.items[0]->localPosition.x == doctest::Approx(s));
        CHECK(k.items[1]->localPosition.x == doctest::Approx(0));
        CHECK(k.items[2]->localPosition.x == doctest::Approx(s));
        CHECK(k.items[3]->localPosition.x == doctest::Approx(2 * s));
        CHECK(k.items[3]->localPosition.y == doctest::Approx(450));
    }
}

TEST_CASE("carousel: RefreshList rebuilds the items only when the active children changed") {
    Carousel k(3, 150);
    k.Open();
    k.c->RefreshList();
    CHECK(k.c->items.size() == 3);
    k.items[2]->SetActive(false);
    k.c->RefreshList();
    CHECK(k.c->items.size() == 2);
    k.items[1]->SetActive(false);
    k.c->RefreshList();
    CHECK_FALSE(k.c->initializeDone);
}

TEST_CASE("carousel: a glide brings the item asked for to the centre, announcing only it; a drag ends it") {
    Carousel k(5, 150);
    k.Listen();
    k.Open();
    k.Frames(5);
    REQUIRE(k.announced == std::vector<qv::GameObject*>{k.items[0]});
    // Three items along: the row glides, the two it passes are not announced.
    k.c->GlideTo(k.items[3]);
    CHECK(k.c->isGliding());
    k.Frames(90);
    CHECK(k.c->minItemNum == 3);
    CHECK(k.panelX() == doctest::Approx(-450));
    CHECK_FALSE(k.c->isGliding());
    CHECK(k.announced == std::vector<qv::GameObject*>{k.items[0], k.items[3]});
    CHECK(k.items[3]->localScale.x == doctest::Approx(2).epsilon(0.01));
    // Asking for the item at the centre, or for something not in the row, does nothing.
    k.c->GlideTo(k.items[3]);
    CHECK_FALSE(k.c->isGliding());
    k.c->GlideTo(k.holder);
    CHECK_FALSE(k.c->isGliding());

    // A finger on the row ends the glide where it stands: the row snaps to the nearest.
    k.c->GlideTo(k.items[0]);
    k.Frames(1);  // a third of the way back
    qv::PointerEventData drag;
    k.c->OnBeginDrag(drag);
    CHECK_FALSE(k.c->isGliding());
    k.c->OnEndDrag(drag);
    k.Frames(90);
    CHECK(k.c->minItemNum > 0);
    CHECK(k.panelX() == doctest::Approx(-150.f * float(k.c->minItemNum)));
    CHECK(k.announced.back() == k.items[size_t(k.c->minItemNum)]);
}
