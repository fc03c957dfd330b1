#pragma once
// Scene navigation: reloads the game's one scene behind a full-screen panel that fades in,
// and fades it out after the load (the navigation's object survives loads so the panel
// covers the whole reload). Also owns the back key: it closes a dialog, leaves the store,
// is ignored during play, or asks whether to quit. What the back key acts on is looked up
// in the scene of the moment (each is optional); the key is heard (the back sound)
// whenever it does something. Fading is offered for a fade drawn over
// the scene; the game's scene does not place it.
//
// Wiring: canvas and panel are required (checked when created).
#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace qv {
class Canvas;
class Image;
}  // namespace qv

namespace game {

class Navigation : public qv::Component {
public:
    qv::Ref<qv::Canvas> canvas;  // required: the panel's own canvas, hidden between loads
    qv::Ref<qv::Image> panel;    // required
    float loadingTime = 0.6f;    // seconds of each fade
    bool autoHideLoadingPanel = true;

    void OnCreate() override;
    void OnUpdate() override;
    void OnSceneLoaded() override;

    // Loads scene `level` (the game has one: 0). Ignored while a load is under way.
    void LoadScene(int level, bool isToAnimate);
    // Reacts to the back key (also the store's back button). False when it did nothing
    // (during play).
    bool Back();
    // Fades the panel out and ends the load (for scenes without auto-hide).
    void EndLoad();  // the game's navigation hides its panel itself (autoHideLoadingPanel)
    bool loading() const { return isLoading; }

private:
    qv::Routine Loading(int level);
    qv::Routine Unloading();
    bool isLoading = false;
};

// An alpha value that ramps towards 0 or 1 at `fadeSpeed` per second, logged each frame.
class Fading : public qv::Component {
public:
    float fadeSpeed = 0.8f;
    float alpha = 1.0f;
    int fadeDir = -1;

    void OnUpdate() override;
    void OnSceneLoaded() override { fadeDir = -1; }
    float BeginFade(int direction) {
        fadeDir = direction;
        return fadeSpeed;
    }
};

}  // namespace game
