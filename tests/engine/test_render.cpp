// Render data: materials and their per-renderer copies, meshes and shapes, camera
// projections, sprite bounds, skinning, fog, and particle systems.
#include <doctest/doctest.h>

#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/render.h"

using namespace qv;

namespace {
// Compares by the length of the difference, so the tolerance is absolute. Checks on large
// coordinates need to pass a wider one.
bool Near(Vec3 a, Vec3 b, float eps = 1e-3f) { return (a - b).Length() <= eps; }
}  // namespace

TEST_CASE("render: SetMaterials makes independent copies named '<name> (Instance)'") {
    World w;
    auto skin = Material::Make("skin", Color(1, 0.8f, 0.6f));
    auto shirt = Material::Make("shirt_3", Color(1, 0, 0));
    auto* a = w.CreateObject("a");
    auto* b = w.CreateObject("b");
    auto& ra = a->AddComponent<SkinnedMeshRenderer>();
    auto& rb = b->AddComponent<SkinnedMeshRenderer>();
    // Both renderers are given the same two sources, so any sharing between them would show up in
    // the checks on identity and colour below.
    ra.SetMaterials({skin, shirt});
    rb.SetMaterials({skin, shirt});

    REQUIRE(ra.materials().size() == 2);
    CHECK(ra.materials()[1]->name == "shirt_3 (Instance)");
    CHECK(ra.materials()[0] != skin);
    CHECK(ra.materials()[0] != rb.materials()[0]);

    // Tinting one renderer's copy must change neither the other renderer's copy nor the source
    // material.
    ra.materials()[0]->SetColor("_Color", Color(0.2f, 0.1f, 0.05f));
    CHECK(ra.materials()[0]->GetColor("_Color") == Color(0.2f, 0.1f, 0.05f));
    CHECK(rb.materials()[0]->color == Color(1, 0.8f, 0.6f));
    CHECK(skin->color == Color(1, 0.8f, 0.6f));

    // Re-setting the array keeps this renderer's own copies as they are (tinted skin
    // stays, no second suffix) and copies the new materials.
    auto pant = Material::Make("pant_2");
    // This is a copy of the list, so its entries stay valid while SetMaterials replaces the
    // renderer's own.
    const auto mats = ra.materials();
    ra.SetMaterials({mats[0], pant});
    CHECK(ra.materials()[0] == mats[0]);
    CHECK(ra.materials()[0]->name == "skin (Instance)");
    CHECK(ra.materials()[1]->name == "pant_2 (Instance)");
}

TEST_CASE("render: shared materials stay shared until materials() is read") {
    World w;
    auto m = Material::Make("coin", Color(1, 0.9f, 0));
    auto& r1 = w.CreateObject("c1")->AddComponent<MeshRenderer>();
    auto& r2 = w.CreateObject("c2")->AddComponent<MeshRenderer>();
    r1.SetSharedMaterial(m);
    r2.SetSharedMaterial(m);
    CHECK(r1.sharedMaterial() == m);
    CHECK_FALSE(r1.ownsMaterial(0));
    // A change to the shared material shows through the other renderer, which proves that setting
    // and reading it made no copy.
    m->SetColor("_Color", Color(0, 0, 1));
    CHECK(r2.sharedMaterial()->color == Color(0, 0, 1));

    // Reading through material() gives this renderer its own copy. From then on its shared list
    // holds the copy too, and the original is out of its reach.
    MaterialRef own = r1.material();
    CHECK(own != m);
    CHECK(own->name == "coin (Instance)");
    CHECK(r1.sharedMaterials()[0] == own);
    own->SetColor("_Color", Color(0, 1, 0));
    CHECK(m->color == Color(0, 0, 1));
}

TEST_CASE("render: material settings by name, clone and derived blending") {
    auto m = Material::Make("glass");
    // Values that were not set fall back to 0 for numbers and to white for colours.
    CHECK(m->GetFloat("_Glossiness") == 0.f);
    CHECK(m->GetColor("_EmissionColor") == Color::White());
    m->SetColor("_Color", Color(0.5f, 0.5f, 0.5f, 0.25f));
    CHECK(m->color.a == doctest::Approx(0.25f));
    m->SetTextureOffset("_MainTex", {0, -0.5f});
    CHECK(m->mainTextureOffset.y == doctest::Approx(-0.5f));
    CHECK(m->blend().mode == BlendMode::Opaque);
    CHECK(m->blend().zWrite);
    CHECK(m->blend().zTest);

    // The switch to blended transparency the game's helper performs.
    m->SetFloat("_Mode", 2);
    // The factors 5 and 10 come back below as SrcAlpha and OneMinusSrcAlpha, the pair that makes
    // ordinary transparency.
    m->SetInt("_SrcBlend", 5);
    m->SetInt("_DstBlend", 10);
    m->SetInt("_ZWrite", 0);
    m->DisableKeyword("_ALPHATEST_ON");
    m->EnableKeyword("_ALPHABLEND_ON");
    m->DisableKeyword("_ALPHAPREMULTIPLY_ON");
    m->renderQueue = 3000;
    BlendState b = m->blend();
    CHECK(b.mode == BlendMode::AlphaBlend);
    CHECK(b.src == BlendFactor::SrcAlpha);
    CHECK(b.dst == BlendFactor::OneMinusSrcAlpha);
    CHECK_FALSE(b.zWrite);
    CHECK(b.zTest);
    // Depth testing is on while this value is unset, and it can be switched off and on without
    // touching the blend mode.
    m->SetInt("_ZTest", 0);
    CHECK_FALSE(m->blend().zTest);
    m->SetInt("_ZTest", 1);
    CHECK(m->blend().zTest);
    CHECK(m->IsKeywordEnabled("_ALPHABLEND_ON"));
    CHECK_FALSE(m->IsKeywordEnabled("_ALPHATEST_ON"));

    // The clone takes over settings and keywords but holds them separately: changing its
    // destination factor turns it additive while the source keeps its alpha blending.
    auto c = m->Clone("glass 2");
    CHECK(c->name == "glass 2");
    CHECK(c->GetInt("_DstBlend") == 10);
    CHECK(c->IsKeywordEnabled("_ALPHABLEND_ON"));
    c->SetInt("_DstBlend", 1);
    CHECK(c->blend().mode == BlendMode::Additive);
    CHECK(m->blend().mode == BlendMode::AlphaBlend);

    struct Case {
        float mode;
        int queue;
        BlendMode want;
    };
    // Here no blend factors are set, so the mode has to follow from _Mode and the queue.
    for (Case k : {Case{0, 2000, BlendMode::Opaque}, Case{1, 2450, BlendMode::Cutout},
                   Case{2, 3000, BlendMode::AlphaBlend}, Case{3, 3000, BlendMode::Premultiplied}}) {
        auto q = Material::Make("q");
        q->SetFloat("_Mode", k.mode);
        q->renderQueue = k.queue;
        CAPTURE(k.mode);
        CHECK(q->blend().mode == k.want);
    }
    // A queue of 3000 is enough by itself to make a material transparent, even with no mode set.
    auto queued = Material::Make("queued");
    queued->renderQueue = 3000;
    CHECK(queued->blend().mode == BlendMode::AlphaBlend);
}

TEST_CASE("render: shapes have outward normals, clockwise fronts and fitting bounds") {
    // These shapes are centred on the origin, so the position of a vertex doubles as its outward
    // direction in the checks below.
    std::vector<MeshRef> meshes = {shapes::Box({2, 4, 6}), shapes::Sphere(1.5f),
                                   shapes::Icosphere(1, 2), shapes::Cylinder(0.5f, 0.3f, 2)};
    for (const MeshRef& m : meshes) {
        CAPTURE(m->name);
        REQUIRE(m->subMeshCount() == 1);
        // The single slot has to cover the whole index list, and the list must divide into full
        // triangles.
        CHECK(m->submeshes[0].indexCount == m->indices.size());
        CHECK(m->indices.size() % 3 == 0);
        for (size_t i = 0; i < m->positions.size(); ++i)
            CHECK(Dot(m->normals[i], m->positions[i]) > -1e-4f);
        // Every non-degenerate triangle faces away from the centre.
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            Vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
                 c = m->positions[m->indices[i + 2]];
            // The cross product follows the winding of the triangle. A positive dot product with
            // the sum of its corners means it points away from the origin; a flipped triangle
            // would give a negative one.
            Vec3 f = Cross(b - a, c - a);
            // A triangle without area has no direction to test.
            if (f.Length() < 1e-6f) continue;
            CHECK(Dot(f, (a + b + c) / 3.f) > 0);
        }
    }
    CHECK(Near(meshes[0]->bounds.size(), {2, 4, 6}));
    CHECK(Near(meshes[1]->bounds.extents, {1.5f, 1.5f, 1.5f}));
    // Twenty faces, each split into four twice, make 20 * 16 = 320 triangles with three indices
    // each.
    CHECK(meshes[2]->indices.size() == 20 * 16 * 3);
    // The wider end sets the bounds: a radius of 0.5 gives 1 across, and the height is 2.
    CHECK(Near(meshes[3]->bounds.size(), {1, 2, 1}, 1e-2f));

    // A quad faces a camera looking along +z: its front normal is -z.
    MeshRef q = shapes::Quad(1, 1);
    Vec3 a = q->positions[q->indices[0]], b = q->positions[q->indices[1]], c = q->positions[q->indices[2]];
    CHECK(Cross(b - a, c - a).z < 0);
    MeshRef p = shapes::Plane(10, 10, 4);
    // Four divisions per side need five rows of five vertices.
    CHECK(p->vertexCount() == 25);
    CHECK(Near(p->bounds.size(), {10, 0, 10}));
}

TEST_CASE("render: MeshBuilder merges parts into slots with bones and tints") {
    MeshRef box = shapes::Box({1, 1, 1});
    MeshBuilder b;
    // The parts go in with slots 1, 0 and 1 on purpose. Vertices keep the order of these calls,
    // while the indices are grouped by slot.
    b.Add(*box, Mat4::Translate({0, 1, 0}), 1, 0);
    b.Add(*box, Mat4::Translate({0, 3, 0}), 0, -1, Color(1, 0, 0));
    b.Add(*box, Mat4::TRS({2, 0, 0}, Quat::Identity(), {2, 2, 2}), 1, 2);
    MeshRef m = b.Build("body");
    CHECK(m->name == "body");
    REQUIRE(m->subMeshCount() == 2);
    CHECK(m->vertexCount() == 3 * box->vertexCount());
    CHECK(m->submeshes[0].indexCount == box->indices.size());
    CHECK(m->submeshes[1].indexCount == 2 * box->indices.size());
    // The indices of slot 1 follow those of slot 0 directly, although a part of slot 1 was added
    // first.
    CHECK(m->submeshes[1].indexStart == m->submeshes[0].indexCount);
    REQUIRE(m->bones.size() == size_t(m->vertexCount()));
    REQUIRE(m->colors.size() == size_t(m->vertexCount()));
    // Each part takes up as many vertices as the box, so n and 2n are where the second and third
    // begin. Bone and colour are stored per vertex in that same order.
    int n = box->vertexCount();
    CHECK(m->bones[0] == 0);
    CHECK(m->bones[size_t(n)] == -1);
    CHECK(m->bones[size_t(2 * n)] == 2);
    CHECK(m->colors[0] == Color::White());
    CHECK(m->colors[size_t(n)] == Color(1, 0, 0));
    // Slot 0 holds only the second box (y 2.5..3.5).
    for (uint32_t i = 0; i < m->submeshes[0].indexCount; ++i)
        CHECK(m->positions[m->indices[i]].y >= 2.5f - 1e-4f);
    // The scaled box spans x 1 to 3 and y and z -1 to 1, which sets most of the limits. The two
    // unit boxes supply the left edge at -0.5 and the top at 3.5.
    CHECK(Near(m->bounds.min(), {-0.5f, -1, -1}));
    CHECK(Near(m->bounds.max(), {3, 3.5f, 1}));
}

TEST_CASE("render: camera world <-> screen round trip, field of view and main camera") {
    World w;
    w.screenWidth = 540;
    w.screenHeight = 960;
    auto* o = w.CreateObject("Main Camera");
    o->tag = "MainCamera";
    auto& cam = o->AddComponent<Camera>();
    cam.fieldOfView = 60;

    // Straight ahead lands on the screen centre; the vertical edge of the view is at
    // z * tan(fov / 2).
    Vec3 centre = cam.WorldToScreenPoint({0, 0, 10});
    // The screen centre is half of 540 by 960, and the third value is the depth in front of the
    // camera.
    CHECK(Near(centre, {270, 480, 10}));
    float edge = 10 * std::tan(30 * kDeg2Rad);
    CHECK(cam.WorldToScreenPoint({0, edge, 10}).y == doctest::Approx(960).epsilon(1e-4));
    // The width of the view follows from the aspect: 540 / 960 = 0.5625 of the height, so the side
    // edge lies at about 3.25 where the top edge lies at 5.77.
    CHECK(cam.WorldToScreenPoint({edge * 540.f / 960.f, 0, 10}).x == doctest::Approx(540).epsilon(1e-4));
    // At 90 degrees the tangent of the half angle is 1, so at depth 10 the top edge is 10 units
    // up.
    cam.fieldOfView = 90;
    CHECK(cam.WorldToScreenPoint({0, 10, 10}).y == doctest::Approx(960).epsilon(1e-4));

    o->localPosition = {3, 12, -8};
    o->localRotation = Quat::Euler(35, 20, 0);
    const Vec3 points[] = {{0, 0, 0}, {3, 10, 5}, {-4, 0, 20}, {10, -2, 50}};
    for (Vec3 p : points) {
        CAPTURE(p.x);
        Vec3 s = cam.WorldToScreenPoint(p);
        CHECK(s.z > 0);
        // Rounding grows with the distance, so the tolerance does too: at depth 50 it is about
        // 0.05.
        CHECK(Near(cam.ScreenToWorldPoint(s), p, 1e-3f * (1 + s.z)));
        // The same point seen through the projection matrix.
        Vec3 ndc = (cam.ProjectionMatrix() * cam.ViewMatrix()).MultiplyPoint(p);
        // The matrix result runs from -1 to 1 across the view. Adding 1 and halving turns it into
        // a share of the screen, so 0 lands on pixel 270.
        CHECK((ndc.x + 1) * 0.5f * 540 == doctest::Approx(s.x).epsilon(1e-3));
        CHECK((ndc.y + 1) * 0.5f * 960 == doctest::Approx(s.y).epsilon(1e-3));
        // The ray through the screen point has to pass through the original point, whatever spot
        // along it the ray starts from.
        Ray r = cam.ScreenPointToRay(s);
        Vec3 toP = (p - r.origin).Normalized();
        CHECK(Dot(toP, r.direction) == doctest::Approx(1).epsilon(1e-4));
    }

    // Main camera: the tagged one wins over an earlier untagged one; disabled cameras
    // do not count.
    World w2;
    auto& first = w2.CreateObject("ui")->AddComponent<Camera>();
    auto& tagged = w2.CreateObject("main")->AddComponent<Camera>();
    tagged.gameObject().tag = "MainCamera";
    // The first world and its tagged camera still exist, yet the answer is expected from the
    // second world, down to null once both cameras there are off.
    CHECK(Camera::main() == &tagged);
    tagged.SetEnabled(false);
    CHECK(Camera::main() == &first);
    first.gameObject().SetActive(false);
    CHECK(Camera::main() == nullptr);
}

TEST_CASE("render: a flat sprite tile's bounds span x and z in world units") {
    World w;
    auto tex = std::make_shared<Texture>();
    tex->Resize(512, 256);
    auto sprite = MakeSprite("ground", tex, 32);  // 16 x 8 units
    // With the pivot in the corner the sprite extends to one side from its position, which makes
    // the turn towards +z visible in the bounds.
    sprite->pivot = {0, 0};
    auto* tile = w.CreateObject("tile");
    auto& sr = tile->AddComponent<SpriteRenderer>(sprite);
    tile->localPosition = {5, 0, 7};
    tile->localRotation = Quat::Euler(90, 0, 0);
    tile->localScale = {2, 3, 1};

    // The width is 16 * 2 = 32 along x. The height of 8 * 3 = 24 lies along z after the turn, and
    // nothing is left along y.
    Bounds b = sr.bounds();
    CHECK(b.size().x == doctest::Approx(32));
    CHECK(b.size().y == doctest::Approx(0).epsilon(1e-4));
    CHECK(b.size().z == doctest::Approx(24));
    // Rotating +y by 90 degrees about x turns it to +z: the corner at the pivot stays
    // at the position, the rest lies towards +x and +z.
    CHECK(Near(b.min(), {5, 0, 7}));
    CHECK(Near(b.max(), {37, 0, 31}));

    // The pivot changes on the sprite and not on the renderer, so the bounds have to follow the
    // sprite's current state.
    sprite->pivot = {0.5f, 0.5f};
    CHECK(Near(sr.bounds().center, {5, 0, 7}));
    // Through a scaled parent as well.
    auto* parent = w.CreateObject("floor");
    parent->localScale = {0.5f, 0.5f, 0.5f};
    // The false keeps the tile's local values as they are, so the parent's scale of 0.5 applies on
    // top and halves the width of 32.
    tile->SetParent(parent, false);
    CHECK(sr.bounds().size().x == doctest::Approx(16));
}

TEST_CASE("render: rigid skinning follows the bones from the bind pose") {
    World w;
    auto* root = w.CreateObject("player");
    auto* hips = w.CreateObject("hips", root);
    auto* leg = w.CreateObject("leg", hips);
    leg->localPosition = {0, -1, 0};

    MeshBuilder mb;
    // The last two numbers are the slot and the bone: 0 is the hips, 1 the leg, and -1 ties a part
    // to no bone.
    mb.Add(*shapes::Box({0.4f, 0.4f, 0.4f}), Mat4::Translate({0, 0, 0}), 0, 0);
    mb.Add(*shapes::Box({0.2f, 1, 0.2f}), Mat4::Translate({0, -1.5f, 0}), 0, 1);
    mb.Add(*shapes::Box({0.1f, 0.1f, 0.1f}), Mat4::Translate({0, 2, 0}), 0, -1);
    auto& body = root->AddComponent<SkinnedMeshRenderer>();
    body.mesh = mb.Build("body");
    body.bones = {hips, leg};
    // Takes the current placement of the bones as the rest pose. It has to come after the bones
    // are set and before they move, since later movement is measured from here.
    body.CaptureBindPose();

    int n = body.mesh->vertexCount();
    std::vector<Vec3> pos(static_cast<size_t>(n)), nor(static_cast<size_t>(n));
    // The buffers need room for every vertex of the mesh; the return value is the number written.
    REQUIRE(body.SkinVertices(pos.data(), nor.data()) == n);
    for (int i = 0; i < n; ++i) CHECK(Near(pos[size_t(i)], body.mesh->positions[size_t(i)]));

    // Swing the leg 90 degrees about x at its joint and move the whole player.
    leg->localRotation = Quat::Euler(90, 0, 0);
    root->localPosition = {10, 0, 0};
    body.SkinVertices(pos.data(), nor.data());
    // A box has 24 vertices, four for each of its six faces, and the parts lie in the order they
    // were added.
    int legStart = 24, hatStart = 48;
    for (int i = 0; i < 24; ++i) {
        size_t k = size_t(i);
        CHECK(Near(pos[k], body.mesh->positions[k] + Vec3{10, 0, 0}));
        // The leg's vertices are taken relative to its joint at (0, -1, 0), turned there, and set
        // down at the joint's new place (10, -1, 0).
        Vec3 rel = body.mesh->positions[size_t(legStart + i)] - Vec3{0, -1, 0};
        Vec3 want = Vec3{10, -1, 0} + Quat::Euler(90, 0, 0) * rel;
        CHECK(Near(pos[size_t(legStart + i)], want));
        // Normals turn with the bone but must not pick up its shift.
        CHECK(Near(nor[size_t(legStart + i)], Quat::Euler(90, 0, 0) * body.mesh->normals[size_t(legStart + i)]));
        // The part without a bone moves with the root and takes no part in the swing.
        CHECK(Near(pos[size_t(hatStart + i)], body.mesh->positions[size_t(hatStart + i)] + Vec3{10, 0, 0}));
    }
    // A destroyed bone leaves its vertices with the root.
    w.Destroy(leg);
    // The destroyed object goes away with this frame, so the skinning after it has to cope with a
    // bone entry that is gone. Leaving out the normals is allowed.
    w.Frame(0.01);
    body.SkinVertices(pos.data(), nullptr);
    CHECK(Near(pos[size_t(legStart)], body.mesh->positions[size_t(legStart)] + Vec3{10, 0, 0}));
}

TEST_CASE("render: a rig bound and skinned far from the origin lands, relative to the eye, as at it") {
    // The eye is on a rig above the player, so its world position is rounded to
    // float32's steps out there (6 cm at 1000 km); whatever that left, a vertex and the
    // eye must stay as far apart as they are near the origin.
    const Vec3 eyeOffset{0.1f, 3.2f, -6.3f};
    // Builds the same rig at the given place and returns its vertices relative to the eye, along
    // with the eye's world position.
    auto skin = [&](Vec3 far, Vec3& eye) {
        World w;
        auto* root = w.CreateObject("player");
        // Set before the bind pose is captured, so the capture itself has to work at the large
        // coordinates as well.
        root->localPosition = far;
        auto* hips = w.CreateObject("hips", root);
        hips->localPosition = {0, 0.9f, 0};
        auto* leg = w.CreateObject("leg", hips);
        leg->localPosition = {0.15f, -0.1f, 0};
        auto* rig = w.CreateObject("rig", root);
        rig->localPosition = eyeOffset;
        MeshBuilder mb;
        mb.Add(*shapes::Box({0.5f, 0.6f, 0.3f}), Mat4::Translate({0, 1.25f, 0}), 0, 0);
        mb.Add(*shapes::Cylinder(0.1f, 0.09f, 0.8f, 8), Mat4::Translate({0.15f, 0.4f, 0}), 0, 1);
        auto& body = root->AddComponent<SkinnedMeshRenderer>();
        body.mesh = mb.Build("body");
        body.bones = {hips, leg};
        body.CaptureBindPose();
        leg->localRotation = Quat::Euler(35, 0, 0);
        root->localPosition = far + Vec3(0.5f, 0, 0.25f);
        eye = rig->position();
        std::vector<Vec3> pos(size_t(body.mesh->vertexCount()));
        // The third argument asks for positions relative to the eye. As plain world positions they
        // would be rounded to the same coarse steps as the eye.
        body.SkinVertices(pos.data(), nullptr, eye);
        return pos;
    };
    Vec3 nearEye;
    const std::vector<Vec3> nearPos = skin({}, nearEye);
    // The spacing of float32 is about 8 mm at 100000 and 6 cm at 1000000.
    for (Vec3 far : {Vec3{0, 0, 100000}, Vec3{-100000, 0, 100000}, Vec3{0, 0, 1000000}}) {
        CAPTURE(far.z);
        Vec3 eye;
        const std::vector<Vec3> pos = skin(far, eye);
        // Where the rounded eye stands from the exact one, in double.
        Vec3 eyeSlip{float(double(eye.x) - double(far.x) - double(nearEye.x)),
                     float(double(eye.y) - double(far.y) - double(nearEye.y)),
                     float(double(eye.z) - double(far.z) - double(nearEye.z))};
        float worst = 0;
        for (size_t k = 0; k < pos.size(); ++k) worst = std::max(worst, (pos[k] + eyeSlip - nearPos[k]).Length());
        CHECK(worst < 1e-4f);
    }
}

TEST_CASE("render: fog factor and render settings reset with the scene") {
    World w;
    RenderSettings& rs = RenderSettings::Get();
    // A factor of 1 means no fog at all, which is what a distant point gets while fog is off.
    CHECK(rs.FogFactor(1000) == 1.f);
    rs.fog = true;
    rs.fogStartDistance = 10;
    rs.fogEndDistance = 30;
    CHECK(rs.FogFactor(5) == 1.f);
    // Linear fog falls from 1 at the start to 0 at the end: (30 - 20) / (30 - 10) = 0.5. Outside
    // that range it is clamped.
    CHECK(rs.FogFactor(20) == doctest::Approx(0.5f));
    CHECK(rs.FogFactor(40) == 0.f);
    rs.fogMode = FogMode::Exponential;
    rs.fogDensity = 0.1f;
    // Density times distance is 0.1 * 10 = 1, so e to the power of -1 remains, about 0.37.
    CHECK(rs.FogFactor(10) == doctest::Approx(std::exp(-1.f)));
    rs.fogColor = Color(0.1f, 0.2f, 0.3f);

    w.SetSceneBuilder([](World&) {});
    w.LoadScene(0);
    w.Frame(0.01);
    CHECK_FALSE(RenderSettings::Get().fog);
    // The settings are reset in place, so a reference taken before the scene change stays good.
    CHECK(&RenderSettings::Get() == &rs);
}

TEST_CASE("render: renderers are listed in creation order while active and enabled") {
    World w;
    auto& a = w.CreateObject("a")->AddComponent<MeshRenderer>();
    auto& b = w.CreateObject("b")->AddComponent<SpriteRenderer>();
    auto& c = w.CreateObject("c")->AddComponent<TextMesh>();
    std::vector<Renderer*> list;
    RenderWorld::Of(w).renderers.CopyTo(list);
    CHECK(list == std::vector<Renderer*>{&a, &b, &c});
    b.gameObject().SetActive(false);
    a.SetEnabled(false);
    // The copy replaces what the list held; leftovers from the first call would fail the
    // comparison.
    RenderWorld::Of(w).renderers.CopyTo(list);
    CHECK(list == std::vector<Renderer*>{&c});
    a.SetEnabled(true);
    RenderWorld::Of(w).renderers.CopyTo(list);
    // A renderer that is switched on again returns to its place by creation and does not go to the
    // end.
    CHECK(list == std::vector<Renderer*>{&a, &c});
}

// ---- particles -------------------------------------------------------------------------

TEST_CASE("particles: a burst emits its count, then the system stops after the lifetime") {
    World w;
    Random::Seed(7);
    auto* o = w.CreateObject("coins");
    // Kept inactive while it is set up, because the system starts playing as soon as its object
    // becomes active and would otherwise run with the default values.
    o->SetActive(false);
    auto& ps = o->AddComponent<ParticleSystem>();
    ps.main.looping = false;
    ps.main.duration = 0.5f;
    ps.main.startLifetime = 1.0f;
    ps.main.maxParticles = 100;
    // With no steady rate, the bursts alone account for the particles counted below. Each burst is
    // a time in the cycle and a count.
    ps.emission.rateOverTime = 0;
    ps.emission.bursts = {{0.f, 30}, {0.2f, 5}};
    ps.shape.type = ParticleShapeType::Sphere;
    CHECK(ps.isStopped());
    o->SetActive(true);  // plays on awake
    CHECK(ps.isPlaying());

    w.Frame(0.1);
    CHECK(ps.particleCount() == 30);
    w.Frame(0.1);
    w.Frame(0.1);  // passes 0.2
    CHECK(ps.particleCount() == 35);
    // Particles move out of the sphere at their start speed.
    bool moved = false;
    for (int i = 0; i < ps.particleCount(); ++i) moved |= ps.particles()[i].position.Length() > 0.5f;
    CHECK(moved);
    w.Frame(0.3);  // cycle over: no more emission
    CHECK_FALSE(ps.isEmitting());
    // A system that has finished emitting still plays while its particles live, and it stops once
    // the last one is gone.
    CHECK(ps.isPlaying());
    w.Frame(0.45);  // t = 0.95: the first burst is still alive
    CHECK(ps.particleCount() == 35);
    w.Frame(0.1);  // t = 1.05: the first burst died
    CHECK(ps.particleCount() == 5);
    w.Frame(0.3);
    CHECK(ps.isStopped());
    CHECK(ps.particleCount() == 0);

    // Played again, it starts over from time 0 with its burst.
    ps.Play();
    w.Frame(0.05);
    CHECK(ps.particleCount() == 30);
    // Stop with clear empties at once; deactivation clears too.
    ps.Stop(true);
    CHECK(ps.isStopped());
}

TEST_CASE("particles: rate, capacity, looping bursts, colour and world-space gravity") {
    World w;
    Random::Seed(3);
    auto* o = w.CreateObject("sparks");
    auto& ps = o->AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    // The capacity is low and the lifetime longer than the test, so the count can grow to the
    // limit and no particle dies on the way.
    ps.main.maxParticles = 8;
    ps.main.startLifetime = 10;
    ps.main.startSpeed = 0;
    ps.main.duration = 1;
    ps.main.startColor = Color(1, 0, 0);
    ps.emission.rateOverTime = 10;
    ps.Play();
    w.Frame(0.5);
    // Half a second at ten per second.
    CHECK(ps.particleCount() == 5);
    CHECK(ps.particles()[0].color == Color(1, 0, 0));
    // The start colour is read when a particle is emitted, so it shows on the sixth one, born in
    // the next frame.
    ps.main.startColor = Color(0, 1, 0);
    w.Frame(0.1);
    CHECK(ps.particles()[5].color == Color(0, 1, 0));
    // Ten more would be due in this second, but with six alive there is room for two.
    w.Frame(1.0);
    CHECK(ps.particleCount() == 8);  // capped by the capacity
    ps.Stop(true);

    // A looping system repeats its burst every cycle, several cycles in one long step.
    auto& loop = w.CreateObject("loop")->AddComponent<ParticleSystem>();
    loop.playOnAwake = false;
    loop.main.duration = 1;
    loop.main.startLifetime = 100;
    loop.emission.rateOverTime = 0;
    // Half a second into each cycle of one second, so the burst must wait through the first step
    // of 0.4 and come in the second.
    loop.emission.bursts = {{0.5f, 1}};
    loop.Play();
    w.Frame(0.4);
    CHECK(loop.particleCount() == 0);
    w.Frame(0.2);
    CHECK(loop.particleCount() == 1);
    w.Frame(3.0);  // 0.6 -> 3.6 covers 1.5, 2.5 and 3.5
    CHECK(loop.particleCount() == 4);

    // World-space particles fall under gravity and stay put when the emitter moves.
    auto* fo = w.CreateObject("fall");
    fo->localPosition = {0, 10, 0};
    auto& fall = fo->AddComponent<ParticleSystem>();
    fall.playOnAwake = false;
    fall.main.simulationSpace = SimulationSpace::World;
    fall.main.startSpeed = 0;
    fall.main.gravityModifier = 1;
    fall.shape.type = ParticleShapeType::Box;
    // A box without size puts the particle exactly at the emitter, which gives the position checks
    // a known starting point.
    fall.shape.boxSize = {0, 0, 0};
    // Emits directly, without the system having been played.
    fall.Emit(1);
    CHECK(Near(fall.particles()[0].position, {0, 10, 0}));
    // In world space the particle no longer depends on its emitter, so its x must stay 0 after
    // this move.
    fo->localPosition = {50, 10, 0};
    w.Frame(0.5);
    CHECK(fall.particles()[0].position.x == doctest::Approx(0));
    // Half a second of gravity gives -9.81 * 0.5 = -4.905, as the start speed is 0.
    CHECK(fall.particles()[0].velocity.y == doctest::Approx(-9.81f * 0.5f));
    CHECK(fall.particles()[0].position.y < 10);
}
