/*
 * Builds a small scene entirely from shapes and textures made in memory. BuildDemoScene sets fog
 * and light first, then the camera, the 3D objects and last the canvases, because one canvas needs
 * the camera's component and the camera's background takes the fog colour. The helpers above it
 * make textures, materials, rectangles and labels. Spin and Stride move their objects by computing
 * the pose from game time, so equal times give equal poses. MakeRunner stands outside the unnamed
 * namespace, so code elsewhere can place runners too.
 */
#include "app/demo.h"

#include <cmath>

#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace content {
namespace {

using namespace qv;

// Turns and bobs its object as game time goes on.
class Spin : public Component {
public:
    // Turn about the vertical axis; 45 makes a full turn in 8 seconds of game time.
    float degreesPerSecond = 45;
    // Greatest distance above and below home; 0 keeps the object at its starting height.
    float bob = 0;
    // Rest position, taken once in OnStart. OnUpdate writes the position from it each time, so a
    // later change to localPosition is overwritten.
    Vec3 home;
    void OnStart() override { home = gameObject().localPosition; }
    void OnUpdate() override {
        float t = float(Time::time());
        // Both values come from the absolute time rather than from the last pose, so no error
        // piles up over frames. With bob 0.3 the ball placed at height 0.6 moves between 0.3 and
        // 0.9, once every pi seconds.
        gameObject().localRotation = Quat::Euler(0, degreesPerSecond * t, 0);
        gameObject().localPosition = home + Vec3(0, bob * std::sin(t * 2.f), 0);
    }
};

// Swings the two leg bones of a runner.
class Stride : public Component {
public:
    // The leg bones, set by MakeRunner after the component is added; OnUpdate skips one that is
    // not set.
    Ref<GameObject> left, right;
    // Offset in radians that keeps runners from stepping in unison.
    float phase = 0;
    void OnUpdate() override {
        // Swings between -35 and 35 degrees with a full stride every 2 pi / 8, about 0.79 s. The
        // right leg gets the negated angle, so one leg is forward while the other is back.
        float a = 35.f * std::sin(float(Time::time()) * 8.f + phase);
        if (left) left->localRotation = Quat::Euler(a, 0, 0);
        if (right) right->localRotation = Quat::Euler(-a, 0, 0);
    }
};

// Squares are 8 texels wide, and the low bit of the summed square indices picks the colour: texel
// (0,0) gives 0 and b, (8,0) gives 1 and a, (8,8) gives 2 and b. A size that is a multiple of 16
// keeps the pattern unbroken where the texture repeats.
TextureRef Checker(int size, Color a, Color b) {
    auto t = std::make_shared<Texture>();
    t->name = "demo-checker";
    t->Resize(size, size);
    t->repeat = true;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, ((x / 8 + y / 8) & 1) ? a : b);
    return t;
}

// A rounded panel with a 10-pixel border for 9-slicing.
SpriteRef RoundedPanel() {
    auto t = std::make_shared<Texture>();
    t->name = "demo-panel";
    t->Resize(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Distance from the texel's centre to an inner square of half-size 6, zero inside it.
            // A corner radius of 10 around that square reaches 16, the half width of the texture.
            float dx = std::max(0.f, std::fabs(float(x) + 0.5f - 16.f) - 6.f);
            float dy = std::max(0.f, std::fabs(float(y) + 0.5f - 16.f) - 6.f);
            float d = std::sqrt(dx * dx + dy * dy);
            // Alpha drops from 1 to 0 between distances 9 and 10, which smooths the outline. Texel
            // (0,0) has d of about 13.4 and is clear; texel (0,16), in the middle of the left
            // side, has d 9.5 and alpha 0.5.
            float edge = Clamp01(10.f - d);
            // A darker ring along the edge, in grey only, so the hue is left to the Image that
            // uses the sprite.
            float rim = d > 7.f ? 0.8f : 1.f;
            t->SetPixel(x, y, Color(rim, rim, rim, edge));
        }
    auto s = MakeSprite("panel", t);
    // Equal to the corner radius, so each curve lies wholly in a corner slice. The 12 pixels left
    // in the middle are uniform along the stretch and do not distort.
    s->border = {10, 10, 10, 10};
    return s;
}

// A polar test: the allowed radius 0.55 + 0.35 cos(5a) runs from 0.2 in the notches to 0.9 at the
// tips, and five periods around the circle give five points. Texel centres are mapped to -1..1, so
// the tips stay inside the texture.
SpriteRef Star() {
    auto t = std::make_shared<Texture>();
    t->name = "demo-star";
    t->Resize(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float dx = (float(x) + 0.5f) / 32.f - 1.f, dy = (float(y) + 0.5f) / 32.f - 1.f;
            float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
            float edge = 0.55f + 0.35f * std::cos(a * 5.f);
            // The clear texels are white, not black, so a filtered sample across the edge gets no
            // dark fringe.
            t->SetPixel(x, y, r < edge ? Color(1, 0.85f, 0.2f, 1) : Color(1, 1, 1, 0));
        }
    return MakeSprite("star", t, 64);
}

MaterialRef Lit(const char* name, Color c) { return Material::Make(name, c); }

// Both anchors are the same point, so the size stays fixed instead of following the parent, and
// pos is an offset from that point: anchor {0.5, 1} with pos {0, -60} hangs 60 units below the
// parent's top middle.
GameObject* Rect(GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* o = parent.world().CreateObject(name, &parent);
    auto& rt = o->AddComponent<RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return o;
}

Text& Label(GameObject& o, const char* text, float size, Color c, Alignment a) {
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.color = c;
    t.alignment = a;
    // Keeps the text from taking the pointer away from the button beneath it.
    t.raycastTarget = false;
    return t;
}

void BuildCanvas(World& w, GameObject* camera) {
    GameObject* root = w.CreateObject("DemoCanvas");
    root->AddComponent<RectTransform>();
    auto& canvas = root->AddComponent<Canvas>();
    canvas.sortOrder = 10;
    canvas.referenceResolution = {540, 960};
    canvas.matchWidthOrHeight = 0.5f;
    SpriteRef panel = RoundedPanel();

    // Title bar: a 9-slice panel with an outlined title.
    GameObject* bar = Rect(*root, "TitleBar", {0.5f, 1}, {0, -60}, {500, 90});
    auto& barImg = bar->AddComponent<Image>();
    barImg.sprite = panel;
    barImg.type = Image::Type::Sliced;
    barImg.color = Color(0.12f, 0.14f, 0.2f, 0.85f);
    GameObject* title = Rect(*bar, "Title", {0.5f, 0.5f}, {0, 0}, {480, 80});
    Text& tt = Label(*title, "Quorvane engine", 40, Color(1, 0.8f, 0.2f), Alignment::MiddleCenter);
    tt.bold = true;
    tt.outline = true;
    tt.outlineColor = Color(0, 0, 0, 1);
    tt.outlineDistance = {2, -2};

    // Buttons with labels that cast a shadow.
    const char* names[2] = {"PlayButton", "StoreButton"};
    const char* labels[2] = {"PLAY", "STORE"};
    const Color colors[2] = {Color(0.22f, 0.78f, 0.42f), Color(0.25f, 0.55f, 0.95f)};
    for (int i = 0; i < 2; ++i) {
        // Centres 130 either side of the middle and a width of 220 leave a gap of 40 between the
        // buttons.
        GameObject* b = Rect(*root, names[i], {0.5f, 0}, {i == 0 ? -130.f : 130.f, 90}, {220, 90});
        auto& img = b->AddComponent<Image>();
        img.sprite = panel;
        img.type = Image::Type::Sliced;
        img.color = colors[i];
        b->AddComponent<Button>();
        GameObject* l = Rect(*b, "Label", {0.5f, 0.5f}, {0, 0}, {220, 90});
        Text& t = Label(*l, labels[i], 34, Color::White(), Alignment::MiddleCenter);
        t.shadow = true;
        t.shadowDistance = {3, -3};
    }

    // Fill amounts: a radial gauge and a horizontal bar.
    GameObject* gauge = Rect(*root, "Gauge", {0, 1}, {80, -190}, {110, 110});
    auto& g = gauge->AddComponent<Image>();
    g.type = Image::Type::Filled;
    g.fillMethod = Image::FillMethod::Radial360;
    g.fillAmount = 0.65f;
    g.color = Color(0.92f, 0.3f, 0.3f, 0.9f);
    GameObject* bar2 = Rect(*root, "Progress", {0, 1}, {260, -165}, {220, 24});
    bar2->AddComponent<Image>().color = Color(0, 0, 0, 0.5f);
    // As large as its track; fillAmount cuts it rather than the size, so 0.4 shows 88 of the 220
    // units.
    GameObject* fill = Rect(*bar2, "Fill", {0.5f, 0.5f}, {0, 0}, {220, 24});
    auto& f = fill->AddComponent<Image>();
    f.type = Image::Type::Filled;
    f.fillMethod = Image::FillMethod::Horizontal;
    f.fillAmount = 0.4f;
    f.color = Color(1, 0.76f, 0.18f);
    GameObject* right = Rect(*root, "RightText", {0, 1}, {260, -215}, {220, 40});
    Label(*right, "fill 40%", 22, Color::White(), Alignment::MiddleRight);

    // A masked list: rows run past the panel and are clipped to it.
    GameObject* view = Rect(*root, "ScrollView", {1, 0.5f}, {-110, 40}, {180, 170});
    view->AddComponent<Image>().color = Color(1, 1, 1, 0.25f);
    view->AddComponent<RectMask>();
    for (int i = 0; i < 6; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "Row %d", i + 1);
        // Row centres run from -10 down to -260 in steps of 50, in a view 170 high. Row 1 sticks
        // out 12 units above the top, row 4 is cut at the bottom, and rows 5 and 6 are hidden
        // entirely.
        GameObject* row = Rect(*view, "Row", {0.5f, 1}, {0, -30.f - 50.f * float(i) + 20.f}, {160, 44});
        row->AddComponent<Image>().color = i % 2 ? Color(0.3f, 0.3f, 0.5f, 0.9f) : Color(0.5f, 0.3f, 0.3f, 0.9f);
        Label(*Rect(*row, "Text", {0.5f, 0.5f}, {0, 0}, {150, 44}), text, 24, Color::White(),
              Alignment::MiddleLeft);
    }

    // A canvas bound to the camera, under the overlay.
    GameObject* croot = w.CreateObject("CameraCanvas");
    croot->AddComponent<RectTransform>();
    auto& cc = croot->AddComponent<Canvas>();
    cc.renderMode = RenderMode::Camera;
    cc.worldCamera = camera->GetComponent<Camera>();
    cc.planeDistance = 5;
    cc.referenceResolution = {540, 960};
    cc.matchWidthOrHeight = 0.5f;
    GameObject* note = Rect(*croot, "CameraNote", {0.5f, 0}, {0, 190}, {400, 40});
    Label(*note, "camera canvas", 26, Color(1, 1, 1, 0.9f), Alignment::MiddleCenter).shadow = true;
}

}  // namespace

namespace demo {

// The bones are plain child objects. The root carries the mesh and Stride, which turns the two leg
// objects, and the skin follows them.
GameObject* MakeRunner(World& w, Vec3 position, Color shirt, float phase) {
    GameObject* root = w.CreateObject("Runner");
    root->localPosition = position;
    GameObject* body = w.CreateObject("Body", root);
    GameObject* legL = w.CreateObject("LegL", root);
    GameObject* legR = w.CreateObject("LegR", root);
    legL->localPosition = {-0.15f, 0.9f, 0};
    legR->localPosition = {0.15f, 0.9f, 0};

    // Slots: 0 skin, 1 shirt, 2 shoes, 3 trousers, 4 socks; bones: 0 body, 1 and 2 legs.
    static MeshRef mesh = [] {
        MeshBuilder b;
        auto at = [](Vec3 p) { return Mat4::Translate(p); };
        b.Add(*shapes::Box({0.5f, 0.6f, 0.3f}), at({0, 1.25f, 0}), 1, 0);
        b.Add(*shapes::Sphere(0.17f, 10, 6), at({0, 1.75f, 0}), 0, 0);
        b.Add(*shapes::Cylinder(0.06f, 0.06f, 0.5f, 6), at({-0.32f, 1.3f, 0}), 0, 0);
        b.Add(*shapes::Cylinder(0.06f, 0.06f, 0.5f, 6), at({0.32f, 1.3f, 0}), 0, 0);
        for (int side = 0; side < 2; ++side) {
            // Side 0 is the left leg, bone 1; the numbers must agree with the order of sk.bones
            // below.
            float x = side ? 0.15f : -0.15f;
            int bone = side ? 2 : 1;
            b.Add(*shapes::Cylinder(0.1f, 0.09f, 0.4f, 8), at({x, 0.75f, 0}), 3, bone);
            b.Add(*shapes::Cylinder(0.07f, 0.07f, 0.35f, 8), at({x, 0.35f, 0}), 4, bone);
            b.Add(*shapes::Box({0.14f, 0.1f, 0.28f}), at({x, 0.07f, 0.05f}), 2, bone);
        }
        return b.Build("runner");
    }();

    auto& sk = root->AddComponent<SkinnedMeshRenderer>();
    sk.mesh = mesh;
    // List order is the bone index stored in the mesh, as the material order below is the slot
    // index; reordering either one here alone would mismatch the parts.
    sk.bones = {Ref<GameObject>(body), Ref<GameObject>(legL), Ref<GameObject>(legR)};
    sk.SetSharedMaterials({Lit("skin", Color(0.93f, 0.74f, 0.6f)), Lit("shirt", shirt),
                           Lit("shoes", Color(0.1f, 0.1f, 0.1f)), Lit("trousers", Color(0.95f, 0.95f, 0.95f)),
                           Lit("socks", Color(0.9f, 0.2f, 0.2f))});
    auto& stride = root->AddComponent<Stride>();
    stride.left = Ref<GameObject>(legL);
    stride.right = Ref<GameObject>(legR);
    stride.phase = phase;
    return root;
}

}  // namespace demo

void BuildDemoScene(World& w) {
    RenderSettings& rs = w.Module<RenderSettings>();
    rs.fog = true;
    rs.fogMode = FogMode::Linear;
    rs.fogColor = Color(0.62f, 0.76f, 0.9f);
    // Linear fog starts at 6 units, is half strength at 18 and complete at 30.
    rs.fogStartDistance = 6;
    rs.fogEndDistance = 30;
    rs.ambientLight = Color(0.35f, 0.37f, 0.42f);

    GameObject* cam = w.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->localPosition = {0, 3.2f, -6.5f};
    cam->localRotation = Quat::Euler(18, 0, 0);
    auto& c = cam->AddComponent<Camera>();
    c.fieldOfView = 60;
    // Same colour as the fog, so distant objects fade into the background without an outline.
    c.backgroundColor = rs.fogColor;

    GameObject* floor = w.CreateObject("Floor");
    floor->localPosition = {0, 0, 12};
    floor->AddComponent<MeshFilter>(shapes::Plane(24, 40, 4));
    auto grass = Lit("grass", Color::White());
    grass->mainTexture = Checker(64, Color(0.25f, 0.62f, 0.25f), Color(0.32f, 0.7f, 0.3f));
    // On a 24 by 40 floor each repeat covers 4 by 4 units, which keeps the checks square.
    grass->mainTextureScale = {6, 10};
    floor->AddComponent<MeshRenderer>().SetSharedMaterial(grass);

    // A spinning two-slot totem (opaque base, blended glass top) and a bobbing ball.
    {
        MeshBuilder b;
        // The last argument is the material slot, matching the order stone, glass given to the
        // renderer below.
        b.Add(*shapes::Box({0.8f, 0.8f, 0.8f}), Mat4::Translate({0, 0.4f, 0}), 0);
        b.Add(*shapes::Icosphere(0.45f, 1), Mat4::Translate({0, 1.25f, 0}), 1);
        GameObject* totem = w.CreateObject("Totem");
        totem->localPosition = {-2.2f, 0, 3};
        totem->AddComponent<MeshFilter>(b.Build("totem"));
        auto glass = Material::Make("glass", Color(0.3f, 0.8f, 1.0f, 0.5f));
        // Drawn after the opaque objects, so that what stands behind the glass shows through it.
        glass->renderQueue = render_queue::kTransparent;
        totem->AddComponent<MeshRenderer>().SetSharedMaterials({Lit("stone", Color(0.8f, 0.5f, 0.3f)), glass});
        totem->AddComponent<Spin>();
    }
    {
        GameObject* ball = w.CreateObject("Ball");
        ball->localPosition = {2.2f, 0.6f, 3};
        ball->AddComponent<MeshFilter>(shapes::Sphere(0.5f, 16, 10));
        ball->AddComponent<MeshRenderer>().SetSharedMaterial(Lit("ball", Color(0.95f, 0.95f, 0.95f)));
        auto& s = ball->AddComponent<Spin>();
        s.degreesPerSecond = 120;
        s.bob = 0.3f;
    }
    demo::MakeRunner(w, {0, 0, 4}, Color(0.2f, 0.35f, 0.9f), 0);
    demo::MakeRunner(w, {-1.2f, 0, 9}, Color(0.9f, 0.25f, 0.2f), 1.5f);
    demo::MakeRunner(w, {1.4f, 0, 14}, Color(0.95f, 0.8f, 0.15f), 3.f);

    GameObject* star = w.CreateObject("Star");
    star->localPosition = {2.6f, 2.2f, 6};
    star->AddComponent<SpriteRenderer>(Star());

    GameObject* label = w.CreateObject("Label3D");
    label->localPosition = {0, 2.6f, 8};
    label->localScale = {0.6f, 0.6f, 0.6f};
    auto& tm = label->AddComponent<TextMesh>();
    tm.text = "GOAL!";
    tm.color = Color(1, 1, 1);
    tm.anchor = TextAnchor::MiddleCenter;
    tm.alignment = TextAlignment::Center;

    GameObject* sparks = w.CreateObject("Sparks");
    sparks->localPosition = {0, 1.8f, 4};
    // Aims the emitter's forward axis straight up; a positive turn about x looks down, as the
    // camera's 18 degrees do.
    sparks->localRotation = Quat::Euler(-90, 0, 0);
    auto& ps = sparks->AddComponent<ParticleSystem>();
    ps.main.looping = false;
    ps.main.duration = 1;
    ps.main.startLifetime = 1.5f;
    ps.main.startSpeed = 3;
    ps.main.startSize = 0.25f;
    ps.main.startColor = Color(1, 0.8f, 0.2f);
    ps.main.gravityModifier = 0.5f;
    ps.main.maxParticles = 64;
    // No steady stream, only one burst of 40 at time 0, within the limit of 64. As looping is off,
    // it is not repeated.
    ps.emission.rateOverTime = 0;
    ps.emission.bursts = {{0, 40}};
    ps.shape.angle = 35;
    ps.endAlphaFactor = 0;

    BuildCanvas(w, cam);
}

}  // namespace content
