// Match gameplay: joystick and steering, the camera, opponents' spawning, looks, chase,
// contacts, falls and dances, lives and costume, coins, score and its texts, labels and the
// celebration, the endless floor, and the match content the rules rely on.
#include <doctest/doctest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/art/stadium.h"
#include "content/store.h"
#include "content/tuning.h"
#include "core/constants.h"
#include "engine/core/program.h"
#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/storage/prefs.h"
#include "engine/storage/settings.h"
#include "engine/ui/ui.h"
#include "economy/purchase_manager.h"
#include "fixture.h"
#include "hud/hud.h"
#include "match/chaser.h"
#include "match/coin_controller.h"
#include "match/enemy_controller.h"
#include "match/footballer.h"
#include "match/game_manager.h"
#include "match/infinity_floor.h"
#include "match/match_state.h"
#include "match/player_controller.h"
#include "match/player_movement.h"
#include "match/score_manager.h"
#include "match/steering.h"
#include "match/virtual_joystick.h"
#include "util/helpers.h"
#include "util/object_pool.h"
#include "view/camera_controller.h"
#include "view/effects.h"
#include "view/footballer_view.h"
#include "view/stadium.h"

using namespace game;
using qv::Vec3;

namespace {

// The animator parameters the footballer's view sets (no clips: nothing plays).
qv::AnimatorControllerRef FootballerParameters() {
    static qv::AnimatorControllerRef c = [] {
        auto ctl = std::make_shared<qv::AnimatorController>("Footballer");
        ctl->AddParameter("EnemyFall", qv::AnimatorParamType::Int);
        ctl->AddParameter("Dance", qv::AnimatorParamType::Int);
        ctl->AddParameter("Fall", qv::AnimatorParamType::Trigger);
        ctl->AddState("Idle", std::make_shared<qv::AnimationClip>());
        return ctl;
    }();
    return c;
}

// A footballer as the scene makes one: its Footballer and view with a body of five slots,
// a hair object and an animator, an opponent's chase, a rigid body, and its trigger on a
// direct child.
void BuildFootballer(qv::GameObject& root, bool isEnemy, int layer) {
    root.AddComponent<Footballer>().isOpponent = isEnemy;
    auto& pv = root.AddComponent<FootballerView>();
    if (isEnemy) root.AddComponent<Chaser>();
    pv.anim = &root.world().CreateObject("Model", &root)->AddComponent<qv::Animator>(FootballerParameters());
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

// The match's rules and their view as the scene wires them (the game manager and the
// lasting root, the controllers, the contact rules, the score manager, the opponents'
// looks and the feedback), a player, the life markers and pools.
struct Match : qvtest::TestWorld {
    qv::GameObject* player;
    FootballerView* playerView;
    PlayerController* pc;
    EnemyController* ec;
    OpponentLooks* looks;
    CoinController* cc;
    ScoreManager* score;
    ObjectPool* popUps;
    ObjectPool* enemies;
    ObjectPool* coins;
    std::vector<qv::GameObject*> markers;
    qv::GameObject* spawn;

    explicit Match(int maxEnemies = 0, int maxCoin = 0) : TestWorld("match", 1.0 / 60) {
        Manager();
        qv::TemplateRef enemy = qv::MakeTemplate(
            "Enemy", [](qv::GameObject& r) { BuildFootballer(r, true, layers::kOpponent); }, false);
        qv::TemplateRef coin = qv::MakeTemplate(
            "Coin",
            [](qv::GameObject& r) {
                r.layer = layers::kCoin;
                r.AddComponent<CoinView>();
                r.AddComponent<qv::SphereCollider>().radius = 0.5f;
            },
            false);
        qv::GameObject* root = Make("Match");
        popUps = &Pool(*root, {Label("Two"), Label("Life"), Label("CoinUp")}, 1);
        enemies = &Pool(*root, {enemy}, 2);
        coins = &Pool(*root, {coin}, 2);

        player = world.CreateObject("Player", root);
        BuildFootballer(*player, false, layers::kFootballer);
        playerView = player->GetComponent<FootballerView>();
        pc = &player->AddComponent<PlayerController>();
        pc->footballer = player->GetComponent<Footballer>();
        qv::GameObject* ball = world.CreateObject("Ball", player);
        playerView->ball = &ball->AddComponent<XRotation>();
        playerView->ball->rotationSpeed = BallDef{}.spin;

        qv::GameObject* hud = world.CreateObject("Hud", root);
        auto& lifeMarkers = hud->AddComponent<LifeMarkers>();
        for (int i = 0; i < 3; ++i) {
            markers.push_back(world.CreateObject("Life", hud));
            lifeMarkers.markers.emplace_back(markers.back());
        }

        spawn = world.CreateObject("Spawn", root);
        spawn->localPosition = {0, 0, 30};
        qv::GameObject* ctrl = world.CreateObject("Controllers", root);
        ec = &ctrl->AddComponent<EnemyController>();
        ec->enemyPool = enemies;
        ec->targetPlayer = player;
        ec->spawnPoints.emplace_back(spawn);
        ec->def.minEnemyCount = maxEnemies;
        ec->def.spawnInterval = 1000;  // no timed spawns unless a test asks for them
        looks = &ctrl->AddComponent<OpponentLooks>();
        looks->player = playerView;
        looks->bodyColors = {qv::Color(1, 0, 0)};
        looks->hairStyles = {qv::shapes::Box({1, 1, 1})};
        looks->costumes = {{"A", qv::Material::Make("Red"), qv::Material::Make("RedPant")}};
        cc = &ctrl->AddComponent<CoinController>();
        cc->coinPool = coins;
        cc->player = player;
        cc->def.maxCoins = maxCoin;
        ctrl->AddComponent<ContactRules>();
        ctrl->AddComponent<MatchFeedback>().labels = popUps;
        score = &ctrl->AddComponent<ScoreManager>();
        root->SetActive(true);
    }
    GameManager& gm() { return Get<GameManager>(); }
    void Play() { gm().DoPlay(); }
    // Out of play without game over (as the menu is): nothing comes up, the score is 0.
    void Pause() { gm().DoReset(); }
    // The view's name of the player's worn shirt (his renderer's own copy, " (Instance)").
    std::string PlayerShirt() const { return playerView->bodyMeshRenderer->sharedMaterials()[1]->name; }

    ObjectPool& Pool(qv::GameObject& parent, std::vector<qv::TemplateRef> prefabs, int preload) {
        auto& p = world.CreateObject("Pool", &parent)->AddComponent<ObjectPool>();
        p.prefabs = std::move(prefabs);
        p.noOfPreloadObjects = preload;
        return p;
    }

    // An opponent taken from the pool as the spawner does, placed and switched on.
    Footballer& Opponent(Vec3 at) {
        qv::GameObject* o = enemies->Pool(enemies->firstPrefab());
        o->SetPosition(at);
        o->SetActive(true);
        ++ec->currentEnemy;
        return *o->GetComponent<Footballer>();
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
    qvtest::TestWorld m("gameplay", 1.0 / 60);
    qv::GameObject* canvas = m.world.CreateObject("Canvas");
    canvas->AddComponent<qv::RectTransform>();
    canvas->AddComponent<qv::Canvas>();
    qv::GameObject* bg = m.world.CreateObject("Joystick", canvas);
    auto& bgRect = bg->AddComponent<qv::RectTransform>();
    bgRect.SetSizeDelta({200, 100});
    auto& bgImg = bg->AddComponent<qv::Image>();
    qv::GameObject* knob = m.world.CreateObject("Knob", bg);
    auto& knobRect = knob->AddComponent<qv::RectTransform>();
    auto& knobImg = knob->AddComponent<qv::Image>();
    auto& js = bg->AddComponent<VirtualJoystick>();
    js.bgImg = &bgImg;
    js.jsImg = &knobImg;
    m.Frames(1);
    qv::UI::PrepareFrame(m.world);
    const qv::Vec2 centre{m.world.screenWidth / 2.f, m.world.screenHeight / 2.f};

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
struct Steering : qvtest::TestWorld {
    qv::GameObject* footballer;
    PlayerMovement* movement;
    VirtualJoystick* js;
    qv::Vec2 centre;
    Steering() : TestWorld("steering", 1.0 / 60) {
        Manager();
        qv::World& w = world;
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
        movement->def.speed = 10;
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
    s.world.Frame(h);                  // first-active hooks; runs straight ahead while untouched
    CHECK(s.footballer->position().z == doctest::Approx(step));
    CHECK(s.Heading() == doctest::Approx(0.f));
    s.Steer({1, 0});  // hard right: a quarter turn away
    s.world.Frame(h);
    // The move used the old facing; the steer is limited to speed / 60 rad and the blend
    // covers (1/60) / 0.02 = 5/6 of it.
    const float turn = step * 5 / 6;
    CHECK(s.footballer->position().x == doctest::Approx(0.f));
    CHECK(s.footballer->position().z == doctest::Approx(2 * step));
    CHECK(s.Heading() == doctest::Approx(turn));
    s.world.Frame(h);
    CHECK(s.footballer->position().x == doctest::Approx(step * std::sin(turn)));
    CHECK(s.Heading() == doctest::Approx(2 * turn));
    // Released: keeps the last facing.
    qv::PointerEventData up;
    s.js->OnPointerUp(up);
    s.world.Frame(h);
    CHECK(s.Heading() == doctest::Approx(2 * turn));
    // Near the aim, a step closes 5/6 of the gap; a frame of half a step closes the share
    // that two of them make 5/6 of, 1 - (1/6)^(1/2).
    const float aim = 2 * turn + 0.05f;
    s.Steer({std::sin(aim), std::cos(aim)});
    s.world.Frame(h / 2);
    CHECK(s.Heading() == doctest::Approx(2 * turn + 0.05f * (1 - std::sqrt(1 / 6.f))).epsilon(1e-4));
    s.world.Frame(h / 2);
    CHECK(s.Heading() == doctest::Approx(aim - 0.05f / 6).epsilon(1e-4));
}

TEST_CASE("movement: stands still after game over; camera-free rules hold for a zero direction") {
    Steering s;
    s.world.Frame(0.02);
    s.Get<GameManager>().DoGameOver();
    Vec3 before = s.footballer->position();
    s.Steer({1, 0});
    s.world.Frame(0.1);
    CHECK(s.footballer->position() == before);
    CHECK(s.Heading() == doctest::Approx(0.f));
}

// ---- opponents ----------------------------------------------------------------------

TEST_CASE("opponents: one per frame up to the limit, then one every interval squared seconds") {
    for (float interval : {1.f, 2.f}) {
        CAPTURE(interval);
        Match m(4);
        m.ec->def.spawnInterval = interval;
        // Opponents come up on one spot and chase the player: keep contacts out of it.
        auto& physics = m.world.Module<qv::PhysicsModule>();
        physics.SetLayerCollision(layers::kOpponent, layers::kOpponent, false);
        physics.SetLayerCollision(layers::kOpponent, layers::kFootballer, false);
        m.Frames(3);
        CHECK(m.ec->currentEnemy == 0);  // not in play: nothing comes up
        m.Play();
        for (int i = 1; i <= 4; ++i) {
            m.world.Frame(0.05);
            CHECK(m.ec->currentEnemy == i);
        }
        CHECK(m.ActiveCopies(*m.enemies).size() == 4);
        // The spawn point's current position is used.
        CHECK(m.ActiveCopies(*m.enemies)[0]->position().z == doctest::Approx(30.f).epsilon(0.05));
        double waited = 0;
        while (m.ec->currentEnemy == 4 && waited < 10) {
            m.world.Frame(0.05);
            waited += 0.05;
        }
        CHECK(m.ec->currentEnemy == 5);
        CHECK(waited == doctest::Approx(interval * interval).epsilon(0.03));
    }
}

TEST_CASE("opponents: a spawn draws hair, skin and place; the costume differs from the player's shirt") {
    Match m(1);
    m.looks->costumes = {{"Same", m.playerView->bodyMeshRenderer->sharedMaterials()[1], qv::Material::Make("P1")},
                         {"Other", qv::Material::Make("Green"), qv::Material::Make("P2")}};
    m.world.Frame(0.02);  // the player is dressed (no item resources: keeps his materials)
    // The player's worn shirt is his renderer's own copy: compared by name with " (Instance)".
    m.playerView->bodyMeshRenderer->SetMaterials(m.playerView->bodyMeshRenderer->sharedMaterials());
    for (int i = 0; i < 20; ++i) {
        m.looks->SetCostume(m.PlayerShirt());
        CHECK(m.looks->currentCostume.name == "Other");
    }
    // When every costume wears the player's shirt, any costume is drawn.
    m.looks->costumes = {m.looks->costumes[0]};
    m.looks->SetCostume(m.PlayerShirt());
    CHECK(m.looks->currentCostume.name == "Same");

    m.looks->costumes = {{"Other", qv::Material::Make("Green"), qv::Material::Make("P2")}};
    m.looks->SetCostume(m.PlayerShirt());
    m.Play();
    m.Frames(2, 0.02);
    auto up = m.ActiveCopies(*m.enemies);
    REQUIRE(up.size() == 1);
    auto* body = up[0]->GetComponent<FootballerView>()->bodyMeshRenderer.get();
    CHECK(body->sharedMaterials()[0]->GetColor("_Color") == qv::Color(1, 0, 0));
    CHECK(body->sharedMaterials()[1]->name == "Green (Instance)");
    CHECK(body->sharedMaterials()[3]->name == "P2 (Instance)");
}

TEST_CASE("chase: faster when heading the player's way, eased over 0.3 s, and closing in") {
    struct Case {
        float opponentYaw;  // degrees; the player faces +z
        float aimed;
    };
    const ChaserDef chase;
    const Case cases[] = {{0, chase.fastSpeed}, {20, chase.fastSpeed}, {90, chase.slowSpeed}, {180, chase.slowSpeed}};
    for (const Case& c : cases) {
        CAPTURE(c.opponentYaw);
        Match m;
        m.world.Frame(0.03);
        Chaser& pv = *m.Opponent({0, 0, -20}).gameObject().GetComponent<Chaser>();
        pv.gameObject().SetRotation(qv::Quat::Euler(0, c.opponentYaw, 0));
        pv.currentSpeed = 0;
        float before = (m.player->position() - pv.gameObject().position()).Length();
        m.world.Frame(1.0 / 60);  // first-active hook of the opponent, then its first chase step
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
    s.movement->def.speed = 9.6f;
    s.world.Frame(dt);       // first-active hooks; runs straight ahead while untouched
    s.Steer({0, -1});    // exactly opposite his facing
    Match m;
    m.player->SetPosition({0, 0, -1000});  // far straight behind: the direction holds while it turns
    m.world.Frame(dt);
    Chaser& pv = *m.Opponent({0, 0, 0}).gameObject().GetComponent<Chaser>();  // faces +z, as a fresh copy does
    for (int sixth = 0; sixth < 3; ++sixth) {
        for (int i = 0; i < fps / 6; ++i) {
            s.world.Frame(dt);
            m.world.Frame(dt);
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
    const ChaserDef chase;
    for (float ease : {MovementDef{}.turnEase, chase.turnEase, chase.speedEase, 0.01f}) {
        CAPTURE(ease);
        CHECK(steering::Share(steering::PerStep(ease), h) == qv::Clamp01(h / ease));
        for (float speed : {9.6f, chase.slowSpeed, chase.fastSpeed})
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
    m.player->AddComponent<PlayerMovement>().def.speed = 9.6f;
    m.Play();
    m.world.Frame(dt);
    const Vec3 from = m.player->position();
    Footballer& pv = m.Opponent(from + start);
    pv.gameObject().SetRotation(qv::Quat::Euler(0, yaw, 0));
    for (int i = 1; i <= 8 * fps; ++i) {
        m.world.Frame(dt);
        if (!OnTheGround(pv.gameObject())) return -2;
        if (m.pc->livesLeft() < 3) return i * dt;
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
    m.Play();
    m.world.Frame(0.02);
    Footballer& a = m.Opponent({10, 0, 0});
    Footballer& b = m.Opponent({10.3f, 0, 0});
    m.world.Frame(0.02);
    CHECK(a.fallen);
    CHECK(b.fallen);
    CHECK(m.state().score() == 2);
    CHECK(m.ec->currentEnemy == 0);
    CHECK(m.ec->nextFall == 3);
    // Each fell with its own number of the cycle.
    std::set<int> falls;
    for (Footballer* f : {&a, &b}) falls.insert(f->gameObject().GetComponent<FootballerView>()->anim->GetInteger("EnemyFall"));
    CHECK(falls == std::set<int>{1, 2});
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
    m.Play();
    m.world.Frame(0.02);
    Footballer& hit = m.Opponent({0.3f, 0, 0});
    m.world.Frame(0.02);
    CHECK(hit.fallen);
    CHECK(m.pc->livesLeft() == 2);
    CHECK_FALSE(m.markers[2]->activeSelf());  // the blink starts hidden
    auto labels = m.ActiveCopies(*m.popUps);
    REQUIRE(labels.size() == 1);
    CHECK(labels[0]->name() == "Life");
    // The fallen opponent still overlaps; a new contact from it changes nothing.
    hit.gameObject().SetPosition({5, 0, 0});
    m.world.Frame(0.02);
    hit.gameObject().SetPosition({0.2f, 0, 0});
    m.world.Frame(0.02);
    CHECK(m.pc->livesLeft() == 2);

    // An opponent-layer collider without a footballer above it is ignored, not a crash.
    qv::GameObject* post = m.world.CreateObject("Post");
    post->layer = layers::kOpponent;
    post->AddComponent<qv::SphereCollider>().radius = 1;
    post->SetPosition({20, 0, 0});
    Footballer& runner = m.Opponent({20.5f, 0, 0});
    m.world.Frame(0.02);
    CHECK_FALSE(runner.fallen);
    CHECK(m.state().score() == 0);
}

TEST_CASE("falls: numbers cycle 1, 2, 3, 4, 1, 2") {
    Match m;
    m.world.Frame(0.02);
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        Footballer& pv = m.Opponent({float(10 * i), 0, 50});
        m.world.Frame(0.02);  // the view hears of falls from its creation on
        m.ec->Die(pv);
        CHECK(pv.fallen);
        seen.push_back(pv.gameObject().GetComponent<FootballerView>()->anim->GetInteger("EnemyFall"));
    }
    CHECK(seen == std::vector<int>{1, 2, 3, 4, 1, 2});
    CHECK(m.ec->currentEnemy == 0);
}

TEST_CASE("falls: at game over every opponent, fallen or not, gets one dance and stops") {
    Match m;
    m.world.Frame(0.02);
    Footballer& up = m.Opponent({0, 0, 40});
    Footballer& down = m.Opponent({20, 0, 40});
    m.ec->Die(down);
    m.world.Frame(0.02);
    m.gm().DoGameOver();
    Vec3 at = up.gameObject().position();
    m.Frames(3, 0.02);
    CHECK(up.gameObject().GetComponent<FootballerView>()->isToDance);
    CHECK(down.gameObject().GetComponent<FootballerView>()->isToDance);
    CHECK(up.gameObject().position() == at);
}

// ---- lives and costume ------------------------------------------------------------------

TEST_CASE("lives: three hits blink markers 2, 1, 0 and buzz the phone; the last one winds the ball down to 0") {
    Match m;
    m.world.Frame(0.02);
    const int buzzes = qv::Program::Get().vibrations();
    m.pc->ReduceLife();  // not in play: nothing
    CHECK(m.pc->livesLeft() == 3);
    CHECK(qv::Program::Get().vibrations() == buzzes);
    m.Play();
    m.pc->ReduceLife();
    m.pc->ReduceLife();
    CHECK(m.pc->livesLeft() == 1);
    CHECK(qv::Program::Get().vibrations() == buzzes + 2);
    CHECK(m.ActiveCopies(*m.popUps).size() == 2);
    // The blink: hidden, then toggled every 0.1 s, hidden again at 0.6 s.
    std::vector<bool> blink;
    for (int i = 0; i < 7; ++i) {
        blink.push_back(m.markers[1]->activeSelf());
        m.world.Frame(0.1);
    }
    CHECK(blink == std::vector<bool>{false, true, false, true, false, true, false});
    m.pc->ReduceLife();
    CHECK(m.pc->livesLeft() == 0);
    CHECK(qv::Program::Get().vibrations() == buzzes + 3);
    CHECK(m.state().over());  // the last one ends the match
    CHECK(m.ActiveCopies(*m.popUps).size() == 2);  // no label on the last life
    m.pc->ReduceLife();  // after game over: nothing
    CHECK(m.pc->livesLeft() == 0);
    // The slow-down's first step runs at once with the current frame time (0.1 s).
    m.world.Frame(0.5);
    CHECK(m.playerView->ball->rotationSpeed == doctest::Approx(BallDef{}.spin * 0.4f));
    m.Frames(3, 0.5);
    CHECK(m.playerView->ball->rotationSpeed == 0.f);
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
    m.world.Frame(0.02);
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
        places.push_back(m.world.CreateObject("Place"));
        places.back()->SetPosition({float(i) * 3 + 50, 0, 0});
        m.cc->availableCoinPositions.emplace_back(places.back());
    }
    m.Play();
    for (int i = 1; i <= 5; ++i) {
        m.world.Frame(0.02);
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
    m.Pause();
    m.world.Frame(0.02);
    CHECK_FALSE(taken->activeSelf());
    CHECK(m.cc->currentCoin == 4);
    CHECK(m.cc->availableCoinPositions.back() == takenPlace);
    CHECK(qv::Prefs::GetInt("VIRTUAL_CURRENCY") == 1);
    CHECK(m.ActiveCopies(*m.popUps).size() == 1);
    CHECK(m.ActiveCopies(*m.popUps)[0]->name() == "CoinUp");
    m.player->SetPosition({0, 0, -30});
    m.Play();
    m.world.Frame(0.02);
    CHECK(m.cc->currentCoin == 5);  // refilled in the next frame of play

    // Distance rule: a coin 100 units away stays, at 100.01 it goes back.
    m.Pause();
    qv::GameObject* far = m.ActiveCopies(*m.coins)[0];
    for (auto* c : m.ActiveCopies(*m.coins))
        if (c != far) c->SetPosition(far->position());
    m.player->SetPosition(far->position() + Vec3(0, 0, 100));
    m.world.Frame(0.02);
    CHECK(far->activeSelf());
    m.player->SetPosition(far->position() + Vec3(0, 0, 100.01f));
    m.world.Frame(0.02);
    CHECK_FALSE(far->activeSelf());
    CHECK(m.cc->currentCoin == 0);
    CHECK(m.cc->availableCoinPositions.size() == 10);
}

TEST_CASE("coins: more coins wanted than places fills every place and nothing more") {
    Match m(0, 8);
    m.player->SetPosition({0, 0, -30});  // away from the places
    for (int i = 0; i < 3; ++i) m.cc->availableCoinPositions.emplace_back(m.world.CreateObject("Place"));
    m.Play();
    m.Frames(10, 0.02);
    CHECK(m.cc->currentCoin == 3);
    CHECK(m.cc->availableCoinPositions.empty());
}

// ---- score --------------------------------------------------------------------------------

TEST_CASE("score: a point on the first frame after a full second; a long frame scores once") {
    Match m;
    m.world.Frame(0.25);
    CHECK(m.state().score() == 0);  // not in play
    m.Play();
    m.score->dt = 0;
    std::vector<int> scores;
    for (int i = 0; i < 6; ++i) {
        m.world.Frame(0.25);
        scores.push_back(m.state().score());
    }
    CHECK(scores == std::vector<int>{0, 0, 0, 0, 1, 1});
    m.Pause();  // the score back to 0
    m.Play();
    m.score->dt = 0;
    m.world.Frame(1.5);
    m.world.Frame(1.5);
    CHECK(m.state().score() == 1);
    m.world.Frame(0.01);
    CHECK(m.state().score() == 1);
}

TEST_CASE("score: best score rules") {
    Match m;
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
        m.Pause();
        m.score->IncreaseScore(c.score);
        CHECK(m.score->RecordBestScore() == c.celebrated);
        CHECK(ScoreManager::GetBestScore() == c.best);
        CHECK(qv::Prefs::HasKey("best_score_key") == (c.stored >= 0 || c.score > 0));
    }
}

TEST_CASE("labels: pop, rise, fade from about half a second and go back after 1.2 s; reuse starts over") {
    qvtest::TestWorld m("gameplay", 1.0 / 60);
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
    m.world.Frame(0.05);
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
    qvtest::TestWorld m("gameplay", 1.0 / 60);
    qv::GameObject* canvas = m.world.CreateObject("Canvas");
    canvas->AddComponent<qv::RectTransform>();
    canvas->AddComponent<qv::Canvas>();
    qv::GameObject* number = m.world.CreateObject("Number", canvas);
    number->AddComponent<qv::RectTransform>().SetSizeDelta({400, 60});
    auto& text = number->AddComponent<qv::Text>();
    text.text = "123";
    qv::GameObject* icon = m.world.CreateObject("Icon", canvas);
    icon->localPosition = {7, 12, 3};
    auto& ui = number->AddComponent<UIScore>();
    ui.icon = icon;
    ui.text = &text;
    ui.textSize = 10;
    ui.xOffset = 5;
    m.world.Frame(0.02);
    CHECK(icon->localPosition == Vec3(-45, 12, 0));
    icon->localPosition.x = 99;  // moves only when the count changes
    m.world.Frame(0.02);
    CHECK(icon->localPosition.x == 99);
    text.text = "1234";
    m.world.Frame(0.02);
    CHECK(icon->localPosition == Vec3(-55, 12, 0));
}

// ---- the endless floor ----------------------------------------------------------------------

namespace {
struct FloorWorld : qvtest::TestWorld {
    InfinityFloor* floor;
    qv::GameObject* player;
    std::vector<qv::SpriteRenderer*> tiles;
    FloorWorld() : TestWorld("floor", 1.0 / 60) {
        qv::World& w = world;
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
        f.world.Frame(0.02);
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
    f.world.Frame(0.02);
    // The former row 0 (old tiles 0, 1, 2) now stands at x = 20.
    for (int old : {0, 1, 2}) CHECK(f.tiles[size_t(old)]->gameObject().position().x == doctest::Approx(20.f));
    f.player->SetPosition({60, 0, 5});
    f.world.Frame(0.02);
    CHECK(f.Old(1, 1) == 7);
    f.player->SetPosition({21, 0, 5});  // back onto the grid, on the far row
    f.world.Frame(0.02);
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
    f.world.Frame(0.02);
    CHECK(qv::Prefs::GetString("STADIUM_PREFAB_KEY") == "stadium_1");
    CHECK(qv::RenderSettings::Get().fogColor == qv::Color(0.1f, 0.2f, 0.3f, 1));
    for (auto* t : f.tiles) CHECK(t->sprite == ground);
}

TEST_CASE("terrain: the middle terrain makes eight more from its data and the grid follows the player") {
    qvtest::TestWorld m("gameplay", 1.0 / 60);
    qv::GameObject* player = m.world.CreateObject("Player");
    player->SetPosition({5, 0, 5});
    qv::GameObject* root = m.Make("Terrain");
    auto& own = root->AddComponent<Terrain>();
    own.terrainData = std::make_shared<TerrainData>();
    own.terrainData->size = {20, 3, 10};
    auto& grid = root->AddComponent<InfinityTerrain>();
    grid.PlayerObject = player;
    root->SetActive(true);
    m.world.Frame(0.02);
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
    m.world.Frame(0.02);
    CHECK(grid.Cell(1, 1) == east);
    CHECK(grid.Cell(2, 1)->gameObject().position().x == doctest::Approx(40.f));
}

// ---- camera ---------------------------------------------------------------------------

TEST_CASE("camera: the view eases by frame time / 0.2 of the gap toward its aim; the rig follows position only") {
    qvtest::TestWorld m("play", 1.0 / 60);
    qv::GameObject* target = m.world.CreateObject("Player");
    qv::GameObject* rig = m.Make("Rig");
    qv::GameObject* camObj = m.world.CreateObject("Camera", rig);
    auto& cam = camObj->AddComponent<qv::Camera>();
    cam.fieldOfView = 60;
    auto& cc = rig->AddComponent<CameraController>();
    cc.target = target;
    cc.camRoot = rig;
    cc.def.menuFOV = 40;
    cc.def.beginDragFOV = 70;
    cc.def.endDragFOV = 50;
    rig->SetActive(true);
    CHECK(cc.currentFOV == 40);  // aimed at the menu's view from creation on

    const qv::Quat rigTurn = qv::Quat::Euler(0, 30, 0);
    rig->SetRotation(rigTurn);
    target->SetRotation(qv::Quat::Euler(0, -70, 0));
    struct Step {
        const char* drag;  // "begin", "end" or ""
        double dt;
        float fov;
    };
    const Step steps[] = {
        {"", 0.05, 55},        // a quarter of the way from 60 to 40
        {"", 0.05, 51.25f},    // a quarter of what is left
        {"begin", 0.1, 60.625f},  // half of the way to 70
        {"end", 0.05, 57.96875f},  // a quarter of the way to 50
        {"", 0.5, 50},         // a long frame closes the gap, no overshoot
    };
    Vec3 at{0, 0, 0};
    for (const Step& s : steps) {
        CAPTURE(s.fov);
        if (std::string(s.drag) == "begin") cc.BeginDrag();
        if (std::string(s.drag) == "end") cc.EndDrag();
        at = at + Vec3(1, 0, 2);
        target->SetPosition(at);
        m.world.Frame(s.dt);
        CHECK(cam.fieldOfView == doctest::Approx(s.fov));
        CHECK(rig->position() == at);
        CHECK(qv::Angle(rig->rotation(), rigTurn) == doctest::Approx(0).epsilon(1e-3));
    }
    // After game over the rig still follows.
    m.Manager().DoGameOver();
    target->SetPosition({-4, 0, 9});
    m.world.Frame(0.05);
    CHECK(rig->position() == Vec3(-4, 0, 9));
}

TEST_CASE("camera: swings round from the menu's pose to the match's; a revived match starts there; jolts settle") {
    struct Rig {
        qvtest::TestWorld m{"camera-poses", 1.0 / 64};
        qv::GameObject* target;
        qv::GameObject* eye;
        qv::Camera* cam;
        CameraController* cc;
        explicit Rig(bool revived) {
            m.Manager();
            if (revived) m.Get<GameManager>().DoPlay();
            target = m.world.CreateObject("Player");
            qv::GameObject* rig = m.Make("Rig");
            eye = m.world.CreateObject("Camera", rig);
            cam = &eye->AddComponent<qv::Camera>();
            cc = &rig->AddComponent<CameraController>();
            cc->target = target;
            cc->camRoot = rig;
            cc->def.posed = true;
            cc->def.menuPose = {4, 9, 180, 20};
            cc->def.playPose = {15, 12, 0, 40};
            cc->def.poseSeconds = 0.5f;
            cc->def.menuFOV = 50;
            cc->def.endDragFOV = 60;
            cc->def.beginDragFOV = 60;
            cam->fieldOfView = 50;
            rig->SetActive(true);
        }
    };
    const CameraPose menu{4, 9, 180, 20}, play{15, 12, 0, 40};
    auto at = [](const Rig& r, const CameraPose& p) {
        return (r.eye->localPosition - p.offset()).Length() < 1e-3f && qv::Angle(r.eye->localRotation, p.rotation()) < 0.05f;
    };
    {
        Rig r(false);
        r.m.Frames(3);
        CHECK(at(r, menu));  // in front of the footballer, looking back at him
        CHECK(menu.offset().z > 0);
        r.cc->EndDrag();
        r.m.Seconds(0.25);
        // Half way round: beside him, never through him.
        CHECK(std::fabs(r.eye->localPosition.x) > 5.f);
        CHECK(r.eye->localPosition.Length() > 8.f);
        r.m.Seconds(0.3);
        CHECK(at(r, play));
        CHECK(play.offset().z < 0);
        // A jolt moves the camera and dies away back to the pose, the same way each time.
        r.cc->Shake(0.5f, 0.4f);
        r.m.Frames(3);
        const Vec3 jolted = r.eye->localPosition;
        CHECK((jolted - play.offset()).Length() > 0.05f);
        CHECK((jolted - play.offset()).Length() < 0.5f);
        r.m.Seconds(0.4);
        CHECK(at(r, play));
        qv::Random::Seed(77);
        const float first = qv::Random::Value();
        qv::Random::Seed(77);
        r.cc->Shake(0.5f, 0.4f);
        r.m.Frames(5);
        CHECK(qv::Random::Value() == first);  // the jolt drew nothing from the game's generator
    }
    {
        Rig r(true);
        r.m.Frames(1);
        CHECK(at(r, play));
        CHECK(r.cam->fieldOfView == doctest::Approx(60));
    }
}

TEST_CASE("camera: the aspect fit keeps the view across of the reference screen, widening only narrower ones") {
    CameraController cc;
    cc.def.referenceAspect = 9.f / 16.f;
    auto across = [](float fov, float aspect) { return std::tan(fov * 0.5f * qv::kDeg2Rad) * aspect; };
    struct Case {
        float aspect;
        bool widened;
    };
    for (const Case c : {Case{9.f / 16.f, false}, Case{1080.f / 2340.f, true}, Case{1440.f / 3200.f, true},
                         Case{3.f / 4.f, false}, Case{844.f / 390.f, false}}) {
        CAPTURE(c.aspect);
        const float fov = cc.FittedFOV(60, c.aspect);
        if (c.widened) {
            CHECK(fov > 60);
            CHECK(across(fov, c.aspect) == doctest::Approx(across(60, 9.f / 16.f)));
        } else {
            CHECK(fov == 60);
        }
    }
    cc.def.referenceAspect = 0;
    CHECK(cc.FittedFOV(60, 0.3f) == 60);
}

// ---- joystick ---------------------------------------------------------------------------

TEST_CASE("joystick: the root jumps under the finger when the touch begins, and only then") {
    qvtest::TestWorld m("play", 1.0 / 60);
    m.world.Module<qv::EventSystem>();
    qv::GameObject* canvas = m.world.CreateObject("Canvas");
    canvas->AddComponent<qv::RectTransform>();
    canvas->AddComponent<qv::Canvas>();
    qv::GameObject* root = m.world.CreateObject("JoystickRoot", canvas);
    root->AddComponent<qv::RectTransform>().SetSizeDelta({200, 200});
    qv::GameObject* bg = m.world.CreateObject("Joystick", root);
    bg->AddComponent<qv::RectTransform>().SetSizeDelta({200, 200});
    auto& js = bg->AddComponent<VirtualJoystick>();
    js.bgImg = &bg->AddComponent<qv::Image>();
    js.jstick = root;
    m.world.Frame(0.02);
    qv::UI::PrepareFrame(m.world);
    const qv::Vec2 centre{m.world.screenWidth / 2.f, m.world.screenHeight / 2.f};

    // A touch half way to the right rim: the joystick comes under the finger, so the
    // touch itself steers nowhere.
    const qv::Vec2 touch = centre + qv::Vec2{50, 0};
    m.world.input().QueuePointerDown(touch);
    m.world.Frame(0.02);
    CHECK(root->position().x == doctest::Approx(touch.x));
    CHECK(root->position().y == doctest::Approx(touch.y));
    CHECK(js.InputDirection().Length() == doctest::Approx(0).epsilon(1e-4));
    // Dragging on from there steers from the new centre; the root stays put.
    m.world.input().QueuePointerMove(touch + qv::Vec2{0, 50});
    m.world.Frame(0.02);
    CHECK(root->position().x == doctest::Approx(touch.x));
    CHECK(js.InputDirection().x == doctest::Approx(0).epsilon(1e-4));
    CHECK(js.InputDirection().z == doctest::Approx(0.5f));
    m.world.input().QueuePointerUp(touch + qv::Vec2{0, 50});
    m.world.Frame(0.02);
    CHECK(js.InputDirection() == Vec3(0, 0, 0));
}

TEST_CASE("joystick: on an area round it the joystick floats to where the thumb lands, and goes back when let go") {
    qvtest::TestWorld m("floating", 1.0 / 60);
    m.world.Module<qv::EventSystem>();
    qv::GameObject* canvas = m.world.CreateObject("Canvas");
    canvas->AddComponent<qv::RectTransform>();
    canvas->AddComponent<qv::Canvas>();
    // The area: the lower half of the screen, its own clear image taking the touches.
    qv::GameObject* area = m.world.CreateObject("JoystickArea", canvas);
    auto& areaRect = area->AddComponent<qv::RectTransform>();
    areaRect.SetAnchors({0, 0}, {1, 0.5f});
    areaRect.SetOffsetMin({0, 0});
    areaRect.SetOffsetMax({0, 0});
    area->AddComponent<qv::Image>().color = qv::Color(0, 0, 0, 0);
    qv::GameObject* root = m.world.CreateObject("JoystickRoot", area);
    root->AddComponent<qv::RectTransform>().SetSizeDelta({200, 200});
    root->localPosition = {0, -200, 0};
    qv::GameObject* bg = m.world.CreateObject("Joystick", root);
    bg->AddComponent<qv::RectTransform>().SetSizeDelta({200, 200});
    auto& js = area->AddComponent<VirtualJoystick>();
    js.bgImg = &bg->AddComponent<qv::Image>();
    js.jstick = root;
    js.returnOnRelease = true;
    m.world.Frame(1.0 / 60);
    qv::UI::PrepareFrame(m.world);
    const Vec3 home = root->localPosition;

    // A thumb far from the joystick, on the area: the joystick comes under it and steers
    // nowhere; a drag from there steers.
    const qv::Vec2 thumb{m.world.screenWidth * 0.8f, m.world.screenHeight * 0.3f};
    m.world.input().QueuePointerDown(thumb);
    m.world.Frame(1.0 / 60);
    CHECK(root->position().x == doctest::Approx(thumb.x));
    CHECK(root->position().y == doctest::Approx(thumb.y));
    CHECK(js.InputDirection().Length() == doctest::Approx(0).epsilon(1e-4));
    m.world.input().QueuePointerMove(thumb + qv::Vec2{-100, 0});
    m.world.Frame(1.0 / 60);
    CHECK(js.InputDirection().x == doctest::Approx(-1));
    m.world.input().QueuePointerUp(thumb + qv::Vec2{-100, 0});
    m.world.Frame(1.0 / 60);
    CHECK(js.InputDirection() == Vec3(0, 0, 0));
    CHECK(root->localPosition == home);

    // A press at the centre of the joystick where it rests (the driver's `steer`) steers
    // from there, as before.
    qv::UI::PrepareFrame(m.world);
    const auto centre = qv::UI::ScreenCenterOf(bg);
    REQUIRE(centre);
    m.world.input().QueuePointerDown(*centre);
    m.world.Frame(1.0 / 60);
    m.world.input().QueuePointerMove(*centre + qv::Vec2{0, 100});
    m.world.Frame(1.0 / 60);
    CHECK(js.InputDirection().z == doctest::Approx(1));
    CHECK(root->localPosition == home);
    // A touch above the area is not the joystick's.
    m.world.input().QueuePointerUp(*centre);
    m.world.Frame(1.0 / 60);
    m.world.input().QueuePointerDown({thumb.x, m.world.screenHeight * 0.8f});
    m.world.Frame(1.0 / 60);
    CHECK(root->localPosition == home);
}

// ---- opponents ----------------------------------------------------------------------------

namespace {

// Opponents with the game's animator, spawned by a real EnemyController and given their
// looks by a real OpponentLooks; contacts off.
struct Spawner : qvtest::TestWorld {
    EnemyController* ec;
    OpponentLooks* looks;
    ObjectPool* pool;
    std::vector<qv::GameObject*> points;
    std::vector<qv::MeshRef> hair;
    Spawner() : TestWorld("spawner", 1.0 / 60) {
        Manager();
        qv::World& w = world;
        qv::TemplateRef enemy = qv::MakeTemplate(
            "Enemy",
            [](qv::GameObject& r) {
                r.AddComponent<Footballer>().isOpponent = true;
                auto& pv = r.AddComponent<FootballerView>();
                r.AddComponent<Chaser>();
                qv::GameObject* model = r.world().CreateObject("Model", &r);
                pv.anim = &model->AddComponent<qv::Animator>(content::art::FootballerController());
                qv::GameObject* body = r.world().CreateObject("Body", model);
                auto& smr = body->AddComponent<qv::SkinnedMeshRenderer>();
                smr.SetSharedMaterials({qv::Material::Make("Skin"), qv::Material::Make("Shirt"),
                                        qv::Material::Make("Shoes"), qv::Material::Make("Trousers"),
                                        qv::Material::Make("Socks")});
                pv.bodyMeshRenderer = &smr;
                pv.hairStyleMeshFilter = &r.world().CreateObject("Hair", model)->AddComponent<qv::MeshFilter>();
            },
            false);
        qv::GameObject* root = Make("Match");
        pool = &w.CreateObject("Pool", root)->AddComponent<ObjectPool>();
        pool->prefabs = {enemy};
        qv::GameObject* player = w.CreateObject("Player", root);
        player->SetPosition({0, 0, -500});
        qv::GameObject* controllers = w.CreateObject("Controllers", root);
        ec = &controllers->AddComponent<EnemyController>();
        ec->enemyPool = pool;
        ec->targetPlayer = player;
        looks = &controllers->AddComponent<OpponentLooks>();
        looks->player = PlayerLooks(*player);
        for (int i = 0; i < 3; ++i) {
            points.push_back(w.CreateObject("Spawn", root));
            points.back()->SetPosition({float(100 * i), 0, 0});
            ec->spawnPoints.emplace_back(points.back());
        }
        for (float size : {1.f, 2.f, 3.f}) hair.push_back(qv::shapes::Box({size, size, size}));
        looks->hairStyles = hair;
        looks->bodyColors = {qv::Color(1, 0, 0), qv::Color(0, 1, 0)};
        ec->def.spawnInterval = 1000;
        controllers->AddComponent<ContactRules>();
        qv::GameObject* lives = w.CreateObject("Lives", root);
        lives->AddComponent<PlayerController>().footballer = player->GetComponent<Footballer>();
        controllers->AddComponent<CoinController>().player = player;
        controllers->GetComponent<CoinController>()->coinPool = &EmptyPool(*root);
        controllers->AddComponent<ScoreManager>();
        root->SetActive(true);
    }
    // The player, for the rules that need one: a footballer whose view only wears a shirt.
    static FootballerView* PlayerLooks(qv::GameObject& player) {
        player.AddComponent<Footballer>();
        auto& view = player.AddComponent<FootballerView>();
        view.bodyMeshRenderer = &player.AddComponent<qv::SkinnedMeshRenderer>();
        view.hairStyleMeshFilter = &player.world().CreateObject("Hair", &player)->AddComponent<qv::MeshFilter>();
        view.anim = &player.AddComponent<qv::Animator>(FootballerParameters());
        view.ball = &player.AddComponent<XRotation>();
        return &view;
    }
    ObjectPool& EmptyPool(qv::GameObject& parent) {
        auto& p = world.CreateObject("Coins", &parent)->AddComponent<ObjectPool>();
        p.prefabs = {qv::MakeTemplate("Coin", [](qv::GameObject&) {}, false)};
        p.noOfPreloadObjects = 0;
        return p;
    }
    struct Opponent {
        Footballer* rules;
        FootballerView* view;
        Chaser* chase;
        qv::GameObject& gameObject() const { return rules->gameObject(); }
    };
    std::vector<Opponent> Up() const {
        std::vector<Opponent> out;
        for (auto& r : pool->list)
            if (r && r->activeSelf())
                out.push_back({r->GetComponent<Footballer>(), r->GetComponent<FootballerView>(), r->GetComponent<Chaser>()});
        return out;
    }
};

}  // namespace

TEST_CASE("spawn: hair off about once in 15, else a drawn style; skin from the colours; a drawn place") {
    Spawner s;
    const int n = 300;
    s.ec->def.minEnemyCount = n;
    s.Get<GameManager>().DoPlay();
    s.Frames(n, 0.001);  // one opponent a frame; too short a time to leave the spot
    auto up = s.Up();
    REQUIRE(up.size() == size_t(n));
    int bald = 0;
    std::set<const qv::Mesh*> styles;
    std::set<int> skins, places;
    for (const Spawner::Opponent& o : up) {
        FootballerView* pv = o.view;
        qv::MeshFilter* mf = pv->hairStyleMeshFilter.get();
        if (!mf->gameObject().activeSelf()) {
            ++bald;
        } else {
            bool known = false;
            for (auto& h : s.hair) known = known || mf->mesh == h;
            CHECK(known);
            styles.insert(mf->mesh.get());
        }
        qv::Color c = pv->bodyMeshRenderer->sharedMaterials()[0]->GetColor("_Color");
        CHECK((c == qv::Color(1, 0, 0) || c == qv::Color(0, 1, 0)));
        skins.insert(c.r > 0.5f ? 0 : 1);
        places.insert(int(std::lround(pv->gameObject().position().x / 100)));
    }
    // 20 expected; bounds far outside what a fair draw of 0..14 gives.
    CHECK(bald >= 6);
    CHECK(bald <= 40);
    CHECK(styles.size() == 3);
    CHECK(skins.size() == 2);
    CHECK(places == std::set<int>{0, 1, 2});
}

TEST_CASE("dance: at game over each opponent, fallen or not, gets one dance number from 1 to 5") {
    Spawner s;
    s.ec->def.minEnemyCount = 40;
    s.Get<GameManager>().DoPlay();
    s.Frames(40, 0.001);
    auto up = s.Up();
    REQUIRE(up.size() == 40);
    s.ec->Die(*up[0].rules);
    s.Get<GameManager>().DoGameOver();
    s.world.Frame(0.02);
    std::vector<int> first;
    std::set<int> seen;
    for (const Spawner::Opponent& o : up) {
        int d = o.view->anim->GetInteger("Dance");
        CHECK(d >= 1);
        CHECK(d <= 5);
        first.push_back(d);
        seen.insert(d);
    }
    CHECK(seen.size() == 5);  // every dance is drawn over 40 opponents
    s.Frames(5, 0.02);        // drawn once: later frames keep the number
    for (size_t i = 0; i < up.size(); ++i) CHECK(up[i].view->anim->GetInteger("Dance") == first[i]);
}

TEST_CASE("chase: a re-used opponent comes back up with its old eased speed and not fallen") {
    Spawner s;
    s.ec->def.minEnemyCount = 1;
    auto& gm = s.Get<GameManager>();
    gm.DoPlay();
    s.world.Frame(0.02);
    REQUIRE(s.Up().size() == 1);
    const Spawner::Opponent o = s.Up()[0];
    s.Frames(3, 0.1);
    const float kept = o.chase->currentSpeed;
    CHECK(kept > 0);
    s.ec->Die(*o.rules);
    CHECK(o.rules->fallen);
    gm.DoReset();  // out of play: no other opponent comes up meanwhile
    s.Frames(int(EnemyDef{}.fallSeconds / 0.5f) + 1, 0.5);
    CHECK_FALSE(o.gameObject().activeSelf());  // back in the pool
    CHECK(o.chase->currentSpeed == kept);        // a fallen opponent does not move or ease
    gm.DoPlay();
    s.world.Frame(1.0 / 60);  // currentEnemy is 0 again: the first free copy, this one, comes back up
    REQUIRE(o.gameObject().activeSelf());
    CHECK_FALSE(o.rules->fallen);
    CHECK(o.chase->currentSpeed == doctest::Approx(kept + (o.chase->speed - kept) / 18));  // a 60 Hz step: (1/60) / 0.3
}

// ---- celebration and score texts ----------------------------------------------------------

TEST_CASE("celebration: a burst once time passes 1, in the first free system; busy skips; Disable ends it") {
    qvtest::TestWorld m("play", 1.0 / 60);
    qv::GameObject* root = m.Make("Celebration");
    auto& cps = root->AddComponent<CelebrationParticleSystem>();
    cps.maxWaitForNextParticle = 1;
    cps.minRandomXRange = -2;
    cps.maxRandomXRange = 2;
    cps.minRandomYRange = 3;
    cps.maxRandomYRange = 4;
    std::vector<qv::ParticleSystem*> ps;
    for (int i = 0; i < 2; ++i) {
        qv::GameObject* o = m.world.CreateObject("Burst", root);
        auto& p = o->AddComponent<qv::ParticleSystem>();
        p.playOnAwake = false;
        p.main.looping = true;  // runs until the test stops it
        o->SetActive(false);
        ps.push_back(&p);
        cps.particleSystems.emplace_back(&p);
    }
    root->SetActive(true);
    auto on = [&](int i) { return ps[size_t(i)]->gameObject().activeSelf(); };
    // time: 0.25, 0.5, 0.75, 1 (not past 1), 1.25, then the burst.
    m.Frames(5, 0.25);
    CHECK_FALSE(on(0));
    m.world.Frame(0.25);
    REQUIRE(on(0));
    CHECK(ps[0]->isPlaying());
    Vec3 p0 = ps[0]->gameObject().localPosition;
    CHECK(p0.x >= -2);
    CHECK(p0.x <= 2);
    CHECK(p0.y >= 3);
    CHECK(p0.y <= 4);
    CHECK(p0.z == 0);
    m.Frames(6, 0.25);  // the next one takes the second system
    CHECK(on(1));
    m.Frames(6, 0.25);  // both busy: the burst is skipped and the wait starts over
    CHECK(on(0));
    CHECK(on(1));
    ps[0]->Stop(true);  // one finishes: switched off, free again, taken by the next burst
    m.world.Frame(0.25);
    CHECK_FALSE(on(0));
    m.Frames(4, 0.25);
    CHECK_FALSE(on(0));  // the skip set time back to 0: not due yet
    m.Frames(2, 0.25);
    CHECK(on(0));
    // Disabled: no more bursts; the object goes off once every system is done.
    cps.Disable();
    ps[0]->Stop(true);
    m.Frames(8, 0.25);
    CHECK(root->activeSelf());  // the second system still runs
    CHECK_FALSE(on(0));
    ps[1]->Stop(true);
    m.Frames(2, 0.25);
    CHECK_FALSE(root->activeSelf());
}

TEST_CASE("score texts: the game-play page's follows the score from its creation on; the game-over page's digits and \"BEST n\"") {
    qvtest::TestWorld m("play", 1.0 / 60);
    m.Manager();
    qv::GameObject* mgr = m.Make("Score");
    auto& sm = mgr->AddComponent<ScoreManager>();
    mgr->SetActive(true);
    qv::GameObject* canvas = m.world.CreateObject("Canvas");
    canvas->AddComponent<qv::RectTransform>();
    canvas->AddComponent<qv::Canvas>();
    auto text = [&](const char* name) {
        qv::GameObject* o = m.world.CreateObject(name, canvas);
        o->AddComponent<qv::RectTransform>();
        return &o->AddComponent<qv::Text>();
    };
    qv::GameObject* play = m.Make("GamePlayPage", canvas);
    auto& ps = play->AddComponent<UIGamePlayScore>();
    ps.currentScoreText = text("Score");
    sm.IncreaseScore(82);  // a revived match: the label shows it as the page is made
    play->SetActive(true);
    CHECK(ps.currentScoreText->text == "82");
    qv::GameObject* over = m.Make("GameOverPage", canvas);
    auto& os = over->AddComponent<UIGameOverScore>();
    os.currentScoreText = text("Current");
    os.bestScoreText = text("Best");
    over->SetActive(true);

    sm.IncreaseScore(-40);
    CHECK(m.state().score() == 42);
    CHECK(ps.currentScoreText->text == "42");
    os.ShowScore(1234);
    CHECK(os.currentScoreText->text == "1234");
    os.ShowBest(0);
    CHECK(os.bestScoreText->text == "BEST 0");
    const size_t followers = sm.OnScoreChanged.size();
    m.world.Destroy(play);
    m.world.Frame(0.02);
    CHECK(sm.OnScoreChanged.size() == followers - 1);  // the page went and left the score
    sm.IncreaseScore(1);  // no page: the score still counts
    CHECK(m.state().score() == 43);
}

// ---- the match content -------------------------------------------------------------------

namespace {

using GameScene = qvtest::SceneWorld;

// The collider on a direct child of `o` (the footballers' trigger), or null.
qv::Collider* ChildTrigger(qv::GameObject& o) {
    for (qv::GameObject* c : o.children())
        if (auto* col = c->GetComponent<qv::Collider>()) return col;
    return nullptr;
}

}  // namespace

TEST_CASE("content: footballers, coins and labels are laid out as the contact rules expect") {
    GameScene s("content");
    PlayerController& pc = s.Get<PlayerController>();
    EnemyController& ec = s.Get<EnemyController>();
    CoinController& cc = s.Get<CoinController>();
    OpponentLooks& looks = s.Get<OpponentLooks>();

    Footballer& player = *pc.footballer;
    CHECK_FALSE(player.isOpponent);
    FootballerView* view = player.gameObject().GetComponent<FootballerView>();
    REQUIRE(view);
    qv::Collider* pt = ChildTrigger(player.gameObject());
    REQUIRE(pt);
    CHECK(pt->gameObject().layer == layers::kFootballer);
    CHECK(view->bodyMeshRenderer->materialCount() == 5);
    REQUIRE(view->ball);
    CHECK(pc.def.lives == 3);
    CHECK(s.Get<LifeMarkers>().markers.size() == 3);
    CHECK(ec.targetPlayer.get() == &player.gameObject());
    CHECK(looks.player.get() == view);

    REQUIRE(ec.enemyPool);
    qv::GameObject* enemy = ec.enemyPool->Pool(ec.enemyPool->firstPrefab());
    auto* ef = enemy->GetComponent<Footballer>();
    auto* ev = enemy->GetComponent<FootballerView>();
    REQUIRE(ef);
    REQUIRE(ev);
    CHECK(ef->isOpponent);
    REQUIRE(enemy->GetComponent<Chaser>());
    qv::Collider* et = ChildTrigger(*enemy);
    REQUIRE(et);
    CHECK(et->gameObject().layer == layers::kOpponent);
    CHECK(ev->bodyMeshRenderer->materialCount() == 5);
    REQUIRE(ev->anim);
    REQUIRE(ev->dodgePlayer);
    const qv::AnimatorController* ac = ev->anim->controller().get();
    REQUIRE(ac);
    for (const char* p : {"EnemyFall", "Dance", "Fall"}) CHECK(ac->FindParameter(p) >= 0);
    CHECK(looks.bodyColors.size() >= 6);
    CHECK(looks.hairStyles.size() >= 5);
    CHECK(looks.costumes.size() >= 4);
    CHECK_FALSE(ec.spawnPoints.empty());
    // Opponents run at 8.5 and 9.3; the footballer a little faster.
    float speed = player.gameObject().GetComponent<PlayerMovement>()->def.speed;
    CHECK(speed > enemy->GetComponent<Chaser>()->def.fastSpeed);
    CHECK(speed < 15);

    REQUIRE(cc.coinPool);
    qv::GameObject* coin = cc.coinPool->Pool(cc.coinPool->firstPrefab());
    CHECK(coin->layer == layers::kCoin);
    CHECK(coin->GetComponent<qv::Collider>());
    CHECK(coin->GetComponent<CoinView>());
    CHECK(cc.def.maxCoins > 0);
    CHECK(int(cc.availableCoinPositions.size()) >= cc.def.maxCoins);
    CHECK(cc.player.get() == &player.gameObject());

    // Every footballer has a shadow at his feet, every coin one under its bobbing disc.
    CHECK(player.gameObject().GetComponent<qv::BlobShadow>());
    CHECK(enemy->GetComponent<qv::BlobShadow>());
    qv::GameObject* disc = coin->Find("CoinDisc");
    REQUIRE(disc);
    CHECK(disc->GetComponent<qv::BlobShadow>());

    ObjectPool* labels = s.Get<MatchFeedback>().labels.get();
    REQUIRE(labels);
    REQUIRE(labels->prefabs.size() >= 3);
    std::set<std::string> names;
    for (size_t i = 0; i < 3; ++i) {
        names.insert(labels->prefabs[i]->name);
        qv::GameObject* label = labels->Pool(labels->prefabs[i]);
        auto* rising = label->GetComponent<PopUpPointView>();
        REQUIRE(rising);
        CHECK(rising->text);
    }
    CHECK(names.size() == 3);
}

TEST_CASE("content: whichever shirt the player wears, the opponents' costume differs from it") {
    GameScene s("costumes");
    const content::ItemKind* shirts = nullptr;
    for (const auto& k : content::ItemKinds())
        if (std::string(k.key) == keys::kShirt) shirts = &k;
    REQUIRE(shirts);
    REQUIRE(shirts->count > 1);
    for (int n = 1; n <= shirts->count; ++n) {
        std::string id = std::string(shirts->word) + "_" + std::to_string(n);
        CAPTURE(id);
        qv::Prefs::SetString(keys::kShirt, id);
        s.world.LoadScene(0);
        s.Frames(2);
        FootballerView& player = *s.Get<OpponentLooks>().player;
        const qv::MaterialRef& worn = player.bodyMeshRenderer->sharedMaterials()[1];
        ItemInfo* info = qv::Resources::Load<ItemInfo>(std::string(shirts->folder) + id);
        REQUIRE(info);
        CHECK(worn->name == info->material->name + " (Instance)");
        const EnemyCostume& costume = s.Get<OpponentLooks>().currentCostume;
        REQUIRE(costume.shirt);
        CHECK(costume.shirt->name + " (Instance)" != worn->name);
        // Told apart on the pitch too: no store shirt shares an opponent's colour.
        for (const EnemyCostume& c : s.Get<OpponentLooks>().costumes)
            CHECK(c.shirt->GetColor("_Color") != info->material->GetColor("_Color"));
    }
}

TEST_CASE("content: every stadium's ground covers a whole tile, so the pitch stays seamless under the player") {
    GameScene s("stadiums");
    const content::ItemKind* stadiums = nullptr;
    for (const auto& k : content::ItemKinds())
        if (std::string(k.key) == keys::kStadium) stadiums = &k;
    REQUIRE(stadiums);
    for (int n = 1; n <= stadiums->count; ++n) {
        std::string id = std::string(stadiums->word) + "_" + std::to_string(n);
        CAPTURE(id);
        qv::Prefs::SetString(keys::kStadium, id);
        s.world.LoadScene(0);
        s.Frames(2);
        auto* floor = s.world.First<InfinityFloor>();
        REQUIRE(floor);
        ItemInfo* info = qv::Resources::Load<ItemInfo>(std::string(stadiums->folder) + id);
        REQUIRE(info);
        const Vec3 m = floor->Cell(1, 1)->gameObject().position();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                qv::SpriteRenderer* tile = floor->Cell(r, c);
                CHECK(tile->sprite == info->stadiumTexture);
                // Its position is its least-x, least-z corner, and it spans one tile.
                qv::Bounds b = tile->bounds();
                CHECK(b.min().x == doctest::Approx(tile->gameObject().position().x));
                CHECK(b.min().z == doctest::Approx(tile->gameObject().position().z));
                CHECK(b.size().x == doctest::Approx(content::art::kTileSize));
                CHECK(b.size().z == doctest::Approx(content::art::kTileSize));
                CHECK(tile->gameObject().position().x == doctest::Approx(m.x + float(r - 1) * content::art::kTileSize));
                CHECK(tile->gameObject().position().z == doctest::Approx(m.z - float(c - 1) * content::art::kTileSize));
            }
        // The footballer stands on the middle tile.
        Vec3 p = s.Get<PlayerController>().footballer->gameObject().position();
        CHECK(p.x >= m.x);
        CHECK(p.x <= m.x + content::art::kTileSize);
        CHECK(p.z >= m.z);
        CHECK(p.z <= m.z + content::art::kTileSize);

        // The stadium round the pitch wears the same look, under its sky, and stands
        // round the footballer wherever he has run.
        const content::art::StadiumLook& look = content::art::StadiumLookOf(n - 1);
        CHECK(info->stadiumTexture == content::art::StadiumGround(n - 1));
        CHECK(qv::Camera::main()->backgroundColor == look.sky);
        CHECK(qv::RenderSettings::Get().fogColor == look.sky);
        CHECK(qv::RenderSettings::Get().fogStartDistance == look.fogStart);
        CHECK(qv::RenderSettings::Get().ambientLight == look.ambient);
        qv::GameObject* stands = s.world.Find("Stands");
        REQUIRE(stands);
        CHECK(stands->GetComponent<qv::MeshFilter>()->mesh == content::art::StadiumRing(n - 1).stands);
        s.Frames(60);
        p = s.Get<PlayerController>().footballer->gameObject().position();
        const Vec3 centre = stands->position();
        CHECK(centre.x == doctest::Approx(p.x));
        CHECK(centre.z == doctest::Approx(p.z));
        CHECK(p.z > 5);  // he has run on the menu meanwhile
    }
}
