// The showcase's stage: the footballer of content/art on a turntable, his shadow, and a
// camera of its own. Everything on the stage is on the showcase layer, which only that
// camera draws.
#include "content/showcase.h"

#include <functional>

#include "content/art/art.h"
#include "core/constants.h"
#include "engine/core/world.h"
#include "engine/render/render.h"
#include "engine/render/shadow.h"
#include "engine/ui/rect_transform.h"

namespace content {

namespace {

constexpr float kFieldOfView = 24;  // narrow: a flat, poster-like look at the model

const qv::MaterialRef (&StartingMaterials())[5] {
    // What the model wears before it is dressed (it is dressed as soon as it is made).
    static const qv::MaterialRef m[5] = {qv::Material::Make("ShowcaseSkin", qv::Color::Hex(0xe8b48f)),
                                         qv::Material::Make("ShowcaseShirt", qv::Color::White()),
                                         qv::Material::Make("ShowcaseShoes", qv::Color::Hex(0x1b1b1b)),
                                         qv::Material::Make("ShowcaseTrousers", qv::Color::White()),
                                         qv::Material::Make("ShowcaseSocks", qv::Color::White())};
    return m;
}

void SetLayer(qv::GameObject& o, int layer) {
    o.layer = layer;
    for (qv::GameObject* child : o.children()) SetLayer(*child, layer);
}

void BuildStage(qv::GameObject& root, bool ball) {
    qv::World& w = root.world();
    auto& stage = root.AddComponent<game::ShowcaseStage>();
    qv::GameObject* turntable = w.CreateObject("Turntable", &root);
    art::FootballerParts parts;
    art::BuildFootballer(*turntable, StartingMaterials(), art::HairMesh(0), parts);
    parts.model->GetComponent<qv::Animator>()->SetController(art::ShowcaseController());
    if (ball) {
        static const qv::MaterialRef kBall = qv::Material::Make("ShowcaseBall", qv::Color::White());
        qv::GameObject* b = w.CreateObject("Ball", turntable);
        b->localPosition = {0.32f, 0.22f, 0.42f};
        b->AddComponent<qv::MeshFilter>(art::BallMesh());
        b->AddComponent<qv::MeshRenderer>().SetSharedMaterial(kBall);
    }
    auto& shadow = turntable->AddComponent<qv::BlobShadow>();
    shadow.radius = 0.75f;
    shadow.opacity = 0.45f;
    shadow.groundHeight = game::Showcase::kStageDepth;

    qv::GameObject* eye = w.CreateObject("ShowcaseCamera", &root);
    auto& cam = eye->AddComponent<qv::Camera>();
    cam.fieldOfView = kFieldOfView;
    cam.nearClip = 0.5f;
    cam.farClip = 60;
    cam.clear = qv::CameraClear::DepthOnly;
    cam.depth = 10;  // over the match camera's picture
    cam.cullingMask = 1 << game::layers::kShowcase;

    stage.camera = &cam;
    stage.turntable = turntable;
    stage.bodyMeshRenderer = parts.body;
    stage.hairStyleMeshFilter = parts.hair;
    stage.modelDepth = ball ? 0.62f : 0.45f;
    SetLayer(root, game::layers::kShowcase);
}

qv::TemplateRef StageTemplate(bool ball) {
    static const qv::TemplateRef with = qv::MakeTemplate("ShowcaseStage", [](qv::GameObject& r) { BuildStage(r, true); });
    static const qv::TemplateRef without =
        qv::MakeTemplate("ShowcaseStage", [](qv::GameObject& r) { BuildStage(r, false); });
    return ball ? with : without;
}

}  // namespace

game::Showcase& AddShowcase(qv::GameObject& page, qv::GameObject& frame, const game::ShowcaseDef& def, bool ball) {
    auto& showcase = page.AddComponent<game::Showcase>();
    showcase.def = def;
    showcase.stage = StageTemplate(ball);
    showcase.frame = frame.GetComponent<qv::RectTransform>();
    // (FindIncludingInactive: while the scene is being built nothing is active yet.)
    showcase.hide = page.world().FindIncludingInactive("Player");
    return showcase;
}

}  // namespace content
