// The match's part of the scene. Every tunable value of the match is in content/tuning.h.
#include "content/gameplay.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/art/stadium.h"
#include "content/pages.h"
#include "content/sounds.h"
#include "content/stadium.h"
#include "content/tuning.h"
#include "content/ui_kit.h"
#include "core/constants.h"
#include "engine/audio/source.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "match/chaser.h"
#include "match/coin_controller.h"
#include "match/enemy_controller.h"
#include "match/footballer.h"
#include "match/infinity_floor.h"
#include "match/player_controller.h"
#include "match/player_movement.h"
#include "match/score_manager.h"
#include "match/virtual_joystick.h"
#include "util/helpers.h"
#include "util/object_pool.h"
#include "view/camera_controller.h"
#include "view/effects.h"
#include "view/footballer_view.h"
#include "view/stadium.h"

namespace content {

namespace {

const Tuning& kTuning = Tuned();

// Shirt and trouser colours of the opponents' costumes, kept clear of the store's shirt
// colours (red, blue, green, yellow, purple, orange) so the player always stands out.
struct CostumeColors {
    const char* name;
    unsigned shirt, pant;
};
const CostumeColors kCostumes[] = {
    {"Blacks", 0x232428, 0xf2f2f2}, {"Whites", 0xf4f4f4, 0x232428}, {"Cyans", 0x22c3c6, 0xf4f4f4},
    {"Pinks", 0xff6fae, 0x2a2a3a},  {"Maroons", 0x6e1a2c, 0xf4f4f4},
};

qv::MaterialRef Mat(const std::string& name, unsigned hex) { return qv::Material::Make(name, qv::Color::Hex(hex)); }

// Default materials of the five slots, replaced by the store's items or the costume.
struct BodyMaterials {
    qv::MaterialRef slots[5];
};
const BodyMaterials& DefaultBody() {
    static BodyMaterials m{{Mat("Skin", 0xe8b48f), Mat("Shirt", 0xffffff), Mat("Shoes", 0x1b1b1b),
                            Mat("Trousers", 0x1e2a44), Mat("Socks", 0xffffff)}};
    return m;
}

struct MatchArtSet {
    qv::MaterialRef ball, coin, pitch, glint;
    std::vector<game::EnemyCostume> costumes;
};
const MatchArtSet& MatchArt() {
    static MatchArtSet a = [] {
        MatchArtSet r;
        r.ball = Mat("Ball", 0xffffff);
        // Unlit, so the gold reads as glowing from any side; the mesh's own colours shade
        // the rim and the star.
        r.coin = Mat("Coin", 0xffffff);
        r.coin->lit = false;
        // The pitch draws first, opaque and unlit (its picture is all its shading), so
        // the shadows lie on it and everything else stands on both.
        r.pitch = Mat("Pitch", 0xffffff);
        r.pitch->lit = false;
        r.pitch->doubleSided = true;
        r.pitch->renderQueue = qv::render_queue::kBackground;
        // The coin's sparkle: a white star blended over whatever is behind it.
        r.glint = Mat("Glint", 0xfffdf2);
        r.glint->lit = false;
        r.glint->doubleSided = true;
        r.glint->renderQueue = qv::render_queue::kTransparent;
        for (const auto& c : kCostumes)
            r.costumes.push_back({c.name, Mat(std::string(c.name) + " Shirt", c.shirt),
                                  Mat(std::string(c.name) + " Trousers", c.pant)});
        return r;
    }();
    return a;
}

// Adds a footballer's model and trigger under `root` and returns its view (its Footballer
// comes first, on the same object).
game::FootballerView& AddFootballer(qv::GameObject& root, bool isEnemy, int layer, float radius) {
    qv::World& w = root.world();
    art::FootballerParts parts;
    art::BuildFootballer(root, DefaultBody().slots, art::HairMesh(0), parts);
    root.AddComponent<game::Footballer>().isOpponent = isEnemy;
    auto& pv = root.AddComponent<game::FootballerView>();
    pv.bodyMeshRenderer = parts.body;
    pv.hairStyleMeshFilter = parts.hair;
    pv.anim = parts.model->GetComponent<qv::Animator>();
    if (isEnemy) root.AddComponent<game::Chaser>().def = kTuning.chaser;
    root.AddComponent<qv::RigidBody>();
    auto& shadow = root.AddComponent<qv::BlobShadow>();
    shadow.radius = kTuning.footballerShadowRadius;
    shadow.opacity = kTuning.footballerShadowOpacity;
    // The trigger sits on a direct child of the view's object, as the contact rules expect.
    qv::GameObject* trigger = w.CreateObject(isEnemy ? "EnemyTrigger" : "PlayerTrigger", &root);
    trigger->layer = layer;
    auto& col = trigger->AddComponent<qv::SphereCollider>();
    col.radius = radius;
    col.center = {0, 0.9f, 0};
    return pv;
}

void BuildEnemy(qv::GameObject& root) {
    auto& pv = AddFootballer(root, true, game::layers::kOpponent, kTuning.triggerRadiusEnemy);
    auto& dodge = root.AddComponent<qv::AudioSource>();
    dodge.clip = Sounds().dodge;
    dodge.volume = 0.6f;
    pv.dodgePlayer = &dodge;
}

// The coin's look moves only in the picture (the coin's trigger is on its root, which
// stands still): the disc's spin, bob and glint are drawing steps, made from the game
// time and where the coin lies, so a headless run spends nothing on them.

// Spins a coin's disc about its up axis at `speed` degrees a second of game time.
class CoinSpin : public qv::Component {
public:
    float speed = 0;
    void OnBeforeDraw() override {
        const double turns = double(speed) * qv::Time::time() / 360.0;
        gameObject().localRotation = qv::Quat::AngleAxis(float(turns - std::floor(turns)) * 360.f, qv::Vec3::Up());
    }
};

// Bobs a coin's disc gently up and down around where it was built; each coin starts at
// its own phase (taken from where it lies), so a row of coins does not bob in step.
class CoinBob : public qv::Component {
public:
    float height = 0, speed = 1;
    void OnEnable() override { rest_ = gameObject().localPosition; }
    void OnBeforeDraw() override {
        qv::Vec3 p = gameObject().position();
        float phase = p.x * 0.37f + p.z * 0.23f;
        float y = height * std::sin(float(qv::Time::time()) * speed + phase);
        gameObject().localPosition = rest_ + qv::Vec3(0, y, 0);
    }

private:
    qv::Vec3 rest_{};
};

// A sparkle on the coin's upper edge that flashes as its face turns to the camera (twice
// a turn, with the spin), facing the camera whichever way the coin is turned.
class CoinGlint : public qv::Component {
public:
    qv::Ref<qv::GameObject> sparkle;  // a sibling of the disc, so it does not spin
    float size = 1;                   // world units across at the flash's height
    void OnBeforeDraw() override {
        qv::Camera* cam = qv::Camera::main();
        if (!sparkle || !cam) return;
        const qv::GameObject& eye = cam->gameObject();
        const qv::Vec3 face = gameObject().forward();
        const qv::Vec3 look = eye.forward();
        // How squarely the face looks at the camera, over the ground (the camera looks down).
        const float along = std::fabs(face.x * look.x + face.z * look.z) /
                            std::max(1e-4f, std::sqrt((face.x * face.x + face.z * face.z) * (look.x * look.x + look.z * look.z)));
        const float flash = std::pow(along, 40.f);
        const qv::Vec3 at = gameObject().position() + eye.up() * (0.3f * size) + eye.right() * (0.25f * size) - look * 0.4f;
        sparkle->SetPosition(at);
        sparkle->SetRotation(eye.rotation() * qv::Quat::Euler(0, 0, flash * 45.f));
        const float k = size * flash;
        sparkle->localScale = {k, k, k};
    }
};

void BuildCoin(qv::GameObject& root) {
    root.layer = game::layers::kCoin;
    root.AddComponent<game::CoinView>();
    root.AddComponent<qv::SphereCollider>().radius = kTuning.triggerRadiusCoin;
    qv::GameObject* disc = root.world().CreateObject("CoinDisc", &root);
    const float k = kTuning.coinScale;
    disc->localScale = {k, k, k};
    disc->AddComponent<qv::MeshFilter>(art::CoinMesh());
    disc->AddComponent<qv::MeshRenderer>().SetSharedMaterial(MatchArt().coin);
    disc->AddComponent<CoinSpin>().speed = kTuning.coinSpin;
    auto& bob = disc->AddComponent<CoinBob>();
    bob.height = kTuning.coinBob;
    bob.speed = kTuning.coinBobSpeed;
    auto& shadow = disc->AddComponent<qv::BlobShadow>();
    shadow.radius = kTuning.coinShadowRadius;
    shadow.opacity = kTuning.coinShadowOpacity;
    shadow.fadeHeight = 4;
    qv::GameObject* sparkle = root.world().CreateObject("Glint", &root);
    sparkle->AddComponent<qv::SpriteRenderer>(art::GlintSprite()).SetSharedMaterial(MatchArt().glint);
    auto& glint = disc->AddComponent<CoinGlint>();
    glint.sparkle = sparkle;
    glint.size = kTuning.coinGlintSize;
}

// Keeps a label's dark outline copies in step with the label's own fade, gone by the time
// it is a third faded, so a fading label is clean text, never a dark smudge. Only the
// picture reads the copies' colour: it is set before a frame is drawn.
class LabelOutline : public qv::Component {
public:
    qv::Ref<qv::TextMesh> front;
    std::vector<qv::Ref<qv::TextMesh>> copies;
    void OnBeforeDraw() override {
        if (!front) return;
        const float t = qv::Clamp01((front->color.a - 0.65f) / 0.35f);
        const float a = kTuning.labelOutlineAlpha * t * t * (3.f - 2.f * t);
        for (auto& c : copies)
            if (c) c->color.a = a;
    }
};

// Keeps a label on the screen: from where it appears it moves with the camera's rig (so
// it rises up the screen, not down it as the footballer runs on), and it is held inside
// the screen's margins. Only the picture reads where a label is, so this runs before a
// frame is drawn, after the camera has moved; it takes up the rig's whole move since the
// last drawn frame, so it keeps up however seldom frames are drawn.
class LabelOnScreen : public qv::Component {
public:
    qv::Ref<qv::GameObject> text;
    void OnEnable() override { rigAt_ = Rig() ? Rig()->position() : qv::Vec3{}; }
    void OnBeforeDraw() override {
        qv::GameObject* rig = Rig();
        qv::Camera* cam = qv::Camera::main();
        if (!rig || !cam || !text) return;
        const qv::Vec3 rigNow = rig->position();
        gameObject().SetPosition(gameObject().position() + (rigNow - rigAt_));
        rigAt_ = rigNow;
        const qv::Vec3 at = text->position();
        const qv::Vec3 s = cam->WorldToScreenPoint(at);
        if (s.z <= 0) return;
        const float w = float(qv::Screen::width()), h = float(qv::Screen::height());
        const float x = std::clamp(s.x, w * kTuning.labelMarginSide, w * (1 - kTuning.labelMarginSide));
        const float y = std::clamp(s.y, h * kTuning.labelMarginBottom, h * (1 - kTuning.labelMarginTop));
        if (x == s.x && y == s.y) return;
        gameObject().SetPosition(gameObject().position() + (cam->ScreenToWorldPoint({x, y, s.z}) - at));
    }

private:
    qv::GameObject* Rig() {
        if (!rig_)
            if (const auto* cc = world().First<game::CameraController>()) rig_ = cc->camRoot;
        return rig_.get();
    }
    qv::Ref<qv::GameObject> rig_;
    qv::Vec3 rigAt_{};
};

// Labels draw over the whole scene, unfogged by nearness (no depth test), in their own
// queue after everything else.
const qv::MaterialRef& LabelMaterial() {
    static qv::MaterialRef m = [] {
        auto mat = qv::Material::Make("Label");
        mat->lit = false;
        mat->doubleSided = true;
        mat->renderQueue = qv::render_queue::kOverlay;
        mat->SetInt("_ZTest", 0);
        mat->SetInt("_ZWrite", 0);
        return mat;
    }();
    return m;
}

void BuildLabel(qv::GameObject& root, const char* text, qv::Color color, float size) {
    // The label is placed at the footballer's feet; its text starts above his head,
    // turned to face the camera (the rig never turns), and rises along the screen's up.
    qv::GameObject* lift = root.world().CreateObject("Lift", &root);
    lift->localPosition = {0, kTuning.labelHeight, 0};
    lift->localRotation = kTuning.camera.playPose.rotation();
    qv::GameObject* t = root.world().CreateObject("Text", lift);
    auto& tm = t->AddComponent<qv::TextMesh>();
    tm.text = text;
    tm.color = color;
    tm.characterSize = size;
    tm.anchor = qv::TextAnchor::MiddleCenter;
    tm.alignment = qv::TextAlignment::Center;
    tm.SetSharedMaterial(LabelMaterial());
    // Over one another in sorting order: the outline's copies, then the label.
    tm.sortingOrder = 2;
    // The outline: dark copies a little behind, nudged around the eight compass points;
    // children of the text, so they rise with it.
    auto& outline = root.AddComponent<LabelOutline>();
    outline.front = &tm;
    const float d = kTuning.labelOutline * size;
    const float diag = d * 0.7071f;
    const qv::Vec2 nudges[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {diag, diag}, {diag, -diag}, {-diag, diag}, {-diag, -diag}};
    for (const qv::Vec2& n : nudges) {
        qv::GameObject* o = root.world().CreateObject("Outline", t);
        o->localPosition = {n.x, n.y, 0.04f};
        auto& copy = o->AddComponent<qv::TextMesh>();
        copy.text = text;
        copy.color = qv::Color::Hex(0x1a1420).WithAlpha(kTuning.labelOutlineAlpha);
        copy.characterSize = size;
        copy.anchor = tm.anchor;
        copy.alignment = tm.alignment;
        copy.SetSharedMaterial(LabelMaterial());
        copy.sortingOrder = 1;
        outline.copies.emplace_back(&copy);
    }
    root.AddComponent<LabelOnScreen>().text = t;
    auto& view = root.AddComponent<game::PopUpPointView>();
    view.text = &tm;
    view.moveSpeed = kTuning.labelRise;
}

struct Templates {
    qv::TemplateRef enemy, coin, pointLabel, lifeLabel, coinLabel;
};
const Templates& MatchTemplates() {
    // Inactive roots: pooled copies are made without running any hook.
    static Templates t{
        qv::MakeTemplate("Enemy", BuildEnemy, false),
        qv::MakeTemplate("Coin", BuildCoin, false),
        qv::MakeTemplate("PointLabel", [](qv::GameObject& r) { BuildLabel(r, "+2", qv::Color::Hex(0xffe14d), kTuning.labelSize); },
                         false),
        qv::MakeTemplate("LifeLabel", [](qv::GameObject& r) { BuildLabel(r, "-1", qv::Color::Hex(0xff5a5a), kTuning.labelSize); },
                         false),
        qv::MakeTemplate("CoinLabel", [](qv::GameObject& r) { BuildLabel(r, "+1", qv::Color::Hex(0xffd23f), kTuning.coinLabelSize); },
                         false),
    };
    return t;
}

// The spawn ring's radius at `a` radians from up the screen (either way round).
float SpawnRadius(float a) {
    constexpr int kSteps = int(sizeof(Tuning::spawnRing) / sizeof(float)) - 1;
    float deg = std::fabs(std::remainder(a * qv::kRad2Deg, 360.f));
    float at = deg / (180.f / float(kSteps));
    int k = std::min(int(at), kSteps - 1);
    return qv::Lerp(kTuning.spawnRing[k], kTuning.spawnRing[k + 1], at - float(k));
}

game::ObjectPool& MakePool(qv::World& w, const char* name, std::vector<qv::TemplateRef> prefabs, int preload) {
    qv::GameObject* o = w.CreateObject(name);
    auto& pool = o->AddComponent<game::ObjectPool>();
    pool.prefabs = std::move(prefabs);
    pool.noOfPreloadObjects = preload;
    return pool;
}

// The camera's input wiring on the game-play page: the match's view from the page's first
// frame on, widened while the joystick is held and settled when let go.
class DragZoom : public qv::Component {
public:
    qv::Ref<game::CameraController> cameraController;
    qv::Ref<qv::GameObject> joystick;
    void OnStart() override {
        if (cameraController) cameraController->EndDrag();
    }
    void OnUpdate() override {
        auto* events = world().FindModule<qv::EventSystem>();
        bool held = events && joystick && events->pressedObject() == joystick.get();
        if (held != held_ && cameraController) {
            if (held)
                cameraController->BeginDrag();
            else
                cameraController->EndDrag();
        }
        held_ = held;
    }

private:
    bool held_ = false;
};

qv::ParticleSystem& AddBurst(qv::GameObject& parent, const char* name, qv::Color color) {
    qv::GameObject* o = parent.world().CreateObject(name, &parent);
    auto& ps = o->AddComponent<qv::ParticleSystem>();
    ps.main.duration = 0.8f;
    ps.main.looping = false;
    ps.main.startLifetime = 0.7f;
    ps.main.startLifetimeMax = 1.1f;
    ps.main.startSpeed = 3.f;
    ps.main.startSpeedMax = 6.f;
    ps.main.startSize = 0.25f;
    ps.main.startSizeMax = 0.45f;
    ps.main.startColor = color;
    ps.main.gravityModifier = 0.4f;
    ps.main.maxParticles = 60;
    ps.emission.rateOverTime = 0;
    ps.emission.bursts = {{0, 40}};
    ps.shape.type = qv::ParticleShapeType::Sphere;
    ps.shape.radius = 0.2f;
    ps.endAlphaFactor = 0;
    ps.playOnAwake = false;
    o->SetActive(false);
    return ps;
}

}  // namespace

void RegisterGameplayResources() {
    // Warm the caches so the first scene build does not pay for the art.
    (void)MatchTemplates();
    (void)MatchArt();
    (void)art::FootballerController();
    (void)art::BallMesh();
    (void)art::StadiumGround(art::kDayStadium);
}

void BuildGameplay(qv::World& w, GameplayRefs& out) {
    const Templates& tpl = MatchTemplates();

    // ---- camera rig (built before the camera controller, which takes the main camera)
    qv::GameObject* rig = w.CreateObject("CameraRig");
    qv::GameObject* camObj = w.CreateObject("Main Camera", rig);
    camObj->tag = "MainCamera";
    camObj->localPosition = kTuning.camera.menuPose.offset();
    camObj->localRotation = kTuning.camera.menuPose.rotation();
    auto& cam = camObj->AddComponent<qv::Camera>();
    cam.fieldOfView = kTuning.camera.menuFOV;
    cam.farClip = 200;
    // Fog fades the far pitch into the sky; its colour and reach, the sky and the light
    // come with the stadium's look (BuildStadium below).
    qv::RenderSettings::Get().fog = true;

    // ---- pools
    auto& popUpPool = MakePool(w, "PopUpPool", {tpl.pointLabel, tpl.lifeLabel, tpl.coinLabel}, 3);
    auto& enemyPool = MakePool(w, "EnemyPool", {tpl.enemy}, kTuning.enemyPreload);
    auto& coinPool = MakePool(w, "CoinPool", {tpl.coin}, kTuning.coinPreload);

    // ---- the player
    qv::GameObject* player = w.CreateObject("Player");
    auto& pv = AddFootballer(*player, false, game::layers::kFootballer, kTuning.triggerRadiusPlayer);
    pv.ballDef = kTuning.ball;
    auto& movement = player->AddComponent<game::PlayerMovement>();
    movement.def = kTuning.movement;
    qv::GameObject* ball = w.CreateObject("Ball", player);
    ball->localPosition = {0, 0.22f, 0.55f};
    ball->AddComponent<qv::MeshFilter>(art::BallMesh());
    ball->AddComponent<qv::MeshRenderer>().SetSharedMaterial(MatchArt().ball);
    auto& xr = ball->AddComponent<game::XRotation>();
    xr.rotationSpeed = kTuning.ball.spin;
    pv.ball = &xr;
    auto& pc = player->AddComponent<game::PlayerController>();
    pc.def = kTuning.lives;
    pc.footballer = player->GetComponent<game::Footballer>();

    auto& cc = rig->AddComponent<game::CameraController>();
    cc.target = player;
    cc.camRoot = rig;
    cc.def = kTuning.camera;

    // ---- spawn points: a ring on the rig, so they move with the player
    std::vector<qv::Ref<qv::GameObject>> spawnPoints;
    const float gap = kTuning.spawnGap * qv::kDeg2Rad;
    const int others = kTuning.spawnPointCount - 1;
    for (int i = -1; i < others; ++i) {  // -1: the point straight up the screen
        float a = i < 0 ? 0.f : gap + (2 * qv::kPi - 2 * gap) * float(i) / float(others - 1);
        float r = SpawnRadius(a);
        qv::GameObject* sp = w.CreateObject("SpawnPoint", rig);
        sp->localPosition = {r * std::sin(a), 0, r * std::cos(a)};
        spawnPoints.emplace_back(sp);
    }

    // ---- the pitch: nine flat tiles around the player, coin places on each
    qv::GameObject* floorObj = w.CreateObject("Floor");
    auto& floor = floorObj->AddComponent<game::InfinityFloor>();
    floor.PlayerObject = player;
    std::vector<qv::Ref<qv::GameObject>> coinPlaces;
    const float S = art::kTileSize;
    // Coin places: a 4 x 3 grid over each tile, every spot nudged by a fixed pseudo-random
    // amount so the coins do not line up in rows across the pitch.
    std::vector<qv::Vec2> placeSpots;
    for (int a = 0; a < kTuning.coinPlacesAcross; ++a)
        for (int b = 0; b < kTuning.coinPlacesAlong; ++b) {
            unsigned h = unsigned(a * 7919 + b * 104729) * 2654435761u;
            float jx = float((h >> 8) & 255u) / 255.f - 0.5f, jy = float((h >> 16) & 255u) / 255.f - 0.5f;
            placeSpots.push_back({(float(a) + 0.5f + 0.6f * jx) / float(kTuning.coinPlacesAcross),
                                  (float(b) + 0.5f + 0.6f * jy) / float(kTuning.coinPlacesAlong)});
        }
    for (int i = 0; i < 9; ++i) {
        int r = i / 3, c = i % 3;
        qv::GameObject* tile = w.CreateObject("Tile", floorObj);
        // Lying flat (local y runs along world z, facing up); pivot at the lower-left
        // corner, so the position is the least-x least-z corner.
        tile->localRotation = qv::Quat::Euler(90, 0, 0);
        tile->SetPosition({-S * 0.5f + float(r - 1) * S, 0, -S * 0.5f - float(c - 1) * S});
        auto& sr = tile->AddComponent<qv::SpriteRenderer>(art::StadiumGround(art::kDayStadium));
        sr.SetSharedMaterial(MatchArt().pitch);
        floor.sprites.emplace_back(&sr);
        for (const auto& spot : placeSpots) {
            qv::GameObject* place = w.CreateObject("CoinPlace", tile);
            place->localPosition = {spot.x * S, spot.y * S, -kTuning.coinHeight};
            coinPlaces.emplace_back(place);
        }
    }
    auto& stadium = floorObj->AddComponent<game::StadiumController>();
    stadium.infinityFloor = &floor;
    BuildStadium(w, *player, floor, cam);

    // ---- the controllers: the rules of the match and their view
    qv::GameObject* ctrlObj = w.CreateObject("GameplayControllers");
    auto& ec = ctrlObj->AddComponent<game::EnemyController>();
    ec.def = kTuning.enemies;
    ec.spawnPoints = spawnPoints;
    ec.targetPlayer = player;
    ec.enemyPool = &enemyPool;
    auto& looks = ctrlObj->AddComponent<game::OpponentLooks>();
    looks.def = kTuning.looks;
    looks.player = &pv;
    for (int i = 0; i < art::kSkinColorCount; ++i) looks.bodyColors.push_back(art::SkinColor(i));
    for (int i = 0; i < art::kHairStyleCount; ++i) looks.hairStyles.push_back(art::HairMesh(i));
    looks.costumes = MatchArt().costumes;
    auto& coins = ctrlObj->AddComponent<game::CoinController>();
    coins.def = kTuning.coins;
    coins.coinPool = &coinPool;
    coins.player = player;
    coins.availableCoinPositions = coinPlaces;
    ctrlObj->AddComponent<game::ContactRules>().def = kTuning.contacts;
    auto& feedback = ctrlObj->AddComponent<game::MatchFeedback>();
    feedback.labels = &popUpPool;
    feedback.buzz = kTuning.buzz;
    feedback.jolt = kTuning.jolt;

    // ---- score and the celebration in front of the camera
    auto& score = ctrlObj->AddComponent<game::ScoreManager>();
    score.def = kTuning.score;
    qv::GameObject* celebration = w.CreateObject("Celebration", camObj);
    celebration->localPosition = {0, -1.5f, 12};
    celebration->localScale = {0, 0, 0};
    auto& cps = celebration->AddComponent<game::CelebrationParticleSystem>();
    cps.minRandomXRange = -3;
    cps.maxRandomXRange = 3;
    cps.minRandomYRange = -1;
    cps.maxRandomYRange = 3;
    cps.maxWaitForNextParticle = 0.35f;
    const unsigned sparkColors[4] = {0xffd54a, 0xff6b6b, 0x5ad1ff, 0x8dff7a};
    for (int i = 0; i < 4; ++i)
        cps.particleSystems.emplace_back(&AddBurst(*celebration, "Burst", qv::Color::Hex(sparkColors[i])));
    celebration->SetActive(false);

    out.player = player;
    out.cameraRig = rig;
    out.camera = &cam;
    out.enemyController = &ec;
    out.playerController = &pc;
    out.coinController = &coins;
    out.movement = &movement;
    out.cameraController = &cc;
    out.scoreManager = &score;
    out.floor = &floor;
    out.stadium = &stadium;
}

qv::GameObject* BuildJoystick(qv::GameObject& pageRoot) {
    const float size = kTuning.joystickSize;
    // The area a thumb may land on: the lower part of the screen, clear but taking the
    // touches; the joystick rests in it and floats to the thumb.
    qv::GameObject* area = ui::MakeStretched(pageRoot, "JoystickArea");
    if (auto* rt = qv::RectOf(*area)) {
        rt->SetAnchors({0, 0}, {1, kTuning.joystickArea});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
    }
    ui::AddImage(*area, nullptr, qv::Color(0, 0, 0, 0));
    // Where it rests: low in the middle of a phone held upright, low in the left corner
    // of one held sideways (clear of the footballer in the middle of the screen). The
    // joystick itself floats inside this place, so it comes back to the rest of the
    // screen's shape when let go.
    qv::GameObject* rest = ui::MakeRect(*area, "JoystickRest", {0.5f, 0}, kTuning.joystickPosition, {size, size});
    ui::InLandscape(*rest, ui::Placement::At({0, 0}, kTuning.joystickPositionSideways, {size, size}));
    qv::GameObject* root = ui::MakeRect(*rest, "JoystickRoot", {0.5f, 0.5f}, {0, 0}, {size, size});
    qv::GameObject* bg = ui::MakeRect(*root, "Joystick", {0.5f, 0.5f}, {0, 0}, {size, size});
    const UiArt& uiArt = Art();
    auto& bgImage = ui::AddImage(*bg, uiArt.circle, qv::Color(1, 1, 1, 0.22f));
    // Dark rims keep the pad and the knob in sight over the white pitch lines.
    const qv::Color rim = qv::Color::Hex(0x10202a).WithAlpha(0.55f);
    ui::AddImage(*ui::MakeStretched(*bg, "JoystickRim"), art::RingSprite(), rim, false);
    qv::GameObject* knob = ui::MakeRect(*bg, "Knob", {0.5f, 0.5f}, {0, 0}, {size * 0.38f, size * 0.38f});
    auto& knobImage = ui::AddImage(*knob, uiArt.circle, qv::Color(1, 1, 1, 0.9f), false);
    ui::AddImage(*ui::MakeStretched(*knob, "KnobRim"), art::RingSprite(), rim.WithAlpha(0.8f), false);
    auto& js = area->AddComponent<game::VirtualJoystick>();
    js.bgImg = &bgImage;
    js.jsImg = &knobImage;
    js.jstick = root;
    js.returnOnRelease = true;
    qv::World& w = pageRoot.world();
    if (auto* movement = w.First<game::PlayerMovement>()) movement->joystick = &js;
    if (auto* cc = w.First<game::CameraController>()) {
        auto& zoom = area->AddComponent<DragZoom>();
        zoom.cameraController = cc;
        zoom.joystick = area;
    }
    return bg;
}

}  // namespace content
