#include "pages/showcase.h"

#include <algorithm>
#include <cmath>

#include "core/wiring.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/render/shadow.h"
#include "engine/render/skinned.h"
#include "engine/ui/ui.h"
#include "view/footballer_view.h"

namespace game {

void Showcase::OnCreate() {
    if (!stage) WiringFailed(*this, "Showcase", "stage is not set");
    Required(*this, "Showcase", frame, "frame");
    qv::GameObject* made = world().Instantiate(*stage);
    ShowcaseStage* root = made ? made->GetComponent<ShowcaseStage>() : nullptr;
    if (!root) WiringFailed(*this, "Showcase", "the stage's root has no ShowcaseStage");
    Required(*this, "Showcase", root->camera, "stage camera");
    Required(*this, "Showcase", root->turntable, "stage turntable");
    Required(*this, "Showcase", root->bodyMeshRenderer, "stage bodyMeshRenderer");
    Required(*this, "Showcase", root->hairStyleMeshFilter, "stage hairStyleMeshFilter");
    made->SetPosition({0, kStageDepth, 0});
    stage_ = root;
}

void Showcase::OnEnable() {
    if (stage_) stage_->gameObject().SetActive(true);
    ShowHidden(false);
}

void Showcase::OnStart() {
    // Dressed when first active, as the scene's footballer is: a selection missing from
    // the stored settings is then stored with its default.
    Dress();
    // The frame is read from the canvases' last placement: place them now, so that the
    // first frame drawn already has the model where the page wants him.
    qv::UI::PrepareFrame(world());
    Place();
}

void Showcase::OnLateUpdate() {
    time_ += qv::Time::deltaTime();
    Place();
}

void Showcase::OnDisable() {
    if (stage_) stage_->gameObject().SetActive(false);
    ShowHidden(true);
}

void Showcase::OnDestroy() {
    ShowHidden(true);
    if (stage_) world().Destroy(&stage_->gameObject());
    stage_.reset();
}

void Showcase::Dress() {
    if (stage_) DressInSelection(stage_->bodyMeshRenderer.get(), stage_->hairStyleMeshFilter.get());
}

void Showcase::ShowHidden(bool on) {
    qv::GameObject* o = hide.get();
    if (!o || hiding_ == !on) return;
    hiding_ = !on;
    auto* hidden = o->GetComponent<ShowcaseHidden>();
    if (!hidden) hidden = &o->AddComponent<ShowcaseHidden>();
    if (on)
        hidden->Release();
    else
        hidden->Hold();
}

// ---- ShowcaseHidden ----------------------------------------------------------------------

void ShowcaseHidden::Hold() {
    if (holders_++ > 0) return;
    std::vector<qv::Renderer*> renderers;
    gameObject().GetComponentsInChildren(renderers, true);
    std::vector<qv::BlobShadow*> shadows;
    gameObject().GetComponentsInChildren(shadows, true);
    auto off = [this](qv::Component* c) {
        if (!c->enabled()) return;
        c->SetEnabled(false);
        switchedOff_.emplace_back(c);
    };
    for (qv::Renderer* r : renderers) off(r);
    for (qv::BlobShadow* sh : shadows) off(sh);
}

void ShowcaseHidden::Release() {
    if (holders_ == 0 || --holders_ > 0) return;
    for (const qv::Ref<qv::Component>& c : switchedOff_)
        if (c) c->SetEnabled(true);
    switchedOff_.clear();
}

void Showcase::Place() {
    ShowcaseStage* s = stage_.get();
    qv::Camera* cam = s ? s->camera.get() : nullptr;
    qv::GameObject* turntable = s ? s->turntable.get() : nullptr;
    const qv::Canvas* canvas = frame ? frame->gameObject().GetComponentInParent<qv::Canvas>() : nullptr;
    if (!cam || !turntable || !canvas) return;
    const qv::UIRect r = qv::UI::ScreenRectOf(*frame, *canvas->rootCanvas());
    const float sw = float(std::max(1, world().screenWidth)), sh = float(std::max(1, world().screenHeight));
    // A frame of a few pixels (a page scaled out) shows nothing.
    const bool shown = r.height >= 4 && r.width >= 4;
    cam->SetEnabled(shown);
    if (!shown) return;

    // The turntable: a full turn, or a sway about facing the camera (the model faces +z,
    // the camera looks along +z at him, so facing it is a half turn).
    const float yaw = def.turnSpeed != 0
                          ? 180 + def.turnSpeed * time_
                          : 180 + def.sway * std::sin(time_ * 2 * qv::kPi / std::max(0.1f, def.swaySeconds));
    turntable->localRotation = qv::Quat::Euler(0, yaw, 0);

    // Feet on the frame's lower edge, the hair def.margin under its upper edge, centred
    // across it: in normalised device coordinates of the screen, from the camera looking
    // level along +z at the turntable's axis from `distance` in front of it.
    const float feet = 2 * r.y / sh - 1;
    const float head = 2 * (r.y + r.height * (1 - def.margin)) / sh - 1;
    const float across = 2 * (r.x + r.width * 0.5f) / sw - 1;
    const float t = std::tan(cam->fieldOfView * 0.5f * qv::kDeg2Rad);
    // The model is as tall as the frame allows, and no wider than it when turned.
    const float byHeight = s->modelHeight / ((head - feet) * t);
    const float byWidth = 2 * s->modelDepth / (2 * r.width / sw * t * cam->aspect());
    const float distance = std::max(byHeight, byWidth);
    const qv::Vec3 base = turntable->position();
    const float height = -feet * distance * t;
    const float side = -across * distance * t * cam->aspect();
    cam->gameObject().SetPosition(base + qv::Vec3(side, height, -distance));
    cam->gameObject().SetRotation(qv::Quat::Identity());
}

}  // namespace game
