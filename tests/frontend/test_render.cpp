// The GL renderer, drawn offscreen (SDL_VIDEODRIVER=offscreen, llvmpipe): the engine
// demo against golden pictures, and small scenes whose pixels are known exactly.
// QV_UPDATE_GOLDENS=1 rewrites the golden pictures instead of comparing with them.
#include <doctest/doctest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/demo.h"
#if QV_HAVE_GAME
#include "content/art/art.h"
#include "content/art/stadium.h"
#endif
#include "tests/frontend/frontend_test_support.h"
#include "engine/core/random.h"
#include "engine/platform/headless/headless.h"
#include "engine/platform/sdl/offscreen.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace {

using namespace qv;

struct Picture {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    Color At(int x, int yFromTop) const {
        const uint8_t* p = rgb.data() + (size_t(yFromTop) * size_t(w) + size_t(x)) * 3;
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
    }
};

Picture Render(World& w, int frames) {
    for (int i = 0; i < frames; ++i) w.Frame(1.0 / 60.0);
    // One context for the whole run, closed at exit so the driver frees what it holds.
    static std::unique_ptr<sdl::OffscreenRenderer> r = [] {
        test::KeepGLDriverLoaded();
        auto o = std::make_unique<sdl::OffscreenRenderer>();
        std::string error;
        REQUIRE_MESSAGE(o->Open(64, 64, error), error);
        return o;
    }();
    Picture p;
    REQUIRE(r->Capture(w, p.rgb, p.w, p.h));
    return p;
}

bool Near(Color a, Color b, float tol = 3.f / 255.f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

// A world with an orthographic camera looking at z = 0 from z = -10, 100 x 100 pixels
// showing -5..5 units.
GameObject* OrthoCamera(World& w, Color background) {
    w.screenWidth = w.screenHeight = 100;
    GameObject* cam = w.CreateObject("Camera");
    cam->localPosition = {0, 0, -10};
    auto& c = cam->AddComponent<Camera>();
    c.orthographic = true;
    c.orthographicSize = 5;
    c.backgroundColor = background;
    return cam;
}

GameObject* OverlayRect(GameObject& parent, Vec2 anchorMin, Vec2 anchorMax) {
    GameObject* o = parent.world().CreateObject("Rect", &parent);
    auto& rt = o->AddComponent<RectTransform>();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetOffsetMin({0, 0});
    rt.SetOffsetMax({0, 0});
    return o;
}

GameObject* OverlayCanvas(World& w) {
    GameObject* root = w.CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    return root;
}

// A footballer's scene `far` from the origin, as the game's run leaves it after a long
// match: two runners (skinned, bound where they stand), a coin turned on its edge, a
// textured and fogged pitch, a sprite and a 3D text, seen by a camera on a rig that
// follows the footballer. Every placement is a whole number of 1/16 units from `far`,
// which float32 holds exactly up to 1000 km, so the scene is the same wherever it stands;
// the camera's own offset on its rig is not, as in the game.
void BuildFarScene(World& w, Vec3 far) {
    w.screenWidth = 180;
    w.screenHeight = 320;
    RenderSettings& rs = w.Module<RenderSettings>();
    rs.fog = true;
    rs.fogColor = Color(0.62f, 0.76f, 0.9f);
    rs.fogStartDistance = 6;
    rs.fogEndDistance = 30;

    GameObject* rig = w.CreateObject("CameraRig");
    rig->localPosition = far + Vec3(0, 0, 0.5f);
    GameObject* cam = w.CreateObject("Camera", rig);
    cam->localPosition = {0.1f, 3.2f, -6.3f};
    cam->localRotation = Quat::Euler(18, 3, 0);
    cam->AddComponent<Camera>().backgroundColor = rs.fogColor;

    auto checker = std::make_shared<Texture>();
    checker->name = "far-pitch";
    checker->repeat = true;
    checker->Resize(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            checker->SetPixel(x, y, ((x / 8 + y / 8) & 1) ? Color(0.25f, 0.6f, 0.25f) : Color(0.3f, 0.7f, 0.3f));
    GameObject* pitch = w.CreateObject("Pitch");
    pitch->localPosition = far + Vec3(0, 0, 8);
    pitch->AddComponent<MeshFilter>(shapes::Plane(16, 32, 4));
    auto ground = Material::Make("ground");
    ground->mainTexture = checker;
    ground->mainTextureScale = {4, 8};
    pitch->AddComponent<MeshRenderer>().SetSharedMaterial(ground);

    content::demo::MakeRunner(w, far + Vec3(0, 0, 2), Color(0.2f, 0.35f, 0.9f), 0);
    content::demo::MakeRunner(w, far + Vec3(-1.25f, 0, 6.5f), Color(0.9f, 0.25f, 0.2f), 1.5f);

    GameObject* coin = w.CreateObject("Coin");
    coin->localPosition = far + Vec3(1.25f, 0.5f, 3);
    coin->localRotation = Quat::Euler(90, 30, 0);
    coin->AddComponent<MeshFilter>(shapes::Cylinder(0.35f, 0.35f, 0.08f, 16));
    coin->AddComponent<MeshRenderer>().SetSharedMaterial(Material::Make("gold", Color(1, 0.8f, 0.15f)));

    auto dot = std::make_shared<Texture>();
    dot->name = "far-dot";
    dot->Resize(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) dot->SetPixel(x, y, (x - 8) * (x - 8) + (y - 8) * (y - 8) < 49 ? Color(1, 1, 1) : Color(1, 1, 1, 0));
    GameObject* star = w.CreateObject("Sprite");
    star->localPosition = far + Vec3(-1.5f, 2, 4);
    star->AddComponent<SpriteRenderer>(MakeSprite("dot", dot, 24)).color = Color(1, 0.4f, 0.8f);

    GameObject* label = w.CreateObject("Label");
    label->localPosition = far + Vec3(0.5f, 2.5f, 8);
    auto& tm = label->AddComponent<TextMesh>();
    tm.text = "100 KM";
    tm.anchor = TextAnchor::MiddleCenter;
}

// Compares a picture with tests/frontend/golden/FILE: every channel of every pixel
// within 3 levels. QV_UPDATE_GOLDENS=1 rewrites the file instead where `mayRewrite`.
void CheckGolden(const Picture& p, const std::string& file, bool mayRewrite = true) {
    std::string path = std::string(QV_SOURCE_DIR) + "/tests/frontend/golden/" + file;
    if (const char* up = std::getenv("QV_UPDATE_GOLDENS"); mayRewrite && up && *up == '1') {
        std::string error;
        REQUIRE_MESSAGE(WritePng(path, p.rgb, p.w, p.h, error), error);
        MESSAGE("rewrote " << path);
        return;
    }
    int gw = 0, gh = 0, comp = 0;
    unsigned char* g = stbi_load(path.c_str(), &gw, &gh, &comp, 3);
    REQUIRE_MESSAGE(g, "missing golden " << path << " (QV_UPDATE_GOLDENS=1 makes it)");
    CHECK(gw == p.w);
    CHECK(gh == p.h);
    int worst = 0, off = 0;
    for (size_t i = 0; i < p.rgb.size() && i < size_t(gw) * size_t(gh) * 3; ++i) {
        int d = std::abs(int(p.rgb[i]) - int(g[i]));
        worst = std::max(worst, d);
        if (d > 3) ++off;
    }
    stbi_image_free(g);
    INFO(file << ": worst channel difference " << worst << ", channels off " << off);
    CHECK(off == 0);
}

}  // namespace

TEST_CASE("the demo scene draws like its golden pictures") {
    struct Case {
        const char* file;
        int frames;
    } cases[] = {{"demo_start.png", 1}, {"demo_running.png", 40}};
    World w;
    Random::Seed(7);
    w.screenWidth = 270;
    w.screenHeight = 480;
    w.SetSceneBuilder(content::BuildDemoScene);
    w.BuildScene();
    int done = 0;
    for (const Case& c : cases) {
        Picture p = Render(w, c.frames - done);
        done = c.frames;
        CheckGolden(p, c.file);
    }
}

TEST_CASE("captures come top row first and show the clear colour") {
    World w;
    OrthoCamera(w, Color(0, 0, 1));
    // Red over the top half of the screen.
    GameObject* canvas = OverlayCanvas(w);
    OverlayRect(*canvas, {0, 0.5f}, {1, 1})->AddComponent<Image>().color = Color(1, 0, 0);
    Picture p = Render(w, 1);
    REQUIRE(p.w == 100);
    REQUIRE(p.h == 100);
    CHECK(Near(p.At(50, 10), Color(1, 0, 0)));
    CHECK(Near(p.At(50, 90), Color(0, 0, 1)));
}

TEST_CASE("offscreen pictures are anti-aliased: a slanted edge shades its border pixels") {
    World w;
    w.screenWidth = w.screenHeight = 100;
    test::SlantedSquare(w);
    CHECK(test::LooksAntiAliased(Render(w, 1).rgb));
}

TEST_CASE("UI images: fill amounts and masks cut where they should") {
    struct Case {
        const char* what;
        Image::FillMethod method;
        int origin;
        float amount;
        bool masked;
        int x, y;         // pixel from the top-left
        bool covered;
    } cases[] = {
        {"horizontal half from the left, left side", Image::FillMethod::Horizontal, 0, 0.5f, false, 25, 50, true},
        {"horizontal half from the left, right side", Image::FillMethod::Horizontal, 0, 0.5f, false, 75, 50, false},
        {"horizontal half from the right, right side", Image::FillMethod::Horizontal, 1, 0.5f, false, 75, 50, true},
        {"vertical quarter from the bottom, low", Image::FillMethod::Vertical, 0, 0.25f, false, 50, 90, true},
        {"vertical quarter from the bottom, middle", Image::FillMethod::Vertical, 0, 0.25f, false, 50, 60, false},
        {"radial quarter from the bottom, clockwise: lower left", Image::FillMethod::Radial360, 0, 0.25f, false, 20, 80, true},
        {"radial quarter from the bottom, clockwise: lower right", Image::FillMethod::Radial360, 0, 0.25f, false, 80, 80, false},
        {"radial quarter from the bottom, clockwise: upper left", Image::FillMethod::Radial360, 0, 0.25f, false, 20, 20, false},
        {"radial three quarters: upper right", Image::FillMethod::Radial360, 0, 0.75f, false, 80, 20, true},
        {"radial three quarters: lower right", Image::FillMethod::Radial360, 0, 0.75f, false, 80, 80, false},
        {"masked: inside the mask", Image::FillMethod::Horizontal, 0, 1.f, true, 50, 50, true},
        {"masked: outside the mask", Image::FillMethod::Horizontal, 0, 1.f, true, 10, 50, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        World w;
        OrthoCamera(w, Color(0, 0, 0));
        GameObject* canvas = OverlayCanvas(w);
        GameObject* parent = canvas;
        if (c.masked) {
            // The mask covers the middle 60% of the screen; its child covers all of it.
            parent = OverlayRect(*canvas, {0.2f, 0.2f}, {0.8f, 0.8f});
            parent->AddComponent<RectMask>();
            GameObject* big = w.CreateObject("Big", parent);
            auto& rt = big->AddComponent<RectTransform>();
            rt.SetSizeDelta({400, 400});
            parent = big;
        } else {
            parent = OverlayRect(*canvas, {0, 0}, {1, 1});
        }
        auto& img = parent->AddComponent<Image>();
        img.color = Color(1, 1, 1);
        img.type = Image::Type::Filled;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillAmount = c.amount;
        Picture p = Render(w, 1);
        CHECK(Near(p.At(c.x, c.y), c.covered ? Color(1, 1, 1) : Color(0, 0, 0)));
    }
}

TEST_CASE("UI images with a material draw its texture through its offset and scale, tinted by its colour") {
    // A 2x2 repeating texture, one colour per quarter, over the whole screen; pixels are
    // probed in the middle of the screen's quarters (and one off-centre).
    auto tex = std::make_shared<Texture>();
    tex->name = "quarters";
    tex->repeat = true;
    tex->filter = false;
    tex->Resize(2, 2);
    const Color red(1, 0, 0), blue(0, 0, 1), green(0, 1, 0), white(1, 1, 1);
    tex->SetPixel(0, 0, red);
    tex->SetPixel(1, 0, blue);
    tex->SetPixel(0, 1, green);
    tex->SetPixel(1, 1, white);
    struct Case {
        const char* what;
        Vec2 offset, scale;
        Color tint;
        int x, y;  // pixel from the top-left
        Color expected;
    } cases[] = {
        {"lower left, as the texture lies", {0, 0}, {1, 1}, white, 25, 75, red},
        {"upper right, as the texture lies", {0, 0}, {1, 1}, white, 75, 25, white},
        {"half a texture to the side", {0.5f, 0}, {1, 1}, white, 25, 75, blue},
        {"half a texture up", {0, 0.5f}, {1, 1}, white, 25, 75, green},
        {"drifted down past the edge: it wraps", {0, -0.5f}, {1, 1}, white, 25, 75, green},
        {"twice over", {0, 0}, {2, 2}, white, 40, 90, blue},
        {"tinted by the material's colour", {0, 0}, {1, 1}, Color(0.5f, 0.5f, 0.5f), 25, 75, Color(0.5f, 0, 0)},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        World w;
        OrthoCamera(w, Color(0, 0, 0));
        GameObject* canvas = OverlayCanvas(w);
        auto& img = OverlayRect(*canvas, {0, 0}, {1, 1})->AddComponent<Image>();
        img.material = Material::Make("backdrop", c.tint);
        img.material->mainTexture = tex;
        img.material->mainTextureOffset = c.offset;
        img.material->mainTextureScale = c.scale;
        Picture p = Render(w, 1);
        Color got = p.At(c.x, c.y);
        INFO("got " << got.r << " " << got.g << " " << got.b);
        CHECK(Near(got, c.expected));
    }
}

TEST_CASE("scene: opaque meshes hide what is behind, fog pulls far ones to its colour") {
    struct Case {
        const char* what;
        bool fog;
        float z;          // of the near plane square
        Color expected;   // at the centre
        float size = 4;   // of the square
    } cases[] = {
        {"near unlit red square, no fog", false, 0, Color(1, 0, 0)},
        {"red square beyond the fog's end", true, 40, Color(0, 1, 0)},
        // Its corners lie past the fog's end, its middle before the fog's start: fog
        // goes by each pixel's own distance, not one spread from the corners.
        {"a huge red square close by, fogged only far out", true, -9, Color(1, 0, 0), 200},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        World w;
        GameObject* cam = OrthoCamera(w, Color(0, 0, 0));
        (void)cam;
        RenderSettings& rs = w.Module<RenderSettings>();
        rs.fog = c.fog;
        rs.fogColor = Color(0, 1, 0);
        rs.fogStartDistance = 1;
        rs.fogEndDistance = 20;
        GameObject* far = w.CreateObject("Far");
        far->localPosition = {0, 0, c.z + 5};
        far->AddComponent<MeshFilter>(shapes::Quad(20, 20));
        auto blue = Material::Make("blue", Color(0, 0, 1));
        blue->lit = false;
        far->AddComponent<MeshRenderer>().SetSharedMaterial(blue);
        GameObject* near = w.CreateObject("Near");
        near->localPosition = {0, 0, c.z};
        near->AddComponent<MeshFilter>(shapes::Quad(c.size, c.size));
        auto red = Material::Make("red", Color(1, 0, 0));
        red->lit = false;
        near->AddComponent<MeshRenderer>().SetSharedMaterial(red);
        Picture p = Render(w, 1);
        CHECK(Near(p.At(50, 50), c.expected));
        if (!c.fog) CHECK(Near(p.At(5, 5), Color(0, 0, 1)));
    }
}

TEST_CASE("blob shadows darken the ground under objects, fade as they rise, never cover what stands on them") {
    // Seen straight down: an orthographic camera 20 units up, 100 x 100 pixels over
    // -5..5 on x and z, over a green ground drawn in the background queue.
    World w;
    w.screenWidth = w.screenHeight = 100;
    GameObject* cam = w.CreateObject("Camera");
    cam->localPosition = {0, 20, 0};
    cam->localRotation = Quat::Euler(90, 0, 0);
    auto& c = cam->AddComponent<Camera>();
    c.orthographic = true;
    c.orthographicSize = 5;
    c.backgroundColor = Color(0, 0, 0);
    const Color green(0.2f, 0.8f, 0.2f);
    auto unlit = [](const char* name, Color col, int queue) {
        auto m = Material::Make(name, col);
        m->lit = false;
        m->renderQueue = queue;
        return m;
    };
    GameObject* ground = w.CreateObject("Ground");
    ground->localRotation = Quat::Euler(90, 0, 0);  // the quad faces up
    ground->AddComponent<MeshFilter>(shapes::Quad(10, 10));
    ground->AddComponent<MeshRenderer>().SetSharedMaterial(unlit("ground", green, render_queue::kBackground));
    auto shadowAt = [&](Vec3 p, float opacity) -> GameObject* {
        GameObject* o = w.CreateObject("Caster");
        o->localPosition = p;
        auto& s = o->AddComponent<BlobShadow>();
        s.radius = 1;
        s.opacity = opacity;
        s.fadeHeight = 4;
        return o;
    };
    shadowAt({-3, 0, 3}, 0.5f);            // on the ground, upper left of the picture
    shadowAt({3, 2, 3}, 0.5f);             // half way to fading, upper right
    shadowAt({3, 5, -3}, 0.5f);            // above fadeHeight: none, lower right
    shadowAt({-3, 0, -3}, 0.5f)->SetActive(false);  // inactive: none, lower left
    // A red box 1 unit tall standing in the middle of a shadow, in the middle.
    shadowAt({0, 0, 0}, 0.9f);
    GameObject* box = w.CreateObject("Box");
    box->localPosition = {0, 0.5f, 0};
    box->AddComponent<MeshFilter>(shapes::Box({0.6f, 1, 0.6f}));
    box->AddComponent<MeshRenderer>().SetSharedMaterial(unlit("box", Color(1, 0, 0), render_queue::kOpaque));

    Picture p = Render(w, 1);
    auto at = [&](float x, float z) { return p.At(int((x + 5) * 10), int((5 - z) * 10)); };
    const Color grounded = at(-3, 3), raised = at(3, 3);
    INFO("grounded " << grounded.g << ", raised " << raised.g);
    CHECK(Near(at(-4.8f, 0), green));                          // far from every shadow
    CHECK(Near(grounded, Color(0.1f, 0.4f, 0.1f), 0.03f));     // half the light at the middle
    CHECK(raised.g > grounded.g + 0.1f);                       // lighter when raised
    CHECK(raised.g < green.g - 0.05f);                         // but there
    CHECK(Near(at(-3 + 1.05f, 3), green));                     // a grounded shadow ends at its radius...
    CHECK(at(3 + 1.05f, 3).g < green.g - 0.008f);              // ...a raised one spreads past it
    const float rim = at(-3 + 0.75f, 3).g;                      // soft: the rim between the two
    CHECK(rim > grounded.g + 0.05f);
    CHECK(rim < green.g - 0.02f);
    CHECK(Near(at(3, -3), green));                             // faded out
    CHECK(Near(at(-3, -3), green));                            // inactive
    CHECK(Near(at(0, 0), Color(1, 0, 0)));                     // the box stands over its shadow
    CHECK(at(0.5f, 0).g < 0.3f);                               // which lies round its foot
}

TEST_CASE("a material without the depth test draws over what is nearer, in its queue's turn") {
    // A red quad behind a green one: depth-tested it is hidden; with "_ZTest" 0 in the
    // overlay queue it covers the green, as the match's labels cover the heads in front.
    for (const bool overlay : {false, true}) {
        CAPTURE(overlay);
        World w;
        OrthoCamera(w, Color(0, 0, 0));
        GameObject* front = w.CreateObject("Front");
        front->localPosition = {0, 0, -2};
        front->AddComponent<MeshFilter>(shapes::Quad(4, 4));
        auto green = Material::Make("front", Color(0, 1, 0));
        green->lit = false;
        front->AddComponent<MeshRenderer>().SetSharedMaterial(green);
        GameObject* back = w.CreateObject("Back");
        back->localPosition = {0, 0, 2};
        back->AddComponent<MeshFilter>(shapes::Quad(2, 2));
        auto red = Material::Make("back", Color(1, 0, 0));
        red->lit = false;
        red->renderQueue = render_queue::kOverlay;
        if (overlay) red->SetInt("_ZTest", 0);
        back->AddComponent<MeshRenderer>().SetSharedMaterial(red);
        Picture p = Render(w, 1);
        CHECK(Near(p.At(50, 50), overlay ? Color(1, 0, 0) : Color(0, 1, 0), 0.02f));
        CHECK(Near(p.At(34, 50), Color(0, 1, 0), 0.02f));
    }
}

TEST_CASE("in fog, what adds light fades to adding nothing") {
    // A white additive quad half way into the fog, over black, in green fog: it adds half
    // its white; past the fog's end it adds nothing (not the fog's green).
    struct Case {
        float z;
        Color expected;
    } cases[] = {{0.5f, Color(0.5f, 0.5f, 0.5f)}, {40, Color(0, 0, 0)}};
    for (const Case& c : cases) {
        CAPTURE(c.z);
        World w;
        OrthoCamera(w, Color(0, 0, 0));
        RenderSettings& rs = w.Module<RenderSettings>();
        rs.fog = true;
        rs.fogColor = Color(0, 1, 0);
        rs.fogStartDistance = 0;
        rs.fogEndDistance = 21;
        GameObject* glow = w.CreateObject("Glow");
        glow->localPosition = {0, 0, c.z};
        glow->AddComponent<MeshFilter>(shapes::Quad(4, 4));
        auto add = Material::Make("glow", Color(1, 1, 1));
        add->lit = false;
        add->renderQueue = render_queue::kTransparent;
        add->SetInt("_SrcBlend", int(BlendFactor::One));
        add->SetInt("_DstBlend", int(BlendFactor::One));
        glow->AddComponent<MeshRenderer>().SetSharedMaterial(add);
        Picture p = Render(w, 1);
        CHECK(Near(p.At(50, 50), c.expected, 0.02f));
    }
}

TEST_CASE("a scene far from the origin draws like the same scene at it") {
    // Float32 has steps of 8 mm at 100 km and of 6 cm at 1000 km: world-space vertices,
    // or a view matrix that carries the distance, shake the footballer apart there. A
    // vertex shader in medium precision (16 bits on phones, and in the GLES driver these
    // tests run on) loses him entirely past 65504 units.
    struct Case {
        const char* what;
        Vec3 far;
    } cases[] = {
        {"at the origin", {0, 0, 0}},
        {"100 km down the pitch", {0, 0, 100000}},
        {"100 km aside and down", {-100000, 0, 100000}},
        {"1000 km down the pitch", {0, 0, 1000000}},
    };
    for (const Case& c : cases) {
        INFO("placed " << c.what);
        World w;
        BuildFarScene(w, c.far);
        // The picture at the origin is the golden one; the others must match it.
        Picture p = Render(w, 12);
        CheckGolden(p, "far_scene.png", c.far == Vec3{});
    }
}

#if QV_HAVE_GAME
TEST_CASE("every stadium look draws like its golden picture") {
    // A low camera at one end looks down the pitch at the stadium: the ground picture,
    // the boards, the stands and their crowd, the roof, the towers and the lamps' halos,
    // in the look's sky, fog and light, with a footballer facing the camera and a coin,
    // both on their shadows.
    const char* files[content::art::kStadiumLookCount] = {"stadium_day.png", "stadium_night.png", "stadium_snow.png",
                                                          "stadium_sand.png", "stadium_future.png"};
    for (int look = 0; look < content::art::kStadiumLookCount; ++look) {
        CAPTURE(files[look]);
        const content::art::StadiumLook& l = content::art::StadiumLookOf(look);
        World w;
        w.screenWidth = 180;
        w.screenHeight = 320;
        RenderSettings& rs = w.Module<RenderSettings>();
        rs.fog = true;
        rs.fogColor = l.sky;
        rs.fogStartDistance = 35;
        rs.fogEndDistance = 95;
        rs.ambientLight = l.ambient;
        rs.sunColor = l.sun;
        rs.sunIntensity = l.sunIntensity;
        rs.sunDirection = l.sunDirection.Normalized();
        GameObject* cam = w.CreateObject("Camera");
        cam->localPosition = {0, 4, -12};
        cam->localRotation = Quat::Euler(2, 0, 0);
        auto& c = cam->AddComponent<Camera>();
        c.fieldOfView = 54;
        c.backgroundColor = l.sky;

        const float S = content::art::kTileSize;
        GameObject* ground = w.CreateObject("Ground");
        ground->AddComponent<MeshFilter>(shapes::Plane(3 * S, 3 * S));
        auto pitch = Material::Make("pitch");
        pitch->lit = false;
        pitch->renderQueue = render_queue::kBackground;
        pitch->mainTexture = content::art::StadiumGround(look)->texture;
        pitch->mainTextureScale = {3, 3};
        ground->AddComponent<MeshRenderer>().SetSharedMaterial(pitch);

        const content::art::StadiumRingArt& ring = content::art::StadiumRing(look);
        GameObject* stands = w.CreateObject("Stands");
        stands->AddComponent<MeshFilter>(ring.stands);
        stands->AddComponent<MeshRenderer>().SetSharedMaterial(ring.standsMaterial);
        if (ring.glow) {
            GameObject* halos = w.CreateObject("Halos");
            halos->AddComponent<MeshFilter>(ring.glow);
            halos->AddComponent<MeshRenderer>().SetSharedMaterial(ring.glowMaterial);
        }

        GameObject* player = w.CreateObject("Footballer");
        player->localPosition = {-0.6f, 0, -6};
        player->localRotation = Quat::Euler(0, 160, 0);
        const MaterialRef body[5] = {Material::Make("skin", content::art::SkinColor(1)), Material::Make("shirt", Color(0.86f, 0.16f, 0.18f)),
                                     Material::Make("shoes", Color(0.1f, 0.1f, 0.1f)), Material::Make("trousers", Color(0.96f, 0.96f, 0.96f)),
                                     Material::Make("socks", Color(0.96f, 0.96f, 0.96f))};
        content::art::FootballerParts parts;
        content::art::BuildFootballer(*player, body, content::art::HairMesh(0), parts);
        player->AddComponent<BlobShadow>().radius = 0.62f;
        GameObject* coin = w.CreateObject("Coin");
        coin->localPosition = {1.3f, 0.9f, -5};
        coin->localRotation = Quat::Euler(0, 30, 0);
        coin->localScale = {1.35f, 1.35f, 1.35f};
        coin->AddComponent<MeshFilter>(content::art::CoinMesh());
        auto gold = Material::Make("coin");
        gold->lit = false;
        coin->AddComponent<MeshRenderer>().SetSharedMaterial(gold);
        coin->AddComponent<BlobShadow>().radius = 0.5f;

        Picture p = Render(w, 3);
        CheckGolden(p, files[look]);
        // The sky shows above the stands, and the pitch below them is the look's own.
        CHECK(Near(p.At(90, 2), l.sky, 0.02f));
    }
}
#endif
