// The layout of the game's screens on phones of different shapes: in every state of a
// screen, each button a player can see lies wholly on screen, clear of every other button,
// and its centre answers a tap (nothing drawn over it); a widget slid away is out of sight
// and out of reach.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "content/gameplay.h"
#include "content/pages.h"
#include "content/scene.h"
#include "content/sounds.h"
#include "content/store.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "flow_fixture.h"
#include "ui/incentive_popup.h"
#include "ui/popup.h"
#include "ui/screens.h"

namespace {

struct ScreenRect {
    float x0, y0, x1, y1;
    bool Overlaps(const ScreenRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

ScreenRect RectOf(qv::GameObject& o) {
    qv::Vec3 c[4];
    o.GetComponent<qv::RectTransform>()->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

bool IsWithin(const qv::GameObject* o, const qv::GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// The whole scene, built as at launch, on a screen of the given size.
struct LayoutScene : flowtest::FlowWorld {
    LayoutScene(int w, int h) : FlowWorld("page-layout") {
        world.screenWidth = w;
        world.screenHeight = h;
        content::Sounds();
        content::RegisterPageArt();
        content::RegisterGameplayResources();
        content::RegisterCatalogue();
        world.SetSceneBuilder([](qv::World& wd) { content::BuildScene(wd); });
        world.BuildScene();
        Frames(2);
    }
    qv::GameObject& Named(const char* path) {
        qv::GameObject* o = world.FindIncludingInactive(path);
        REQUIRE_MESSAGE(o, path);
        return *o;
    }
    qv::GameObject& GameOverPage() {
        qv::GameObject* canvas = world.Find("Canvas");
        REQUIRE(canvas);
        return *world.Instantiate(*content::GameOverPageTemplate(), canvas);
    }

    // Every named button is on screen, clear of the others and the topmost element at its
    // centre.
    void CheckButtons(const std::vector<std::string>& names) {
        qv::UI::PrepareFrame(world);
        const float w = float(world.screenWidth), h = float(world.screenHeight);
        std::vector<ScreenRect> rects;
        for (const std::string& name : names) {
            CAPTURE(name);
            qv::GameObject* b = world.Find(name);
            REQUIRE(b);
            const ScreenRect r = RectOf(*b);
            CHECK(r.x0 >= -0.5f);
            CHECK(r.y0 >= -0.5f);
            CHECK(r.x1 <= w + 0.5f);
            CHECK(r.y1 <= h + 0.5f);
            for (size_t i = 0; i < rects.size(); ++i) {
                CAPTURE(names[i]);
                CHECK_FALSE(r.Overlaps(rects[i]));
            }
            rects.push_back(r);
            std::vector<qv::GameObject*> hits;
            qv::UI::Raycast({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}, hits);
            REQUIRE_FALSE(hits.empty());
            CHECK(IsWithin(hits.front(), b));
        }
    }
    // Nothing of `name` can be seen or tapped at its centre.
    void CheckHidden(const char* name) {
        qv::UI::PrepareFrame(world);
        qv::GameObject& o = Named(name);
        const ScreenRect r = RectOf(o);
        std::vector<qv::GameObject*> hits;
        qv::UI::Raycast({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}, hits);
        for (qv::GameObject* hit : hits) CHECK_FALSE(IsWithin(hit, &o));
    }
};

struct Size {
    int w, h;
    const char* phone;
};
const Size kSizes[] = {{540, 960, "16:9"}, {1080, 2340, "tall 19.5:9"}, {768, 1024, "wide 4:3"}};

}  // namespace

TEST_CASE("screens: buttons on screen, apart and reachable, on tall, standard and wide phones") {
    for (const Size& size : kSizes) {
        const std::string phone = size.phone;
        CAPTURE(phone);

        SUBCASE("menu, main and settings groups") {
            LayoutScene s(size.w, size.h);
            s.CheckButtons({"PlayButton", "StoreButton", "LeaderboardButton", "AchievementsButton", "SettingsButton",
                            "ShareButton"});
            qv::GameObject& more = s.Named("SettingsButtons");
            more.SetActive(true);
            more.localPosition.x = 0;
            s.Named("MenuButtons").SetActive(false);
            s.CheckButtons({"SoundButton", "RateButton", "LikeButton", "MoreButton", "SettingsBackButton"});
        }

        SUBCASE("game over: the revive on offer, then the menu with every offer") {
            LayoutScene s(size.w, size.h);
            qv::GameObject& page = s.GameOverPage();
            auto* over = page.GetComponent<game::UIGameOver>();
            REQUIRE(over);
            qv::GameObject* revive = over->resumeButton.get();
            REQUIRE(revive);
            revive->SetActive(true);
            revive->localPosition.y = 0;
            s.Named("SkipButton").SetActive(true);
            s.CheckButtons({"ReviveButton", "SkipButton", "HomeButton"});

            // The menu: the widget has slid away, the replay button is in, and the row
            // holds all four offers.
            revive->localPosition.y = -315;
            over->replyButton->SetActive(true);
            over->replyButton->localPosition.y = 0;
            for (auto* box : {&over->watchAd, &over->freeGift, &over->unlockItem, &over->fbLike}) (*box)->SetActive(true);
            s.CheckButtons({"ReplayButton", "HomeButton", "watchAd/Button", "freeGift/Button", "unlockItem/Button",
                            "fbLike/Button"});
            s.CheckHidden("ReviveButton");
            s.CheckHidden("SkipButton");
        }

        SUBCASE("dialogs open") {
            LayoutScene s(size.w, size.h);
            auto* pop = game::PopUp::Instance.get();
            auto* inc = game::IncentivePopUp::Instance.get();
            REQUIRE(pop);
            REQUIRE(inc);
            pop->canvas->gameObject().SetActive(true);
            pop->popUpBox->localScale = {1, 1, 1};
            s.CheckButtons({"PopUpSubmit", "PopUpCancel"});
            pop->canvas->gameObject().SetActive(false);

            inc->canvas->gameObject().SetActive(true);
            inc->popUpBox->localScale = {1, 1, 1};
            inc->coinPopUpBox->SetActive(false);
            s.CheckButtons({"RewardButton", "RewardClose"});
            inc->popUpBox->SetActive(false);
            inc->coinPopUpBox->SetActive(true);
            inc->coinPopUpBox->localScale = {1, 1, 1};
            s.CheckButtons({"CoinWatchButton", "CoinClose"});
        }
    }
}
