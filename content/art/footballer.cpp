// The low-poly footballer: nine bone objects, one rigidly skinned body in five material
// slots, a hair object on the head bone, and the animator's clips (run, falls, dances).
#include <cmath>
#include <string>

#include "content/art/art.h"
#include "engine/core/world.h"
#include "engine/render/animation.h"
#include "engine/render/renderers.h"
#include "engine/render/skinned.h"

namespace content::art {

using qv::AnimProperty;
using qv::Keyframe;
using qv::Mat4;
using qv::Quat;
using qv::Vec3;

namespace {

enum Bone { kHips, kChest, kHead, kArmL, kArmR, kLegL, kLegR, kShinL, kShinR, kBoneCount };
enum Slot { kSkin, kShirt, kShoes, kTrousers, kSocks };

struct BoneDef {
    const char* name;
    int parent;
    Vec3 local;  // position under the parent, rest pose
};
// Heights in units: hips 0.95, chest 1.35, head 1.72; knees 0.5.
const BoneDef kBones[kBoneCount] = {
    {"Hips", -1, {0, 0.95f, 0}},     {"Chest", kHips, {0, 0.4f, 0}},   {"Head", kChest, {0, 0.37f, 0}},
    {"ArmL", kChest, {-0.3f, 0.28f, 0}}, {"ArmR", kChest, {0.3f, 0.28f, 0}}, {"LegL", kHips, {-0.13f, 0, 0}},
    {"LegR", kHips, {0.13f, 0, 0}},  {"ShinL", kLegL, {0, -0.45f, 0}}, {"ShinR", kLegR, {0, -0.45f, 0}},
};

Vec3 ModelPos(int bone) {
    Vec3 p{};
    for (int b = bone; b >= 0; b = kBones[b].parent) p += kBones[b].local;
    return p;
}

std::string PathOf(int bone) {
    std::string path = kBones[bone].name;
    for (int b = kBones[bone].parent; b >= 0; b = kBones[b].parent) path = std::string(kBones[b].name) + "/" + path;
    return path;
}

Mat4 At(Vec3 p) { return Mat4::Translate(p); }

qv::MeshRef BuildBody() {
    using namespace qv::shapes;
    qv::MeshBuilder mb;
    // Skin: head, neck, hands, knees.
    mb.Add(*Icosphere(0.2f, 1), At(ModelPos(kHead) + Vec3(0, 0.14f, 0)), kSkin, kHead);
    mb.Add(*Cylinder(0.07f, 0.07f, 0.12f, 8), At(ModelPos(kHead) - Vec3(0, 0.02f, 0)), kSkin, kChest);
    for (int arm : {kArmL, kArmR}) {
        Vec3 s = ModelPos(arm);
        mb.Add(*Cylinder(0.055f, 0.05f, 0.34f, 8), At(s + Vec3(0, -0.4f, 0)), kSkin, arm);
        mb.Add(*Icosphere(0.065f, 0), At(s + Vec3(0, -0.6f, 0)), kSkin, arm);
    }
    // Shirt: torso and sleeves.
    mb.Add(*Box({0.5f, 0.5f, 0.28f}), At(ModelPos(kChest) + Vec3(0, 0.02f, 0)), kShirt, kChest);
    for (int arm : {kArmL, kArmR})
        mb.Add(*Cylinder(0.08f, 0.07f, 0.24f, 8), At(ModelPos(arm) + Vec3(0, -0.11f, 0)), kShirt, arm);
    // Trousers: hips and thighs.
    mb.Add(*Box({0.44f, 0.24f, 0.26f}), At(ModelPos(kHips) + Vec3(0, 0.02f, 0)), kTrousers, kHips);
    for (int leg : {kLegL, kLegR})
        mb.Add(*Cylinder(0.1f, 0.085f, 0.3f, 8), At(ModelPos(leg) + Vec3(0, -0.15f, 0)), kTrousers, leg);
    // Socks: shins and knees; shoes: feet.
    for (int shin : {kShinL, kShinR}) {
        Vec3 k = ModelPos(shin);
        mb.Add(*Cylinder(0.07f, 0.06f, 0.38f, 8), At(k + Vec3(0, -0.2f, 0)), kSocks, shin);
        mb.Add(*Box({0.13f, 0.09f, 0.26f}), At(k + Vec3(0, -0.44f, 0.05f)), kShoes, shin);
    }
    return mb.Build("FootballerBody");
}

// ---- clips -------------------------------------------------------------------------

qv::AnimationClipRef Clip(const char* name, float length, bool loop) {
    auto c = std::make_shared<qv::AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    return c;
}

void Swing(qv::AnimationClip& c, int bone, AnimProperty p, float amplitude, float phase, float length,
           float bias = 0) {
    std::vector<Keyframe> keys;
    for (int i = 0; i <= 8; ++i) {
        float t = length * float(i) / 8.f;
        keys.push_back({t, bias + amplitude * std::sin(2 * qv::kPi * (float(i) / 8.f) + phase)});
    }
    c.AddCurve(PathOf(bone), p, std::move(keys), qv::Interpolation::Smooth);
}

qv::AnimationClipRef RunClip() {
    const float L = 0.5f;
    auto c = Clip("Run", L, true);
    Swing(*c, kLegL, AnimProperty::RotationX, 38, 0, L);
    Swing(*c, kLegR, AnimProperty::RotationX, 38, qv::kPi, L);
    Swing(*c, kShinL, AnimProperty::RotationX, 30, qv::kPi * 0.5f, L, 30);
    Swing(*c, kShinR, AnimProperty::RotationX, 30, qv::kPi * 1.5f, L, 30);
    Swing(*c, kArmL, AnimProperty::RotationX, 35, qv::kPi, L);
    Swing(*c, kArmR, AnimProperty::RotationX, 35, 0, L);
    Swing(*c, kChest, AnimProperty::RotationX, 3, 0, L, 8);
    // Two steps per cycle: the hips bob twice.
    std::vector<Keyframe> bob;
    for (int i = 0; i <= 8; ++i)
        bob.push_back({L * float(i) / 8.f, 0.95f + 0.05f * std::fabs(std::sin(2 * qv::kPi * float(i) / 8.f))});
    c->AddCurve(PathOf(kHips), AnimProperty::PositionY, std::move(bob), qv::Interpolation::Smooth);
    return c;
}

// A fall: the hips tip over along one axis and drop to the ground; arms fly up.
qv::AnimationClipRef FallClip(const char* name, AnimProperty axis, float angle, float armUp) {
    auto c = Clip(name, 0.6f, false);
    c->AddCurve(PathOf(kHips), axis, {{0, 0}, {0.45f, angle}});
    c->AddCurve(PathOf(kHips), AnimProperty::PositionY, {{0, 0.95f}, {0.3f, 0.7f}, {0.5f, 0.25f}});
    c->AddCurve(PathOf(kArmL), AnimProperty::RotationZ, {{0, 0}, {0.3f, -armUp}});
    c->AddCurve(PathOf(kArmR), AnimProperty::RotationZ, {{0, 0}, {0.3f, armUp}});
    c->AddCurve(PathOf(kLegL), AnimProperty::RotationX, {{0, 0}, {0.4f, -25}});
    c->AddCurve(PathOf(kShinR), AnimProperty::RotationX, {{0, 0}, {0.4f, 40}});
    return c;
}

qv::AnimationClipRef DanceClip(int n) {
    const std::string name = "Dance" + std::to_string(n);
    switch (n) {
        case 1: {  // arms waving overhead, hips swaying
            auto c = Clip(name.c_str(), 0.8f, true);
            Swing(*c, kArmL, AnimProperty::RotationZ, 30, 0, 0.8f, -150);
            Swing(*c, kArmR, AnimProperty::RotationZ, 30, 0, 0.8f, 150);
            Swing(*c, kHips, AnimProperty::RotationZ, 10, 0, 0.8f);
            return c;
        }
        case 2: {  // jumping jacks
            auto c = Clip(name.c_str(), 0.6f, true);
            Swing(*c, kArmL, AnimProperty::RotationZ, 70, 0, 0.6f, -80);
            Swing(*c, kArmR, AnimProperty::RotationZ, 70, qv::kPi, 0.6f, 80);
            Swing(*c, kLegL, AnimProperty::RotationZ, 12, 0, 0.6f, -12);
            Swing(*c, kLegR, AnimProperty::RotationZ, 12, qv::kPi, 0.6f, 12);
            Swing(*c, kHips, AnimProperty::PositionY, 0.12f, 0, 0.6f, 1.05f);
            return c;
        }
        case 3: {  // a spin on the spot
            auto c = Clip(name.c_str(), 1.2f, true);
            c->AddCurve(PathOf(kHips), AnimProperty::RotationY, {{0, 0}, {1.2f, 360}});
            Swing(*c, kArmL, AnimProperty::RotationZ, 10, 0, 1.2f, -80);
            Swing(*c, kArmR, AnimProperty::RotationZ, 10, 0, 1.2f, 80);
            return c;
        }
        case 4: {  // fist pumps
            auto c = Clip(name.c_str(), 0.5f, true);
            Swing(*c, kArmR, AnimProperty::RotationX, 40, 0, 0.5f, -140);
            Swing(*c, kChest, AnimProperty::RotationX, 8, 0, 0.5f);
            Swing(*c, kLegL, AnimProperty::RotationX, 20, 0, 0.5f, -10);
            return c;
        }
        default: {  // side-to-side shuffle
            auto c = Clip(name.c_str(), 0.7f, true);
            Swing(*c, kHips, AnimProperty::PositionX, 0.15f, 0, 0.7f);
            Swing(*c, kChest, AnimProperty::RotationZ, 12, qv::kPi, 0.7f);
            Swing(*c, kArmL, AnimProperty::RotationX, 50, 0, 0.7f, -40);
            Swing(*c, kArmR, AnimProperty::RotationX, 50, qv::kPi, 0.7f, -40);
            return c;
        }
    }
}

}  // namespace

qv::AnimatorControllerRef FootballerController() {
    static qv::AnimatorControllerRef controller = [] {
        auto ac = std::make_shared<qv::AnimatorController>("Footballer");
        ac->AddParameter("EnemyFall", qv::AnimatorParamType::Int);
        ac->AddParameter("Dance", qv::AnimatorParamType::Int);
        ac->AddParameter("Fall", qv::AnimatorParamType::Trigger);
        ac->AddState("Run", RunClip());
        const char* fallNames[4] = {"Fall1", "Fall2", "Fall3", "Fall4"};
        qv::AnimationClipRef falls[4] = {
            FallClip("Fall1", AnimProperty::RotationX, -85, 120), FallClip("Fall2", AnimProperty::RotationX, 85, 60),
            FallClip("Fall3", AnimProperty::RotationZ, 85, 150), FallClip("Fall4", AnimProperty::RotationZ, -85, 90)};
        int fallStates[4];
        for (int i = 0; i < 4; ++i) fallStates[i] = ac->AddState(fallNames[i], falls[i]);
        int dances[5];
        for (int i = 0; i < 5; ++i) dances[i] = ac->AddState("Dance" + std::to_string(i + 1), DanceClip(i + 1));
        int playerFall = ac->AddState("PlayerFall", FallClip("PlayerFall", AnimProperty::RotationX, 85, 140));
        // A dance wins over a fall (fallen opponents dance too at game over), so the fall
        // transitions only hold while no dance is set.
        for (int i = 0; i < 5; ++i) ac->AddAnyStateTransition(dances[i]).WhenInt("Dance", i + 1);
        for (int i = 0; i < 4; ++i) ac->AddAnyStateTransition(fallStates[i]).WhenInt("EnemyFall", i + 1).WhenInt("Dance", 0);
        ac->AddAnyStateTransition(playerFall).WhenTrigger("Fall");
        return ac;
    }();
    return controller;
}

void BuildFootballer(qv::GameObject& root, const qv::MaterialRef (&materials)[5], qv::MeshRef hair,
                     FootballerParts& out) {
    qv::World& w = root.world();
    qv::GameObject* model = w.CreateObject("Model", &root);
    qv::GameObject* bones[kBoneCount];
    for (int b = 0; b < kBoneCount; ++b) {
        bones[b] = w.CreateObject(kBones[b].name, kBones[b].parent < 0 ? model : bones[kBones[b].parent]);
        bones[b]->localPosition = kBones[b].local;
    }
    qv::GameObject* bodyObj = w.CreateObject("Body", model);
    auto& body = bodyObj->AddComponent<qv::SkinnedMeshRenderer>();
    static const qv::MeshRef kBody = BuildBody();
    body.mesh = kBody;
    body.rootBone = model;
    for (auto* b : bones) body.bones.emplace_back(b);
    body.SetSharedMaterials({materials[0], materials[1], materials[2], materials[3], materials[4]});

    qv::GameObject* hairObj = w.CreateObject("Hair", bones[kHead]);
    hairObj->localPosition = {0, 0.14f, 0};
    auto& mf = hairObj->AddComponent<qv::MeshFilter>(std::move(hair));
    auto& mr = hairObj->AddComponent<qv::MeshRenderer>();
    static const qv::MaterialRef kHairMat = qv::Material::Make("Hair", qv::Color::Hex(0x2b1d14));
    mr.SetSharedMaterial(kHairMat);

    model->AddComponent<qv::Animator>(FootballerController());

    qv::GameObject* ball = w.CreateObject("BallAnchor", &root);
    ball->localPosition = {0, 0.22f, 0.55f};

    out.model = model;
    out.body = &body;
    out.hair = &mf;
    out.ballAnchor = ball;
}

}  // namespace content::art
