// Match gameplay: joystick and steering, opponents' spawning, contacts and falls, lives
// and costume, coins, score and labels, and the endless floor.
#include <doctest/doctest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/controller.h"
#include "match/global_data.h"
#include "engine/core/program.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/storage/prefs.h"
#include "engine/storage/settings.h"
#include "engine/ui/ui.h"
#include "match/coin_controller.h"
#include "match/enemy_controller.h"
#include "match/infinity_floor.h"
#include "match/player_controller.h"
#include "match/player_movement.h"
#include "match/footballer.h"
#include "match/score_manager.h"
#include "match/steering.h"
#include "match/virtual_joystick.h"
#include "economy/purchase_manager.h"
#include "util/helpers.h"
#include "util/object_pool.h"
#include "match_world.h"

using namespace game;
using qv::Vec3;

namespace {

// A footballer as the scene makes one: a view with a body of five slots, a hair object,
// a rigid body, and its trigger on a direct child.
void BuildFootballer(qv::GameObject& root, bool isEnemy, int layer) {
    auto& pv = root.AddComponent<PlayerView>();
    pv.isEnemy = isEnemy;
    qv::GameObject* body = root.world().CreateObject("Body", &root);
    auto& smr = body->AddComponent<qv::SkinnedMeshRenderer>();
    smr.SetSharedMaterials({qv::Material::Make("Skin"), qv::Material::Make("Shirt"), qv::Material::Make("Shoes"),
                            qv::Material::Make("Trousers"), qv::Material::Make("Socks")});
    pv.bodyMeshRenderer = &smr;
    qv::GameObject* hair = root.world().CreateObject("Hair", &root);
    pv.hairStyleMeshFilter = &hair->AddComponent<qv::MeshFilter>();
    root.AddComponent<qv::RigidBody>();
    qv::GameObject* trigger = root.world().CreateObject("Trigger", &root);
    trigger->layer = layer;
    trigger->AddComponent<qv::SphereCollider>().radius = 0.5f;
}

qv::TemplateRef Label(const char* name) {
    return qv::MakeTemplate(name, [](qv::GameObject&) {}, false);
}

// The registry, the three controllers, the score manager, a player and pools.
struct Match : MatchWorld {
    qv::GameObject* player;
    PlayerView* playerView;
    PlayerController* pc;
    EnemyController* ec;
    CoinController* cc;
    ScoreManager* score;
    ObjectPool* popUps;
    ObjectPool* enemies;
    ObjectPool* coins;
    std::vector<qv::GameObject*> markers;
    qv::GameObject* spawn;

    explicit Match(int maxEnemies = 0, int maxCoin = 0) {
        qv::TemplateRef enemy = qv::MakeTemplate(
            "Enemy", [](qv::GameObject& r) { BuildFootballer(r, true, CONSTANT::PLATFORM_LAYER); }, false);
        qv::TemplateRef coin = qv::MakeTemplate(
            "Coin",
            [](qv::GameObject& r) {
                r.layer = CONSTANT::RUBY_LAYER;
                r.AddComponent<CoinView>();
                r.AddComponent<qv::SphereCollider>().radius = 0.5f;
            },
            false);
        qv::GameObject* root = Make("Match");
        popUps = &Pool(*root, {Label("Two"), Label("Life"), Label("CoinUp")}, 1);
        enemies = &Pool(*root, {enemy}, 2);
        coins = &Pool(*root, {coin}, 2);

        player = w.CreateObject("Player", root);
        BuildFootballer(*player, false, CONSTANT::PLAYER_LAYER);
        playerView = player->GetComponent<PlayerView>();
        pc = &player->AddComponent<PlayerController>();
        pc->pv = playerView;
        pc->popUpPool = popUps;
        qv::GameObject* ball = w.CreateObject("Ball", player);
        pc->xr = &ball->AddComponent<XRotation>();
        pc->xr->rotationSpeed = PlayerController::kBallSpin;
        for (int i = 0; i < 3; ++i) {
            markers.push_back(w.CreateObject("Life", root));
            pc->lives.emplace_back(markers.back());
        }

        spawn = w.CreateObject("Spawn", root);
        spawn->localPosition = {0, 0, 30};
        qv::GameObject* ctrl = w.CreateObject("Controllers", root);
        ec = &ctrl->AddComponent<EnemyController>();
        ec->enemyPool = enemies;
        ec->targetPlayer = player;
        ec->spawnPoints.emplace_back(spawn);
        ec->bodyColors = {qv::Color(1, 0, 0)};
        ec->hairStyles = {qv::shapes::Box({1, 1, 1})};
        ec->maxEnemyAtaTime = maxEnemies;
        ec->enemySpawnInterval = 1000;  // no timed spawns unless a test asks for them
        ec->costumes = {{"A", qv::Material::Make("Red"), qv::Material::Make("RedPant")}};
        cc = &ctrl->AddComponent<CoinController>();
        cc->coinPool = coins;
        cc->maxCoin = maxCoin;
        auto& reg = ctrl->AddComponent<Controller>();
        reg.enemyController = ec;
        reg.playerController = pc;
        reg.coinController = cc;
        score = &ctrl->AddComponent<ScoreManager>();
        root->SetActive(true);
    }

    ObjectPool& Pool(qv::GameObject& parent, std::vector<qv::TemplateRef> prefabs, int preload) {
        auto& p = w.CreateObject("Pool", &parent)->AddComponent<ObjectPool>();
        p.prefabs = std::move(prefabs);
        p.noOfPreloadObjects = preload;
        return p;
    }

    // An opponent taken from the pool as the spawner does, placed and switched on.
    PlayerView& Opponent(Vec3 at) {
        qv::GameObject* o = enemies->Pool(enemies->firstPrefab());
        o->SetPosition(at);
        o->SetActive(true);
        ++ec->currentEnemy;
        return *o->GetComponent<PlayerView>();
    }

    std::vector<qv::GameObject*> ActiveCopies(ObjectPool& pool) {
        std::vector<qv::GameObject*> out;
        for (auto& r : pool.list)
            if (r && r->activeSelf()) out.push_back(r.get());
        return out;
    }
};

}  // namespace

// ---- joystick and steering ---------------------------------------------------------

TEST_CASE("joystick: direction from the drag, clamped to length 1, knob at a third of the size") {
    MatchWorld m;
    qv::GameObject* canvas = m.w.CreateObject("Canvas");
    canvas->AddComponent<qv::RectTransform>();
    canvas->AddComponent<qv::Canvas>();
    qv::GameObject* bg = m.w.CreateObject("Joystick", canvas);
    auto& bgRect = bg->AddComponent<qv::RectTransform>();
    bgRect.SetSizeDelta({200, 100});
    auto& bgImg = bg->AddComponent<qv::Image>();
    qv::GameObject* knob = m.w.CreateObject("Knob", bg);
    auto& knobRect = knob->AddComponent<qv::RectTransform>();
    auto& knobImg = knob->AddComponent<qv::Image>();
    auto& js = bg->AddComponent<VirtualJoystick>();
    js.bgImg = &bgImg;
    js.jsImg = &knobImg;
    m.Frames(1);
    qv::UI::PrepareFrame(m.w);
    const qv::Vec2 centre{m.w.screenWidth / 2.f, m.w.screenHeight / 2.f};

    struct Case {
        qv::Vec2 offset;
        Vec3 direction;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0, 0}},              // at the pivot: no steering
        {{50, 0}, {0.5f, 0, 0}},          // a quarter of the width: half way
        {{0, -25}, {0, 0, -0.5f}},        // a quarter of the height, down
        {{1000, 0}, {1, 0, 0}},           // far outside: length exactly 1
        {{100, 50}, {0.70710678f, 0, 0.70710678f}},  // the rim's corner, scaled to 1
    };
    for (const Case& c : cases) {
        CAPTURE(c.offset.x);
        CAPTURE(c.offset.y);
        qv::PointerEventData e;
        e.position = centre + c.offset;
        js.OnDrag(e);
        Vec3 d = js.InputDirection();
        CHECK(d.x == doctest::Approx(c.direction.x));
        CHECK(d.y == 0);
        CHECK(d.z == doctest::Approx(c.direction.z));
        CHECK(d.Length() <= 1.0001f);
        CHECK(knobRect.anchoredPosition().x == doctest::Approx(d.x * 200 / 3));
        CHECK(knobRect.anchoredPosition().y == doctest::Approx(d.z * 100 / 3));
    }
    qv::PointerEventData up;
    js.OnPointerUp(up);
    CHECK(js.InputDirection() == Vec3(0, 0, 0));
    CHECK(knobRect.anchoredPosition() == qv::Vec2(0, 0));
}

namespace {
// A joystick whose direction the test sets through a drag on a 200 x 200 background.
struct Steering : MatchWorld {
    qv::GameObject* footballer;
    PlayerMovement* movement;
    VirtualJoystick* js;
    qv::Vec2 centre;
    Steering() {
        qv::GameObject* canvas = w.CreateObject("Canvas");
        canvas->AddComponent<qv::RectTransform>();
        canvas->AddComponent<qv::Canvas>();
        qv::GameObject* bg = w.CreateObject("Joystick", canvas);
        bg->AddComponent<qv::RectTransform>().SetSizeDelta({200, 200});
        js = &bg->AddComponent<VirtualJoystick>();
        js->bgImg = &bg->AddComponent<qv::Image>();
        footballer = w.CreateObject("Player");
        movement = &footballer->AddComponent<PlayerMovement>();
        movement->joystick = js;
        movement->speed = 10;
        centre = {w.screenWidth / 2.f, w.screenHeight / 2.f};
        qv::UI::PrepareFrame(w);
    }
    void Steer(qv::Vec2 dir) {
        qv::PointerEventData e;
        e.position = centre + dir * 100.f;
        js->OnDrag(e);
    }
    float Heading() const {
        Vec3 f = footballer->forward();
        return std::atan2(f.x, f.z);
    }
};
}  // namespace

TEST_CASE("movement: runs along last frame's facing; a 60 Hz step turns 5/6 of a steer of speed / 60 radians") {
    Steering s;
    const double h = 1.0 / 60;
    const float step = 10.f / 60;  // the run and the steer's limit in one step at speed 10
    s.w.Frame(h);                  // first-active hooks; runs straight ahead while untouched
    CHECK(s.footballer->position().z == doctest::Approx(step));
    CHECK(s.Heading() == doctest::Approx(0.f));
    s.Steer({1, 0});  // hard right: a quarter turn away
    s.w.Frame(h);
    // The move used the old facing; the steer is limited to speed / 60 rad and the blend
    // covers (1/60) / 0.02 = 5/6 of it.
    const float turn = step * 5 / 6;
    CHECK(s.footballer->position().x == doctest::Approx(0.f));
    CHECK(s.footballer->position().z == doctest::Approx(2 * step));
    CHECK(s.Heading() == doctest::Approx(turn));
    s.w.Frame(h);
    CHECK(s.footballer->position().x == doctest::Approx(step * std::sin(turn)));
    CHECK(s.Heading() == doctest::Approx(2 * turn));
    // Released: keeps the last facing.
    qv::PointerEventData up;
    s.js->OnPointerUp(up);
    s.w.Frame(h);
    CHECK(s.Heading() == doctest::Approx(2 * turn));
    // Near the aim, a step closes 5/6 of the gap; a frame of half a step closes the share
    // that two of them make 5/6 of, 1 - (1/6)^(1/2).
    const float aim = 2 * turn + 0.05f;
    s.Steer({std::sin(aim), std::cos(aim)});
    s.w.Frame(h / 2);
    CHECK(s.Heading() == doctest::Approx(2 * turn + 0.05f * (1 - std::sqrt(1 / 6.f))).epsilon(1e-4));
    s.w.Frame(h / 2);
    CHECK(s.Heading() == doctest::Approx(aim - 0.05f / 6).epsilon(1e-4));
}

TEST_CASE("movement: stands still after game over; camera-free rules hold for a zero direction") {
    Steering s;
    s.w.Frame(0.02);
    GlobalData::isGameOver = true;
    Vec3 before = s.footballer->position();
    s.Steer({1, 0});
    s.w.Frame(0.1);
    CHECK(s.footballer->position() == before);
    CHECK(s.Heading() == doctest::Approx(0.f));
}

// ---- opponents ----------------------------------------------------------------------

TEST_CASE("opponents: one per frame up to the limit, then one every interval squared seconds") {
    for (float interval : {1.f, 2.f}) {
        CAPTURE(interval);
        Match m(4);
        m.ec->enemySpawnInterval = interval;
        // Opponents come up on one spot and chase the player: keep contacts out of it.
        auto& physics = m.w.Module<qv::PhysicsModule>();
        physics.SetLayerCollision(CONSTANT::PLATFORM_LAYER, CONSTANT::PLATFORM_LAYER, false);
        physics.SetLayerCollision(CONSTANT::PLATFORM_LAYER, CONSTANT::PLAYER_LAYER, false);
        m.Frames(3);
        CHECK(m.ec->currentEnemy == 0);  // not in play: nothing comes up
        GlobalData::isInGamePlay = true;
        for (int i = 1; i <= 4; ++i) {
            m.w.Frame(0.05);
            CHECK(m.ec->currentEnemy == i);
        }
        CHECK(m.ActiveCopies(*m.enemies).size() == 4);
        // The spawn point's current position is used.
        CHECK(m.ActiveCopies(*m.enemies)[0]->position().z == doctest::Approx(30.f).epsilon(0.05));
        double waited = 0;
        while (m.ec->currentEnemy == 4 && waited < 10) {
            m.w.Frame(0.05);
            waited += 0.05;
        }
        CHECK(m.ec->currentEnemy == 5);
        CHECK(waited == doctest::Approx(interval * interval).epsilon(0.03));
    }
}

TEST_CASE("opponents: a spawn draws hair, skin and place; the costume differs from the player's shirt") {
    Match m(1);
    m.ec->costumes = {{"Same", m.playerView->bodyMeshRenderer->sharedMaterials()[1], qv::Material::Make("P1")},
                      {"Other", qv::Material::Make("Green"), qv::Material::Make("P2")}};
    m.w.Frame(0.02);  // the player is dressed (no item resources: keeps his materials)
    // The player's worn shirt is his renderer's own copy: compared by name with " (Instance)".
    m.playerView->bodyMeshRenderer->SetMaterials(m.playerView->bodyMeshRenderer->sharedMaterials());
    for (int i = 0; i < 20; ++i) {
        m.ec->SetCostume();
        CHECK(m.ec->currentCostume.name == "Other");
    }
    // Mended: when every costume wears the player's shirt, any costume is drawn.
    m.ec->costumes = {m.ec->costumes[0]};
    m.ec->SetCostume();
    CHECK(m.ec->currentCostume.name == "Same");

    m.ec->costumes = {{"Other", qv::Material::Make("Green"), qv::Material::Make("P2")}};
    m.ec->SetCostume();
    GlobalData::isInGamePlay = true;
    m.Frames(2, 0.02);
    auto up = m.ActiveCopies(*m.enemies);
    REQUIRE(up.size() == 1);
    auto* body = up[0]->GetComponent<PlayerView>()->bodyMeshRenderer.get();
    CHECK(body->sharedMaterials()[0]->GetColor("_Color") == qv::Color(1, 0, 0));
    CHECK(body->sharedMaterials()[1]->name == "Green (Instance)");
    CHECK(body->sharedMaterials()[3]->name == "P2 (Instance)");
}

TEST_CASE("chase: faster when heading the player's way, eased over 0.3 s, and closing in") {
    struct Case {
        float opponentYaw;  // degrees; the player faces +z
        float aimed;
    };
    const Case cases[] = {{0, PlayerView::kFastSpeed}, {20, PlayerView::kFastSpeed}, {90, PlayerView::kSlowSpeed},
                          {180, PlayerView::kSlowSpeed}};
    for (const Case& c : cases) {
        CAPTURE(c.opponentYaw);
        Match m;
        m.w.Frame(0.03);
        PlayerView& pv = m.Opponent({0, 0, -20});
        pv.gameObject().SetRotation(qv::Quat::Euler(0, c.opponentYaw, 0));
        pv.currentSpeed = 0;
        float before = (m.player->position() - pv.gameObject().position()).Length();
        m.w.Frame(1.0 / 60);  // first-active hook of the opponent, then its first chase step
        CHECK(pv.speed == c.aimed);
        CHECK(pv.currentSpeed == doctest::Approx(c.aimed / 18));  // a 60 Hz step eases (1/60) / 0.3
        m.Frames(60, 0.03);
        CHECK(pv.currentSpeed == doctest::Approx(pv.speed).epsilon(0.01));
        CHECK((m.player->position() - pv.gameObject().position()).Length() < before);
    }
}

// ---- the same match at any frame rate ------------------------------------------------------

namespace {

const int kRates[] = {30, 60, 90, 120, 144};  // frames per second; 1/6 s is whole frames at each

// The angle between a footballer's facing and +z, and whether he is still on the ground.
float TurnedFromForward(const qv::GameObject& o) {
    return std::acos(qv::Clamp(o.forward().z, -1.f, 1.f));
}
bool OnTheGround(const qv::GameObject& o) {
    return std::fabs(o.position().y) < 1e-4f && std::fabs(o.forward().y) < 1e-4f;
}

// What a turn round looks like at one frame rate: how far the player (joystick pulled
// straight back) and an opponent (the player straight behind it) have turned, and how
// far the opponent's speed has eased, after each sixth of a second.
struct TurnRound {
    float player[3], opponent[3], opponentSpeed[3];
    bool onTheGround = true;
};

TurnRound TurnRoundAt(int fps) {
    const double dt = 1.0 / fps;
    TurnRound r;
    Steering s;
    s.movement->speed = 9.6f;
    s.w.Frame(dt);       // first-active hooks; runs straight ahead while untouched
    s.Steer({0, -1});    // exactly opposite his facing
    Match m;
    m.player->SetPosition({0, 0, -1000});  // far straight behind: the direction holds while it turns
    m.w.Frame(dt);
    PlayerView& pv = m.Opponent({0, 0, 0});  // faces +z, as a fresh copy does
    for (int sixth = 0; sixth < 3; ++sixth) {
        for (int i = 0; i < fps / 6; ++i) {
            s.w.Frame(dt);
            m.w.Frame(dt);
            r.onTheGround = r.onTheGround && OnTheGround(*s.footballer) && OnTheGround(pv.gameObject());
        }
        r.player[sixth] = TurnedFromForward(*s.footballer);
        r.opponent[sixth] = TurnedFromForward(pv.gameObject());
        r.opponentSpeed[sixth] = pv.currentSpeed;
    }
    return r;
}

}  // namespace

TEST_CASE("rates: turning round and the chase's easing go the same at 30, 60, 90, 120 and 144 frames per second") {
    const TurnRound at60 = TurnRoundAt(60);
    // At 60 frames per second: a large turn goes at (1/60) / 0.02 x 9.6 = 8 rad/s for the
    // player and (1/60) / 0.03 x 8.5 (about 4.7) rad/s for a slow opponent.
    CHECK(at60.player[0] == doctest::Approx(8.f / 6).epsilon(0.01));
    CHECK(at60.player[2] == doctest::Approx(qv::kPi).epsilon(0.01));
    for (int fps : kRates) {
        CAPTURE(fps);
        const TurnRound r = TurnRoundAt(fps);
        CHECK(r.onTheGround);
        for (int sixth = 0; sixth < 3; ++sixth) {
            CAPTURE(sixth);
            CHECK(r.player[sixth] == doctest::Approx(at60.player[sixth]).epsilon(0.03));
            CHECK(r.opponent[sixth] == doctest::Approx(at60.opponent[sixth]).epsilon(0.03));
            CHECK(r.opponentSpeed[sixth] == doctest::Approx(at60.opponentSpeed[sixth]).epsilon(0.03));
        }
    }
}

TEST_CASE("rates: at 60 frames per second a turn is the 60 Hz step itself, bit for bit") {
    // The step as the match was tuned: a steer of at most speed / 60 radians, then the
    // spherical blend by (1/60) / ease.
    const float h = steering::kStep;
    for (float ease : {PlayerMovement::kTurnEase, PlayerView::kTurnEase, PlayerView::kSpeedEase, 0.01f}) {
        CAPTURE(ease);
        CHECK(steering::Share(steering::PerStep(ease), h) == qv::Clamp01(h / ease));
        for (float speed : {9.6f, PlayerView::kSlowSpeed, PlayerView::kFastSpeed})
            for (float from : {0.f, 37.f, 181.f})
                for (float by : {0.5f, 5.f, 90.f, 179.f, 180.f, 250.f}) {
                    CAPTURE(speed);
                    CAPTURE(from);
                    CAPTURE(by);
                    qv::Quat rot = qv::Quat::Euler(0, from, 0);
                    Vec3 forward = rot * Vec3::Forward();
                    Vec3 towards = qv::Quat::Euler(0, from + by, 0) * Vec3::Forward();
                    qv::Quat tuned = qv::Slerp(
                        rot, qv::Quat::LookRotation(qv::RotateTowards(forward, towards, speed * h), Vec3::Up()),
                        qv::Clamp01(h / ease));
                    qv::Quat turned = steering::Turn(rot, forward, towards, speed, ease, h);
                    CHECK(turned.x == tuned.x);
                    CHECK(turned.y == tuned.y);
                    CHECK(turned.z == tuned.z);
                    CHECK(turned.w == tuned.w);
                }
    }
}

namespace {

// An opponent set off at `start`, facing along `yaw` (degrees from +z), against a player
// who runs straight on along +z from the origin: the game time until it reaches him, or
// -1 when it has not after 4 s.
double CatchTime(int fps, Vec3 start, float yaw) {
    const double dt = 1.0 / fps;
    Match m;
    m.player->AddComponent<PlayerMovement>().speed = 9.6f;
    GlobalData::isInGamePlay = true;
    m.w.Frame(dt);
    const Vec3 from = m.player->position();
    PlayerView& pv = m.Opponent(from + start);
    pv.gameObject().SetRotation(qv::Quat::Euler(0, yaw, 0));
    for (int i = 1; i <= 8 * fps; ++i) {
        m.w.Frame(dt);
        if (!OnTheGround(pv.gameObject())) return -2;
        if (m.pc->index < 2) return i * dt;
    }
    return -1;
}

}  // namespace

TEST_CASE("rates: an opponent from ahead or beside catches a runner at the same moment at any frame rate") {
    struct Case {
        Vec3 start;
        float yaw;
    };
    const Case cases[] = {
        {{0, 0, 25}, 0},     // dead ahead, facing the same way: turns round on the ground
        {{-5, 0, 25}, 0},    // ahead and aside, facing away
        {{5, 0, 20}, 0},
        {{-2, 0, 18}, 120},  // ahead, facing across his path
    };
    for (const Case& c : cases) {
        CAPTURE(&c - cases);
        const double at60 = CatchTime(60, c.start, c.yaw);
        CHECK(at60 > 0);
        for (int fps : kRates) {
            CAPTURE(fps);
            CHECK(CatchTime(fps, c.start, c.yaw) == doctest::Approx(at60).epsilon(0.05));
        }
    }
}

TEST_CASE("contacts: two opponents meeting both fall with consecutive numbers and score 2 once") {
    Match m;
    GlobalData::isInGamePlay = true;
    m.w.Frame(0.02);
    PlayerView& a = m.Opponent({10, 0, 0});
    PlayerView& b = m.Opponent({10.3f, 0, 0});
    m.w.Frame(0.02);
    CHECK(a.isDead);
    CHECK(b.isDead);
    CHECK(ScoreManager::score == 2);
    CHECK(m.ec->currentEnemy == 0);
    CHECK(m.ec->indexAnimFall == 3);
    // One two-point label, at the opponent handled first.
    auto labels = m.ActiveCopies(*m.popUps);
    REQUIRE(labels.size() == 1);
    CHECK(labels[0]->name() == "Two");
    // Fallen opponents lie 4 s, then go back to the pool.
    m.Frames(3 * 50, 0.02);
    CHECK(a.gameObject().activeSelf());
    m.Frames(60, 0.02);
    CHECK_FALSE(a.gameObject().activeSelf());
    CHECK_FALSE(b.gameObject().activeSelf());
}

TEST_CASE("contacts: an opponent hitting the player costs a life; fallen ones and strangers do nothing") {
    Match m;
    GlobalData::isInGamePlay = true;
    m.w.Frame(0.02);
    PlayerView& hit = m.Opponent({0.3f, 0, 0});
    m.w.Frame(0.02);
    CHECK(hit.isDead);
    CHECK(m.pc->index == 1);
    CHECK_FALSE(m.markers[2]->activeSelf());  // the blink starts hidden
    auto labels = m.ActiveCopies(*m.popUps);
    REQUIRE(labels.size() == 1);
    CHECK(labels[0]->name() == "Life");
    // The fallen opponent still overlaps; a new contact from it changes nothing.
    hit.gameObject().SetPosition({5, 0, 0});
    m.w.Frame(0.02);
    hit.gameObject().SetPosition({0.2f, 0, 0});
    m.w.Frame(0.02);
    CHECK(m.pc->index == 1);

    // A layer-9 collider without a footballer above it is ignored, not a crash.
    qv::GameObject* post = m.w.CreateObject("Post");
    post->layer = CONSTANT::PLATFORM_LAYER;
    post->AddComponent<qv::SphereCollider>().radius = 1;
    post->SetPosition({20, 0, 0});
    PlayerView& runner = m.Opponent({20.5f, 0, 0});
    m.w.Frame(0.02);
    CHECK_FALSE(runner.isDead);
    CHECK(ScoreManager::score == 0);
}

TEST_CASE("falls: numbers cycle 1, 2, 3, 4, 1, 2") {
    Match m;
    m.w.Frame(0.02);
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        PlayerView& pv = m.Opponent({float(10 * i), 0, 50});
        seen.push_back(m.ec->indexAnimFall);
        pv.Die();
        CHECK(pv.isDead);
    }
    CHECK(seen == std::vector<int>{1, 2, 3, 4, 1, 2});
    CHECK(m.ec->currentEnemy == 0);
}

TEST_CASE("falls: at game over every opponent, fallen or not, gets one dance and stops") {
    Match m;
    m.w.Frame(0.02);
    PlayerView& up = m.Opponent({0, 0, 40});
    PlayerView& down = m.Opponent({20, 0, 40});
    down.Die();
    m.w.Frame(0.02);
    GlobalData::isGameOver = true;
    Vec3 at = up.gameObject().position();
    m.Frames(3, 0.02);
    CHECK(up.isToDance);
    CHECK(down.isToDance);
    CHECK(up.gameObject().position() == at);
}

// ---- lives and costume ------------------------------------------------------------------

TEST_CASE("lives: three hits blink markers 2, 1, 0; the last one winds the ball down to 0") {
    Match m;
    m.w.Frame(0.02);
    m.pc->ReduceLife();  // not in play: nothing
    CHECK(m.pc->index == 2);
    GlobalData::isInGamePlay = true;
    m.pc->ReduceLife();
    m.pc->ReduceLife();
    CHECK(m.pc->index == 0);
    CHECK(m.ActiveCopies(*m.popUps).size() == 2);
    // The blink: hidden, then toggled every 0.1 s, hidden again at 0.6 s.
    std::vector<bool> blink;
    for (int i = 0; i < 7; ++i) {
        blink.push_back(m.markers[1]->activeSelf());
        m.w.Frame(0.1);
    }
    CHECK(blink == std::vector<bool>{false, true, false, true, false, true, false});
    m.pc->ReduceLife();
    CHECK(m.pc->index == -1);
    CHECK(m.ActiveCopies(*m.popUps).size() == 2);  // no label on the last life
    // The slow-down's first step runs at once with the current frame time (0.1 s).
    m.w.Frame(0.5);
    CHECK(m.pc->xr->rotationSpeed == doctest::Approx(PlayerController::kBallSpin * 0.4f));
    m.Frames(3, 0.5);
    CHECK(m.pc->xr->rotationSpeed == 0.f);
}

TEST_CASE("costume: a first start writes the six selection keys and wears the default items") {
    Match m;
    struct Kind {
        const char* key;
        const char* path;
        const char* id;
    };
    const Kind kinds[] = {{"BODY_PREFAB_KEY", "Prefabs/Body/", "body_1"},
                          {"SHIRT_PREFAB_KEY", "Prefabs/Shirt/", "shirt_1"},
                          {"SHOE_PREFAB_KEY", "Prefabs/Shoe/", "shoe_1"},
                          {"PANT_PREFAB_KEY", "Prefabs/Pant/", "pant_1"},
                          {"SHOCK_PREFAB_KEY", "Prefabs/Shock/", "shocks_1"},
                          {"HAIR_PREFAB_KEY", "Prefabs/Hair/", "hair_1"}};
    static qv::MeshRef hairMesh = qv::shapes::Sphere(1);
    for (const Kind& k : kinds) {
        std::string id = k.id;
        qv::Resources::Register(std::string(k.path) + id, qv::MakeTemplate(id, [id](qv::GameObject& r) {
                                    auto& info = r.AddComponent<ItemInfo>();
                                    info.material = qv::Material::Make(id + "_mat");
                                    info.hairMesh = hairMesh;
                                }));
    }
    m.w.Frame(0.02);
    for (const Kind& k : kinds) CHECK(qv::Prefs::GetString(k.key) == k.id);
    const auto& worn = m.playerView->bodyMeshRenderer->sharedMaterials();
    const char* names[] = {"body_1_mat (Instance)", "shirt_1_mat (Instance)", "shoe_1_mat (Instance)",
                           "pant_1_mat (Instance)", "shocks_1_mat (Instance)"};
    for (int i = 0; i < 5; ++i) CHECK(worn[size_t(i)]->name == names[i]);
    CHECK(m.playerView->hairStyleMeshFilter->mesh == hairMesh);
}

// ---- coins ------------------------------------------------------------------------------

TEST_CASE("coins: one per frame on distinct free places, returned when taken or left beyond 100") {
    Match m(0, 5);
    std::vector<qv::GameObject*> places;
    for (int i = 0; i < 10; ++i) {
        places.push_back(m.w.CreateObject("Place"));
        places.back()->SetPosition({float(i) * 3 + 50, 0, 0});
        m.cc->availableCoinPositions.emplace_back(places.back());
    }
    GlobalData::isInGamePlay = true;
    for (int i = 1; i <= 5; ++i) {
        m.w.Frame(0.02);
        CHECK(m.cc->currentCoin == i);
        CHECK(m.cc->currentCoin + int(m.cc->availableCoinPositions.size()) == 10);
    }
    m.Frames(3, 0.02);
    CHECK(m.cc->currentCoin == 5);
    std::set<qv::GameObject*> used;
    for (auto* coin : m.ActiveCopies(*m.coins)) {
        qv::GameObject* place = coin->GetComponent<CoinView>()->spawnPosition.get();
        CHECK(coin->position() == place->position());
        used.insert(place);
    }
    CHECK(used.size() == 5);

    // The player runs over one: the wallet gains a coin, the place frees, a coin label,
    // and the spawner puts a coin out again in the same frame.
    qv::GameObject* taken = m.ActiveCopies(*m.coins)[0];
    qv::Ref<qv::GameObject> takenPlace = taken->GetComponent<CoinView>()->spawnPosition;
    m.player->SetPosition(taken->position());
    GlobalData::isInGamePlay = false;
    m.w.Frame(0.02);
    CHECK_FALSE(taken->activeSelf());
    CHECK(m.cc->currentCoin == 4);
    CHECK(m.cc->availableCoinPositions.back() == takenPlace);
    CHECK(qv::Prefs::GetInt("VIRTUAL_CURRENCY") == 1);
    CHECK(m.ActiveCopies(*m.popUps).size() == 1);
    CHECK(m.ActiveCopies(*m.popUps)[0]->name() == "CoinUp");
    m.player->SetPosition({0, 0, -30});
    GlobalData::isInGamePlay = true;
    m.w.Frame(0.02);
    CHECK(m.cc->currentCoin == 5);  // refilled in the next frame of play

    // Distance rule: a coin 100 units away stays, at 100.01 it goes back.
    GlobalData::isInGamePlay = false;
    qv::GameObject* far = m.ActiveCopies(*m.coins)[0];
    for (auto* c : m.ActiveCopies(*m.coins))
        if (c != far) c->SetPosition(far->position());
    m.player->SetPosition(far->position() + Vec3(0, 0, 100));
    m.w.Frame(0.02);
    CHECK(far->activeSelf());
    m.player->SetPosition(far->position() + Vec3(0, 0, 100.01f));
    m.w.Frame(0.02);
    CHECK_FALSE(far->activeSelf());
    CHECK(m.cc->currentCoin == 0);
    CHECK(m.cc->availableCoinPositions.size() == 10);
}

TEST_CASE("coins: more coins wanted than places fills every place and nothing more") {
    Match m(0, 8);
    m.player->SetPosition({0, 0, -30});  // away from the places
    for (int i = 0; i < 3; ++i) m.cc->availableCoinPositions.emplace_back(m.w.CreateObject("Place"));
    GlobalData::isInGamePlay = true;
    m.Frames(10, 0.02);
    CHECK(m.cc->currentCoin == 3);
    CHECK(m.cc->availableCoinPositions.empty());
}

// ---- score --------------------------------------------------------------------------------

TEST_CASE("score: a point on the first frame after a full second; a long frame scores once") {
    Match m;
    m.w.Frame(0.25);
    CHECK(ScoreManager::score == 0);  // not in play
    GlobalData::isInGamePlay = true;
    m.score->dt = 0;
    std::vector<int> scores;
    for (int i = 0; i < 6; ++i) {
        m.w.Frame(0.25);
        scores.push_back(ScoreManager::score);
    }
    CHECK(scores == std::vector<int>{0, 0, 0, 0, 1, 1});
    m.score->dt = 0;
    ScoreManager::score = 0;
    m.w.Frame(1.5);
    m.w.Frame(1.5);
    CHECK(ScoreManager::score == 1);
    m.w.Frame(0.01);
    CHECK(ScoreManager::score == 1);
}

TEST_CASE("score: best score rules") {
    Match m;
    qv::GameObject* celebration = m.w.CreateObject("Celebration");
    celebration->localScale = {0, 0, 0};
    celebration->SetActive(false);
    m.score->celebration = celebration;
    int called = 0;
    auto cb = [&](bool v) {
        CHECK(v);
        ++called;
    };
    struct Case {
        int stored;  // -1: none
        int score;
        int best;
        bool celebrated;
    };
    const Case cases[] = {
        {-1, 3, 3, false},  // stored and posted, not celebrated
        {-1, 0, 0, false},  // nothing to store
        {6, 6, 6, false},   // equal: nothing changes
        {3, 6, 6, true},    // a best above 5 is celebrated
        {9, 4, 9, false},   // lower: nothing
    };
    for (const Case& c : cases) {
        CAPTURE(c.score);
        CAPTURE(c.stored);
        qv::Prefs::DeleteKey("best_score_key");
        if (c.stored >= 0) qv::Prefs::SetInt("best_score_key", c.stored);
        celebration->SetActive(false);
        called = 0;
        ScoreManager::score = c.score;
        m.score->SetBestScore(cb);
        CHECK(ScoreManager::GetBestScore() == c.best);
        CHECK(qv::Prefs::HasKey("best_score_key") == (c.stored >= 0 || c.score > 0));
        CHECK(called == (c.celebrated ? 1 : 0));
        CHECK(celebration->activeSelf() == c.celebrated);
    }
    m.Frames(30, 0.02);
    CHECK(celebration->localScale == Vec3(1, 1, 1));
}

TEST_CASE("labels: pop, rise, fade from about half a second and go back after 1.2 s; reuse starts over") {
    MatchWorld m;
    qv::TemplateRef tpl = qv::MakeTemplate(
        "PointLabel",
        [](qv::GameObject& r) {
            qv::GameObject* t = r.world().CreateObject("Text", &r);
            auto& tm = t->AddComponent<qv::TextMesh>();
            tm.text = "+2";
            tm.color = {1, 0.8f, 0, 1};
            auto& v = r.AddComponent<PopUpPointView>();
            v.text = &tm;
            v.moveSpeed = 5;
        },
        false);
    qv::GameObject* poolObj = m.Make("Pool");
    auto& pool = poolObj->AddComponent<ObjectPool>();
    pool.prefabs = {tpl};
    poolObj->SetActive(true);

    qv::GameObject* label = pool.Pool(tpl);
    auto* view = label->GetComponent<PopUpPointView>();
    label->SetActive(true);
    m.w.Frame(0.05);
    CHECK(label->localScale.x > 1.f);  // popping up toward 1.2
    CHECK(view->text->color.a == 1.f);
    m.Frames(5, 0.05);  // 0.3 s: rising, not yet fading
    CHECK(view->text->gameObject().localPosition.y == doctest::Approx(5 * 0.3f).epsilon(0.05));
    CHECK_FALSE(view->isToHide);
    m.Frames(6, 0.05);  // past 0.5 s the fade has begun
    CHECK(view->isToHide);
    CHECK(view->text->color.a < 1.f);
    CHECK(view->text->color.r == doctest::Approx(1.f));
    m.Frames(14, 0.05);  // 1.25 s in all
    CHECK_FALSE(label->activeSelf());
    CHECK(label->localScale.x == doctest::Approx(1.f));

    qv::GameObject* again = pool.Pool(tpl);
    CHECK(again == label);
    again->SetActive(true);
    CHECK(view->text->color.a == 1.f);
    CHECK(view->text->gameObject().localPosition == Vec3(0, 0, 0));
    CHECK(view->dt == 0.f);
    CHECK_FALSE(view->isToHide);
}

TEST_CASE("UIScore: the icon sits (characters + 1) x textSize + xOffset to the left") {
    MatchWorld m;
    qv::GameObject* canvas = m.w.CreateObject("Canvas");
    canvas->AddComponent<qv::RectTransform>();
    canvas->AddComponent<qv::Canvas>();
    qv::GameObject* number = m.w.CreateObject("Number", canvas);
    number->AddComponent<qv::RectTransform>().SetSizeDelta({400, 60});
    auto& text = number->AddComponent<qv::Text>();
    text.text = "123";
    qv::GameObject* icon = m.w.CreateObject("Icon", canvas);
    icon->localPosition = {7, 12, 3};
    auto& ui = number->AddComponent<UIScore>();
    ui.icon = icon;
    ui.text = &text;
    ui.textSize = 10;
    ui.xOffset = 5;
    m.w.Frame(0.02);
    CHECK(icon->localPosition == Vec3(-45, 12, 0));
    icon->localPosition.x = 99;  // moves only when the count changes
    m.w.Frame(0.02);
    CHECK(icon->localPosition.x == 99);
    text.text = "1234";
    m.w.Frame(0.02);
    CHECK(icon->localPosition == Vec3(-55, 12, 0));
}

// ---- the endless floor ----------------------------------------------------------------------

namespace {
struct FloorWorld : MatchWorld {
    InfinityFloor* floor;
    qv::GameObject* player;
    std::vector<qv::SpriteRenderer*> tiles;
    FloorWorld() {
        auto tex = std::make_shared<qv::Texture>();
        tex->Resize(10, 10);
        auto sprite = qv::MakeSprite("Ground", tex, 1);  // 10 x 10 units
        sprite->pivot = {0, 0};
        player = w.CreateObject("Player");
        player->SetPosition({5, 0, 5});
        qv::GameObject* root = Make("Floor");
        floor = &root->AddComponent<InfinityFloor>();
        floor->PlayerObject = player;
        for (int i = 0; i < 9; ++i) {
            qv::GameObject* t = w.CreateObject("Tile" + std::to_string(i), root);
            t->localRotation = qv::Quat::Euler(90, 0, 0);  // flat, facing up
            auto& sr = t->AddComponent<qv::SpriteRenderer>(sprite);
            tiles.push_back(&sr);
            floor->sprites.emplace_back(&sr);
        }
        root->SetActive(true);
        w.Frame(0.02);
    }
    // The old index (into `tiles`) of the tile now in cell [r][c].
    int Old(int r, int c) const {
        for (int i = 0; i < 9; ++i)
            if (tiles[size_t(i)] == floor->Cell(r, c)) return i;
        return -1;
    }
    Vec3 At(int r, int c) const { return floor->Cell(r, c)->gameObject().position(); }
};
}  // namespace

TEST_CASE("floor: the outer tiles stand around the middle one; row 0 on -x, column 0 on +z") {
    FloorWorld f;
    CHECK(f.Old(1, 1) == 4);
    CHECK(f.At(0, 0).x == doctest::Approx(-10.f));
    CHECK(f.At(0, 0).z == doctest::Approx(10.f));
    CHECK(f.At(2, 2).x == doctest::Approx(10.f));
    CHECK(f.At(2, 2).z == doctest::Approx(-10.f));
    Vec3 size = f.tiles[4]->bounds().size();
    CHECK(size.x == doctest::Approx(10.f));
    CHECK(size.z == doctest::Approx(10.f));
}

TEST_CASE("floor: re-centring on the tile the player enters") {
    struct Case {
        Vec3 to;
        int newMiddle;  // old index of the tile in the middle afterwards
        Vec3 middleAt;
    };
    const Case cases[] = {
        {{5, 0, 5}, 4, {0, 0, 0}},      // still on the middle tile
        {{12, 0, 5}, 7, {10, 0, 0}},    // into [2][1]
        {{-3, 0, 15}, 0, {-10, 0, 10}}, // into [0][0], diagonally
        {{0, 0, 5}, 1, {-10, 0, 0}},    // on the border: the earlier cell [0][1] wins
        {{25, 0, 5}, 4, {0, 0, 0}},     // two tiles at once: outside, nothing moves
    };
    for (const Case& c : cases) {
        CAPTURE(c.to.x);
        CAPTURE(c.to.z);
        FloorWorld f;
        f.player->SetPosition(c.to);
        f.w.Frame(0.02);
        CHECK(f.Old(1, 1) == c.newMiddle);
        CHECK(f.At(1, 1).x == doctest::Approx(c.middleAt.x));
        CHECK(f.At(1, 1).z == doctest::Approx(c.middleAt.z));
        // The grid always stands whole around its middle.
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) {
                CHECK(f.At(r, col).x == doctest::Approx(c.middleAt.x + float(r - 1) * 10));
                CHECK(f.At(r, col).z == doctest::Approx(c.middleAt.z - float(col - 1) * 10));
            }
    }
}

TEST_CASE("floor: the row left behind moves to the far side, then waits for a player who jumped away") {
    FloorWorld f;
    f.player->SetPosition({12, 0, 5});
    f.w.Frame(0.02);
    // The former row 0 (old tiles 0, 1, 2) now stands at x = 20.
    for (int old : {0, 1, 2}) CHECK(f.tiles[size_t(old)]->gameObject().position().x == doctest::Approx(20.f));
    f.player->SetPosition({60, 0, 5});
    f.w.Frame(0.02);
    CHECK(f.Old(1, 1) == 7);
    f.player->SetPosition({21, 0, 5});  // back onto the grid, on the far row
    f.w.Frame(0.02);
    CHECK(f.At(1, 1).x == doctest::Approx(20.f));
}

TEST_CASE("stadium: with no choice stores stadium_1 and applies its ground and fog") {
    FloorWorld f;
    auto tex = std::make_shared<qv::Texture>();
    tex->Resize(10, 10);
    auto ground = qv::MakeSprite("Stadium1", tex, 1);
    qv::Resources::Register("Prefabs/Stadium/stadium_1", qv::MakeTemplate("stadium_1", [ground](qv::GameObject& r) {
                                auto& info = r.AddComponent<ItemInfo>();
                                info.stadiumTexture = ground;
                                info.fogColor = {0.1f, 0.2f, 0.3f, 1};
                            }));
    qv::GameObject* o = f.Make("Stadium");
    o->AddComponent<StadiumController>().infinityFloor = f.floor;
    o->SetActive(true);
    f.w.Frame(0.02);
    CHECK(qv::Prefs::GetString("STADIUM_PREFAB_KEY") == "stadium_1");
    CHECK(qv::RenderSettings::Get().fogColor == qv::Color(0.1f, 0.2f, 0.3f, 1));
    for (auto* t : f.tiles) CHECK(t->sprite == ground);
}

TEST_CASE("terrain: the middle terrain makes eight more from its data and the grid follows the player") {
    MatchWorld m;
    qv::GameObject* player = m.w.CreateObject("Player");
    player->SetPosition({5, 0, 5});
    qv::GameObject* root = m.Make("Terrain");
    auto& own = root->AddComponent<Terrain>();
    own.terrainData = std::make_shared<TerrainData>();
    own.terrainData->size = {20, 3, 10};
    auto& grid = root->AddComponent<InfinityTerrain>();
    grid.PlayerObject = player;
    root->SetActive(true);
    m.w.Frame(0.02);
    CHECK(grid.Cell(1, 1) == &own);
    std::set<Terrain*> tiles;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            Terrain* t = grid.Cell(r, c);
            REQUIRE(t);
            CHECK(t->terrainData == own.terrainData);
            CHECK(t->gameObject().position().x == doctest::Approx(float(r - 1) * 20));
            CHECK(t->gameObject().position().z == doctest::Approx(-float(c - 1) * 10));
            tiles.insert(t);
        }
    CHECK(tiles.size() == 9);
    Terrain* east = grid.Cell(2, 1);
    player->SetPosition({25, 0, 5});
    m.w.Frame(0.02);
    CHECK(grid.Cell(1, 1) == east);
    CHECK(grid.Cell(2, 1)->gameObject().position().x == doctest::Approx(40.f));
}
