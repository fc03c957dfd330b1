// The low-poly footballer: nine bone objects, one rigidly skinned body in five material
// slots, a hair object on the head bone, and the animator's clips (run, falls, dances).
#include <cmath>
#include <string>
#include <vector>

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
    // Skin: head with nose and ears, neck, forearms and hands.
    const Vec3 head = ModelPos(kHead) + Vec3(0, 0.14f, 0);
    mb.Add(*Icosphere(0.2f, 1), At(head), kSkin, kHead);
    mb.Add(*Icosphere(0.032f, 0), At(head + Vec3(0, -0.005f, 0.2f)), kSkin, kHead);
    for (float side : {-1.f, 1.f})
        mb.Add(*Icosphere(0.045f, 0), Mat4::TRS(head + Vec3(side * 0.195f, 0, 0.01f), {}, {0.5f, 1, 0.8f}), kSkin, kHead);
    mb.Add(*Cylinder(0.07f, 0.07f, 0.12f, 8), At(ModelPos(kHead) - Vec3(0, 0.02f, 0)), kSkin, kChest);
    for (int arm : {kArmL, kArmR}) {
        Vec3 s = ModelPos(arm);
        mb.Add(*Cylinder(0.055f, 0.05f, 0.34f, 8), At(s + Vec3(0, -0.4f, 0)), kSkin, arm);
        mb.Add(*Icosphere(0.065f, 0), At(s + Vec3(0, -0.6f, 0)), kSkin, arm);
    }
    // Shirt: torso (down to the waistband, so a bend at the waist shows no gap), sleeves
    // and round shoulders that keep the sleeve on the torso however the arm swings.
    mb.Add(*Box({0.5f, 0.54f, 0.28f}), At(ModelPos(kChest)), kShirt, kChest);
    for (int arm : {kArmL, kArmR}) {
        mb.Add(*Cylinder(0.08f, 0.07f, 0.24f, 8), At(ModelPos(arm) + Vec3(0, -0.11f, 0)), kShirt, arm);
        mb.Add(*Icosphere(0.085f, 1), At(ModelPos(arm)), kShirt, arm);
    }
    // Trousers: hips, thighs down to the knee and the knees themselves (on the shin, so
    // a bent leg stays joined).
    mb.Add(*Box({0.44f, 0.24f, 0.26f}), At(ModelPos(kHips) + Vec3(0, 0.02f, 0)), kTrousers, kHips);
    for (int leg : {kLegL, kLegR})
        mb.Add(*Cylinder(0.08f, 0.1f, 0.45f, 8), At(ModelPos(leg) + Vec3(0, -0.22f, 0)), kTrousers, leg);
    for (int shin : {kShinL, kShinR})
        mb.Add(*Icosphere(0.082f, 1), At(ModelPos(shin)), kTrousers, shin);
    // Socks: shins from the knee; shoes: feet.
    for (int shin : {kShinL, kShinR}) {
        Vec3 k = ModelPos(shin);
        mb.Add(*Cylinder(0.07f, 0.06f, 0.4f, 8), At(k + Vec3(0, -0.21f, 0)), kSocks, shin);
        mb.Add(*Box({0.13f, 0.09f, 0.26f}), At(k + Vec3(0, -0.44f, 0.05f)), kShoes, shin);
    }
    return mb.Build("FootballerBody");
}

// The face, in the head's own colours whatever the skin: white eyes with dark pupils
// looking ahead, brows, and a smile. Placed round the head sphere's centre, facing +z;
// drawn over the skin by its own renderer (the skin slot would tint the whites). About
// 220 triangles: eighteen faces on the pitch must stay cheap.
qv::MeshRef BuildFace() {
    using namespace qv::shapes;
    qv::MeshBuilder mb;
    const qv::Color white = qv::Color::Hex(0xf4f4f4), pupil = qv::Color::Hex(0x1b1d2a),
                    brow = qv::Color::Hex(0x2a1a12), lips = qv::Color::Hex(0x8a2f2f);
    for (float side : {-1.f, 1.f}) {
        const Vec3 eye{side * 0.07f, 0.03f, 0.172f};
        // Flat discs (cylinders along y turned to face z), an oval white and a round pupil.
        const Quat faceZ = Quat::Euler(90, 0, 0);
        mb.Add(*Cylinder(0.042f, 0.042f, 0.03f, 10), Mat4::TRS(eye, faceZ, {1, 1, 1.2f}), 0, -1, white);
        mb.Add(*Cylinder(0.027f, 0.027f, 0.01f, 10), Mat4::TRS(eye + Vec3(0, -0.004f, 0.018f), faceZ, {1, 1, 1.1f}), 0, -1, pupil);
        // Brows tilt up towards the middle: keen, not cross.
        mb.Add(*Box({0.075f, 0.022f, 0.03f}), Mat4::TRS({side * 0.072f, 0.09f, 0.18f}, Quat::Euler(-15, 0, side * 10), {1, 1, 1}), 0,
               -1, brow);
    }
    // A smile: a flat middle and corners turned up.
    mb.Add(*Box({0.06f, 0.018f, 0.03f}), At({0, -0.075f, 0.176f}), 0, -1, lips);
    for (float side : {-1.f, 1.f})
        mb.Add(*Box({0.03f, 0.016f, 0.03f}), Mat4::TRS({side * 0.04f, -0.066f, 0.168f}, Quat::Euler(0, side * 30, side * 30), {1, 1, 1}),
               0, -1, lips);
    return mb.Build("FootballerFace");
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

void HoldRest(qv::AnimationClip& c);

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
    HoldRest(*c);
    return c;
}

// Standing easy, for the pages' showcase: breathing, the weight shifting from foot to
// foot, the arms hanging a little out and the head glancing about, in one slow loop.
qv::AnimationClipRef IdleClip() {
    const float L = 4.f;
    auto c = Clip("Idle", L, true);
    // `cycles` swings of a bone over the loop, eight keys each.
    auto sway = [&](int bone, AnimProperty p, float amplitude, float phase, int cycles, float bias) {
        std::vector<Keyframe> keys;
        for (int i = 0; i <= 8 * cycles; ++i)
            keys.push_back({L * float(i) / float(8 * cycles), bias + amplitude * std::sin(qv::kPi * float(i) / 4 + phase)});
        c->AddCurve(PathOf(bone), p, std::move(keys), qv::Interpolation::Smooth);
    };
    sway(kChest, AnimProperty::RotationX, 1.5f, 0, 2, 2);
    sway(kHips, AnimProperty::RotationZ, 2.5f, 0, 1, 0);
    sway(kChest, AnimProperty::RotationZ, 2, qv::kPi, 1, 0);
    sway(kHead, AnimProperty::RotationY, 14, qv::kPi * 0.5f, 1, 0);
    sway(kHead, AnimProperty::RotationX, 3, 0, 2, -3);
    sway(kArmL, AnimProperty::RotationZ, 2, 0, 2, -9);
    sway(kArmR, AnimProperty::RotationZ, 2, 0, 2, 9);
    sway(kArmL, AnimProperty::RotationX, 3, 0, 1, 0);
    sway(kArmR, AnimProperty::RotationX, 3, qv::kPi, 1, 0);
    c->AddCurve(PathOf(kLegL), AnimProperty::RotationZ, {{0, -3}});
    c->AddCurve(PathOf(kLegR), AnimProperty::RotationZ, {{0, 3}});
    HoldRest(*c);
    return c;
}

// ---- whole-body poses ---------------------------------------------------------------
// A fall is a few key poses of the whole body, every bone's every axis, so nothing is
// left over from the stride the footballer was in: he tumbles in one piece.

struct Pose {
    Vec3 rot[kBoneCount]{};          // local Euler angles, degrees
    Vec3 hips{0, 0.95f, 0};          // the hips' position in the model
};
struct PoseKey {
    float time;
    Pose pose;
};

const AnimProperty kRotAxes[3] = {AnimProperty::RotationX, AnimProperty::RotationY, AnimProperty::RotationZ};
const AnimProperty kPosAxes[3] = {AnimProperty::PositionX, AnimProperty::PositionY, AnimProperty::PositionZ};

float Axis(Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

void AddPoses(qv::AnimationClip& c, const std::vector<PoseKey>& keys) {
    for (int b = 0; b < kBoneCount; ++b)
        for (int i = 0; i < 3; ++i) {
            std::vector<Keyframe> k;
            for (const PoseKey& pk : keys) k.push_back({pk.time, Axis(pk.pose.rot[b], i)});
            c.AddCurve(PathOf(b), kRotAxes[i], std::move(k), qv::Interpolation::Smooth);
        }
    for (int i = 0; i < 3; ++i) {
        std::vector<Keyframe> k;
        for (const PoseKey& pk : keys) k.push_back({pk.time, Axis(pk.pose.hips, i)});
        c.AddCurve(PathOf(kHips), kPosAxes[i], std::move(k), qv::Interpolation::Smooth);
    }
}

// Holds the standing pose on every bone axis the clip leaves alone, so a clip started
// after a fall (the run of a footballer back from the pool, a dance) stands him up.
void HoldRest(qv::AnimationClip& c) {
    auto has = [&](int bone, AnimProperty p) {
        for (const auto& cv : c.curves)
            if (cv.path == PathOf(bone) && cv.property == p) return true;
        return false;
    };
    for (int b = 0; b < kBoneCount; ++b)
        for (AnimProperty p : kRotAxes)
            if (!has(b, p)) c.AddCurve(PathOf(b), p, {{0, 0}});
    const float rest[3] = {0, 0.95f, 0};
    for (int i = 0; i < 3; ++i)
        if (!has(kHips, kPosAxes[i])) c.AddCurve(PathOf(kHips), kPosAxes[i], {{0, rest[i]}});
}

// Mid-stride, as the run leaves him: where every fall starts.
Pose Stride() {
    Pose p;
    p.rot[kLegL] = {25, 0, 0};
    p.rot[kLegR] = {-25, 0, 0};
    p.rot[kShinL] = {20, 0, 0};
    p.rot[kShinR] = {45, 0, 0};
    p.rot[kArmL] = {-25, 0, 0};
    p.rot[kArmR] = {25, 0, 0};
    p.rot[kChest] = {8, 0, 0};
    return p;
}

// Face down: a stumble, a dive with the arms out in front, a slide to a stop.
std::vector<PoseKey> DiveForward(float slide, float pace) {
    Pose a = Stride();
    Pose b;  // stumbling, reaching out
    b.hips = {0, 0.88f, 0.15f * slide};
    b.rot[kHips] = {28, 0, 0};
    b.rot[kChest] = {12, 0, 0};
    b.rot[kHead] = {-15, 0, 0};
    b.rot[kLegL] = {-35, 0, 0};
    b.rot[kShinL] = {15, 0, 0};
    b.rot[kLegR] = {30, 0, 0};
    b.rot[kShinR] = {70, 0, 0};
    b.rot[kArmL] = {-70, 0, -15};
    b.rot[kArmR] = {-70, 0, 15};
    Pose c;  // in the air
    c.hips = {0, 0.45f, 0.6f * slide};
    c.rot[kHips] = {78, 0, 0};
    c.rot[kChest] = {5, 0, 0};
    c.rot[kHead] = {-40, 0, 0};
    c.rot[kLegL] = {12, 0, 0};
    c.rot[kShinL] = {35, 0, 0};
    c.rot[kLegR] = {18, 0, 0};
    c.rot[kShinR] = {50, 0, 0};
    c.rot[kArmL] = {-150, 0, -20};
    c.rot[kArmR] = {-150, 0, 20};
    Pose d = c;  // down, sliding
    d.hips = {0, 0.19f, 0.9f * slide};
    d.rot[kHips] = {90, 0, 0};
    d.rot[kHead] = {-45, 0, 0};
    d.rot[kLegL] = {6, 0, 0};
    d.rot[kLegR] = {10, 0, 0};
    d.rot[kShinL] = {55, 0, 0};
    d.rot[kShinR] = {30, 0, 0};
    d.rot[kArmL] = {-165, 0, -35};
    d.rot[kArmR] = {-165, 0, 35};
    Pose e = d;  // at rest, the heels dropping
    e.hips.z = 1.f * slide;
    e.rot[kHead] = {-30, 0, 0};
    e.rot[kShinL] = {25, 0, 0};
    e.rot[kShinR] = {15, 0, 0};
    return {{0, a}, {0.15f * pace, b}, {0.38f * pace, c}, {0.52f * pace, d}, {0.8f * pace, e}};
}

// On the back: the legs go from under him, the arms fly out, he lands and lies with his
// knees up.
std::vector<PoseKey> FallBackward() {
    Pose a = Stride();
    Pose b;
    b.hips = {0, 0.9f, -0.1f};
    b.rot[kHips] = {-20, 0, 0};
    b.rot[kChest] = {-10, 0, 0};
    b.rot[kHead] = {20, 0, 0};
    b.rot[kLegL] = {-55, 0, 0};
    b.rot[kShinL] = {10, 0, 0};
    b.rot[kLegR] = {-20, 0, 0};
    b.rot[kShinR] = {30, 0, 0};
    b.rot[kArmL] = {-40, 0, -60};
    b.rot[kArmR] = {-40, 0, 60};
    Pose c;
    c.hips = {0, 0.42f, -0.35f};
    c.rot[kHips] = {-70, 0, 0};
    c.rot[kHead] = {30, 0, 0};
    c.rot[kLegL] = {-60, 0, 0};
    c.rot[kShinL] = {25, 0, 0};
    c.rot[kLegR] = {-45, 0, 0};
    c.rot[kShinR] = {35, 0, 0};
    c.rot[kArmL] = {-20, 0, -100};
    c.rot[kArmR] = {-20, 0, 100};
    Pose d;
    d.hips = {0, 0.18f, -0.5f};
    d.rot[kHips] = {-90, 0, 0};
    d.rot[kHead] = {25, 0, 0};
    d.rot[kLegL] = {-40, 0, 0};
    d.rot[kShinL] = {70, 0, 0};
    d.rot[kLegR] = {-15, 0, 0};
    d.rot[kShinR] = {25, 0, 0};
    d.rot[kArmL] = {0, 0, -85};
    d.rot[kArmR] = {0, 0, 85};
    Pose e = d;
    e.rot[kHead] = {15, 0, 0};
    e.rot[kLegL] = {-45, 0, 0};
    e.rot[kShinL] = {85, 0, 0};
    e.rot[kArmL] = {0, 0, -95};
    return {{0, a}, {0.15f, b}, {0.38f, c}, {0.52f, d}, {0.8f, e}};
}

// On one side (side = +1 to his left, -1 to his right), turning `spin` degrees on the
// way down: the near arm goes over the head to land on, the far arm flops in front, the
// lower leg bends.
std::vector<PoseKey> FallSideways(float side, float spin) {
    const float s = side;
    Pose a = Stride();
    Pose b;
    b.hips = {-0.1f * s, 0.9f, 0.1f};
    b.rot[kHips] = {5, spin * 0.35f, 22 * s};
    b.rot[kHead] = {0, 0, -15 * s};
    b.rot[kLegL] = {-10, 0, s > 0 ? 0.f : -25.f};
    b.rot[kLegR] = {-10, 0, s > 0 ? 25.f : 0.f};
    b.rot[kShinL] = {20, 0, 0};
    b.rot[kShinR] = {20, 0, 0};
    b.rot[kArmL] = {-20, 0, s > 0 ? -80.f : -45.f};
    b.rot[kArmR] = {-20, 0, s > 0 ? 45.f : 80.f};
    Pose c;
    c.hips = {-0.35f * s, 0.5f, 0.2f};
    c.rot[kHips] = {8, spin * 0.8f, 70 * s};
    c.rot[kHead] = {0, 0, -25 * s};
    c.rot[kLegL] = {s > 0 ? -30.f : -10.f, 0, s > 0 ? 0.f : -20.f};
    c.rot[kLegR] = {s > 0 ? -10.f : -30.f, 0, s > 0 ? 20.f : 0.f};
    c.rot[kShinL] = {s > 0 ? 50.f : 20.f, 0, 0};
    c.rot[kShinR] = {s > 0 ? 20.f : 50.f, 0, 0};
    c.rot[kArmL] = {-10, 0, s > 0 ? -150.f : -30.f};
    c.rot[kArmR] = {-10, 0, s > 0 ? 30.f : 150.f};
    Pose d;
    d.hips = {-0.5f * s, 0.33f, 0.25f};
    d.rot[kHips] = {10, spin, 88 * s};
    d.rot[kHead] = {0, 0, -22 * s};
    d.rot[kLegL] = {s > 0 ? -45.f : -15.f, 0, s > 0 ? 0.f : -8.f};
    d.rot[kLegR] = {s > 0 ? -15.f : -45.f, 0, s > 0 ? 8.f : 0.f};
    d.rot[kShinL] = {s > 0 ? 70.f : 25.f, 0, 0};
    d.rot[kShinR] = {s > 0 ? 25.f : 70.f, 0, 0};
    d.rot[kArmL] = {s > 0 ? 0.f : -55.f, 0, s > 0 ? -172.f : -15.f};
    d.rot[kArmR] = {s > 0 ? -55.f : 0.f, 0, s > 0 ? 15.f : 172.f};
    Pose e = d;
    e.rot[kHead] = {0, 0, -15 * s};
    return {{0, a}, {0.15f, b}, {0.38f, c}, {0.52f, d}, {0.8f, e}};
}

qv::AnimationClipRef FallClip(const char* name, const std::vector<PoseKey>& keys) {
    auto c = Clip(name, keys.back().time, false);
    AddPoses(*c, keys);
    return c;
}

qv::AnimationClipRef DanceMoves(int n);

qv::AnimationClipRef DanceClip(int n) {
    auto c = DanceMoves(n);
    HoldRest(*c);
    return c;
}

qv::AnimationClipRef DanceMoves(int n) {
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
            FallClip("Fall1", DiveForward(1, 1)), FallClip("Fall2", FallBackward()),
            FallClip("Fall3", FallSideways(1, 0)), FallClip("Fall4", FallSideways(-1, -120))};
        int fallStates[4];
        for (int i = 0; i < 4; ++i) fallStates[i] = ac->AddState(fallNames[i], falls[i]);
        int dances[5];
        for (int i = 0; i < 5; ++i) dances[i] = ac->AddState("Dance" + std::to_string(i + 1), DanceClip(i + 1));
        int playerFall = ac->AddState("PlayerFall", FallClip("PlayerFall", DiveForward(1.6f, 1.25f)));
        // A dance wins over a fall (fallen opponents dance too at game over), so the fall
        // transitions only hold while no dance is set.
        for (int i = 0; i < 5; ++i) ac->AddAnyStateTransition(dances[i]).WhenInt("Dance", i + 1);
        for (int i = 0; i < 4; ++i) ac->AddAnyStateTransition(fallStates[i]).WhenInt("EnemyFall", i + 1).WhenInt("Dance", 0);
        ac->AddAnyStateTransition(playerFall).WhenTrigger("Fall");
        return ac;
    }();
    return controller;
}

qv::AnimatorControllerRef ShowcaseController() {
    static qv::AnimatorControllerRef controller = [] {
        auto ac = std::make_shared<qv::AnimatorController>("Showcase");
        ac->AddState("Idle", IdleClip());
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

    qv::GameObject* face = w.CreateObject("Face", bones[kHead]);
    face->localPosition = {0, 0.14f, 0};
    static const qv::MeshRef kFace = BuildFace();
    // Unlit: the eyes stay white in the shade of the head, as a cartoon's do.
    static const qv::MaterialRef kFaceMat = [] {
        auto m = qv::Material::Make("Face", qv::Color::White());
        m->lit = false;
        return m;
    }();
    face->AddComponent<qv::MeshFilter>(kFace);
    face->AddComponent<qv::MeshRenderer>().SetSharedMaterial(kFaceMat);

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
