// The game's pages (menu, game play, game over) as templates, and the HUD that stays on
// screen over every page. Layout in canvas units of the 1080x1920 portrait reference.
#include "content/pages.h"

#include "content/effects.h"
#include "content/gameplay.h"
#include "content/rewards.h"
#include "content/showcase.h"
#include "content/tuning.h"
#include "content/ui_kit.h"
#include "engine/render/animator.h"
#include "content/art/art.h"
#include "hud/effects.h"
#include "hud/hud.h"
#include "pages/screens.h"
#include "pages/ui_button.h"

namespace content {

namespace {
using namespace ui;

// Sizes of the round icon buttons of the menu, in canvas units.
constexpr float kRoundButton = 180;
constexpr float kRoundIcon = 100;
// The menu: one row of round buttons along the bottom, the play button above it, the
// hero's frame from under the tagline down to the play button.
constexpr float kRowY = 190, kRowSpacing = 208;
constexpr float kPlayY = 480;
constexpr float kMenuGroupHeight = 620;
constexpr float kHeroTop = 500, kHeroBottom = 610, kHeroWidth = 980;
constexpr qv::Color kSlate{0.42f, 0.48f, 0.62f, 1};   // neutral buttons (settings, back, home)
constexpr qv::Color kViolet{0.58f, 0.40f, 0.90f, 1};
constexpr qv::Color kPink{0.96f, 0.42f, 0.56f, 1};
constexpr qv::Color kNight{0.03f, 0.05f, 0.14f, 1};    // the shade behind result screens

}  // namespace

void MakePageCanvas(qv::GameObject& root) {
    auto& rt = root.AddComponent<qv::RectTransform>();
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetOffsetMin({0, 0});
    rt.SetOffsetMax({0, 0});
    root.AddComponent<qv::Canvas>().sortOrder = kPageSortOrder;
}

namespace {

// A button that calls one of the page's UIButton handlers.
qv::GameObject* HandlerButton(qv::GameObject& parent, const char* name, qv::Vec2 anchor, qv::Vec2 pos,
                              qv::Vec2 size, const char* label, qv::Color color, game::UIButton& handlers,
                              void (game::UIButton::*handler)(), const qv::SpriteRef& sprite, float fontSize = 52) {
    qv::Ref<game::UIButton> h(&handlers);
    return MakeButton(parent, name, anchor, pos, size, label, color, [h, handler] {
        if (h) (h.get()->*handler)();
    }, sprite, fontSize);
}

// A round button with a white icon and its caption just below the disc.
qv::GameObject* IconButton(qv::GameObject& parent, const char* name, qv::Vec2 pos, const qv::SpriteRef& icon,
                           qv::Color color, const char* caption, game::UIButton& handlers,
                           void (game::UIButton::*handler)()) {
    qv::GameObject* b = HandlerButton(parent, name, kBottom, pos, {kRoundButton, kRoundButton}, "", color, handlers,
                                      handler, Art().roundButton);
    qv::GameObject* i = MakeRect(*b, "Icon", kCentre, {0, shape::kFaceLift}, {kRoundIcon, kRoundIcon});
    AddImage(*i, icon, colors::kWhite, false);
    qv::Text& text = MakeLabel(*b, "Caption", kCentre, {0, -kRoundButton * 0.5f - 32}, {kRowSpacing - 8, 50}, caption,
                               32, colors::kWhite);
    text.bestFit = true;  // a long caption shrinks rather than running into its neighbour's
    Emboss(text);
    return b;
}

// A wide button with an icon to the left of its label.
void AddLeadingIcon(qv::GameObject& button, const qv::SpriteRef& icon, float size, float x) {
    qv::GameObject* i = MakeRect(button, "Icon", kCentre, {x, shape::kFaceLift}, {size, size});
    AddImage(*i, icon, colors::kWhite, false);
    if (qv::Text* label = LabelOf(button)) {
        auto* rt = label->gameObject().GetComponent<qv::RectTransform>();
        rt->SetOffsetMin({size * 0.6f, rt->offsetMin().y});
    }
}

// A clip that moves or scales a path to a value and ends with the page's "OnExit".
qv::AnimationClipRef ExitClip(const char* path, float length) {
    auto clip = std::make_shared<qv::AnimationClip>();
    clip->name = "Exit";
    clip->length = length;
    clip->AddCurve(path, qv::AnimProperty::ScaleX, {{0, 1}, {length, 0}}, qv::Interpolation::Smooth);
    clip->AddCurve(path, qv::AnimProperty::ScaleY, {{0, 1}, {length, 0}}, qv::Interpolation::Smooth);
    clip->AddEvent(length, "OnExit");
    return clip;
}

// ---- menu -------------------------------------------------------------------------------

qv::AnimatorControllerRef MenuController() {
    static qv::AnimatorControllerRef c = [] {
        auto ctl = std::make_shared<qv::AnimatorController>("Menu");
        ctl->AddParameter("exit", qv::AnimatorParamType::Trigger);
        auto intro = std::make_shared<qv::AnimationClip>();
        intro->name = "Intro";
        intro->length = 0.35f;
        intro->AddCurve("Title", qv::AnimProperty::ScaleX, {{0, 0.6f}, {0.35f, 1}}, qv::Interpolation::Smooth);
        intro->AddCurve("Title", qv::AnimProperty::ScaleY, {{0, 0.6f}, {0.35f, 1}}, qv::Interpolation::Smooth);
        int idle = ctl->AddState("Idle", intro);
        int exit = ctl->AddState("Exit", ExitClip("Content", 0.35f));
        ctl->AddTransition(idle, exit).WhenTrigger("exit");
        return ctl;
    }();
    return c;
}

void BuildMenuPage(qv::GameObject& root) {
    MakePageCanvas(root);
    auto& menu = root.AddComponent<game::UIMenu>();
    auto& handlers = root.AddComponent<game::UIButton>();
    auto& sound = root.AddComponent<game::UISound>();
    root.AddComponent<qv::Animator>(MenuController());
    const UiArt& art = Art();

    qv::GameObject* content = MakeStretched(root, "Content");
    qv::GameObject* title = MakeRect(*content, "Title", kTop, {0, -290}, {1040, 260});
    Emboss(AddText(*title, "QUORVANE", 156, colors::kWhite));
    qv::GameObject* tagBand = MakeRect(*content, "TaglineBand", kTop, {0, -445}, {860, 76});
    AddImage(*tagBand, art.button, qv::Color(0.03f, 0.06f, 0.16f, 0.45f), false);
    MakeLabel(*tagBand, "Tagline", kCentre, {0, 0}, {860, 76}, "RUN. DODGE. MAKE THEM COLLIDE.", 38,
              colors::kAccent);

    // The hero: the footballer, big and facing the player, between the tagline and the
    // play button; the frame grows with a taller screen.
    qv::GameObject* hero = MakeStretched(*content, "HeroFrame");
    auto* heroRect = hero->GetComponent<qv::RectTransform>();
    heroRect->SetAnchors({0.5f, 0}, {0.5f, 1});
    heroRect->SetOffsetMin({-kHeroWidth / 2, kHeroBottom});
    heroRect->SetOffsetMax({kHeroWidth / 2, -kHeroTop});
    AddShowcase(root, *hero, Tuned().menuShowcase, true);

    // The main group; the settings group slides in over it. The play button, then one
    // row of round buttons along the bottom. On a screen wider than tall the title stays
    // on top, the hero stands on the left and the buttons go to the right.
    InLandscape(*title, Placement::At(kTop, {0, -120}, {1040, 220}));
    InLandscape(*tagBand, Placement::At(kTop, {0, -250}, {860, 76}));
    InLandscape(*hero, Placement::Spanning({0.5f, 0}, {0.5f, 1}, {-900, 50}, {-180, -310}));
    qv::GameObject* buttons = MakeRect(*content, "ButtonArea", kBottom, {0, 0}, {1080, kMenuGroupHeight}, {0.5f, 0});
    InLandscape(*buttons, Placement::At(kBottom, {420, 100}, {1080, kMenuGroupHeight}, {0.5f, 0}));
    qv::GameObject* main = MakeRect(*buttons, "MenuButtons", kBottom, {0, 0}, {1080, kMenuGroupHeight}, {0.5f, 0});
    menu.menuButtons = main;
    qv::GameObject* play = HandlerButton(*main, "PlayButton", kBottom, {0, kPlayY}, {640, 180}, "PLAY", colors::kGo,
                                         handlers, &game::UIButton::Play, art.button, 100);
    AddLeadingIcon(*play, art.play, 100, -165);
    play->AddComponent<qv::Animator>(PulseController());
    auto rowX = [](int i) { return (float(i) - 2) * kRowSpacing; };
    IconButton(*main, "StoreButton", {rowX(0), kRowY}, art.shop, colors::kAccent, "STORE", handlers,
               &game::UIButton::Purchase);
    IconButton(*main, "LeaderboardButton", {rowX(1), kRowY}, art.trophy, colors::kSky, "SCORES", handlers,
               &game::UIButton::Leaderboard);
    IconButton(*main, "AchievementsButton", {rowX(2), kRowY}, art.medal, kViolet, "AWARDS", handlers,
               &game::UIButton::Achievements);
    IconButton(*main, "SettingsButton", {rowX(3), kRowY}, art.gear, kSlate, "SETTINGS", handlers,
               &game::UIButton::Settings);
    IconButton(*main, "ShareButton", {rowX(4), kRowY}, art.share, kPink, "SHARE", handlers, &game::UIButton::Share);

    qv::GameObject* more = MakeRect(*buttons, "SettingsButtons", kBottom, {0, 0}, {1080, kMenuGroupHeight}, {0.5f, 0});
    more->localPosition.x = 600;
    menu.settingsMoreButton = more;
    qv::GameObject* soundButton = IconButton(*more, "SoundButton", {rowX(0), kRowY}, art.soundOn, colors::kSky,
                                             "SOUND", handlers, &game::UIButton::ToggleSound);
    sound.soundImage = soundButton->Find("Icon")->GetComponent<qv::Image>();
    sound.soundOnSprite = art.soundOn;
    sound.soundOffSprite = art.soundOff;
    IconButton(*more, "RateButton", {rowX(1), kRowY}, art.star, colors::kAccent, "RATE", handlers,
               &game::UIButton::Rate);
    IconButton(*more, "LikeButton", {rowX(2), kRowY}, art.heartIcon, colors::kStop, "LIKE", handlers,
               &game::UIButton::Like);
    IconButton(*more, "MoreButton", {rowX(3), kRowY}, art.more, colors::kGo, "MORE GAMES", handlers,
               &game::UIButton::More);
    IconButton(*more, "SettingsBackButton", {rowX(4), kRowY}, art.back, kSlate, "BACK", handlers,
               &game::UIButton::Settings);
    more->SetActive(false);
}

// ---- game play --------------------------------------------------------------------------

qv::AnimatorControllerRef GamePlayController() {
    static qv::AnimatorControllerRef c = [] {
        auto ctl = std::make_shared<qv::AnimatorController>("GamePlay");
        ctl->AddParameter("exit", qv::AnimatorParamType::Trigger);
        auto count = std::make_shared<qv::AnimationClip>();
        count->name = "CountDown";
        const char* texts[] = {"3", "2", "1", "GO!"};
        const float step = 0.6f;
        for (int i = 0; i < 4; ++i) {
            float t = float(i) * step;
            count->AddEvent(t, "CountDown", std::string(texts[i]));
        }
        // Each number pops in and shrinks away; the text goes once "GO!" has been seen.
        std::vector<qv::Keyframe> pop;
        for (int i = 0; i < 4; ++i) {
            float t = float(i) * step;
            pop.push_back({t, 1.6f});
            pop.push_back({t + 0.15f, 1.0f});
            pop.push_back({t + step - 0.02f, 0.8f});
        }
        count->AddCurve("CountDownText", qv::AnimProperty::ScaleX, pop);
        count->AddCurve("CountDownText", qv::AnimProperty::ScaleY, pop);
        count->AddCurve("CountDownText", qv::AnimProperty::Active, {{0, 1}, {4 * step, 0}}, qv::Interpolation::Step);
        // The numbers are gold; "GO!" is white, which reads best on the green pitch.
        count->AddCustomCurve("CountDownText", [](qv::GameObject& o, float go) {
            if (auto* t = o.GetComponent<qv::Text>()) t->color = qv::Lerp(colors::kAccent, colors::kWhite, go);
        }, {{0, 0}, {3 * step, 1}}, qv::Interpolation::Step);
        count->length = 4 * step;
        int counting = ctl->AddState("CountDown", count);
        int exit = ctl->AddState("Exit", ExitClip("Score", 0.3f));
        ctl->AddAnyStateTransition(exit).WhenTrigger("exit");
        (void)counting;
        return ctl;
    }();
    return c;
}

void BuildGamePlayPage(qv::GameObject& root) {
    MakePageCanvas(root);
    auto& page = root.AddComponent<game::UIGamePlay>();
    auto& score = root.AddComponent<game::UIGamePlayScore>();
    auto& anim = root.AddComponent<qv::Animator>(GamePlayController());
    page.anim = &anim;
    qv::Text& s = MakeLabel(root, "Score", kTop, {0, -190}, {700, 200}, "0", 150, colors::kWhite);
    s.bestFit = true;  // a score of any length stays on one line in its box
    score.currentScoreText = &Emboss(s);
    // The countdown sits above the footballer, clear of the opponents coming from ahead.
    qv::Text& cd = MakeLabel(root, "CountDownText", kCentre, {0, 330}, {900, 320}, "", 260, colors::kAccent);
    page.countDownText = &Emboss(cd);
    InLandscape(cd.gameObject(), Placement::At(kCentre, {0, 60}, {900, 320}));  // clear of the score
    BuildJoystick(root);

    // The pause: a round button in the top left corner, under the lives; the panel over
    // the whole page, over the joystick too, goes on at a tap.
    auto& pause = root.AddComponent<game::UIPause>();
    pause.countdown = &anim;
    qv::Ref<game::UIPause> p(&pause);
    qv::GameObject* button = MakeButton(root, "PauseButton", {0, 1}, {115, -215}, {124, 124}, "", kSlate.WithAlpha(0.9f),
                                        [p] { if (p) p->Pause(); }, Art().roundButton);
    for (float x : {-17.f, 17.f}) AddImage(*MakeRect(*button, "Bar", kCentre, {x, 0}, {20, 56}), Art().white, colors::kWhite, false);
    pause.button = button;
    qv::GameObject* panel = MakeStretched(root, "PausePanel");
    AddImage(*panel, nullptr, kNight.WithAlpha(0.6f));
    panel->AddComponent<qv::Button>().AddListener([p] {
        if (p) p->Continue();
    });
    Emboss(MakeLabel(*panel, "Title", kCentre, {0, 220}, {1000, 200}, "PAUSED", 150, colors::kWhite));
    qv::GameObject* hint = MakeRect(*panel, "Hint", kCentre, {0, -10}, {1000, 110});
    Emboss(AddText(*hint, "TAP TO CONTINUE", 70, colors::kAccent));
    hint->AddComponent<qv::Animator>(PulseController());
    pause.panel = panel;
}

// ---- game over --------------------------------------------------------------------------

qv::AnimatorControllerRef GameOverController() {
    static qv::AnimatorControllerRef c = [] {
        auto ctl = std::make_shared<qv::AnimatorController>("GameOver");
        ctl->AddParameter("isToShow", qv::AnimatorParamType::Bool);
        auto hidden = std::make_shared<qv::AnimationClip>();
        hidden->name = "Hidden";
        hidden->AddCurve("Title", qv::AnimProperty::ScaleX, {{0, 0}});
        hidden->AddCurve("Title", qv::AnimProperty::ScaleY, {{0, 0}});
        auto shown = std::make_shared<qv::AnimationClip>();
        shown->name = "Shown";
        shown->length = 0.4f;
        shown->AddCurve("Title", qv::AnimProperty::ScaleX, {{0, 0}, {0.25f, 1.15f}, {0.4f, 1}});
        shown->AddCurve("Title", qv::AnimProperty::ScaleY, {{0, 0}, {0.25f, 1.15f}, {0.4f, 1}});
        int h = ctl->AddState("Hidden", hidden);
        int s = ctl->AddState("Shown", shown);
        ctl->AddTransition(h, s).WhenBool("isToShow", true);
        return ctl;
    }();
    return c;
}

void BuildGameOverPage(qv::GameObject& root) {
    MakePageCanvas(root);
    auto& page = root.AddComponent<game::UIGameOver>();
    auto& scores = root.AddComponent<game::UIGameOverScore>();
    auto& handlers = root.AddComponent<game::UIButton>();
    auto& anim = root.AddComponent<qv::Animator>(GameOverController());
    page.anim = &anim;
    page.scores = &scores;
    const UiArt& art = Art();

    // A shade over the pitch, deepest at the bottom where the offers and buttons sit;
    // it takes no taps.
    qv::GameObject* shade = MakeStretched(root, "Shade");
    AddImage(*shade, art.shade, kNight.WithAlpha(0.62f), false);

    qv::GameObject* title = MakeRect(root, "Title", kTop, {0, -250}, {1040, 200});
    Emboss(AddText(*title, "GAME OVER", 124, colors::kWhite));
    qv::Text& score = MakeLabel(root, "Score", kTop, {0, -470}, {800, 240}, "0", 210, colors::kAccent);
    score.bestFit = true;
    scores.currentScoreText = &Emboss(score);

    qv::GameObject* best = MakeRect(root, "BestParent", kTop, {0, -650}, {620, 110});
    AddImage(*best, art.button, kNight.WithAlpha(0.55f), false);
    qv::GameObject* trophy = MakeRect(*best, "Trophy", {0, 0.5f}, {70, 0}, {76, 76});
    AddImage(*trophy, art.trophy, colors::kAccent, false);
    // The best score fills the band right of the trophy.
    qv::Text& bestText = MakeLabel(*best, "BestScore", kCentre, {50, 0}, {480, 100}, "BEST 0", 60, colors::kWhite);
    bestText.bestFit = true;
    scores.bestScoreText = &bestText;
    // Starts small: the menu of the page scales it in.
    best->localScale = {0.01f, 0.01f, 0.01f};
    page.bestParent = best;

    // The new best: the label over a slowly turning sunburst.
    qv::GameObject* high = MakeRect(root, "HighScoreLabel", kTop, {0, -770}, {800, 110});
    qv::GameObject* rays = MakeRect(*high, "Rays", kCentre, {0, 0}, {760, 760});
    AddImage(*rays, content::art::RaysSprite(), colors::kAccent.WithAlpha(0.55f), false);
    rays->AddComponent<qv::Animator>(SpinController());
    Emboss(AddText(*MakeStretched(*high, "Text"), "NEW BEST!", 84, colors::kAccent));
    high->AddComponent<qv::Animator>(PulseController());
    high->SetActive(false);
    page.highScoreLabel = high;

    // The revive widget and the replay button rest at local (0, 0) inside their holders;
    // the page slides them in from below. The revive widget fades as it drops, so it rises
    // into sight and, slid away, is gone.
    qv::GameObject* reviveHolder = MakeRect(root, "ReviveHolder", kCentre, {0, -70}, {1080, kReviveWidgetHeight});
    page.resumeButton = BuildReviveWidget(*reviveHolder);
    if (page.resumeButton) {
        page.resumeButton->localPosition.y = -90;
        page.resumeButton->SetActive(false);
    }

    qv::GameObject* replayHolder = MakeRect(root, "ReplayHolder", kBottom, {0, 330}, {1080, 240});
    qv::GameObject* replay = HandlerButton(*replayHolder, "ReplayButton", kCentre, {40, 0}, {560, 200}, "REPLAY",
                                           colors::kGo, handlers, &game::UIButton::Replay, art.button, 88);
    replay->localPosition.y = -260;
    replay->SetActive(false);
    page.replayButton = replay;
    qv::GameObject* home = HandlerButton(*replayHolder, "HomeButton", kCentre, {-370, 0}, {170, 170}, "", kSlate,
                                         handlers, &game::UIButton::Home, art.roundButton);
    qv::GameObject* homeIcon = MakeRect(*home, "Icon", kCentre, {0, shape::kFaceLift}, {100, 100});
    AddImage(*homeIcon, art.home, colors::kWhite, false);

    BuildOfferRow(root, page);

    // A new best's confetti, over everything on the page: from under the label, then from
    // the two lower corners.
    page.confetti.emplace_back(&MakeConfetti(root, "Confetti", {0, 190}, 60));
    game::UIBurst& left = MakeConfetti(root, "ConfettiLeft", {-470, -700}, 40);
    left.def.angleFrom = 55;
    left.def.angleTo = 85;
    left.def.speedMin = 1500;
    left.def.speedMax = 2300;
    game::UIBurst& right = MakeConfetti(root, "ConfettiRight", {470, -700}, 40);
    right.def.angleFrom = 95;
    right.def.angleTo = 125;
    right.def.speedMin = 1500;
    right.def.speedMax = 2300;
    page.confetti.emplace_back(&left);
    page.confetti.emplace_back(&right);

    // On a screen wider than tall: the results on the left, the revive, the offers and the
    // buttons on the right. The replay holder stands as high as in portrait, so the button
    // starts its slide with its centre on the screen and takes a tap from the first frame.
    constexpr float kLeft = -470, kRight = 450;
    InLandscape(*title, Placement::At(kTop, {kLeft, -120}, {880, 200}));
    InLandscape(score.gameObject(), Placement::At(kTop, {kLeft, -320}, {800, 240}));
    InLandscape(*best, Placement::At(kTop, {kLeft, -490}, {620, 110}));
    InLandscape(*high, Placement::At(kTop, {kLeft, -610}, {800, 110}));
    InLandscape(*reviveHolder, Placement::At(kCentre, {kRight, -20}, {1080, kReviveWidgetHeight}));
    if (qv::GameObject* row = root.Find("OfferRow"))
        InLandscape(*row, Placement::At(kBottom, {kRight, 620}, row->GetComponent<qv::RectTransform>()->sizeDelta()));
    InLandscape(*replayHolder, Placement::At(kBottom, {kRight, 330}, {1080, 240}));
}

}  // namespace

qv::TemplateRef MenuPageTemplate() {
    static qv::TemplateRef t = qv::MakeTemplate("MenuPage", BuildMenuPage);
    return t;
}

qv::TemplateRef GamePlayPageTemplate() {
    static qv::TemplateRef t = qv::MakeTemplate("GamePlayPage", BuildGamePlayPage);
    return t;
}

qv::TemplateRef GameOverPageTemplate() {
    static qv::TemplateRef t = qv::MakeTemplate("GameOverPage", BuildGameOverPage);
    return t;
}

void BuildHud(qv::GameObject& canvasRoot) {
    const UiArt& art = Art();
    qv::GameObject* hud = MakeStretched(canvasRoot, "Hud");

    // The red flash of a lost life, at the screen's edges, under the counters.
    qv::GameObject* flash = MakeStretched(*hud, "HitFlash");
    auto& hitFlash = hud->AddComponent<game::HitFlash>();
    hitFlash.image = &AddImage(*flash, content::art::VignetteSprite(), qv::Color::Hex(0xff2a2a), false);

    // The coin counter: the number right-aligned at the group's origin, the icon laid out
    // to its left by character count. Its holder hides it on the store page, which has
    // a counter of its own in the same corner (the gift pages hide the counter itself).
    // One digit's advance at the number's size (bold digits are about 0.7 em) is what the
    // icon moves by per character, so it keeps a small gap from the number; the number's
    // box holds the ten digits of the largest balance at that advance, and best fit keeps
    // a face with wider digits inside it.
    constexpr float kCoinFont = 72, kDigit = 0.7f * kCoinFont, kMostDigits = 10;
    qv::GameObject* holder = MakeStretched(*hud, "CoinCounterHolder");
    qv::GameObject* coins = MakeRect(*holder, "CoinCounter", {1, 1}, {-50, -70}, {10, 110}, {1, 1});
    qv::Text& number = MakeLabel(*coins, "Coins", {1, 0.5f}, {0, 0}, {kMostDigits * kDigit, 110}, "0", kCoinFont,
                                 colors::kWhite, qv::Alignment::MiddleRight);
    number.gameObject().GetComponent<qv::RectTransform>()->SetPivot({1, 0.5f});
    number.gameObject().GetComponent<qv::RectTransform>()->SetAnchoredPosition({0, 0});
    number.bestFit = true;
    Emboss(number);
    auto& currency = coins->AddComponent<game::UIGamePlayCurrency>();
    currency.currencyText = &number;
    qv::GameObject* icon = MakeRect(*coins, "CoinIcon", {1, 0.5f}, {-90, 0}, {86, 86});
    AddImage(*icon, art.coinIcon, colors::kWhite, false);
    auto& layout = coins->AddComponent<game::UIScore>();
    layout.icon = icon;
    layout.text = &number;
    layout.textSize = kDigit;
    layout.xOffset = 8;

    // Coins taken on the pitch fly up into the counter's icon.
    qv::GameObject* flights = MakeStretched(*hud, "CoinFlights");
    auto& flight = flights->AddComponent<game::CoinFlight>();
    flight.target = icon;
    for (int i = 0; i < 8; ++i) {
        qv::GameObject* c = MakeRect(*flights, "FlyingCoin", kCentre, {0, 0}, {86, 86});
        AddImage(*c, art.coinIcon, colors::kWhite, false);
        flight.coins.emplace_back(c);
    }

    qv::GameObject* lives = MakeRect(*hud, "Lives", {0, 1}, {60, -70}, {360, 100}, {0, 1});
    std::vector<qv::GameObject*> markers;  // index i: shown while more than i lives are left
    for (int i = 0; i < 3; ++i) {
        qv::GameObject* heart = MakeRect(*lives, "Life" + std::to_string(i + 1), {0, 0.5f}, {50.f + 110.f * float(i), 0},
                                         {96, 96});
        // A dark heart just below the red one gives it an edge on the light stripes.
        qv::GameObject* edge = MakeRect(*heart, "Edge", kCentre, {0, -5}, {108, 108});
        AddImage(*edge, art.heartIcon, kNight.WithAlpha(0.45f), false);
        qv::GameObject* red = MakeRect(*heart, "Heart", kCentre, {0, 0}, {96, 96});
        AddImage(*red, art.heartIcon, colors::kStop, false);
        markers.push_back(heart);
    }
    lives->SetActive(false);
    auto& groups = hud->AddComponent<game::HudGroups>();
    groups.lives = lives;
    groups.coins = holder;
    // On the HUD's own object, always active: a blink goes on while the group is hidden.
    auto& lifeMarkers = hud->AddComponent<game::LifeMarkers>();
    for (qv::GameObject* m : markers) lifeMarkers.markers.emplace_back(m);
}

}  // namespace content
