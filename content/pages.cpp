// The game's pages (menu, game play, game over) as templates, and the HUD that stays on
// screen over every page. Layout in canvas units of the 1080x1920 portrait reference.
#include "content/pages.h"

#include "content/gameplay.h"
#include "content/rewards.h"
#include "content/ui_kit.h"
#include "core/global_data.h"
#include "engine/render/animator.h"
#include "gameplay/score_manager.h"
#include "ui/screens.h"
#include "ui/ui_button.h"

namespace content {

namespace {
using namespace ui;
constexpr qv::Vec2 kCentre{0.5f, 0.5f};
constexpr qv::Vec2 kTop{0.5f, 1.f};
constexpr qv::Vec2 kBottom{0.5f, 0.f};

// Every page fills the canvas (the page manager zeroes its corner offsets too).
void MakePageRoot(qv::GameObject& root) {
    auto& rt = root.AddComponent<qv::RectTransform>();
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetOffsetMin({0, 0});
    rt.SetOffsetMax({0, 0});
}

// A button that calls one of the page's UIButton handlers.
qv::GameObject* HandlerButton(qv::GameObject& parent, const char* name, qv::Vec2 anchor, qv::Vec2 pos,
                              qv::Vec2 size, const char* label, qv::Color color, game::UIButton& handlers,
                              void (game::UIButton::*handler)(), const qv::SpriteRef& sprite, float fontSize = 52) {
    qv::Ref<game::UIButton> h(&handlers);
    return MakeButton(parent, name, anchor, pos, size, label, color, [h, handler] {
        if (h) (h.get()->*handler)();
    }, sprite, fontSize);
}

qv::GameObject* IconButton(qv::GameObject& parent, const char* name, qv::Vec2 pos, const qv::SpriteRef& icon,
                           qv::Color color, const char* caption, game::UIButton& handlers,
                           void (game::UIButton::*handler)()) {
    qv::GameObject* b = HandlerButton(parent, name, kBottom, pos, {230, 230}, "", color, handlers, handler,
                                      Art().roundButton);
    qv::GameObject* i = MakeRect(*b, "Icon", kCentre, {0, 12}, {120, 120});
    AddImage(*i, icon, colors::kWhite, false);
    MakeLabel(*b, "Caption", kCentre, {0, -78}, {230, 50}, caption, 30, colors::kWhite);
    return b;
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
    MakePageRoot(root);
    auto& menu = root.AddComponent<game::UIMenu>();
    auto& handlers = root.AddComponent<game::UIButton>();
    auto& sound = root.AddComponent<game::UISound>();
    root.AddComponent<qv::Animator>(MenuController());
    const UiArt& art = Art();

    qv::GameObject* content = MakeStretched(root, "Content");
    qv::GameObject* title = MakeRect(*content, "Title", kTop, {0, -330}, {1000, 260});
    AddText(*title, "QUORVANE", 150, colors::kWhite).outline = true;
    MakeLabel(*content, "Tagline", kTop, {0, -480}, {1000, 80}, "RUN. DODGE. MAKE THEM COLLIDE.", 40,
              qv::Color(1, 1, 1, 0.85f));

    // The main group; the settings group slides in over it.
    qv::GameObject* main = MakeRect(*content, "MenuButtons", kBottom, {0, 0}, {1080, 900}, {0.5f, 0});
    menu.menuButtons = main;
    HandlerButton(*main, "PlayButton", kBottom, {0, 700}, {620, 210}, "PLAY", colors::kGo, handlers,
                  &game::UIButton::Play, art.button, 96);
    IconButton(*main, "StoreButton", {-330, 400}, art.star, colors::kAccent, "STORE", handlers,
               &game::UIButton::Purchase);
    IconButton(*main, "LeaderboardButton", {0, 400}, art.star, colors::kSky, "SCORES", handlers,
               &game::UIButton::Leaderboard);
    IconButton(*main, "AchievementsButton", {330, 400}, art.star, qv::Color(0.6f, 0.4f, 0.9f, 1), "AWARDS",
               handlers, &game::UIButton::Achievements);
    IconButton(*main, "SettingsButton", {-170, 140}, art.soundOn, qv::Color(0.45f, 0.5f, 0.6f, 1), "SETTINGS",
               handlers, &game::UIButton::Settings);
    IconButton(*main, "ShareButton", {170, 140}, art.gift, qv::Color(0.95f, 0.45f, 0.55f, 1), "SHARE", handlers,
               &game::UIButton::Share);

    qv::GameObject* more = MakeRect(*content, "SettingsButtons", kBottom, {0, 0}, {1080, 900}, {0.5f, 0});
    more->localPosition.x = 600;
    menu.settingsMoreButton = more;
    qv::GameObject* soundButton = IconButton(*more, "SoundButton", {-330, 400}, art.soundOn, colors::kSky,
                                             "SOUND", handlers, &game::UIButton::ToggleSound);
    sound.soundImage = soundButton->Find("Icon")->GetComponent<qv::Image>();
    sound.soundOnSprite = art.soundOn;
    sound.soundOffSprite = art.soundOff;
    IconButton(*more, "RateButton", {0, 400}, art.star, colors::kAccent, "RATE", handlers, &game::UIButton::Rate);
    IconButton(*more, "LikeButton", {330, 400}, art.heartIcon, colors::kStop, "LIKE", handlers,
               &game::UIButton::Like);
    IconButton(*more, "MoreButton", {-170, 140}, art.gift, colors::kGo, "MORE", handlers, &game::UIButton::More);
    IconButton(*more, "SettingsBackButton", {170, 140}, art.circle, qv::Color(0.45f, 0.5f, 0.6f, 1), "BACK",
               handlers, &game::UIButton::Settings);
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
    MakePageRoot(root);
    auto& page = root.AddComponent<game::UIGamePlay>();
    auto& score = root.AddComponent<game::UIGamePlayScore>();
    auto& anim = root.AddComponent<qv::Animator>(GamePlayController());
    page.anim = &anim;
    qv::Text& s = MakeLabel(root, "Score", kTop, {0, -200}, {700, 200}, "0", 150, colors::kWhite);
    s.outline = true;
    score.currentScoreText = &s;
    qv::Text& cd = MakeLabel(root, "CountDownText", kCentre, {0, 250}, {800, 300}, "", 220, colors::kAccent);
    cd.outline = true;
    page.countDownText = &cd;
    BuildJoystick(root);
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
    MakePageRoot(root);
    auto& page = root.AddComponent<game::UIGameOver>();
    auto& scores = root.AddComponent<game::UIGameOverScore>();
    auto& handlers = root.AddComponent<game::UIButton>();
    auto& anim = root.AddComponent<qv::Animator>(GameOverController());
    page.anim = &anim;
    const UiArt& art = Art();

    qv::GameObject* title = MakeRect(root, "Title", kTop, {0, -260}, {1000, 200});
    AddText(*title, "GAME OVER", 120, colors::kWhite).outline = true;
    qv::Text& score = MakeLabel(root, "Score", kTop, {0, -470}, {800, 220}, "0", 190, colors::kAccent);
    score.outline = true;
    scores.currentScoreText = &score;

    qv::GameObject* best = MakeRect(root, "BestParent", kTop, {0, -640}, {700, 110});
    AddImage(*best, art.panel, qv::Color(0, 0, 0, 0.35f), false);
    qv::Text& bestText = MakeLabel(*best, "BestScore", kCentre, {0, 0}, {680, 100}, "BEST 0", 64, colors::kWhite);
    scores.bestScoreText = &bestText;
    best->localScale = {0.01f, 0.01f, 0.01f};
    page.bestParent = best;

    qv::GameObject* high = MakeRect(root, "HighScoreLabel", kTop, {0, -770}, {800, 110});
    AddText(*high, "NEW BEST!", 80, colors::kAccent).outline = true;
    high->SetActive(false);
    page.highScoreLabel = high;

    // The revive widget and the replay button rest at local (0, 0) inside their holders;
    // the page slides them in from below.
    qv::GameObject* reviveHolder = MakeRect(root, "ReviveHolder", kCentre, {0, -60}, {900, 500});
    page.resumeButton = BuildReviveWidget(*reviveHolder);
    if (page.resumeButton) {
        page.resumeButton->localPosition.y = -300;
        page.resumeButton->SetActive(false);
    }

    qv::GameObject* replayHolder = MakeRect(root, "ReplayHolder", kBottom, {0, 360}, {1080, 240});
    qv::GameObject* replay = HandlerButton(*replayHolder, "ReplayButton", kCentre, {0, 0}, {560, 200}, "REPLAY",
                                           colors::kGo, handlers, &game::UIButton::Replay, art.button, 90);
    replay->localPosition.y = -260;
    replay->SetActive(false);
    page.replyButton = replay;
    HandlerButton(*replayHolder, "HomeButton", kCentre, {-400, 0}, {180, 180}, "HOME", qv::Color(0.45f, 0.5f, 0.6f, 1),
                  handlers, &game::UIButton::Home, art.roundButton, 40);

    BuildOfferRow(root, page);
}

// Shows the life markers' group only while a match is running (the markers themselves
// belong to the lives' blink).
class PlayOnlyGroup : public qv::Component {
public:
    qv::Ref<qv::GameObject> group;
    void OnUpdate() override {
        if (group && group->activeSelf() != bool(game::GlobalData::isInGamePlay))
            group->SetActive(game::GlobalData::isInGamePlay);
    }
};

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

void BuildHud(qv::GameObject& canvasRoot, HudRefs& out) {
    const UiArt& art = Art();
    qv::GameObject* hud = MakeStretched(canvasRoot, "Hud");

    // The coin counter: the number right-aligned at the group's origin, the icon laid out
    // to its left by character count.
    qv::GameObject* coins = MakeRect(*hud, "CoinCounter", {1, 1}, {-50, -70}, {10, 110}, {1, 1});
    qv::Text& number = MakeLabel(*coins, "Coins", {1, 0.5f}, {0, 0}, {320, 110}, "0", 72, colors::kWhite,
                                 qv::Alignment::MiddleRight);
    number.gameObject().GetComponent<qv::RectTransform>()->SetPivot({1, 0.5f});
    number.gameObject().GetComponent<qv::RectTransform>()->SetAnchoredPosition({0, 0});
    number.outline = true;
    auto& currency = coins->AddComponent<game::UIGamePlayCurrency>();
    currency.currencyText = &number;
    qv::GameObject* icon = MakeRect(*coins, "CoinIcon", {1, 0.5f}, {-90, 0}, {86, 86});
    AddImage(*icon, art.coinIcon, colors::kWhite, false);
    auto& layout = coins->AddComponent<game::UIScore>();
    layout.icon = icon;
    layout.text = &number;
    layout.textSize = 40;
    layout.xOffset = 10;
    out.rubyParent = coins;

    qv::GameObject* lives = MakeRect(*hud, "Lives", {0, 1}, {60, -70}, {360, 100}, {0, 1});
    for (int i = 0; i < 3; ++i) {
        qv::GameObject* heart = MakeRect(*lives, "Life" + std::to_string(i + 1), {0, 0.5f}, {50.f + 110.f * float(i), 0},
                                         {96, 96});
        AddImage(*heart, art.heartIcon, colors::kStop, false);
        out.lifeMarkers.push_back(heart);
    }
    lives->SetActive(false);
    hud->AddComponent<PlayOnlyGroup>().group = lives;
}

}  // namespace content
