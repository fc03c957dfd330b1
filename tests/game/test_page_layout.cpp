// The layout of the game's screens on phones of different shapes: in every state of a
// screen, each button a player can see lies wholly on screen, clear of every other button,
// and its centre answers a tap (nothing drawn over it); a widget slid away is out of sight
// and out of reach; everything drawn lies inside the screen's safe area.
#include <doctest/doctest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/gameplay.h"
#include "content/pages.h"
#include "content/store.h"
#include "dialogs/incentive_popup.h"
#include "dialogs/popup.h"
#include "drawn_text.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui.h"
#include "fixture.h"
#include "hud/hud.h"
#include "match/game_manager.h"
#include "pages/gift_pages.h"
#include "pages/screens.h"
#include "pages/scroll_snap.h"
#include "pages/showcase.h"
#include "pages/store_page.h"

namespace {

// Builds the whole scene at a given screen size, puts pages and dialogs into chosen states by
// setting their objects directly, and measures the result in screen pixels, with y growing upward.
// LayoutScene carries the shared checks: some take a button's rectangle and raycast at its centre,
// others look at what the canvases draw. The checks prepare the UI frame before they measure, so
// states set by hand just before are laid out. The test cases run frames where a page has to start
// or an animation has to finish, and mostly place things by hand after that.
struct ScreenRect {
    float x0, y0, x1, y1;
    // The comparisons are strict, so rectangles that only share an edge do not overlap: one
    // spanning x 0 to 10 and one spanning 10 to 20 are apart, as 10 < 10 fails.
    bool Overlaps(const ScreenRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Corners 0 and 2 are diagonal, the low and the high one, so two points describe the rectangle.
// The callers use the values as screen pixels, both against the screen size and as raycast points.
// The object must have a RectTransform.
ScreenRect RectOf(qv::GameObject& o) {
    qv::Vec3 c[4];
    o.GetComponent<qv::RectTransform>()->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

// Walks up the parents starting with the object itself, so a button counts as within itself and a
// hit on its label counts as a hit on the button. A null object gives false.
bool IsWithin(const qv::GameObject* o, const qv::GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// The object's path from its root, for messages.
std::string PathOf(const qv::GameObject& o) {
    std::string path = o.name();
    // Each parent goes in front, so the walk from leaf to root yields a path that reads from the
    // root down.
    for (const qv::GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// The whole scene, built as at launch, on a screen of the given size (and safe area).
struct LayoutScene : qvtest::SceneWorld {
    LayoutScene(int w, int h, qv::World::Insets insets = {}) : SceneWorld("page-layout", {}, {w, h, insets}) {}
    // Adds the page without removing the menu and without running a frame, so a caller can still
    // set the page's state before it starts. ReplaceMenu is the way to get a page that has already
    // run.
    qv::GameObject& GameOverPage() {
        qv::GameObject* canvas = world.Find("Canvas");
        REQUIRE(canvas);
        return *world.Instantiate(*content::GameOverPageTemplate(), canvas);
    }
    // The page made from `page` takes the menu's place, as a page switch leaves it.
    qv::GameObject& ReplaceMenu(const qv::TemplateRef& page) {
        // The old page gets a frame to go away before the new one is made, and the new one gets
        // two to start and lay itself out. States that a caller sets by hand must therefore come
        // after this call.
        world.Destroy(&Named("MenuPage"));
        Frames(1);
        qv::GameObject* canvas = world.Find("Canvas");
        REQUIRE(canvas);
        qv::GameObject* made = world.Instantiate(*page, canvas);
        Frames(2);
        return *made;
    }

    // Every named button is on screen, clear of the others and the topmost element at its
    // centre.
    void CheckButtons(const std::vector<std::string>& names) {
        // Callers switch objects on and move them just before this, so the layout has to be
        // brought up to date or the corners read below would be stale.
        qv::UI::PrepareFrame(world);
        const float w = float(world.screenWidth), h = float(world.screenHeight);
        std::vector<ScreenRect> rects;
        for (const std::string& name : names) {
            CAPTURE(name);
            // A name may be a path: the four offers on the game-over page each have a child called
            // Button, and only "watchAd/Button" and the like tell them apart.
            qv::GameObject* b = world.Find(name);
            REQUIRE(b);
            const ScreenRect r = RectOf(*b);
            // Half a pixel is allowed for rounding. The limit here is the whole screen; the
            // narrower safe area is left to CheckInsideSafeArea.
            CHECK(r.x0 >= -0.5f);
            CHECK(r.y0 >= -0.5f);
            CHECK(r.x1 <= w + 0.5f);
            CHECK(r.y1 <= h + 0.5f);
            // Comparing with the earlier rectangles alone covers each pair once. One rectangle is
            // added per name, so index i means the same button in both lists.
            for (size_t i = 0; i < rects.size(); ++i) {
                CAPTURE(names[i]);
                CHECK_FALSE(r.Overlaps(rects[i]));
            }
            rects.push_back(r);
            std::vector<qv::GameObject*> hits;
            qv::UI::Raycast({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}, hits);
            // Stops the test here, as front() may not be called on an empty list. The first hit is
            // the topmost one, and it may be a child of the button rather than the button itself.
            REQUIRE_FALSE(hits.empty());
            CHECK(IsWithin(hits.front(), b));
        }
    }
    // Everything drawn on every canvas lies inside the safe area: each visible image's
    // rect and each text's glyphs on the screen (the part its masks let through) are
    // inside, unless wholly off the screen (slid away). Carousel entries are left out:
    // they scroll past the screen's sides by design, and the carousel hides them there.
    void CheckInsideSafeArea(const char* state) {
        CAPTURE(std::string(state));
        qv::UI::PrepareFrame(world);
        const qv::World::Insets& in = world.safeInsets;
        // The bottom inset raises the lower edge and the top inset lowers the upper one: on a
        // screen 844 high, a bottom inset of 34 and a top one of 47 leave y from 34 to 797.
        const float x0 = in.left, y0 = in.bottom;
        const float x1 = float(world.screenWidth) - in.right, y1 = float(world.screenHeight) - in.top;
        std::vector<const qv::GameObject*> scrolling;
        std::vector<game::ScrollSnapLayoutGroup*> carousels;
        world.FindObjectsOfType(carousels);
        for (auto* c : carousels)
            if (c->contentPanel()) scrolling.push_back(c->contentPanel());
        // Counts what was really measured. If every drawable were skipped by the returns below, no
        // bound would be tested and the check would pass on an empty page, so the count must end
        // above 0.
        int drawn = 0;
        for (qv::Canvas* canvas : qv::UI::Canvases(world)) {
            // The lambda runs once per drawable, so a return in it skips that drawable and the
            // walk goes on. The canvas is passed along because a rectangle is turned into pixels
            // through the canvas it is drawn on.
            qv::UI::ForEachDrawable(*canvas, [&](const qv::UIDrawable& d) {
                const qv::GameObject& o = d.graphic->gameObject();
                // Fully transparent graphics cannot be seen, so they may lie anywhere.
                if (d.graphic->drawColor().a <= 0) return;
                for (const qv::GameObject* panel : scrolling)
                    if (IsWithin(&o, panel)) return;
                // A text shows its glyphs, not its rect.
                const auto* text = dynamic_cast<const qv::Text*>(d.graphic);
                if (text && text->text.empty()) return;
                qv::UIRect r = text ? qvtest::DrawnTextOf(*text).screen : qv::UI::ScreenRectOf(*d.rect, *canvas);
                // Wholly off the screen: slid away, out of sight.
                if (r.x >= float(world.screenWidth) || r.y >= float(world.screenHeight) || r.x + r.width <= 0 ||
                    r.y + r.height <= 0)
                    return;
                // Cuts the rectangle down to the part the mask lets through: x from 0 to 100 under
                // a clip from 20 to 60 becomes x 20, width 40. Where the two do not meet, the
                // width or height comes out negative, and the size test below drops it along with
                // slivers of up to half a pixel.
                if (d.clipped) {
                    const float cx0 = std::max(r.x, d.clip.x), cy0 = std::max(r.y, d.clip.y);
                    const float cx1 = std::min(r.x + r.width, d.clip.x + d.clip.width);
                    const float cy1 = std::min(r.y + r.height, d.clip.y + d.clip.height);
                    r = {cx0, cy0, cx1 - cx0, cy1 - cy0};
                }
                if (r.width <= 0.5f || r.height <= 0.5f) return;  // nothing to see
                ++drawn;
                const std::string path = PathOf(o);
                CAPTURE(path);
                CHECK(r.x >= x0 - 0.5f);
                CHECK(r.y >= y0 - 0.5f);
                CHECK(r.x + r.width <= x1 + 0.5f);
                CHECK(r.y + r.height <= y1 + 0.5f);
            });
        }
        CHECK(drawn > 0);
    }

    // The kit's backdrop at `path` is drawn opaque over the whole safe area, so nothing
    // of the page under it shows through.
    void CheckOpaqueBackdrop(const char* path) {
        CAPTURE(std::string(path));
        // Callers have just switched the panel on or changed its colour. The frame lets the
        // Gradient child take over the panel's alpha, which is the value tested here.
        Frames(1);
        qv::UI::PrepareFrame(world);
        qv::GameObject& backdrop = Named(path);
        REQUIRE(backdrop.activeInHierarchy());
        qv::GameObject* gradient = backdrop.Find("Gradient");
        REQUIRE(gradient);
        const auto* image = gradient->GetComponent<qv::Image>();
        // The colour's alpha and the texture's own both have to be 1, as either one below that
        // would let the page show through. The texture is sampled at a single corner pixel.
        CHECK(image->drawColor().a == doctest::Approx(1));
        REQUIRE(image->sprite);
        CHECK(image->sprite->texture->GetPixel(0, 0).a == doctest::Approx(1));
        const qv::UIRect r = qv::UI::ScreenRectOf(*image->rectTransform(), *image->canvas()->rootCanvas());
        const qv::World::Insets& in = world.safeInsets;
        // These bounds run the other way from those in CheckInsideSafeArea: the backdrop has to
        // reach at least to each edge of the safe area and may go beyond it.
        CHECK(r.x <= in.left + 0.5f);
        CHECK(r.y <= in.bottom + 0.5f);
        CHECK(r.x + r.width >= float(world.screenWidth) - in.right - 0.5f);
        CHECK(r.y + r.height >= float(world.screenHeight) - in.top - 0.5f);
    }

    // Nothing of `name` can be seen or tapped at its centre.
    void CheckHidden(const char* name) {
        qv::UI::PrepareFrame(world);
        qv::GameObject& o = Named(name);
        const ScreenRect r = RectOf(o);
        std::vector<qv::GameObject*> hits;
        qv::UI::Raycast({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}, hits);
        // Hits by other objects are fine, as something else may well stand at that point; what
        // matters is that none of them belongs to this object. An empty list passes too.
        for (qv::GameObject* hit : hits) CHECK_FALSE(IsWithin(hit, &o));
    }
};

// One screen to test: its size in pixels, its insets, with {} for none, and the label that appears
// in the messages of a failed check.
struct Shape {
    int w, h;
    qv::World::Insets insets;
    const char* phone;
};
// The dialog and backdrop test picks entries 0, 5 and 7 by index, so inserting or reordering lines
// above those changes which shapes it covers.
const Shape kShapes[] = {
    {360, 800, {}, "360x800"},
    {390, 844, {}, "390x844"},
    {412, 915, {}, "412x915"},
    {1080, 2340, {}, "1080x2340"},
    {540, 960, {}, "540x960, the reference's shape"},
    {768, 1024, {}, "768x1024 tablet"},
    {390, 844, {0, 0, 34, 47}, "390x844 with a notch and a home bar"},
    {1080, 2340, {24, 24, 60, 130}, "1080x2340 with a cut-out, round corners and a gesture bar"},
    {1440, 3200, {}, "1440x3200"},
    {1536, 2048, {}, "1536x2048 tablet"},
    // Held sideways, and a desktop window wider than tall: the pages' landscape layouts.
    {844, 390, {}, "844x390 sideways"},
    {2340, 1080, {130, 24, 60, 0}, "2340x1080 sideways with a cut-out and a gesture bar"},
    {1024, 768, {}, "1024x768 tablet sideways"},
    {1280, 720, {}, "1280x720 window"},
};

}  // namespace

TEST_CASE("screens: buttons on screen, apart and reachable, on tall, standard and wide phones") {
    for (const Shape& shape : kShapes) {
        const std::string phone = shape.phone;
        CAPTURE(phone);

        SUBCASE("menu, main and settings groups") {
            LayoutScene s(shape.w, shape.h, shape.insets);
            s.CheckButtons({"PlayButton", "StoreButton", "LeaderboardButton", "AchievementsButton", "SettingsButton",
                            "ShareButton"});
            // The group is put straight into its open state: switched on and set to x 0 rather
            // than reached by a tap and a wait. The main group goes off, as its buttons would
            // otherwise still be there to cover these.
            qv::GameObject& more = s.Named("SettingsButtons");
            more.SetActive(true);
            more.localPosition.x = 0;
            s.Named("MenuButtons").SetActive(false);
            s.CheckButtons({"SoundButton", "RateButton", "LikeButton", "MoreButton", "SettingsBackButton"});
        }

        SUBCASE("game over: the revive on offer, then the menu with every offer") {
            LayoutScene s(shape.w, shape.h, shape.insets);
            // No frame has run on this page yet, so the revive widget placed by hand below stays
            // where it is put until the first check is done.
            qv::GameObject& page = s.GameOverPage();
            auto* over = page.GetComponent<game::UIGameOver>();
            REQUIRE(over);
            qv::GameObject* revive = over->resumeButton.get();
            REQUIRE(revive);
            revive->SetActive(true);
            revive->localPosition.y = 0;
            s.Named("SkipButton").SetActive(true);
            s.CheckButtons({"ReviveButton", "SkipButton", "HomeButton"});

            // The menu: the widget has slid away (and faded out with its next frame), the
            // replay button is in, and the row holds all four offers.
            revive->localPosition.y = -315;
            s.Seconds(0.5);  // (the page starts: its menu shows, the chosen offers slide in)
            // Set after the half second, not before, because the page itself chooses offers when
            // it starts. Turning on all four boxes with their row's group enabled gives the
            // fullest row, the one most likely to overlap.
            over->replayButton->SetActive(true);
            over->replayButton->localPosition.y = 0;
            over->incentiveHorizontalGroup->SetEnabled(true);
            for (auto* box : {&over->watchAd, &over->freeGift, &over->unlockItem, &over->fbLike}) (*box)->SetActive(true);
            s.CheckButtons({"ReplayButton", "HomeButton", "watchAd/Button", "freeGift/Button", "unlockItem/Button",
                            "fbLike/Button"});
            s.CheckHidden("ReviveButton");
            s.CheckHidden("SkipButton");
        }

        SUBCASE("game over: the replay button answers a tap from the first frame of its slide in") {
            // The game-over menu may be tapped as soon as it shows: the replay button's
            // centre is on screen and under nothing where the slide starts.
            LayoutScene s(shape.w, shape.h, shape.insets);
            auto* over = s.GameOverPage().GetComponent<game::UIGameOver>();
            REQUIRE(over);
            qv::GameObject* replay = over->replayButton.get();
            REQUIRE(replay);
            // Unlike the case above, its position is left alone, so the button is measured where
            // its slide begins.
            replay->SetActive(true);  // at the start of its slide, as the page was made
            qv::UI::PrepareFrame(s.world);
            const ScreenRect r = RectOf(*replay);
            const qv::Vec2 centre{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
            // Only the centre has to be on screen. Part of the button may still hang over the edge
            // at this moment, which is why CheckButtons, with its bounds on the whole rectangle,
            // is not used.
            CHECK(centre.x >= 0);
            CHECK(centre.y >= 0);
            CHECK(centre.x < float(s.world.screenWidth));
            CHECK(centre.y < float(s.world.screenHeight));
            std::vector<qv::GameObject*> hits;
            qv::UI::Raycast(centre, hits);
            REQUIRE_FALSE(hits.empty());
            CHECK(IsWithin(hits.front(), replay));
        }

        SUBCASE("dialogs open") {
            LayoutScene s(shape.w, shape.h, shape.insets);
            auto* pop = s.world.First<game::PopUp>();
            auto* inc = s.world.First<game::IncentivePopUp>();
            REQUIRE(pop);
            REQUIRE(inc);
            // Switches the canvas on and sets the box to full size directly, so the buttons are
            // measured at their final size without waiting for an opening animation.
            pop->canvas->gameObject().SetActive(true);
            pop->popUpBox->localScale = {1, 1, 1};
            s.CheckButtons({"PopUpSubmit", "PopUpCancel"});
            // A notice's lone button stands in the middle of its box; two share the row
            // evenly about it.
            auto centreX = [&s](const char* name) {
                const ScreenRect r = RectOf(s.Named(name));
                return (r.x0 + r.x1) / 2;
            };
            // The empty third argument is the label of the submit button, so only the cancel
            // button, here reading OK, is left to be centred.
            pop->Open("", "THERE WAS A PROBLEM CONNECTING TO NETWORK!", "", "OK", true, {}, {});
            qv::UI::PrepareFrame(s.world);
            // The tolerance is relative: around a centre of 270 pixels, 0.002 allows about half a
            // pixel.
            CHECK(centreX("PopUpCancel") == doctest::Approx(centreX("PopUpBox")).epsilon(0.002));
            pop->Open("", "TO SHARE SCREENSHOT WE NEED READ AND WRITE PERMISSION!", "ACCEPT", "SHARE ANYWAY", true, {},
                      {});
            qv::UI::PrepareFrame(s.world);
            // The mean of the two centres has to be the box's centre: with the box at 270, buttons
            // at 170 and 370 pass, while 170 and 390 give 280 and fail.
            CHECK((centreX("PopUpSubmit") + centreX("PopUpCancel")) / 2 ==
                  doctest::Approx(centreX("PopUpBox")).epsilon(0.002));
            s.CheckButtons({"PopUpSubmit", "PopUpCancel"});
            // The message dialog is closed first, so that its canvas cannot take the hits meant
            // for the reward dialog's buttons.
            pop->canvas->gameObject().SetActive(false);

            inc->canvas->gameObject().SetActive(true);
            inc->popUpBox->localScale = {1, 1, 1};
            inc->coinPopUpBox->SetActive(false);
            s.CheckButtons({"RewardButton", "RewardClose"});
            // Both boxes belong to the same dialog, so one is switched off before the other is
            // measured; left on, the first could lie over the second's buttons.
            inc->popUpBox->SetActive(false);
            inc->coinPopUpBox->SetActive(true);
            inc->coinPopUpBox->localScale = {1, 1, 1};
            s.CheckButtons({"CoinWatchButton", "CoinClose"});
        }
    }
}

TEST_CASE("screens: every page, in each of its states, lies inside the screen's safe area on every phone shape") {
    for (const Shape& shape : kShapes) {
        const std::string phone = shape.phone;
        CAPTURE(phone);

        SUBCASE("menu, main and settings groups, under the coin counter") {
            LayoutScene s(shape.w, shape.h, shape.insets);
            s.CheckInsideSafeArea("menu");
            qv::GameObject& more = s.Named("SettingsButtons");
            more.SetActive(true);
            more.localPosition.x = 0;
            s.Named("MenuButtons").SetActive(false);
            s.CheckInsideSafeArea("settings");
        }

        SUBCASE("game play with the lives and the countdown") {
            LayoutScene s(shape.w, shape.h, shape.insets);
            s.ReplaceMenu(content::GamePlayPageTemplate());
            // The lives and the countdown are switched on together, so one pass measures the page
            // with both of them on it.
            s.Named("Lives").SetActive(true);
            s.Named("CountDownText").SetActive(true);
            s.CheckInsideSafeArea("game play");
        }

        SUBCASE("game over: the revive on offer, then the menu with every offer and a new best") {
            LayoutScene s(shape.w, shape.h, shape.insets);
            // The page has already run two frames here, and the wait below lets its title finish.
            // The widgets are placed by hand only after that, so the page's start cannot undo
            // them.
            qv::GameObject& page = s.ReplaceMenu(content::GameOverPageTemplate());
            auto* over = page.GetComponent<game::UIGameOver>();
            REQUIRE(over);
            s.Seconds(0.5);  // the title has popped in
            qv::GameObject* revive = over->resumeButton.get();
            REQUIRE(revive);
            revive->SetActive(true);
            revive->localPosition.y = 0;
            s.Named("SkipButton").SetActive(true);
            s.CheckInsideSafeArea("revive");

            revive->localPosition.y = -315;
            over->replayButton->SetActive(true);
            over->replayButton->localPosition.y = 0;
            // The page scales this group in from a smaller size; at full size it takes the most
            // room, which is the case to measure.
            over->bestParent->localScale = {1, 1, 1};
            over->highScoreLabel->SetActive(true);
            for (auto* box : {&over->watchAd, &over->freeGift, &over->unlockItem, &over->fbLike}) (*box)->SetActive(true);
            s.CheckInsideSafeArea("game over menu");
        }

        SUBCASE("store") {
            LayoutScene s(shape.w, shape.h, shape.insets);
            s.Get<game::GameManager>().OpenStore();
            s.ReplaceMenu(content::StorePageTemplate());
            s.Seconds(0.5);
            s.CheckInsideSafeArea("store");
        }

        SUBCASE("dialogs: message, revive, reward with text and with a character, coins") {
            LayoutScene s(shape.w, shape.h, shape.insets);
            auto* pop = s.world.First<game::PopUp>();
            auto* inc = s.world.First<game::IncentivePopUp>();
            REQUIRE(pop);
            REQUIRE(inc);
            // Goes straight to the open state, so no frames are needed before measuring.
            pop->OpenWithoutAnimation();
            s.CheckInsideSafeArea("message dialog");
            // The revive box takes the message box's place on the same canvas, which stays on
            // until both have been measured.
            pop->popUpBox->SetActive(false);
            pop->revivePopUp->SetActive(true);
            s.CheckInsideSafeArea("revive dialog");
            pop->canvas->gameObject().SetActive(false);

            inc->OpenWithoutAnimation();
            inc->coinPopUpBox->SetActive(false);
            s.CheckInsideSafeArea("reward dialog");
            // Adds the character to the box that is still open, so the second check covers the two
            // together.
            inc->characterHolder->SetActive(true);
            s.CheckInsideSafeArea("reward dialog with a character");
            inc->popUpBox->SetActive(false);
            inc->coinPopUpBox->SetActive(true);
            inc->coinPopUpBox->localScale = {1, 1, 1};
            s.CheckInsideSafeArea("coin dialog");
        }

        SUBCASE("gift pages: the free gift arrived and opened, the character gift arrived") {
            LayoutScene s(shape.w, shape.h, shape.insets);
            qv::GameObject& free = s.Named("FreeGiftPage");
            free.SetActive(true);
            // Gives the arrival time to play out; opening the box further down gets 1.2 s in the
            // same way. Measuring earlier would catch the pieces on their way.
            s.Seconds(0.6);
            s.CheckInsideSafeArea("free gift");
            free.GetComponent<game::UIFreeGift>()->OpenGiftBox();
            s.Seconds(1.2);
            s.CheckInsideSafeArea("free gift opened");
            // The safe-area check walks every canvas, so a page left on would be measured again as
            // part of the next one.
            free.SetActive(false);

            qv::GameObject& character = s.Named("CharacterGiftPage");
            character.SetActive(true);
            s.Seconds(0.6);
            s.CheckInsideSafeArea("character gift");
        }
    }
}

TEST_CASE("counters: every coin and score counter shows any balance on one line, inside its box, clear of its icon") {
    // Every page with a counter at once: the menu with the coin counter over it, the
    // game-play and game-over pages with their scores, the store and the free gift.
    LayoutScene s(540, 960);
    qv::GameObject* canvas = s.world.Find("Canvas");
    REQUIRE(canvas);
    // The pages are stacked on one canvas, which does no harm here: labels are compared with their
    // own box and icon only, and nothing is raycast.
    for (const qv::TemplateRef& page :
         {content::GamePlayPageTemplate(), content::GameOverPageTemplate(), content::StorePageTemplate()})
        s.world.Instantiate(*page, canvas);
    s.Named("FreeGiftPage").SetActive(true);
    s.Frames(2);
    // The paths and the label's layout need the gift page to be really running, so the test stops
    // at once if it is not.
    REQUIRE(s.Get<game::UIFreeGift>().isActiveAndEnabled());
    // The gift page hides the coin counter over the pages: show it, so that it lays out.
    s.Named("CoinCounter").SetActive(true);

    // One row of the table: how to make the counter show a number, and where to find its parts by
    // path from the canvas. Where a label has no separate box, text and box name the same object.
    struct Counter {
        const char* name;
        std::function<void(int)> show;
        const char* text;  // the number's label
        const char* box;   // what it must stay inside
        const char* icon;  // the coin beside it, if any
    };
    const Counter counters[] = {
        {"coins over the pages", [&s](int v) { s.Get<game::UIGamePlayCurrency>().UpdateCurrency(v); },
         "Hud/CoinCounterHolder/CoinCounter/Coins", "Hud/CoinCounterHolder/CoinCounter/Coins",
         "Hud/CoinCounterHolder/CoinCounter/CoinIcon"},
        {"store coins", [&s](int v) { s.Get<game::UIPurchasePageCurrency>().UpdateCurrency(v); },
         "StorePage/CoinCounterHolder/CoinCounter/Coins", "StorePage/CoinCounterHolder/CoinCounter",
         "StorePage/CoinCounterHolder/CoinCounter/CoinIcon"},
        {"free gift", [&s](int v) { s.Get<game::UIFreeGift>().UIGiftValue->text = std::to_string(v); },
         "FreeGiftPage/GiftValue", "FreeGiftPage/GiftValue", "FreeGiftPage/GiftValue/CoinIcon"},
        {"match score", [&s](int v) { s.Get<game::UIGamePlayScore>().currentScoreText->text = std::to_string(v); },
         "GamePlayPage/Score",
         "GamePlayPage/Score", nullptr},
        {"final score", [&s](int v) { s.Get<game::UIGameOverScore>().ShowScore(v); }, "GameOverPage/Score",
         "GameOverPage/Score", nullptr},
        {"best score", [&s](int v) { s.Get<game::UIGameOverScore>().ShowBest(v); }, "GameOverPage/BestParent/BestScore",
         "GameOverPage/BestParent", "GameOverPage/BestParent/Trophy"},
    };
    qv::GameObject* best = s.Named("GameOverPage").Find("BestParent");
    REQUIRE(best);
    // Set by hand so that the best score is measured at full size rather than at whatever scale
    // the page has reached.
    best->localScale = {1, 1, 1};  // the page scales it in

    auto screenRect = [&](const char* path) {
        qv::GameObject* o = canvas->Find(path);
        REQUIRE_MESSAGE(o, path);
        return qv::UI::ScreenRectOf(*o->GetComponent<qv::RectTransform>(), *o->GetComponentInParent<qv::Canvas>());
    };
    for (const Counter& c : counters) {
        CAPTURE(std::string(c.name));
        // Runs from the shortest number to 2147483647, the largest a 32-bit int holds, whose ten
        // digits need the most room.
        for (int balance : {0, 9, 99999, 999999, 2147483647}) {
            CAPTURE(balance);
            c.show(balance);
            s.Frames(1);  // the icon follows the number's length
            qv::UI::PrepareFrame(s.world);
            qv::GameObject* label = canvas->Find(c.text);
            REQUIRE(label);
            const qv::Text& text = *label->GetComponent<qv::Text>();
            // Searches within the label instead of comparing all of it, so text around the number
            // is allowed. The digits must stand together, without separators or shortening.
            CHECK(text.text.find(std::to_string(balance)) != std::string::npos);
            const qvtest::DrawnText drawn = qvtest::DrawnTextOf(text);
            CHECK(drawn.lines == 1);
            const qv::UIRect box = screenRect(c.box);
            const qv::UIRect own = screenRect(c.text);
            // The glyphs are tested against the label's own rectangle as well as the box, since a
            // label could spill over its own edges and still be inside a larger box.
            for (const qv::UIRect& r : {box, own}) {
                CHECK(drawn.screen.x >= r.x - 0.01f);
                CHECK(drawn.screen.x + drawn.screen.width <= r.x + r.width + 0.01f);
                CHECK(drawn.screen.y >= r.y - 0.01f);
                CHECK(drawn.screen.y + drawn.screen.height <= r.y + r.height + 0.01f);
            }
            if (c.icon) {
                const qv::UIRect icon = screenRect(c.icon);
                // Being apart is judged across x alone, with the icon on either side. Touching is
                // allowed: an icon from 100 to 130 and digits starting at 130 pass.
                const bool apart = drawn.screen.x >= icon.x + icon.width || icon.x >= drawn.screen.x + drawn.screen.width;
                CHECK(apart);
            }
        }
    }
}

TEST_CASE("screens: an open dialog, a gift page and the loading panel hide the page under them wholly") {
    for (const Shape& shape : {kShapes[0], kShapes[5], kShapes[7]}) {
        const std::string phone = shape.phone;
        CAPTURE(phone);
        LayoutScene s(shape.w, shape.h, shape.insets);
        auto* pop = s.world.First<game::PopUp>();
        auto* inc = s.world.First<game::IncentivePopUp>();
        REQUIRE(pop);
        REQUIRE(inc);
        pop->OpenWithoutAnimation();  // the backdrop at the alpha the dialogs fade it to
        s.CheckOpaqueBackdrop("PopUpCanvas/Backdrop");
        pop->canvas->gameObject().SetActive(false);
        inc->OpenWithoutAnimation();
        s.CheckOpaqueBackdrop("IncentiveCanvas/Backdrop");
        inc->canvas->gameObject().SetActive(false);

        s.Named("FreeGiftPage").SetActive(true);
        s.CheckOpaqueBackdrop("FreeGiftPage/Backdrop");
        s.Named("FreeGiftPage").SetActive(false);

        // The loading panel, faded in as a page switch does, shows the title over it.
        qv::GameObject& loading = s.Named("LoadingPanel");
        loading.SetActive(true);
        auto* panel = loading.GetComponent<qv::Image>();
        // Only the panel's own colour is set. The Gradient and Title children have to follow it,
        // which the checks on their drawn alpha confirm.
        panel->color = panel->color.WithAlpha(1);
        s.CheckOpaqueBackdrop("LoadingPanel");
        CHECK(loading.Find("Title")->GetComponent<qv::Text>()->drawColor().a == doctest::Approx(1));
        // Half faded, half seen.
        panel->color = panel->color.WithAlpha(0.5f);
        s.Frames(1);
        // At full alpha a child that ignored the panel would look right as well; a half-faded
        // panel tells the two apart.
        CHECK(loading.Find("Gradient")->GetComponent<qv::Image>()->drawColor().a == doctest::Approx(0.5f));
    }
}

TEST_CASE("buttons: a held button is pressed in, springs back past its size on release and comes to rest at it") {
    LayoutScene s(540, 960);
    qv::GameObject& store = s.Named("StoreButton");
    qv::UI::PrepareFrame(s.world);
    const ScreenRect r = RectOf(store);
    const qv::Vec2 centre{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    // Input is queued and takes effect in the frames that follow. Twelve frames with the pointer
    // held are enough for the button to settle at its pressed size, 0.92.
    s.world.input().QueuePointerDown(centre);
    s.Frames(12);
    CHECK(store.localScale.x == doctest::Approx(0.92f));
    CHECK(store.localScale.y == doctest::Approx(0.92f));
    s.world.input().QueuePointerUp({1, 1});  // let go away from it: no click, no page switch
    // The overshoot lasts only a few frames, so the largest scale is kept over all thirty instead
    // of being read at a fixed one.
    float most = 0;
    for (int i = 0; i < 30; ++i) {
        s.Frames(1);
        most = std::max(most, store.localScale.x);
    }
    CHECK(most > 1.005f);
    // Compared exactly, not approximately: the spring has to end on 1 itself and leave no
    // remainder in the scale.
    CHECK(store.localScale.x == 1);
    CHECK(store.localScale.y == 1);
}

TEST_CASE("showcase: the footballer stands whole in his frame on every shape, clear of the page's buttons") {
    // Feet on the frame's lower edge, centred across it, the top of his hair inside it: as
    // tall as the frame allows, or as wide. The frame lies in the safe area, apart from the
    // page's controls, and the scene's own footballer is not drawn meanwhile.
    auto check = [](LayoutScene& s, const char* pagePath, const std::vector<std::string>& apart) {
        qv::UI::PrepareFrame(s.world);
        qv::GameObject& page = s.Named(pagePath);
        auto* showcase = page.GetComponent<game::Showcase>();
        REQUIRE(showcase);
        game::ShowcaseStage* stage = showcase->stageRoot();
        REQUIRE(stage);
        const qv::Canvas& canvas = *page.GetComponentInParent<qv::Canvas>()->rootCanvas();
        const qv::UIRect f = qv::UI::ScreenRectOf(*showcase->frame, canvas);
        const qv::World::Insets& in = s.world.safeInsets;
        CHECK(f.x >= in.left - 0.5f);
        CHECK(f.y >= in.bottom - 0.5f);
        CHECK(f.x + f.width <= float(s.world.screenWidth) - in.right + 0.5f);
        CHECK(f.y + f.height <= float(s.world.screenHeight) - in.top + 0.5f);

        const qv::Camera& cam = *stage->camera;
        CHECK(cam.isActiveAndEnabled());
        // The model's points are projected through the stage's camera into screen pixels, the unit
        // the frame's rectangle is in, so the two can be compared directly. The side point lies
        // modelDepth to the right of the turntable at half the model's height.
        const qv::Vec3 base = stage->turntable->position();
        const qv::Vec3 feet = cam.WorldToScreenPoint(base);
        const qv::Vec3 crown = cam.WorldToScreenPoint(base + qv::Vec3(0, stage->modelHeight, 0));
        const qv::Vec3 side = cam.WorldToScreenPoint(base + qv::Vec3(stage->modelDepth, stage->modelHeight / 2, 0));
        CHECK(feet.x == doctest::Approx(f.x + f.width / 2).epsilon(0.002));
        CHECK(feet.y == doctest::Approx(f.y).epsilon(0.002));
        CHECK(crown.y <= f.y + f.height + 0.5f);
        CHECK(side.x <= f.x + f.width + 0.5f);
        // The margin is a fraction of the frame's height, and the crown may be up to two margins
        // below the top: with a margin of 0.05 and a frame 400 high, within 40 pixels. In a narrow
        // frame the width is the limit instead, to within one pixel.
        const bool fillsHeight = crown.y >= f.y + f.height * (1 - 2 * showcase->def.margin);
        const bool fillsWidth = side.x >= f.x + f.width - 1;
        // The inner parentheses are needed, as doctest cannot take apart an expression joined by
        // || and refuses to compile it.
        CHECK((fillsHeight || fillsWidth));

        for (const std::string& name : apart) {
            CAPTURE(name);
            // The page is searched first because a name such as Title occurs elsewhere too, on the
            // loading panel for one. The world is the fallback for names the page's own search
            // does not find.
            qv::GameObject* o = page.Find(name);
            if (!o) o = s.world.Find(name);
            REQUIRE(o);
            const ScreenRect r = RectOf(*o);
            CHECK_FALSE(r.Overlaps({f.x, f.y, f.x + f.width, f.y + f.height}));
        }
        std::vector<qv::Renderer*> drawn;
        // The true asks for inactive children as well, and the list must not be empty, or the loop
        // over the renderers would pass without testing one.
        s.Named("Player").GetComponentsInChildren(drawn, true);
        REQUIRE_FALSE(drawn.empty());
        for (qv::Renderer* r : drawn) CHECK_FALSE(r->enabled());
    };
    for (const Shape& shape : kShapes) {
        const std::string phone = shape.phone;
        CAPTURE(phone);
        SUBCASE("menu") {
            LayoutScene s(shape.w, shape.h, shape.insets);
            check(s, "MenuPage", {"Content/Title", "Content/TaglineBand", "PlayButton", "StoreButton",
                                  "LeaderboardButton", "AchievementsButton", "SettingsButton", "ShareButton"});
        }
        SUBCASE("store") {
            LayoutScene s(shape.w, shape.h, shape.insets);
            s.Get<game::GameManager>().OpenStore();
            s.ReplaceMenu(content::StorePageTemplate());
            // Leaves the store time to start and settle, so that the frame and the controls are
            // measured at rest.
            s.Seconds(0.5);
            check(s, "StorePage", {"BackButton", "Title", "CoinCounterHolder", "AddCoinsButton", "Panel",
                                   "Panel/ItemNamePlate"});
        }
    }
}
