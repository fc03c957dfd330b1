// Match gameplay and utilities, the rules the other gameplay tests leave open: the camera's
// field of view and follow, the joystick jumping under the finger, the draws of a spawn,
// the dances, the celebration bursts, the score texts, the jump's landing, the transition
// and helper members not used by the game, and the match content the rules rely on.
#include <doctest/doctest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/gameplay.h"
#include "content/pages.h"
#include "content/scene.h"
#include "content/sounds.h"
#include "content/store.h"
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
#include "flow_fixture.h"
#include "view/camera_controller.h"
#include "match/coin_controller.h"
#include "match/enemy_controller.h"
#include "match/infinity_floor.h"
#include "match/player_controller.h"
#include "match/player_movement.h"
#include "match/footballer.h"
#include "match/score_manager.h"
#include "match/virtual_joystick.h"
#include "economy/purchase_manager.h"
#include "util/actions.h"
#include "util/helpers.h"
#include "util/object_pool.h"
#include "match_world.h"

using namespace game;
using qv::Vec3;

namespace {

using PlayWorld = MatchWorld;

}  // namespace

// ---- camera ---------------------------------------------------------------------------

TEST_CASE("camera: the view eases by frame time / 0.2 of the gap toward its aim; the rig follows position only") {
    // Fields of view are carried from step to step, so the expected numbers form one chain. From
    // 51.25 with the aim at 70, a frame of 0.1 closes 0.1 / 0.2, half of 18.75, giving 60.625.
    // From there toward 50, a quarter of 10.625 comes off, giving 57.96875. Changing one step
    // shifts all later ones.
    PlayWorld m;
    qv::GameObject* target = m.w.CreateObject("Player");
    qv::GameObject* rig = m.Make("Rig");
    qv::GameObject* camObj = m.w.CreateObject("Camera", rig);
    auto& cam = camObj->AddComponent<qv::Camera>();
    cam.fieldOfView = 60;
    auto& cc = rig->AddComponent<CameraController>();
    cc.target = target;
    cc.camRoot = rig;
    cc.menuFOV = 40;
    cc.beginDragFOV = 70;
    cc.endDragFOV = 50;
    // Switched on after the fields are set, so the controller has its target, rig and three views
    // from its first moment. The check below reads the view before a frame has run.
    rig->SetActive(true);
    CHECK(cc.currentFOV == 40);  // aimed at the menu's view from creation on

    // The rig and the target get clearly different turns, 30 and -70 degrees about y. A controller
    // that copied the target's rotation along with its position would then fail the angle check in
    // the loop.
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
        // The target moves before the frame runs, and the rig must stand on the new spot after
        // that same frame. The comparison is exact, so the position is not eased as the view is.
        at = at + Vec3(1, 0, 2);
        target->SetPosition(at);
        m.w.Frame(s.dt);
        CHECK(cam.fieldOfView == doctest::Approx(s.fov));
        CHECK(rig->position() == at);
        // doctest scales epsilon by 1 plus the larger magnitude, so against 0 it works as an
        // absolute tolerance of about 0.001 degrees.
        CHECK(qv::Angle(rig->rotation(), rigTurn) == doctest::Approx(0).epsilon(1e-3));
    }
    // After game over the rig still follows.
    GlobalData::isGameOver = true;
    target->SetPosition({-4, 0, 9});
    // The view is left unchecked here, since this part is about position alone. The new spot is a
    // jump away from the last one, so a rig that had stopped would be noticed.
    m.w.Frame(0.05);
    CHECK(rig->position() == Vec3(-4, 0, 9));
}

// ---- joystick ---------------------------------------------------------------------------

TEST_CASE("joystick: the root jumps under the finger when the touch begins, and only then") {
    PlayWorld m;
    m.w.Module<qv::EventSystem>();
    qv::GameObject* canvas = m.w.CreateObject("Canvas");
    canvas->AddComponent<qv::RectTransform>();
    canvas->AddComponent<qv::Canvas>();
    qv::GameObject* root = m.w.CreateObject("JoystickRoot", canvas);
    // Root and background are both 200 wide, so the rim is 100 from the centre. That makes an
    // offset of 50 read as half deflection in the checks below.
    root->AddComponent<qv::RectTransform>().SetSizeDelta({200, 200});
    qv::GameObject* bg = m.w.CreateObject("Joystick", root);
    bg->AddComponent<qv::RectTransform>().SetSizeDelta({200, 200});
    auto& js = bg->AddComponent<VirtualJoystick>();
    js.bgImg = &bg->AddComponent<qv::Image>();
    js.jstick = root;
    m.w.Frame(0.02);
    // The layout is brought up to date before the first touch, because the touch is aimed at
    // screen coordinates and has to hit the joystick's rectangle.
    qv::UI::PrepareFrame(m.w);
    const qv::Vec2 centre{m.w.screenWidth / 2.f, m.w.screenHeight / 2.f};

    // A touch half way to the right rim: the joystick comes under the finger, so the
    // touch itself steers nowhere.
    const qv::Vec2 touch = centre + qv::Vec2{50, 0};
    // Pointer events are queued and take effect in the next frame, so each queued event is
    // followed by one frame before its result is read.
    m.w.input().QueuePointerDown(touch);
    m.w.Frame(0.02);
    // The canvas coordinates match screen pixels here, which is why the root's position can be
    // compared with the touch directly.
    CHECK(root->position().x == doctest::Approx(touch.x));
    CHECK(root->position().y == doctest::Approx(touch.y));
    // Without the jump, this touch would steer by 50 / 100 = 0.5 to the right. Zero therefore
    // shows that the root moved before the direction was worked out.
    CHECK(js.InputDirection().Length() == doctest::Approx(0).epsilon(1e-4));
    // Dragging on from there steers from the new centre; the root stays put.
    m.w.input().QueuePointerMove(touch + qv::Vec2{0, 50});
    m.w.Frame(0.02);
    CHECK(root->position().x == doctest::Approx(touch.x));
    CHECK(js.InputDirection().x == doctest::Approx(0).epsilon(1e-4));
    // The drag went 50 up the screen from the new centre, so the direction is 50 / 100 = 0.5.
    // Screen y comes out as world z, because the pitch lies in the x-z plane.
    CHECK(js.InputDirection().z == doctest::Approx(0.5f));
    m.w.input().QueuePointerUp(touch + qv::Vec2{0, 50});
    m.w.Frame(0.02);
    // Letting go gives exactly zero, not a small remainder, so the comparison has no tolerance.
    CHECK(js.InputDirection() == Vec3(0, 0, 0));
}

// ---- opponents ----------------------------------------------------------------------------

namespace {

// Opponents with the game's animator, spawned by a real EnemyController; contacts off.
struct Spawner : PlayWorld {
    EnemyController* ec;
    ObjectPool* pool;
    std::vector<qv::GameObject*> points;
    std::vector<qv::MeshRef> hair;
    Spawner() {
        qv::TemplateRef enemy = qv::MakeTemplate(
            "Enemy",
            [](qv::GameObject& r) {
                auto& pv = r.AddComponent<PlayerView>();
                pv.isEnemy = true;
                qv::GameObject* model = r.world().CreateObject("Model", &r);
                pv.anim = &model->AddComponent<qv::Animator>(content::art::FootballerController());
                qv::GameObject* body = r.world().CreateObject("Body", model);
                auto& smr = body->AddComponent<qv::SkinnedMeshRenderer>();
                // The slot order matters: the spawn case reads the skin colour from slot 0. Five
                // slots is also the number the content case below demands of the real footballers.
                smr.SetSharedMaterials({qv::Material::Make("Skin"), qv::Material::Make("Shirt"),
                                        qv::Material::Make("Shoes"), qv::Material::Make("Trousers"),
                                        qv::Material::Make("Socks")});
                pv.bodyMeshRenderer = &smr;
                pv.hairStyleMeshFilter = &r.world().CreateObject("Hair", model)->AddComponent<qv::MeshFilter>();
            },
            false);
        // Everything hangs below this one root, which is switched on as the last step of the
        // constructor. The components then start with pool, target, places and colours already in
        // place.
        qv::GameObject* root = Make("Match");
        pool = &w.CreateObject("Pool", root)->AddComponent<ObjectPool>();
        pool->prefabs = {enemy};
        qv::GameObject* player = w.CreateObject("Player", root);
        // The player stands 500 away from the row of spawn points, so opponents head for it
        // without arriving in the short times run here.
        player->SetPosition({0, 0, -500});
        ec = &w.CreateObject("Controllers", root)->AddComponent<EnemyController>();
        ec->enemyPool = pool;
        ec->targetPlayer = player;
        for (int i = 0; i < 3; ++i) {
            points.push_back(w.CreateObject("Spawn", root));
            // The places are 100 apart along x, at 0, 100 and 200, so a spawned opponent's x
            // divided by 100 and rounded gives the index of its place.
            points.back()->SetPosition({float(100 * i), 0, 0});
            ec->spawnPoints.emplace_back(points.back());
        }
        for (float size : {1.f, 2.f, 3.f}) hair.push_back(qv::shapes::Box({size, size, size}));
        ec->hairStyles = hair;
        // One colour is pure red and the other pure green, so the red channel alone tells the two
        // apart.
        ec->bodyColors = {qv::Color(1, 0, 0), qv::Color(0, 1, 0)};
        ec->enemySpawnInterval = 1000;
        w.CreateObject("Registry", root)->AddComponent<Controller>().enemyController = ec;
        root->SetActive(true);
    }
    // Lists the copies now in use, in the order of the pool's list. Empty entries and switched-off
    // copies are skipped. The pointers are plain ones into the pool's objects, so they stay useful
    // after a copy goes back to the pool, as the chase case relies on.
    std::vector<PlayerView*> Up() const {
        std::vector<PlayerView*> out;
        for (auto& r : pool->list)
            if (r && r->activeSelf()) out.push_back(r->GetComponent<PlayerView>());
        return out;
    }
};

}  // namespace

TEST_CASE("spawn: hair off about once in 15, else a drawn style; skin from the colours; a drawn place") {
    Spawner s;
    const int n = 300;
    s.ec->maxEnemyAtaTime = n;
    GlobalData::isInGamePlay = true;
    // The whole run lasts 300 x 0.001 = 0.3 s. At a few units a second an opponent covers far less
    // than the 50 units that would make its x round to another place.
    s.Frames(n, 0.001);  // one opponent a frame; too short a time to leave the spot
    auto up = s.Up();
    // Stops the case if the count is off, because the bounds further down are worked out for 300
    // draws.
    REQUIRE(up.size() == size_t(n));
    int bald = 0;
    std::set<const qv::Mesh*> styles;
    std::set<int> skins, places;
    for (PlayerView* pv : up) {
        qv::MeshFilter* mf = pv->hairStyleMeshFilter.get();
        // Baldness shows as a switched-off hair object. Its mesh is not looked at in that case, as
        // it says nothing about the draw.
        if (!mf->gameObject().activeSelf()) {
            ++bald;
        } else {
            bool known = false;
            // Styles are compared by identity with the meshes handed to the controller, so an
            // equal-looking copy would not count as known.
            for (auto& h : s.hair) known = known || mf->mesh == h;
            CHECK(known);
            styles.insert(mf->mesh.get());
        }
        qv::Color c = pv->bodyMeshRenderer->sharedMaterials()[0]->GetColor("_Color");
        CHECK((c == qv::Color(1, 0, 0) || c == qv::Color(0, 1, 0)));
        skins.insert(c.r > 0.5f ? 0 : 1);
        // For example, an opponent near x = 199.9 gives 1.999 and rounds to place 2. Rounding to
        // the nearest absorbs the small step toward the player, which plain truncation would turn
        // into place 1.
        places.insert(int(std::lround(pv->gameObject().position().x / 100)));
    }
    // 20 expected; bounds far outside what a fair draw of 0..14 gives.
    CHECK(bald >= 6);
    // The standard deviation is the root of 300 x 1/15 x 14/15, about 4.3. The lower bound of 6 is
    // thus some 3 deviations under 20, and 40 more than 4 over it.
    CHECK(bald <= 40);
    CHECK(styles.size() == 3);
    CHECK(skins.size() == 2);
    // The exact set also rules out an opponent at a place that is not among the three points.
    CHECK(places == std::set<int>{0, 1, 2});
}

TEST_CASE("dance: at game over each opponent, fallen or not, gets one dance number from 1 to 5") {
    Spawner s;
    s.ec->maxEnemyAtaTime = 40;
    GlobalData::isInGamePlay = true;
    s.Frames(40, 0.001);
    auto up = s.Up();
    REQUIRE(up.size() == 40);
    // One opponent is felled just before the end, so the loop below covers the fallen case
    // together with the standing ones.
    up[0]->Die();
    // Both flags change together, as play has to be off and the match over for the dance. The
    // single frame after them must be enough for the draw.
    GlobalData::isInGamePlay = false;
    GlobalData::isGameOver = true;
    s.w.Frame(0.02);
    std::vector<int> first;
    std::set<int> seen;
    for (PlayerView* pv : up) {
        int d = pv->anim->GetInteger("Dance");
        // Dance 0 would mean that no number was drawn, so the lower bound also proves that each
        // opponent was reached.
        CHECK(d >= 1);
        CHECK(d <= 5);
        first.push_back(d);
        seen.insert(d);
    }
    // With a fair draw, the chance that some number is missing after 40 draws is about 5 x 0.8^40,
    // less than 1 in 1000.
    CHECK(seen.size() == 5);  // every dance is drawn over 40 opponents
    s.Frames(5, 0.02);        // drawn once: later frames keep the number
    // If the number were drawn again in later frames, 40 opponents would hardly all keep theirs,
    // so comparing the full list is a strong check.
    for (size_t i = 0; i < up.size(); ++i) CHECK(up[i]->anim->GetInteger("Dance") == first[i]);
}

TEST_CASE("chase: a re-used opponent comes back up with its old eased speed and not fallen") {
    Spawner s;
    s.ec->maxEnemyAtaTime = 1;
    GlobalData::isInGamePlay = true;
    s.w.Frame(0.02);
    REQUIRE(s.Up().size() == 1);
    PlayerView* pv = s.Up()[0];
    // Three longer frames let the speed ease part of the way up, so there is a value above 0 to
    // recognise after the re-use.
    s.Frames(3, 0.1);
    const float kept = pv->currentSpeed;
    CHECK(kept > 0);
    pv->Die();
    CHECK(pv->isDead);
    GlobalData::isInGamePlay = false;  // no other opponent comes up meanwhile
    // The division is cut to a whole number and one frame is added, so the time run is longer than
    // the fall whatever its length. A fall of 1.2 s, for example, would give 2 + 1 frames, or 1.5
    // s.
    s.Frames(int(EnemyController::kFallSeconds / 0.5f) + 1, 0.5);
    CHECK_FALSE(pv->gameObject().activeSelf());  // back in the pool
    CHECK(pv->currentSpeed == kept);             // a fallen opponent does not move or ease
    GlobalData::isInGamePlay = true;
    s.w.Frame(1.0 / 60);  // currentEnemy is 0 again: the first free copy, this one, comes back up
    REQUIRE(pv->gameObject().activeSelf());
    CHECK_FALSE(pv->isDead);
    // The expected value is one easing step on from the kept speed: 1/60 / 0.3 = 1/18 of the gap
    // to full speed. Had the speed been reset to 0 on re-use, it would be just speed / 18.
    CHECK(pv->currentSpeed == doctest::Approx(kept + (pv->speed - kept) / 18));  // a 60 Hz step: (1/60) / 0.3
}

// ---- celebration and score texts ----------------------------------------------------------

TEST_CASE("celebration: a burst once time passes 1, in the first free system; busy skips; Disable ends it") {
    PlayWorld m;
    qv::GameObject* root = m.Make("Celebration");
    auto& cps = root->AddComponent<CelebrationParticleSystem>();
    cps.maxWaitForNextParticle = 1;
    cps.minRandomXRange = -2;
    cps.maxRandomXRange = 2;
    cps.minRandomYRange = 3;
    cps.maxRandomYRange = 4;
    std::vector<qv::ParticleSystem*> ps;
    for (int i = 0; i < 2; ++i) {
        qv::GameObject* o = m.w.CreateObject("Burst", root);
        auto& p = o->AddComponent<qv::ParticleSystem>();
        // With this off, a system plays because a burst started it and not because its object was
        // switched on.
        p.playOnAwake = false;
        p.main.looping = true;  // runs until the test stops it
        // A switched-off object is what marks a system as free, so both start out available.
        o->SetActive(false);
        ps.push_back(&p);
        cps.particleSystems.emplace_back(&p);
    }
    root->SetActive(true);
    auto on = [&](int i) { return ps[size_t(i)]->gameObject().activeSelf(); };
    // time: 0.25, 0.5, 0.75, 1 (not past 1), 1.25, then the burst.
    m.Frames(5, 0.25);
    // Time is compared before the frame's own 0.25 is added. After five frames it stands at 1.25,
    // yet the burst waits for the sixth, so a full wait here is six frames.
    CHECK_FALSE(on(0));
    m.w.Frame(0.25);
    REQUIRE(on(0));
    CHECK(ps[0]->isPlaying());
    Vec3 p0 = ps[0]->gameObject().localPosition;
    CHECK(p0.x >= -2);
    CHECK(p0.x <= 2);
    CHECK(p0.y >= 3);
    CHECK(p0.y <= 4);
    // Only x and y are drawn from the ranges, and z stays at 0. The position is local, so the
    // ranges are relative to the celebration object.
    CHECK(p0.z == 0);
    // The first system still loops, so the search passes over it. Six frames are needed again
    // because the burst set the time back to 0.
    m.Frames(6, 0.25);  // the next one takes the second system
    CHECK(on(1));
    m.Frames(6, 0.25);  // both busy: the burst is skipped and the wait starts over
    CHECK(on(0));
    CHECK(on(1));
    ps[0]->Stop(true);  // one finishes: switched off, free again, taken by the next burst
    // Switching off a finished system happens in the frame update, so one frame passes before its
    // object is seen to be off.
    m.w.Frame(0.25);
    CHECK_FALSE(on(0));
    // With the frame before, this makes five frames since the skipped burst, one short of the six
    // a wait takes.
    m.Frames(4, 0.25);
    CHECK_FALSE(on(0));  // the skip set time back to 0: not due yet
    // The first of these two frames is the sixth since the skip and brings the burst. The second
    // shows that the system stays on.
    m.Frames(2, 0.25);
    CHECK(on(0));
    // Disabled: no more bursts; the object goes off once every system is done.
    cps.Disable();
    ps[0]->Stop(true);
    // Eight frames are more than the six of a full wait, so a burst would have come if the
    // celebration were still enabled. The stopped system is free and would have been taken.
    m.Frames(8, 0.25);
    CHECK(root->activeSelf());  // the second system still runs
    CHECK_FALSE(on(0));
    ps[1]->Stop(true);
    m.Frames(2, 0.25);
    CHECK_FALSE(root->activeSelf());
}

TEST_CASE("score texts: written as digits and \"BEST n\" while their page exists, nothing otherwise") {
    PlayWorld m;
    // The update functions are static and find the label through the page that exists. With no
    // page they return null, which callers must allow for.
    CHECK(UIGamePlayScore::UpdateCurrentScore(5) == nullptr);
    CHECK(UIGameOverScore::UpdateBestScore(5) == nullptr);
    qv::GameObject* canvas = m.w.CreateObject("Canvas");
    canvas->AddComponent<qv::RectTransform>();
    canvas->AddComponent<qv::Canvas>();
    auto text = [&](const char* name) {
        qv::GameObject* o = m.w.CreateObject(name, canvas);
        o->AddComponent<qv::RectTransform>();
        return &o->AddComponent<qv::Text>();
    };
    qv::GameObject* play = m.Make("GamePlayPage", canvas);
    auto& ps = play->AddComponent<UIGamePlayScore>();
    ps.currentScoreText = text("Score");
    // Set before the page is switched on, because the label takes its first text from the score at
    // that moment.
    ScoreManager::score = 82;  // a revived match: the label shows it as the page is made
    play->SetActive(true);
    CHECK(ps.currentScoreText->text == "82");
    qv::GameObject* over = m.Make("GameOverPage", canvas);
    auto& os = over->AddComponent<UIGameOverScore>();
    os.currentScoreText = text("Current");
    os.bestScoreText = text("Best");
    over->SetActive(true);

    qv::GameObject* mgr = m.Make("Score");
    auto& sm = mgr->AddComponent<ScoreManager>();
    mgr->SetActive(true);
    // Put in after the manager is on, so the sum below starts from 40 and not from the 82 used for
    // the label.
    ScoreManager::score = 40;
    sm.IncreaseScore(2);
    CHECK(ScoreManager::score == 42);
    CHECK(ps.currentScoreText->text == "42");
    // The function returns the text component it wrote to, so the result can be read from the call
    // itself. This is the game-over page's label, apart from the one on the playing page.
    CHECK(UIGameOverScore::UpdateCurrentScore(1234)->text == "1234");
    CHECK(UIGameOverScore::UpdateBestScore(0)->text == "BEST 0");
    CHECK(os.bestScoreText->text == "BEST 0");
    m.w.Destroy(play);
    // Destroying is completed by running a frame. After that the static update must no longer
    // reach the old page's label.
    m.w.Frame(0.02);
    CHECK(UIGamePlayScore::UpdateCurrentScore(7) == nullptr);
    sm.IncreaseScore(1);  // no page: the score still counts
    CHECK(ScoreManager::score == 43);
}

// ---- transitions and helpers ---------------------------------------------------------------

namespace {
// Has no behaviour of its own and serves as the component on which the routines are started.
struct Runner : qv::Component {};
}  // namespace

TEST_CASE("actions: Jump lands exactly on its end, even after a frame longer than the whole jump") {
    struct Case {
        Vec3 from, to;
        double dt;  // one frame: with speed 10, carries the progress to dt * 10 / distance
    };
    // Equal ends make the distance 0, so dt * 10 / distance is infinite, or 0 / 0 when the frame
    // took no time. The jump has to cope with both and still end on its target without leaving a
    // broken position.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, 0.25},   // progress 2.5: half a wave further on
        {{0, 0, 0}, {1, 0, 0}, 0.15},   // progress 1.5: the wave is below the line
        {{0, 0, 0}, {2, 0, 0}, 0.1},    // progress exactly 0.5, then 1
        {{3, 1, 3}, {3, 1, 3}, 0.0},    // equal ends and a frame of no time
        {{3, 1, 3}, {3, 1, 3}, 0.1},    // equal ends
    };
    for (const Case& c : cases) {
        CAPTURE(c.dt);
        CAPTURE(c.to.x);
        PlayWorld m;
        qv::GameObject* o = m.w.CreateObject("Ball");
        auto& runner = o->AddComponent<Runner>();
        // Run before the routine starts, because its first step is made at once and uses the time
        // of the current frame. Otherwise the first step would not have the length listed in the
        // table.
        m.w.Frame(c.dt);
        runner.StartRoutine(Actions::Jump(o, c.from, c.to, 10, 2));
        // The slowest case gains 0.5 a frame, so four more frames are ample. The case with no
        // frame time goes on with 0.1, as it would otherwise stand still.
        for (int i = 0; i < 4; ++i) m.w.Frame(c.dt > 0 ? c.dt : 0.1);
        // Compared exactly: the end has to be written as given, since a value worked out from
        // progress and wave could be off by rounding.
        CHECK(o->localPosition == c.to);
    }
}

TEST_CASE("actions: every FadeTo member keeps red, green and blue and ends exactly on the alpha") {
    // Each member's colour, read and written through the object it fades.
    struct Member {
        const char* name;
        // Returns a reference so the test can also set the starting colour through it. The lambdas
        // below spell out the return type for that reason: without it they would return a copy.
        std::function<qv::Color&(qv::GameObject&)> colour;
        std::function<qv::Routine(qv::GameObject&)> fade;  // to alpha 0.25 over 0.5 s
    };
    auto sprite = [](qv::GameObject& o) -> qv::SpriteRenderer& { return *o.GetComponent<qv::SpriteRenderer>(); };
    // The names are also used to choose the object in the loop below. A new UI member needs its
    // own branch there, or it would be tried on the plain object, which has no UI components.
    const Member members[] = {
        {"sprite renderer", [&](qv::GameObject& o) -> qv::Color& { return sprite(o).color; },
         [&](qv::GameObject& o) { return Actions::FadeTo(&sprite(o), 0.25f, 0.5f); }},
        {"object's sprite", [&](qv::GameObject& o) -> qv::Color& { return sprite(o).color; },
         [](qv::GameObject& o) { return Actions::FadeTo(&o, 0.25f, 0.5f); }},
        {"3D text", [](qv::GameObject& o) -> qv::Color& { return o.GetComponent<qv::TextMesh>()->color; },
         [](qv::GameObject& o) { return Actions::FadeTo(o.GetComponent<qv::TextMesh>(), 0.25f, 0.5f); }},
        {"UI text", [](qv::GameObject& o) -> qv::Color& { return o.GetComponent<qv::Text>()->color; },
         [](qv::GameObject& o) { return Actions::FadeTo(o.GetComponent<qv::Text>(), 0.25f, 0.5f); }},
        {"UI image", [](qv::GameObject& o) -> qv::Color& { return o.GetComponent<qv::Image>()->color; },
         [](qv::GameObject& o) { return Actions::FadeTo(o.GetComponent<qv::Image>(), 0.25f, 0.5f); }},
        {"particles", [](qv::GameObject& o) -> qv::Color& { return o.GetComponent<qv::ParticleSystem>()->main.startColor; },
         [](qv::GameObject& o) { return Actions::FadeTo(o.GetComponent<qv::ParticleSystem>(), 0.25f, 0.5f); }},
    };
    for (const Member& mb : members) {
        CAPTURE(std::string(mb.name));
        PlayWorld m;
        qv::GameObject* canvas = m.w.CreateObject("Canvas");
        canvas->AddComponent<qv::RectTransform>();
        canvas->AddComponent<qv::Canvas>();
        qv::GameObject* o = m.w.CreateObject("Faded");
        o->AddComponent<qv::SpriteRenderer>();
        o->AddComponent<qv::TextMesh>();
        o->AddComponent<qv::ParticleSystem>().playOnAwake = false;
        // Text and image sit on separate UI objects, so each fade has a colour of its own to work
        // on.
        qv::GameObject* ui = m.w.CreateObject("Faded", canvas);
        ui->AddComponent<qv::RectTransform>();
        qv::GameObject* img = m.w.CreateObject("Faded", canvas);
        img->AddComponent<qv::RectTransform>();
        img->AddComponent<qv::Image>();
        ui->AddComponent<qv::Text>();
        std::string name = mb.name;
        qv::GameObject& target = name == "UI text" ? *ui : name == "UI image" ? *img : *o;
        auto& runner = m.w.CreateObject("Runner")->AddComponent<Runner>();
        mb.colour(target) = {0.2f, 0.4f, 0.6f, 1};
        // Sets the current frame time to 0.125 before the start, since the first step uses it at
        // once: 0.125 / 0.5 is a quarter of the fade.
        m.w.Frame(0.125);
        qv::RoutineHandle h = runner.StartRoutine(mb.fade(target));
        // The first step is made at once: a quarter of the way from 1 to 0.25.
        CHECK(mb.colour(target).a == doctest::Approx(0.8125f));
        // Together with the step at the start these make 4 x 0.125 = 0.5 s, the full length. Alpha
        // goes 0.8125, 0.625, 0.4375 and then 0.25.
        m.Frames(3, 0.125);
        CHECK(mb.colour(target) == qv::Color(0.2f, 0.4f, 0.6f, 0.25f));
        CHECK_FALSE(h.done());  // ends one frame after writing the target
        m.w.Frame(0.125);
        CHECK(h.done());
    }
}

TEST_CASE("helpers: the billboard faces the main camera upside down; the frame rate; the turn about z") {
    PlayWorld m;
    qv::GameObject* camObj = m.w.CreateObject("Main Camera");
    // The billboard is given no camera; it finds the main one by this tag.
    camObj->tag = "MainCamera";
    camObj->AddComponent<qv::Camera>();
    camObj->SetPosition({0, 10, -10});
    qv::GameObject* board = m.w.CreateObject("Board");
    board->SetPosition({0, 0, 5});
    board->AddComponent<Billboard>();
    m.w.Frame(0.02);
    // The camera is offset by (0, 10, -15) from the board, so the board has to tilt as well as
    // turn to face it.
    Vec3 toCamera = (camObj->position() - board->position()).Normalized();
    CHECK((board->forward() - toCamera).Length() == doctest::Approx(0).epsilon(1e-4));
    CHECK(board->up().y < 0);  // (0, -1, 0) is the up hint

    qv::GameObject* fps = m.Make("Fps");
    fps->AddComponent<FPSHandler>().fps = 30;
    fps->SetActive(true);
    CHECK(qv::Program::Get().targetFrameRate() == 30);
    // The frame rate belongs to the program and not to this world, so it would carry over into
    // later cases. It is put back to 60 by hand.
    qv::Program::Get().SetTargetFrameRate(60);

    // RotateAgainstTarget only ever turns about z, toward opposite sides for targets on
    // opposite sides, and settles once called often enough.
    float settled[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        qv::GameObject* obj = m.w.CreateObject("Needle");
        qv::GameObject* target = m.w.CreateObject("Target");
        target->SetPosition({side == 0 ? 3.f : -3.f, 2, 0});
        // No frames run between the calls, so the needle moves by what each call does. 400 calls
        // give it ample room to settle.
        for (int i = 0; i < 400; ++i) Actions::RotateAgainstTarget(obj, target);
        qv::Quat q = obj->rotation();
        CHECK(q.x == doctest::Approx(0));
        CHECK(q.y == doctest::Approx(0));
        Actions::RotateAgainstTarget(obj, target);
        CHECK(qv::Angle(obj->rotation(), q) == doctest::Approx(0).epsilon(1e-3));
        // For a turn by angle a about z, q.z is sin(a/2) and q.w is cos(a/2), so this is half the
        // angle. That is enough for comparing sign and size between the two sides.
        settled[side] = std::atan2(q.z, q.w);
    }
    CHECK(settled[0] == doctest::Approx(-settled[1]));
    // Needed besides the mirror check, which two needles that had not turned at all would also
    // pass.
    CHECK(settled[0] != doctest::Approx(0));
}

TEST_CASE("helpers: percentages of large amounts; list ranges outside the list raise nothing and change nothing") {
    // 2^30 x 50 is about 53.7 billion, far beyond a 32-bit int, so the product has to be formed in
    // a wider type before dividing by 100. The negative case likewise passes through -6 billion.
    CHECK(CMath::GetPercentage(1 << 30, 50) == (1 << 29));
    CHECK(CMath::GetPercentage(INT_MAX, 100) == INT_MAX);
    CHECK(CMath::GetPercentage(-2000000000, 3) == -60000000);

    ObservedList<int> list;
    list.AddRange(std::vector<int>{1, 2, 3});
    int updated = 0;
    // Subscribed after the list is filled, so the first AddRange is not counted.
    list.Updated.Add([&] { ++updated; });
    // Index 2 itself exists, but two items from there would need a fourth item. The range has to
    // be checked as a whole, not just its start.
    CHECK_THROWS_AS(list.RemoveRange(2, 2), std::out_of_range);
    CHECK_THROWS_AS(list.RemoveRange(-1, 1), std::out_of_range);
    CHECK_THROWS_AS(list.RemoveRange(0, -1), std::out_of_range);
    CHECK_THROWS_AS(list.Insert(4, 9), std::out_of_range);
    CHECK_THROWS_AS(list.Insert(-1, 9), std::out_of_range);
    CHECK_THROWS_AS(list.InsertRange(5, std::vector<int>{7}), std::out_of_range);
    // The checks must come before the list is touched and before listeners are told, so a failed
    // call leaves both alone.
    CHECK(updated == 0);
    CHECK(list.items() == std::vector<int>{1, 2, 3});
    // The ends themselves are in range.
    list.Insert(3, 4);
    list.RemoveRange(0, 1);
    list.InsertRange(0, std::vector<int>{0});
    // Step by step: inserting at 3, the end, gives 1 2 3 4; removing the first gives 2 3 4; and
    // putting 0 in front gives 0 2 3 4. Each of the three calls raises the event once.
    CHECK(list.items() == std::vector<int>{0, 2, 3, 4});
    CHECK(updated == 3);
}

// ---- the match content -------------------------------------------------------------------

namespace {

// The whole scene as the game builds it, with the content registered as at launch.
struct GameScene : flowtest::FlowWorld {
    GameScene() : FlowWorld("audit-play") {
        // Sounds, page art, resources and catalogue are registered before the scene is built,
        // since building it draws on them.
        content::Sounds();
        content::RegisterPageArt();
        content::RegisterGameplayResources();
        content::RegisterCatalogue();
        world.SetSceneBuilder([](qv::World& w) { content::BuildScene(w); });
        world.BuildScene();
        Frames(2);
    }
    // Looked up afresh on each call, so after a scene load it gives the new controller. References
    // taken from it before a load must not be used afterwards.
    Controller& registry() { return *Controller::self; }
};

// The collider on a direct child of `o` (the footballers' trigger), or null.
qv::Collider* ChildTrigger(qv::GameObject& o) {
    // Looks at direct children and takes the first collider it meets. A collider on the object
    // itself or deeper down is not found.
    for (qv::GameObject* c : o.children())
        if (auto* col = c->GetComponent<qv::Collider>()) return col;
    return nullptr;
}

}  // namespace

TEST_CASE("content: footballers, coins and labels are laid out as the contact rules expect") {
    GameScene s;
    PlayerController& pc = *s.registry().playerController;
    EnemyController& ec = *s.registry().enemyController;
    CoinController& cc = *s.registry().coinController;

    PlayerView& player = *pc.pv;
    CHECK_FALSE(player.isEnemy);
    qv::Collider* pt = ChildTrigger(player.gameObject());
    REQUIRE(pt);
    // Player and opponents carry their triggers on different layers, checked here and for the
    // opponent below, so that contacts can be told apart by layer.
    CHECK(pt->gameObject().layer == CONSTANT::PLAYER_LAYER);
    CHECK(player.bodyMeshRenderer->materialCount() == 5);
    REQUIRE(pc.xr);
    CHECK(pc.lives.size() == 3);
    CHECK(ec.targetPlayer.get() == &player.gameObject());

    REQUIRE(ec.enemyPool);
    qv::GameObject* enemy = ec.enemyPool->Pool(ec.enemyPool->firstPrefab());
    auto* ev = enemy->GetComponent<PlayerView>();
    REQUIRE(ev);
    CHECK(ev->isEnemy);
    qv::Collider* et = ChildTrigger(*enemy);
    REQUIRE(et);
    CHECK(et->gameObject().layer == CONSTANT::PLATFORM_LAYER);
    CHECK(ev->bodyMeshRenderer->materialCount() == 5);
    REQUIRE(ev->anim);
    REQUIRE(ev->dodgePlayer);
    const qv::AnimatorController* ac = ev->anim->controller().get();
    REQUIRE(ac);
    // The animator's parameters are looked up by name, so a renamed one would be noticed here and
    // not as a missing animation in play.
    for (const char* p : {"EnemyFall", "Dance", "Fall"}) CHECK(ac->FindParameter(p) >= 0);
    CHECK(ec.bodyColors.size() >= 6);
    CHECK(ec.hairStyles.size() >= 5);
    CHECK(ec.costumes.size() >= 4);
    CHECK_FALSE(ec.spawnPoints.empty());
    // Opponents run at 8.5 and 9.3; the footballer a little faster.
    float speed = player.gameObject().GetComponent<PlayerMovement>()->speed;
    CHECK(speed > PlayerView::kFastSpeed);
    CHECK(speed < 15);

    REQUIRE(cc.coinPool);
    qv::GameObject* coin = cc.coinPool->Pool(cc.coinPool->firstPrefab());
    CHECK(coin->layer == CONSTANT::RUBY_LAYER);
    CHECK(coin->GetComponent<qv::Collider>());
    CHECK(coin->GetComponent<CoinView>());
    CHECK(cc.maxCoin > 0);
    // There have to be at least as many places as coins that may lie out at once, so that each can
    // have a place of its own.
    CHECK(int(cc.availableCoinPositions.size()) >= cc.maxCoin);

    REQUIRE(pc.popUpPool);
    REQUIRE(pc.popUpPool->prefabs.size() >= 3);
    std::set<std::string> names;
    for (size_t i = 0; i < 3; ++i) {
        names.insert(pc.popUpPool->prefabs[i]->name);
        qv::GameObject* label = pc.popUpPool->Pool(pc.popUpPool->prefabs[i]);
        auto* view = label->GetComponent<PopUpPointView>();
        REQUIRE(view);
        CHECK(view->text);
    }
    // The three labels are distinct prefabs: a set drops duplicates, so two sharing a name would
    // leave fewer than three.
    CHECK(names.size() == 3);
}

TEST_CASE("content: whichever shirt the player wears, the opponents' costume differs from it") {
    GameScene s;
    const content::ItemKind* shirts = nullptr;
    for (const auto& k : content::ItemKinds())
        if (std::string(k.key) == CONSTANT::SHIRT_PREFAB_KEY) shirts = &k;
    REQUIRE(shirts);
    REQUIRE(shirts->count > 1);
    // Item ids count from 1 and are built as word, underscore and number, the form in which the
    // preference is stored.
    for (int n = 1; n <= shirts->count; ++n) {
        std::string id = std::string(shirts->word) + "_" + std::to_string(n);
        CAPTURE(id);
        // The choice is stored before the scene is loaded, so that the new player is dressed by
        // it. The two frames after the load let the new scene start up.
        qv::Prefs::SetString(CONSTANT::SHIRT_PREFAB_KEY, id);
        s.world.LoadScene(0);
        s.Frames(2);
        PlayerView& player = *s.registry().playerController->pv;
        const qv::MaterialRef& worn = player.bodyMeshRenderer->sharedMaterials()[1];
        ItemInfo* info = qv::Resources::Load<ItemInfo>(std::string(shirts->folder) + id);
        REQUIRE(info);
        // The body wears an instance of the store material, not the material itself. The two can
        // therefore be matched by name plus this suffix, but not by identity.
        CHECK(worn->name == info->material->name + " (Instance)");
        const EnemyCostume& costume = s.registry().enemyController->currentCostume;
        REQUIRE(costume.shirt);
        // The suffix is added to the costume's name because the costume holds the plain material.
        // Comparing the bare names would pass even for the same shirt.
        CHECK(costume.shirt->name + " (Instance)" != worn->name);
        // Told apart on the pitch too: no store shirt shares an opponent's colour.
        for (const EnemyCostume& c : s.registry().enemyController->costumes)
            CHECK(c.shirt->GetColor("_Color") != info->material->GetColor("_Color"));
    }
}

TEST_CASE("content: every stadium's ground covers a whole tile, so the pitch stays seamless under the player") {
    GameScene s;
    const content::ItemKind* stadiums = nullptr;
    for (const auto& k : content::ItemKinds())
        if (std::string(k.key) == CONSTANT::STADIUM_PREFAB_KEY) stadiums = &k;
    REQUIRE(stadiums);
    for (int n = 1; n <= stadiums->count; ++n) {
        std::string id = std::string(stadiums->word) + "_" + std::to_string(n);
        CAPTURE(id);
        qv::Prefs::SetString(CONSTANT::STADIUM_PREFAB_KEY, id);
        s.world.LoadScene(0);
        s.Frames(2);
        // Found again after each load, since the floor of the previous scene is gone by then.
        auto* floor = s.world.FindObjectOfType<InfinityFloor>();
        REQUIRE(floor);
        ItemInfo* info = qv::Resources::Load<ItemInfo>(std::string(stadiums->folder) + id);
        REQUIRE(info);
        // The middle tile serves as the origin, so the layout check holds wherever the floor has
        // placed itself.
        const Vec3 m = floor->Cell(1, 1)->gameObject().position();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                qv::SpriteRenderer* tile = floor->Cell(r, c);
                CHECK(tile->sprite == info->stadiumTexture);
                // Its position is its least-x, least-z corner, and it spans one tile.
                qv::Bounds b = tile->bounds();
                // The pivot has to be the corner and not the centre. The check of where the player
                // stands, at the end of the loop, counts from the position across one whole tile.
                CHECK(b.min().x == doctest::Approx(tile->gameObject().position().x));
                CHECK(b.min().z == doctest::Approx(tile->gameObject().position().z));
                CHECK(b.size().x == doctest::Approx(content::art::kTileSize));
                CHECK(b.size().z == doctest::Approx(content::art::kTileSize));
                CHECK(tile->gameObject().position().x == doctest::Approx(m.x + float(r - 1) * content::art::kTileSize));
                // Rows run toward larger x, but columns run toward smaller z. Cell (0, 0), for
                // example, lies one tile to the lower-x side and one tile to the higher-z side of
                // the middle.
                CHECK(tile->gameObject().position().z == doctest::Approx(m.z - float(c - 1) * content::art::kTileSize));
            }
        // The footballer stands on the middle tile.
        Vec3 p = s.registry().playerController->pv->gameObject().position();
        CHECK(p.x >= m.x);
        CHECK(p.x <= m.x + content::art::kTileSize);
        CHECK(p.z >= m.z);
        CHECK(p.z <= m.z + content::art::kTileSize);
    }
}
