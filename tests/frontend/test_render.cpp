// The GL renderer, drawn offscreen (SDL_VIDEODRIVER=offscreen, llvmpipe): the engine
// demo against golden pictures, and small scenes whose pixels are known exactly.
// QV_UPDATE_GOLDENS=1 rewrites the golden pictures instead of comparing with them.
#include <doctest/doctest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/demo.h"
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
        std::string path = std::string(QV_SOURCE_DIR) + "/tests/frontend/golden/" + c.file;
        if (const char* up = std::getenv("QV_UPDATE_GOLDENS"); up && *up == '1') {
            std::string error;
            REQUIRE_MESSAGE(WritePng(path, p.rgb, p.w, p.h, error), error);
            MESSAGE("rewrote " << path);
            continue;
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
        INFO(c.file << ": worst channel difference " << worst);
        CHECK(off == 0);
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

TEST_CASE("scene: opaque meshes hide what is behind, fog pulls far ones to its colour") {
    struct Case {
        const char* what;
        bool fog;
        float z;          // of the near plane square
        Color expected;   // at the centre
    } cases[] = {
        {"near unlit red square, no fog", false, 0, Color(1, 0, 0)},
        {"red square beyond the fog's end", true, 40, Color(0, 1, 0)},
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
        near->AddComponent<MeshFilter>(shapes::Quad(4, 4));
        auto red = Material::Make("red", Color(1, 0, 0));
        red->lit = false;
        near->AddComponent<MeshRenderer>().SetSharedMaterial(red);
        Picture p = Render(w, 1);
        CHECK(Near(p.At(50, 50), c.expected));
        if (!c.fog) CHECK(Near(p.At(5, 5), Color(0, 0, 1)));
    }
}
