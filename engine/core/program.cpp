/*
 * Takes the game's single world through launch, frames and restart, and passes requests on to the
 * platform. SetContent stores what Start uses: Start runs the setup, then builds the scene, and
 * Frame steps the world from there. Restart empties the world and the resources, then goes through
 * Start again. Requests are recorded before they are forwarded, so they can be read back with no
 * platform set.
 */
#include "engine/core/program.h"

#include <cassert>

#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/storage/settings.h"

namespace qv {
namespace {
// Built on first call, so a Static<T> constructed during static initialisation finds the list
// ready whatever the order.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

Program& Program::Get() {
    static Program p;
    return p;
}

Program::Program() : world_(std::make_unique<World>(true)) {}

Settings& Program::settings() {
    assert(settings_ && "no stored settings attached to the program");
    return *settings_;
}

void Program::SetPlatform(Platform* p) {
    platform_ = p;
    world_->drawsEveryFrame = !p || p->drawsEveryFrame();
    world_->playsSound = !p || p->playsSound();
}

void Program::AtRestart(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void Program::SetContent(std::function<void()> setup, World::SceneBuilder scene) {
    setup_ = std::move(setup);
    scene_ = std::move(scene);
}

void Program::Start() {
    if (setup_) setup_();
    world_->SetSceneBuilder(scene_);
    world_->BuildScene();
    started_ = true;
}

void Program::Frame(double dt) {
    if (frameTap_) frameTap_(dt);
    world_->Frame(dt);
    // Settings reach the disk at the end of the frame in which they changed.
    if (settings_) settings_->EndFrame();
}

void Program::Restart() {
    world_->Clear();
    Resources::Clear();
    // Must come before Start, or the new scene's creation hooks would read values left from the
    // last run.
    for (auto& r : Resets()) r();
    world_->ResetTime();
    world_->input().Reset();
    lastURL_.reset();
    quitRequested_ = false;
    vibrations_ = 0;
    Start();
}

void Program::OpenURL(const std::string& url) {
    lastURL_ = url;
    if (platform_) platform_->OpenURL(url);
}

void Program::Quit() {
    quitRequested_ = true;
    if (platform_) platform_->Quit();
}

void Program::Vibrate(int milliseconds) {
    ++vibrations_;
    if (platform_) platform_->Vibrate(milliseconds);
}

void Program::SetTargetFrameRate(int fps) {
    targetFrameRate_ = fps;
    if (platform_) platform_->SetTargetFrameRate(fps);
}

}  // namespace qv
