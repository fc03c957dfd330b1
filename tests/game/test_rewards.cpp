// Rewards: the date-time stamp, the offer row of the game-over page, the rating prompt's
// schedule, the two gift pages and the revive countdown.
#include <doctest/doctest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "content/pages.h"
#include "content/rewards.h"
#include "content/store.h"
#include "core/constants.h"
#include "dialogs/popup.h"
#include "economy/purchase_manager.h"
#include "economy/store_manager.h"
#include "engine/sdk/ads.h"
#include "engine/storage/prefs.h"
#include "engine/ui/ui.h"
#include "fixture.h"
#include "hud/hud.h"
#include "match/game_manager.h"
#include "match/match_state.h"
#include "match/score_manager.h"
#include "pages/gift_pages.h"
#include "pages/incentive_service.h"
#include "pages/rate_service.h"
#include "pages/revive.h"
#include "pages/screens.h"
#include "services/ad_service.h"
#include "services/settings.h"

using game::IncentiveService;
using game::RateService;
using qv::LocalDateTime;
using qv::Prefs;
using Strings = std::vector<std::string>;

namespace {

// Ages are in seconds because they are subtracted from the world's wallClock, so 6 * kHour is
// 21600.
constexpr int64_t kHour = 3600;
// The preference key that holds the coin balance. The tests write it directly to set a balance and
// read it back to see what was paid.
constexpr const char* kCoins = "VIRTUAL_CURRENCY";

// The services, the store with one item for sale at 100 coins, and a game-over page with
// the real offer row. `video`: the advert stand-in fills, so a video is loaded.
struct OfferWorld : qvtest::TestWorld {
    IncentiveService* offers = nullptr;
    game::UIGameOver* page = nullptr;

    // Order matters here. The advert driver is told to fill or not before AdService exists, so
    // that its first load already has the wanted outcome, and the page is fully wired before its
    // root is switched on. The REQUIRE near the end stops a case whose video state is not the one
    // asked for.
    OfferWorld(const char* name, bool video) : TestWorld(name, 1.0 / 60) {
        StartAnalytics();
        Driver(video ? "ads fill" : "ads nofill");
        Manager();
        qv::GameObject* services = world.CreateObject("Services");
        services->AddComponent<game::ScoreManager>();
        auto& ads = services->AddComponent<game::AdService>();
        ads.AndroidRewardedID = game::GameSettings::ANDROID_REWARDED_ID;
        auto& store = services->AddComponent<game::StoreManager>();
        store.nonConsumableProducts = {{"shirt_1", 0, ""}, {"shirt_2", 100, ""}};
        services->AddComponent<game::PurchaseManager>();
        // Marks the free shirt as owned, which leaves shirt_2 as the one item to unlock. That
        // makes 100 coins the exact threshold: 99 must not offer the unlock and 100 must.
        Prefs::SetInt("shirt_1", 1);
        qv::GameObject* root = Make("GameOverPage");
        root->AddComponent<qv::RectTransform>();
        page = &root->AddComponent<game::UIGameOver>();
        page->scores = &Scores(*root);
        content::BuildOfferRow(*root, *page);
        root->SetActive(true);
        Seconds(1);  // the SDK starts and the video loads (or fails); the page has started
        REQUIRE(game::AdService::IsVideoAvailable(world) == video);
        // The offer service comes last, so that only the test's own checks run it.
        offers = &world.CreateObject("Offers")->AddComponent<IncentiveService>();
        // Drops the events logged during the setup, so that the next TakeEvents returns just those
        // of the check under test.
        qv::sdk::social::TakeEvents();
    }
    // Lists the active boxes of the row in child order, so the expected lists must keep that order
    // too. The row is reached through the parent of watchAd, which works whether or not that box
    // is itself shown.
    Strings Shown() const {
        Strings out;
        for (qv::GameObject* box : page->watchAd->parent()->children())
            if (box->activeSelf()) out.push_back(box->name());
        return out;
    }
    // The button's offset inside its own box, not on the page. The box stays put while the button
    // slides, so 0 means that the slide is over.
    float ButtonX(const char* box) const { return world.Find(box)->Find("Button")->localPosition.x; }
    // The game-over page's score labels.
    game::UIGameOverScore& Scores(qv::GameObject& root) {
        auto& scores = root.AddComponent<game::UIGameOverScore>();
        scores.currentScoreText = &MakeText("Score", &root);
        scores.bestScoreText = &MakeText("BestScore", &root);
        return scores;
    }
};

}  // namespace

// Writing and reading are deliberately uneven: Stamp gives one form without padding, while GetTime
// also accepts padded fields and extra trailing ones. It refuses empty fields, signs, blanks,
// stray letters and dates or times that do not exist.
TEST_CASE("rewards: stamps are written without leading zeros and read back strictly") {
    CHECK(IncentiveService::Stamp({2024, 3, 7, 9, 5, 2}) == "2024_3_7_9_5_2");
    CHECK(IncentiveService::Stamp({2031, 12, 31, 23, 59, 59}) == "2031_12_31_23_59_59");
    CHECK(IncentiveService::Stamp({2024, 10, 1, 0, 0, 0}) == "2024_10_1_0_0_0");

    struct Case {
        const char* text;
        std::optional<LocalDateTime> want;
    };
    // The same moment as the test world's starting clock, so this value also serves for the
    // SaveCurrentTime round trip at the end and explains the stamp "2024_3_7_9_5_2" in the later
    // tests.
    const LocalDateTime march{2024, 3, 7, 9, 5, 2};
    const Case cases[] = {
        {"2024_3_7_9_5_2", march},
        {"2024_03_07_09_05_02", march},      // zeros are harmless when reading
        {"2024_3_7_9_5_2_17", march},        // only the first six fields count
        {"2024_2_29_23_59_59", LocalDateTime{2024, 2, 29, 23, 59, 59}},
        {"", std::nullopt},
        {"garbage", std::nullopt},
        {"2024_3_7_9_5", std::nullopt},      // five fields
        {"2024_3_7_9_5_", std::nullopt},     // an empty sixth
        {"2024__7_9_5_2", std::nullopt},
        {"2024_3_7_9_5_2x", std::nullopt},
        {"2024_3_7_9_5_ 2", std::nullopt},
        {"2024_3_7_9_5_-1", std::nullopt},
        {"2023_2_29_0_0_0", std::nullopt},   // not a leap year
        {"2024_13_1_0_0_0", std::nullopt},
        {"2024_4_31_0_0_0", std::nullopt},
        {"2024_3_7_24_0_0", std::nullopt},
        {"2024_3_7_9_60_0", std::nullopt},
        {"99999999999_1_1_0_0_0", std::nullopt},  // does not fit an integer
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        // Both sides are optionals, so a case that wants nullopt passes only if the text is
        // refused, not if it is read as some default time.
        CHECK(IncentiveService::GetTime(c.text) == c.want);
    }

    // Parsing and formatting above run without a world. Saving needs one, for the clock and the
    // preferences.
    qvtest::TestWorld w("stamp");
    IncentiveService::SaveCurrentTime("SOME_KEY");
    CHECK(Prefs::GetString("SOME_KEY") == "2024_3_7_9_5_2");
    CHECK(IncentiveService::GetTime(Prefs::GetString("SOME_KEY")) == march);
}

// Three boxes have conditions of their own: a loaded video, a gift that was never taken or is 6 h
// old, and enough coins for an item. The like box is the fallback when none of them holds.
TEST_CASE("rewards: the offer row shows the boxes that are due, the like box only alone") {
    struct Case {
        const char* what;
        bool video;
        int coins;
        const char* offerStamp;  // nullptr: none stored; "": one written `stampAge` ago
        int64_t stampAge;        // seconds
        // 0 leaves the first-time flag unset, and then the gift is due whatever the stamp says.
        // Any other value sets the flag, and the age of the stamp decides.
        int firstTimeTaken;
        Strings shown;
        Strings events;
    };
    // The gift limit is inclusive. An age of 6 h less 60 s (21540 s) gives no gift and 21600 s
    // does. The "nothing due" row is also one coin short of the unlock, so it sits just under both
    // limits.
    const Case cases[] = {
        {"fresh install", false, 0, nullptr, 0, 0, {"freeGift"}, {"free_gift_offered"}},
        {"fresh install with video and coins", true, 100, nullptr, 0, 0,
         {"watchAd", "freeGift", "unlockItem"},
         {"coin_video_offered_from_gameover", "free_gift_offered", "character_unlock_offered"}},
        {"nothing due", false, 99, "", 6 * kHour - 60, 1, {"fbLike"}, {"fb_like_offered"}},
        {"gift due at 6 h", false, 0, "", 6 * kHour, 1, {"freeGift"}, {"free_gift_offered"}},
        {"video only", true, 0, "", kHour, 1, {"watchAd"}, {"coin_video_offered_from_gameover"}},
        {"unlock only", false, 100, "", kHour, 1, {"unlockItem"}, {"character_unlock_offered"}},
        {"bad stamp counts as empty", false, 0, "2024_3_x_9_5_2", 0, 1, {"fbLike"}, {"fb_like_offered"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        OfferWorld w("row", c.video);
        Prefs::SetInt(kCoins, c.coins);
        if (c.firstTimeTaken) IncentiveService::SetFlagToFirstTimeOffer();
        std::string stamp;
        if (c.offerStamp) {
            // The first character picks the meaning: a non-empty text is stored as it stands,
            // while an empty one asks for a stamp of the given age. With the clock at 9:05:02, an
            // age of 6 h gives "2024_3_7_3_5_2".
            stamp = *c.offerStamp ? c.offerStamp
                                  : IncentiveService::Stamp(qv::CivilFromLocalSeconds(w.wallClock - c.stampAge));
            Prefs::SetString(game::keys::kDailyOfferTime, stamp);
        }
        w.offers->CheckOffer();
        CHECK(w.Shown() == c.shown);
        CHECK(qv::sdk::social::TakeEvents() == c.events);
        CHECK(w.page->incentiveHorizontalGroup->enabled());
        // A missing or unreadable stamp is replaced by the time of the check.
        bool readable = IncentiveService::GetTime(stamp).has_value();
        // With no stamp stored the local text is empty and so unreadable, which puts the missing
        // and the damaged stamp in one branch. A readable stamp must come through unchanged, or
        // each check would restart the 6 h wait.
        CHECK(Prefs::GetString(game::keys::kDailyOfferTime) == (readable ? stamp : "2024_3_7_9_5_2"));
    }
}

// The side flips with each box shown and is not reset between checks. Three boxes give left,
// right, left and then right, left, right. With an even number every box would come from its old
// side again, and the carrying over would not show.
TEST_CASE("rewards: offer buttons slide in from alternating sides, carried across checks") {
    OfferWorld w("slide", true);
    Prefs::SetInt(kCoins, 100);
    w.offers->CheckOffer();
    // The first step of each slide is made at once, so the buttons have left their start.
    CHECK(w.ButtonX("watchAd") < -350);
    CHECK(w.ButtonX("freeGift") > 350);
    CHECK(w.ButtonX("unlockItem") < -350);
    // No frame runs between the two checks, so this one starts while the first slides are still
    // under way. The new start positions must replace the old ones.
    w.offers->CheckOffer();
    CHECK(w.ButtonX("watchAd") > 350);
    CHECK(w.ButtonX("freeGift") < -350);
    CHECK(w.ButtonX("unlockItem") > 350);
    // Long enough for the slides to finish. Each button must then rest at the origin of its box,
    // whichever side it came from.
    w.Seconds(0.35);
    for (const char* box : {"watchAd", "freeGift", "unlockItem"}) {
        CAPTURE(box);
        CHECK(w.world.Find(box)->Find("Button")->localPosition == qv::Vec3{0, 0, 0});
    }
}

// Without a page the check must stop before it has any effect. Writing a stamp here would start
// the gift's waiting time although nothing was offered.
TEST_CASE("rewards: no game-over page, no offers") {
    qvtest::TestWorld w("nopage");
    w.Lasting();
    // Analytics is running so that the empty event list below means that no offer was made, not
    // that logging was off.
    w.StartAnalytics();
    auto& offers = w.world.CreateObject("Services")->AddComponent<IncentiveService>();
    offers.CheckOffer();
    CHECK(qv::sdk::social::TakeEvents().empty());
    CHECK_FALSE(Prefs::HasKey(game::keys::kDailyOfferTime));
}

TEST_CASE("rewards: the rating prompt is due from the second check, unrated, 4 h after the last") {
    struct Case {
        const char* what;
        int checksBefore;
        bool rated;
        const char* stamp;  // nullptr: none; "": written `age` seconds ago
        int64_t age;
        bool debug;
        bool due;
        bool stampRewritten;
    };
    // A missing or unreadable stamp at the second check is set to the present and the prompt is
    // not due, so the 4 h wait begins there. A prompt that is due leaves the stamp alone; showing
    // the dialog is what renews it, as the next test checks.
    const Case cases[] = {
        {"first check of the run", 0, false, "", 10 * kHour, false, false, false},
        {"second check, no stamp yet", 1, false, nullptr, 0, false, false, true},
        {"3 h 59 min", 1, false, "", 4 * kHour - 60, false, false, false},
        {"4 h", 1, false, "", 4 * kHour, false, true, false},
        {"already rated", 5, true, "", 100 * kHour, false, false, false},
        {"debug: 3 s", 1, false, "", 3, true, false, false},
        {"debug: 4 s", 1, false, "", 4, true, true, false},
        {"unreadable stamp", 1, false, "9_9", 0, false, false, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        qvtest::TestWorld w("rate");
        auto& rate = w.world.CreateObject("Services")->AddComponent<RateService>();
        // Makes the gap of 4 count in seconds instead of hours, hence the debug rows at 3 and 4.
        rate.def.countInSeconds = c.debug;
        rate.ratingChecks = c.checksBefore;
        if (c.rated) RateService::SetFlagToRate();
        std::string stamp;
        if (c.stamp)
            stamp = *c.stamp ? c.stamp : IncentiveService::Stamp(qv::CivilFromLocalSeconds(w.wallClock - c.age));
        if (c.stamp) Prefs::SetString(game::keys::kDailyRateTime, stamp);
        CHECK(rate.IsToShowDailyRating() == c.due);
        // Each call counts, also when the answer is no. Calling IsToShowDailyRating just to look
        // therefore changes later answers.
        CHECK(rate.ratingChecks == c.checksBefore + 1);
        CHECK(Prefs::GetString(game::keys::kDailyRateTime) == (c.stampRewritten ? "2024_3_7_9_5_2" : stamp));
    }
}

TEST_CASE("rewards: the rating dialog stores its time; YES rates for good and opens the store page") {
    qvtest::TestWorld w("ratepopup");
    game::PopUp& popUp = *qvtest::BuildDialogs(w).pop;
    auto& rate = w.Get<RateService>();  // on the lasting root
    // Stands for one earlier check, so that the next IsToShowDailyRating is the second one and can
    // be due.
    rate.ratingChecks = 1;

    // The time is stored at once, while the dialog opens a little later. Whatever the player
    // answers, or if there is no answer, the next prompt has to wait its 4 h.
    rate.ShowRatingPopUp();
    CHECK(Prefs::GetString(game::keys::kDailyRateTime) == "2024_3_7_9_5_2");
    REQUIRE(popUp.isOpen == false);
    w.Seconds(0.5);
    REQUIRE(popUp.isOpen);
    popUp.Cancel();  // "NO"
    w.Seconds(0.5);
    CHECK_FALSE(popUp.isOpen);
    // Refusing must not set the rated flag, or the prompt would never come back.
    CHECK_FALSE(Prefs::HasKey(game::keys::kAlreadyRated));

    w.wallClock += 4 * kHour;
    CHECK(rate.IsToShowDailyRating());
    rate.ShowRatingPopUp();
    w.Seconds(0.5);
    popUp.Submit();  // "YES"
    w.Seconds(0.5);
    CHECK(Prefs::GetInt(game::keys::kAlreadyRated) == 1);
    CHECK(qv::Program::Get().lastURL() == std::string(game::GameSettings::RATE_URL));
    // Far beyond the 4 h gap, so the refusal below can come only from the rated flag and not from
    // the stamp.
    w.wallClock += 100 * kHour;
    CHECK_FALSE(rate.IsToShowDailyRating());
}

namespace {

// The real gift pages under a canvas, the coin counter over the pitch, the offers and the
// lasting root with its wallet.
struct GiftWorld : qvtest::TestWorld {
    qv::GameObject* counter = nullptr;
    // The counter exists before the gift pages because showing a page hides it and Back brings it
    // back. It is switched on only after its text is wired.
    explicit GiftWorld(const char* name) : TestWorld(name, 1.0 / 60) {
        Manager();
        qv::GameObject* services = world.CreateObject("Services");
        services->AddComponent<IncentiveService>();
        qv::GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<qv::RectTransform>();
        canvas->AddComponent<qv::Canvas>();
        counter = Make("CoinCounter", canvas);
        counter->AddComponent<game::UIGamePlayCurrency>().currencyText = &MakeText("Coins", counter);
        counter->SetActive(true);
        content::BuildGiftPages(*canvas);
        Frames(1);
    }
    // The pages stay inactive until a test shows them, so the search has to include inactive
    // objects.
    qv::GameObject* Page(const char* name) { return world.FindIncludingInactive(name); }
};

}  // namespace

TEST_CASE("rewards: the free gift pays 20 coins once, marks the gift taken first, and hides the counter") {
    GiftWorld w("freegift");
    qv::GameObject* root = w.Page("FreeGiftPage");
    root->SetActive(true);
    auto* page = root->GetComponent<game::UIFreeGift>();
    CHECK(page->isActiveAndEnabled());
    CHECK_FALSE(w.counter->activeSelf());
    w.Seconds(0.5);  // the box has dropped in
    qv::GameObject* back = root->Find("GiftBack");
    qv::GameObject* value = root->Find("GiftValue");
    CHECK_FALSE(value->activeSelf());

    // The stamp and the flag are written at the tap, while the balance is still 0. If the page
    // went away during the opening, the gift would already count as taken and could not be
    // collected twice.
    page->OpenGiftBox();
    CHECK(Prefs::GetString(game::keys::kDailyOfferTime) == "2024_3_7_9_5_2");
    CHECK(Prefs::GetInt(game::keys::kFirstTimeOffer) == 1);
    CHECK(Prefs::GetInt(kCoins) == 0);
    CHECK_FALSE(back->activeSelf());
    w.Seconds(0.5);
    page->OpenGiftBox();  // a second tap while it opens
    // Back is refused during the opening, so the page cannot be closed between marking the gift as
    // taken and paying it.
    page->Back();
    CHECK(root->activeSelf());
    CHECK_FALSE(back->activeSelf());
    CHECK_FALSE(page->isClosable());
    // Brings the time since the first tap to 1.02 s, by which the opening is over and the coins
    // are paid.
    w.Seconds(0.52);

    CHECK(Prefs::GetInt(kCoins) == 20);
    CHECK(value->activeSelf());
    CHECK(value->GetComponent<qv::Text>()->text == "20");
    CHECK_FALSE(root->Find("GiftBoxHolder/GiftBox")->activeSelf());
    CHECK(back->activeSelf());
    page->OpenGiftBox();  // the opened page pays nothing more
    // Leaves time for another full opening, so a second payment would show up as 40 coins.
    w.Seconds(1.5);
    CHECK(Prefs::GetInt(kCoins) == 20);

    back->GetComponent<qv::Button>()->Click();
    CHECK_FALSE(root->activeSelf());
    CHECK_FALSE(page->isActiveAndEnabled());
    CHECK(w.counter->activeSelf());
}

// This page only presents a prize: it neither pays nor charges coins. Unlike switching the root
// off, Back also restores the coin counter.
TEST_CASE("rewards: the character gift opens once per tap, grants nothing, and only Back restores the counter") {
    GiftWorld w("chargift");
    // A balance other than 0, so that a charge as well as a payment would show in the check after
    // the opening.
    Prefs::SetInt(kCoins, 35);
    qv::GameObject* root = w.Page("CharacterGiftPage");
    root->SetActive(true);
    auto* page = root->GetComponent<game::UICharacterGift>();
    CHECK(page->isActiveAndEnabled());
    CHECK_FALSE(w.counter->activeSelf());
    w.Seconds(0.5);
    qv::GameObject* box = root->Find("Showcase/GiftBox");
    REQUIRE(box);
    qv::GameObject* back = root->Find("GiftBack");

    qv::GameObject* prize = root->Find("Prize");
    REQUIRE(prize);
    CHECK_FALSE(prize->activeSelf());
    page->OpenGiftBox();
    CHECK(box->parent() == root);  // the box left the showcase for the page
    CHECK_FALSE(back->activeSelf());
    CHECK_FALSE(root->Find("UseCoinButton")->activeSelf());
    w.Seconds(0.3);
    page->OpenGiftBox();  // ignored during the opening
    page->Back();
    CHECK_FALSE(w.counter->activeSelf());
    // Now 1.3 s after the tap. The opening ends at 0.2 + 0.2 + 1 = 1.4 s, so the box is checked
    // just before that and again at 1.5 s.
    w.Seconds(1.0);
    CHECK(box->activeSelf());  // 0.2 + 0.2 s of moves, then the 1 s opening
    CHECK_FALSE(prize->activeSelf());
    w.Seconds(0.2);
    CHECK_FALSE(box->activeSelf());
    CHECK(prize->activeSelf());  // the prize where the box was
    CHECK(back->activeSelf());
    CHECK(box->localPosition == qv::Vec3{0, 0, 0});
    CHECK(Prefs::GetInt(kCoins) == 35);
    // The prize is active as soon as the box goes but needs this time to reach full size.
    w.Seconds(0.3);
    CHECK(prize->localScale.x == doctest::Approx(1));

    root->SetActive(false);
    CHECK_FALSE(page->isActiveAndEnabled());
    CHECK_FALSE(w.counter->activeSelf());  // leaving does not restore it; Back does
    root->SetActive(true);
    CHECK_FALSE(prize->activeSelf());  // a new showing hides the last prize
    w.Seconds(0.5);
    // Nothing is opening in this second showing, so Back is accepted, unlike the call made during
    // the opening.
    page->Back();
    CHECK(w.counter->activeSelf());
}

TEST_CASE("rewards: the unlock's gift page shows the item won: its shadow on the card, then the item and its name") {
    qvtest::SceneWorld s("unlock-page", [] {
        qvtest::Driver("ads nofill");
        Prefs::SetInt(kCoins, 400);
    });
    qv::GameObject& over = *s.world.Instantiate(*content::GameOverPageTemplate(), s.world.Find("Canvas"));
    s.Seconds(1);
    auto* page = over.GetComponent<game::UIGameOver>();
    REQUIRE(page);
    // Forces the unlock box to be visible, so the test does not depend on an offer check having
    // chosen it.
    page->unlockItem->SetActive(true);
    // Taken before the click, because the item won is not known in advance. It is found below as
    // the id that is owned afterwards but not in this list.
    const std::vector<std::string> owned = content::OwnedItemIds();
    // No frame runs between the click and the checks, so the purchase, the opening of the gift
    // page and the filling in of its pictures must all happen within the click.
    page->unlockItem->Find("Button")->GetComponent<qv::Button>()->Click();
    std::string won;
    for (const std::string& id : content::OwnedItemIds())
        if (std::find(owned.begin(), owned.end(), id) == owned.end()) won = id;
    REQUIRE_FALSE(won.empty());
    qv::GameObject& gift = s.Named("CharacterGiftPage");
    REQUIRE(gift.activeInHierarchy());
    const qv::SpriteRef picture = s.Get<game::IncentivePopUp>().characterImage->sprite;
    REQUIRE(picture);
    // The shadow and the prize use one sprite, so both are compared with the picture that the
    // unlock popup holds.
    CHECK(gift.Find("Showcase/Card/Silhouette")->GetComponent<qv::Image>()->sprite == picture);
    CHECK(gift.Find("Prize/Plate/Picture")->GetComponent<qv::Image>()->sprite == picture);
    const game::ItemInfo* info = qv::Resources::Load<game::ItemInfo>(std::string("Knives/") + won);
    REQUIRE(info);
    CHECK_FALSE(info->displayName.empty());
    CHECK(gift.Find("Prize/NamePlate/Name")->GetComponent<qv::Text>()->text == info->displayName);
}

namespace {

// The game manager and the lasting root (its rating prompt counts the menu's showings),
// adverts, and a game-over page with the real revive widget.
struct ReviveWorld : qvtest::TestWorld {
    game::UIRevive* revive = nullptr;
    game::UIGameOver* page = nullptr;
    qv::GameObject* widget = nullptr;
    // The advert comes first because the page decides at its start whether to offer the revive,
    // and it needs a loaded video for that. Without one the REQUIREs at the end would stop the
    // test.
    explicit ReviveWorld(const char* name) : TestWorld(name, 1.0 / 60) {
        Manager();
        qv::GameObject* services = world.CreateObject("Services");
        services->AddComponent<game::ScoreManager>();
        auto& ads = services->AddComponent<game::AdService>();
        ads.AndroidRewardedID = "unit";
        Seconds(1);  // a video is loaded, so the page offers the revive
        qv::GameObject* root = Make("GameOverPage");
        root->AddComponent<qv::RectTransform>();
        page = &root->AddComponent<game::UIGameOver>();
        auto& scores = root->AddComponent<game::UIGameOverScore>();
        scores.currentScoreText = &MakeText("Score", root);
        scores.bestScoreText = &MakeText("BestScore", root);
        page->scores = &scores;
        widget = content::BuildReviveWidget(*root);
        // Switched off by hand, so that finding it active after the first frame proves that the
        // page itself showed it.
        widget->SetActive(false);
        page->resumeButton = widget;
        root->SetActive(true);
        Frames(1);  // the page starts and shows the widget
        REQUIRE(widget->activeSelf());
        REQUIRE_FALSE(page->menuShown);
        revive = widget->GetComponent<game::UIRevive>();
    }
    bool Skip() const { return widget->Find("SkipButton")->activeSelf(); }
    // Showing the menu asks the rating service once, so its check counter tells how often the menu
    // came up. It starts at 0 here because the revive widget holds the menu back.
    int MenuShowings() { return Get<RateService>().ratingChecks; }
};

}  // namespace

// The fraction runs from 1 to 0 in 5 s, or 0.2 a second. The checks stand a frame or more to
// either side of each limit, so rounding in the summed frame times cannot tip them.
TEST_CASE("rewards: the revive countdown shows skip after 2 s and the menu once after 5 s") {
    ReviveWorld w("countdown");
    auto* fill = w.widget->Find("ReviveCountdown")->GetComponent<qv::Image>();
    // Frames of 0.1 s, each taking 0.02 off the fraction.
    w.Frames(19, 0.1);
    CHECK_FALSE(w.Skip());
    // 19 frames take 19 * 0.02 = 0.38 from 1, which leaves 0.62. The tolerance absorbs the short
    // frame that the setup has already run.
    CHECK(w.revive->fraction() == doctest::Approx(0.62).epsilon(0.01));
    CHECK(fill->fillAmount == w.revive->fraction());
    w.Frames(2, 0.1);
    CHECK(w.Skip());
    // 49 frames in all, or 4.9 s: the countdown is nearly over but the menu must not show yet.
    w.Frames(28, 0.1);
    CHECK(w.MenuShowings() == 0);
    CHECK_FALSE(w.page->menuShown);
    w.Frames(3, 0.1);  // the fraction reaches 0, then the menu shows
    CHECK(w.page->menuShown);
    CHECK(w.MenuShowings() == 1);
    // The component switches itself off at the end. That keeps later frames from showing the menu
    // again, which the next 3 s confirm.
    CHECK_FALSE(w.revive->enabled());
    w.Seconds(3, 0.1);
    CHECK(w.MenuShowings() == 1);
}

TEST_CASE("rewards: skipping shows the menu at once and stops the countdown; a late skip does nothing") {
    ReviveWorld w("skip");
    // After 3 s about 0.4 of the countdown is left, and the skip button has been visible for a
    // second.
    w.Seconds(3, 0.1);
    REQUIRE(w.Skip());
    float left = w.revive->fraction();
    w.widget->Find("SkipButton")->GetComponent<qv::Button>()->Click();
    CHECK(w.page->menuShown);
    CHECK(w.MenuShowings() == 1);
    // Longer than the 2 s or so that were left. A countdown still running would reach 0 here and
    // show the menu a second time.
    w.Seconds(3, 0.1);
    CHECK(w.revive->fraction() == left);
    // A direct call after the menu is already up must not count as another showing.
    w.revive->Close();
    CHECK(w.MenuShowings() == 1);
}

TEST_CASE("rewards: a revive video revives the match however it ends; without a video nothing happens") {
    // One video is watched to its reward and the other closed early. Both must revive, so the
    // outcome of the video does not matter to the match.
    for (const char* end : {"ads end reward", "ads end close"}) {
        CAPTURE(end);
        ReviveWorld w("revive");
        w.Driver(end);
        w.widget->Find("ReviveButton")->GetComponent<qv::Button>()->Click();
        REQUIRE(qv::sdk::ads::IsShowing());
        CHECK_FALSE(w.state().revived());
        REQUIRE(qv::sdk::ads::FinishVideo());
        // The end of the video reaches the match over the next frames, so the state is read only
        // after a few of them.
        w.Frames(3);
        CHECK(w.state().revived());
    }
    ReviveWorld w("novideo");
    // Affects later loads only. The video that was loaded during the setup still plays once, and
    // after it there is none.
    w.Driver("ads nofill");
    w.widget->Find("ReviveButton")->GetComponent<qv::Button>()->Click();  // the loaded one plays
    qv::sdk::ads::FinishVideo();
    w.Frames(3);
    // Ends the first revive, so that the final check on revived() can only be about the second
    // click.
    w.Get<game::GameManager>().SettleRevive();
    // Switching the widget off and on again stands for a new showing and sets the countdown going
    // again.
    w.widget->SetActive(false);
    w.widget->SetActive(true);
    w.widget->Find("ReviveButton")->GetComponent<qv::Button>()->Click();  // none loaded now
    CHECK_FALSE(qv::sdk::ads::IsShowing());
    w.Seconds(1);
    CHECK_FALSE(w.state().revived());
    // From a full fraction, 1 s takes off 0.2 and leaves about 0.8. Had the click without a video
    // stopped the countdown, the fraction would have stayed near 1.
    CHECK(w.revive->fraction() < 0.85f);  // the countdown went on
}
