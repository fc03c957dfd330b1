// What the player sees and hears, on the game's real scene: the match's framing (the
// spawn ring just outside the view on every side, the stands in it, the labels over the
// scene and on the screen), an answer to the eye and to the ear for every event of the
// match and every tap that has none of its own, the bursts of the HUD, the pause and the
// music after a match.
#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/art/stadium.h"
#include "content/tuning.h"
#include "dialogs/incentive_popup.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "fixture.h"
#include "hud/effects.h"
#include "match/enemy_controller.h"
#include "match/footballer.h"
#include "match/player_controller.h"
#include "match/score_manager.h"
#include "pages/gift_pages.h"
#include "pages/navigation.h"
#include "pages/screens.h"
#include "sound/sound_manager.h"
#include "util/object_pool.h"
#include "view/camera_controller.h"
#include "view/effects.h"

using qv::Vec3;
using qvtest::SceneWorld;

namespace {

// The scene with play started and the camera settled in the match's view.
struct Match : SceneWorld {
    explicit Match(const char* name, qvtest::Screen screen = {}) : SceneWorld(name, {}, screen) {
        Get<game::GameManager>().RequestPlay();
        REQUIRE(Until([&] { return world.First<game::UIGamePlay>() != nullptr; }) >= 0);
        Seconds(1.5);
    }
    qv::Camera& camera() { return *qv::Camera::main(); }
    game::SoundManager& sound() { return Get<game::SoundManager>(); }
    // Whether a footballer standing at `at` shows on the screen (feet, head or a shoulder).
    bool Seen(Vec3 at) {
        for (Vec3 part : {Vec3(0, 0, 0), Vec3(0, 1.8f, 0), Vec3(0.4f, 1.2f, 0), Vec3(-0.4f, 1.2f, 0)}) {
            const Vec3 v = camera().WorldToViewportPoint(at + part);
            if (v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) return true;
        }
        return false;
    }
    qv::Collider* Trigger(qv::GameObject& o) {
        for (qv::GameObject* c : o.children())
            if (auto* col = c->GetComponent<qv::Collider>()) return col;
        return nullptr;
    }
    std::vector<game::Footballer*> Opponents() {
        std::vector<game::Footballer*> up;
        for (const auto& r : Get<game::EnemyController>().enemyPool->list)
            if (r && r->activeInHierarchy())
                if (auto* f = r->GetComponent<game::Footballer>(); f && !f->fallen) up.push_back(f);
        return up;
    }
    game::Footballer& player() { return *Get<game::PlayerController>().footballer; }
};

bool Playing(const qv::Ref<qv::AudioSource>& s) { return s && s->isPlaying(); }

}  // namespace

TEST_CASE("framing: every spawn point lies just outside the match's view, on every side, on phones of every height") {
    for (const qvtest::Screen screen : {qvtest::Screen{540, 960}, qvtest::Screen{1080, 2340}, qvtest::Screen{1440, 3200}}) {
        CAPTURE(screen.height);
        Match m("framing", screen);
        const Vec3 centre = m.player().gameObject().position();
        const std::vector<qv::Ref<qv::GameObject>>& points = m.Get<game::EnemyController>().spawnPoints;
        REQUIRE(points.size() == size_t(content::Tuned().spawnPointCount));
        for (const auto& p : points) {
            const Vec3 at = p->position();
            Vec3 in = centre - at;
            in.y = 0;
            const float r = in.Length();
            CAPTURE(at.x - centre.x);
            CAPTURE(at.z - centre.z);
            if (r > content::art::kStadiumRadius) {
                // Up the screen the view reaches the stands: the point is in them, where the
                // seats rise above an opponent's head, and he comes into sight as he runs
                // out past the boards.
                CHECK(r >= content::art::kStadiumRadius + 3.f);
                CHECK(m.Seen(at + in * ((r - content::art::kStadiumRadius + 1.f) / r)));
            } else {
                // Elsewhere out of the view, and in it within a few steps.
                CHECK_FALSE(m.Seen(at));
                CHECK(m.Seen(at + in * (3.5f / r)));
            }
        }
        // The boards up the screen, and the stands over them, are in the view.
        CHECK(m.Seen(centre + Vec3(0, 0, content::art::kStadiumRadius)));
        const Vec3 top = m.camera().WorldToViewportPoint(centre + Vec3(0, 0, content::art::kStadiumRadius));
        CHECK(top.y < 0.92f);
        // The footballer sits in the lower half, a third of the way up the screen or so.
        const Vec3 him = m.camera().WorldToViewportPoint(centre);
        CHECK(him.y > 0.25f);
        CHECK(him.y < 0.45f);
    }
}

TEST_CASE("labels: drawn over the scene, risen up the screen as the footballer runs on, and kept inside it") {
    Match m("labels");
    m.drawEveryFrame = true;  // where a label stands and how its outline fades are the picture's
    game::ObjectPool& pool = *m.Get<game::MatchFeedback>().labels;
    // A meeting's label far off the screen's right edge, and one straight ahead.
    struct Case {
        Vec3 offset;
    };
    for (const Case c : {Case{{40, 0, 5}}, Case{{0, 0, 6}}}) {
        CAPTURE(c.offset.x);
        qv::GameObject* label = pool.Pool(pool.prefabs[0]);
        label->SetPosition(m.player().gameObject().position() + c.offset);
        label->SetActive(true);
        qv::GameObject* text = label->Find("Lift/Text");
        REQUIRE(text);
        auto* tm = text->GetComponent<qv::TextMesh>();
        REQUIRE(tm);
        REQUIRE(tm->sharedMaterials().size() == 1);
        const qv::BlendState blend = tm->sharedMaterials()[0]->blend();
        CHECK_FALSE(blend.zTest);  // heads never poke through it
        CHECK(tm->sharedMaterials()[0]->renderQueue >= qv::render_queue::kOverlay);
        float lastY = -1;
        for (int i = 0; i < 6; ++i) {
            m.Seconds(0.15);
            const Vec3 s = m.camera().WorldToScreenPoint(text->position());
            const float w = float(m.world.screenWidth), h = float(m.world.screenHeight);
            CHECK(s.x >= w * 0.09f);
            CHECK(s.x <= w * 0.91f);
            CHECK(s.y <= h * 0.81f);
            // It rises up the screen while the footballer runs up it.
            if (c.offset.x == 0) CHECK(s.y > lastY);
            lastY = s.y;
        }
        // Fading, its dark outline goes first: never a dark smudge under faint text. (The
        // match pauses, so that no meeting takes the label from the pool again.)
        m.Get<game::GameManager>().Pause();
        m.Seconds(0.15);
        for (qv::GameObject* o : text->children())
            if (auto* copy = o->GetComponent<qv::TextMesh>()) CHECK(copy->color.a <= tm->color.a * 0.5f);
        m.Seconds(0.2);
        CHECK_FALSE(label->activeSelf());
        m.Get<game::GameManager>().Resume();
    }
}

TEST_CASE("events: every event of the match is seen and heard") {
    Match m("events");
    game::SoundManager& sound = m.sound();
    REQUIRE(m.Until([&] { return m.Opponents().size() >= 3; }) >= 0);
    // The match stands still, so that only the events the test makes happen; what answers
    // them goes on.
    m.Get<game::GameManager>().Pause();
    game::ContactRules& rules = m.Get<game::ContactRules>();
    qv::GameObject& hud = m.Named("Hud");
    auto flying = [&] {
        for (qv::GameObject* c : m.Named("CoinFlights").children())
            if (c->activeSelf()) return true;
        return false;
    };

    SUBCASE("two opponents meet: the +2 label, the dodge and the point") {
        std::vector<game::Footballer*> up = m.Opponents();
        rules.Resolve(*up[0], *m.Trigger(up[1]->gameObject()));
        bool label = false;
        for (const auto& l : m.Get<game::MatchFeedback>().labels->list)
            label |= l && l->activeSelf() && l->name() == "PointLabel";
        CHECK(label);
        CHECK(Playing(sound.point));
        CHECK(Playing(up[0]->gameObject().GetComponent<game::FootballerView>()->dodgePlayer));
    }
    SUBCASE("an opponent hits: the warning, the red flash, the camera's jolt, the -1") {
        const Vec3 rest = m.camera().gameObject().localPosition;
        rules.Resolve(*m.Opponents()[0], *m.Trigger(m.player().gameObject()));
        CHECK(Playing(sound.warning));
        m.Frames(3);
        auto& flash = hud.GetComponent<game::HitFlash>()->image;
        CHECK(flash->gameObject().activeSelf());
        CHECK(flash->color.a > 0.3f);
        CHECK((m.camera().gameObject().localPosition - rest).Length() > 0.05f);
        m.Seconds(0.6);
        CHECK_FALSE(flash->gameObject().activeSelf());
        CHECK((m.camera().gameObject().localPosition - rest).Length() < 1e-3f);
    }
    SUBCASE("a coin is taken: the coin sound and the coin flying into the counter, which bounces") {
        qv::GameObject* coin = nullptr;
        for (const auto& c : m.Get<game::CoinController>().coinPool->list)
            if (c && c->activeSelf()) coin = c.get();
        REQUIRE(coin);
        qv::GameObject& icon = m.Named("CoinCounter/CoinIcon");
        const Vec3 size = icon.localScale;
        rules.Resolve(m.player(), *coin->GetComponent<qv::Collider>());
        CHECK(Playing(sound.coin));
        m.Frames(2);
        CHECK(flying());
        bool bounced = false;
        REQUIRE(m.Until([&] {
            bounced |= icon.localScale.x > size.x * 1.05f;
            return !flying();
        }, 1) >= 0);
        m.Frames(3);
        CHECK((bounced || icon.localScale.x > size.x * 1.05f));
        m.Seconds(0.5);
        CHECK(icon.localScale == size);
    }
    SUBCASE("the last life: the fall, the jolt, then the music winds down into the results loop") {
        m.Get<game::PlayerController>().SetLivesLeft(1);
        rules.Resolve(*m.Opponents()[0], *m.Trigger(m.player().gameObject()));
        CHECK(m.state().over());
        CHECK(Playing(sound.warning));
        CHECK_FALSE(Playing(sound.results));
        REQUIRE(m.Until([&] { return !Playing(sound.bg); }, 1) >= 0);
        m.Frames(1);
        CHECK(Playing(sound.results));
        CHECK(sound.results->loop);
    }
}

TEST_CASE("joystick: it rests low on the screen where a thumb is, clear of the footballer and the HUD, upright and sideways") {
    struct Case {
        qvtest::Screen screen;
        bool sideways;
    };
    const Case cases[] = {{{540, 960}, false},
                          {{1080, 2340}, false},
                          {{1536, 2048}, false},
                          {{844, 390}, true},
                          {{2340, 1080, {130, 24, 60, 0}}, true},
                          {{1280, 720}, true}};
    for (const Case& c : cases) {
        CAPTURE(c.screen.width);
        CAPTURE(c.screen.height);
        Match m("joystick at rest", c.screen);
        qv::UI::PrepareFrame(m.world);
        const float w = float(m.world.screenWidth), h = float(m.world.screenHeight);
        auto screenRect = [](qv::GameObject& o) {
            qv::Vec3 k[4];
            o.GetComponent<qv::RectTransform>()->GetWorldCorners(k);
            return qv::UIRect{k[0].x, k[0].y, k[2].x - k[0].x, k[2].y - k[0].y};
        };
        auto overlaps = [](const qv::UIRect& a, const qv::UIRect& b) {
            return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
        };
        const qv::UIRect pad = screenRect(m.Named("Joystick"));
        // Wholly on the screen's lower part, where the thumb that moves it lands.
        CHECK(pad.x >= c.screen.insets.left);
        CHECK(pad.x + pad.width <= w - c.screen.insets.right);
        CHECK(pad.y >= c.screen.insets.bottom);
        CHECK(pad.y + pad.height <= h * content::Tuned().joystickArea);
        // Sideways the thumb holds the phone's side: the pad sits in a lower corner.
        if (c.sideways) CHECK(pad.x + pad.width < w / 3);
        // The footballer, feet to head and shoulder to shoulder, is nowhere under it.
        const Vec3 at = m.player().gameObject().position();
        for (Vec3 part : {Vec3(0, 0, 0), Vec3(0, 1.8f, 0), Vec3(0.4f, 1.2f, 0), Vec3(-0.4f, 1.2f, 0)}) {
            const Vec3 s = m.camera().WorldToScreenPoint(at + part);
            CAPTURE(s.x);
            CAPTURE(s.y);
            CHECK_FALSE((s.x >= pad.x && s.x <= pad.x + pad.width && s.y >= pad.y && s.y <= pad.y + pad.height));
        }
        for (const char* hud : {"Score", "PauseButton", "Hud/Lives", "Hud/CoinCounterHolder/CoinCounter/Coins"}) {
            CAPTURE(std::string(hud));
            CHECK_FALSE(overlaps(pad, screenRect(m.Named(hud))));
        }
    }
}

TEST_CASE("countdown: each number with its beat, GO! with its own sound") {
    SceneWorld w("countdown");
    game::SoundManager& sound = w.Get<game::SoundManager>();
    w.Get<game::GameManager>().RequestPlay();
    REQUIRE(w.Until([&] { return w.world.First<game::UIGamePlay>() != nullptr; }) >= 0);
    auto& page = w.Get<game::UIGamePlay>();
    std::vector<std::string> heard;
    qv::Text* text = page.countDownText.get();
    REQUIRE(text);
    for (int frame = 0; frame < 200; ++frame) {
        const std::string before = text->text;
        w.Frames(1);
        if (text->text != before) {
            heard.push_back(text->text + (Playing(sound.countdownGo) ? ":go" : Playing(sound.countdownBeat) ? ":beat" : ""));
            sound.countdownBeat->Stop();
            sound.countdownGo->Stop();
        }
    }
    CHECK(heard == std::vector<std::string>{"3:beat", "2:beat", "1:beat", "GO!:go"});
}

TEST_CASE("taps: the dialogs' buttons, the gift box and the back key each have their sound, at the tap") {
    SceneWorld w("taps");
    game::SoundManager& sound = w.Get<game::SoundManager>();
    game::IncentivePopUp& inc = w.Get<game::IncentivePopUp>();

    inc.Open("50 COINS!", "OK", false, nullptr);
    w.Seconds(0.5);
    inc.ButtonAction();
    CHECK(Playing(sound.rewardOk));
    w.Seconds(0.6);
    for (bool coinBox : {false, true}) {
        CAPTURE(coinBox);
        sound.dialogClose->Stop();
        if (coinBox)
            inc.OpenCoinPopUp();
        else
            inc.Open("50 COINS!", "OK", false, nullptr);
        w.Seconds(0.5);
        inc.Cancel(coinBox);
        CHECK(Playing(sound.dialogClose));
        w.Seconds(0.6);
    }

    // The gift box: its tap is heard at once, the opening a second later.
    qv::GameObject& page = w.Named("FreeGiftPage");
    page.SetActive(true);
    w.Seconds(0.6);
    page.GetComponent<game::UIFreeGift>()->OpenGiftBox();
    CHECK(Playing(sound.giftTap));
    CHECK_FALSE(Playing(sound.celebrate));
    w.Seconds(1.1);
    CHECK(Playing(sound.celebrate));
    // ... with its coins thrown over the page.
    auto* burst = page.GetComponent<game::UIFreeGift>()->coinParticleSystem.get();
    REQUIRE(burst);
    CHECK(burst->playing());
    page.SetActive(false);

    // The back key on the menu: the exit question, and the key's own sound.
    w.Key(qv::Key::Escape);
    w.Frames(1);
    CHECK(Playing(sound.back));
    w.Seconds(0.5);
    CHECK(w.Get<game::PopUp>().isOpen);
    w.Key(qv::Key::Escape);
    w.Seconds(0.6);
    CHECK_FALSE(w.Get<game::PopUp>().isOpen);
    // During play the key does nothing, so says nothing.
    w.Get<game::GameManager>().RequestPlay();
    w.Seconds(1);
    sound.back->Stop();
    w.Key(qv::Key::Escape);
    w.Frames(1);
    CHECK_FALSE(Playing(sound.back));
}

TEST_CASE("bursts: every piece is thrown, falls away and is gone within its life; replays start over") {
    qvtest::TestWorld w("bursts");
    qv::GameObject* root = w.Make("Burst");
    root->AddComponent<qv::RectTransform>();
    auto& burst = root->AddComponent<game::UIBurst>();
    burst.def.lifetime = 1;
    for (int i = 0; i < 12; ++i) {
        qv::Image& piece = w.MakeImage("Piece", root, qv::Color(1, 0, 0, 0.8f));
        burst.pieces.emplace_back(&piece.gameObject());
    }
    root->SetActive(true);
    for (const auto& p : burst.pieces) CHECK_FALSE(p->activeSelf());

    for (int play = 0; play < 2; ++play) {
        CAPTURE(play);
        qv::Random::Seed(5);
        const float first = qv::Random::Value();
        qv::Random::Seed(5);
        burst.Play();
        for (const auto& p : burst.pieces) {
            CHECK(p->activeSelf());
            CHECK(p->localPosition == Vec3(0, 0, 0));
            CHECK(p->GetComponent<qv::Image>()->color.a == doctest::Approx(0.8f));
        }
        w.Seconds(0.3);
        float spread = 0;
        for (const auto& p : burst.pieces) spread = std::max(spread, p->localPosition.Length());
        CHECK(spread > 100);
        w.Seconds(1);
        for (const auto& p : burst.pieces) CHECK_FALSE(p->activeSelf());
        CHECK_FALSE(burst.playing());
        CHECK(qv::Random::Value() == first);  // the scatter is the burst's own
    }
}

TEST_CASE("pause: the match stands still until a tap on the panel, also after the player was away") {
    Match m("pause");
    auto& pause = m.Get<game::UIPause>();
    game::ScoreManager& score = m.Get<game::ScoreManager>();
    qv::GameObject& panel = m.Named("PausePanel");
    qv::GameObject& button = m.Named("PauseButton");
    CHECK_FALSE(panel.activeSelf());
    CHECK(button.activeSelf());
    struct Case {
        const char* how;
        bool away;
    };
    for (const Case c : {Case{"the pause button", false}, Case{"the window came back", true}}) {
        CAPTURE(c.how);
        REQUIRE(m.Until([&] { return m.Opponents().size() >= 3; }) >= 0);
        if (c.away) {
            qv::Program::Get().NoteAway();
            m.Frames(1);
        } else {
            pause.Pause();
        }
        CHECK(m.state().paused());
        CHECK(m.state().inPlay());
        CHECK(panel.activeSelf());
        CHECK_FALSE(button.activeSelf());
        const Vec3 at = m.player().gameObject().position();
        const Vec3 them = m.Opponents()[0]->gameObject().position();
        const int points = score.score();
        const size_t up = m.Opponents().size();
        m.Seconds(3);
        CHECK(m.player().gameObject().position() == at);
        CHECK(m.Opponents()[0]->gameObject().position() == them);
        CHECK(score.score() == points);
        CHECK(m.Opponents().size() == up);
        CHECK(m.player().gameObject().GetComponentInChildren<qv::Animator>()->speed == 0);
        pause.Continue();
        CHECK_FALSE(m.state().paused());
        CHECK_FALSE(panel.activeSelf());
        CHECK(button.activeSelf());
        m.Seconds(1.1);
        CHECK(m.player().gameObject().position() != at);
        CHECK(score.score() > points);
    }
    // Away and back after the match: nothing to pause.
    m.Get<game::GameManager>().DoGameOver();
    pause.Pause();
    qv::Program::Get().NoteAway();
    m.Frames(1);
    CHECK_FALSE(m.state().paused());
}
