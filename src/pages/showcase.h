#pragma once
// The footballer a page shows big: the menu's hero and the store's turntable model.
//
// The match camera frames the pitch for the match, and a page cannot ask it to show the
// footballer large, whole and from the front. So a page that wants him shows a model of
// its own: a stage (a template the content builds: the model on a turntable and a camera)
// made far below the pitch, out of the match camera's reach, and drawn by its own camera
// over the scene's picture (that camera clears only depth and draws only the stage's
// layer; the pages' canvases are drawn over both). Each frame the stage's camera is placed
// so that the model stands in `frame`, a rect of the page: feet on its lower edge, hair
// just under its upper edge, centred across it, whatever the screen's shape; a frame
// squeezed to nothing (a page scaling out) hides the model. The model wears the stored
// selection (Dress, called again by the store after every choice) and turns on its
// turntable: a full turn every 360 / def.turnSpeed seconds, or, with no turn speed, a slow
// sway of def.sway degrees each side of facing the player.
//
// While the showcase is enabled the scene's own footballer (`hide`) is not drawn (his
// renderers and shadow are switched off, and back on when the last showcase goes), so
// there is one footballer on screen whatever the match camera shows behind the page.
//
// Costs: the stage is one footballer (a dozen objects) made when the showcase is created
// and destroyed with it; its camera draws only the stage's few renderers.
//
// Wiring: Showcase needs `stage` (a template whose root carries a ShowcaseStage with all
// its fields set) and `frame` (checked when created); `hide` is optional.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/template.h"

namespace qv {
class Camera;
class MeshFilter;
class RectTransform;
class SkinnedMeshRenderer;
}  // namespace qv

namespace game {

// The root of a showcase's stage: what the Showcase places, turns and dresses.
class ShowcaseStage : public qv::Component {
public:
    qv::Ref<qv::Camera> camera;                 // draws the stage's layer only, depth cleared
    qv::Ref<qv::GameObject> turntable;          // turns about its up axis; the model stands on it
    qv::Ref<qv::SkinnedMeshRenderer> bodyMeshRenderer;  // the five costume slots
    qv::Ref<qv::MeshFilter> hairStyleMeshFilter;
    float modelHeight = 2.2f;  // world units from the soles to the top of the hair
    float modelDepth = 0.8f;   // the turning model's reach about its axis (world units)
};

struct ShowcaseDef {
    float turnSpeed = 0;  // degrees per second of a full turn; 0: the sway below instead
    float sway = 18;      // degrees each side of facing the player
    float swaySeconds = 6;
    float margin = 0.04f;  // of the frame's height, kept clear above the hair
};

class Showcase : public qv::Component {
public:
    ShowcaseDef def;
    qv::TemplateRef stage;
    qv::Ref<qv::RectTransform> frame;
    qv::Ref<qv::GameObject> hide;  // optional: the scene's footballer

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Dresses the model in the stored selection.
    void Dress();
    // The stage made for this showcase (null once destroyed).
    ShowcaseStage* stageRoot() const { return stage_.get(); }
    // Where the stage stands in the world: far below the pitch.
    static constexpr float kStageDepth = -400;

private:
    void Place();
    void ShowHidden(bool on);
    qv::Ref<ShowcaseStage> stage_;
    float time_ = 0;
    bool hiding_ = false;
};

// On the hidden footballer, added by the first showcase that hides him: what is drawn of
// him stays off while any showcase holds it (a page switch makes the next page, with its
// showcase, before the last one goes), and comes back on when the last one lets go.
class ShowcaseHidden : public qv::Component {
public:
    void Hold();
    void Release();
    bool isHidden() const { return holders_ > 0; }

private:
    int holders_ = 0;
    std::vector<qv::Ref<qv::Component>> switchedOff_;
};

}  // namespace game
