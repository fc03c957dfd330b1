/*
 * Reloads the scene behind the panel and gives the back key its meaning. LoadScene leads to
 * isLoading being set and, if animated, fades the panel in before the load; OnSceneLoaded or
 * EndLoad then starts Unloading, which fades it out and clears isLoading. While isLoading is set,
 * further LoadScene calls are dropped.
 */
#include "pages/navigation.h"

#include <string>

#include "core/wiring.h"
#include "dialogs/incentive_popup.h"
#include "dialogs/popup.h"
#include "engine/core/log.h"
#include "engine/core/program.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "match/match_state.h"
#include "pages/page_manager.h"
#include "sound/sound_manager.h"
#include "util/actions.h"

namespace game {

void Navigation::OnCreate() {
    Required(*this, "Navigation", canvas, "canvas");
    Required(*this, "Navigation", panel, "panel");
}

void Navigation::LoadScene(int level, bool isToAnimate) {
    if (isLoading) return;
    if (isToAnimate) {
        StartRoutine(Loading(level));
    } else {
        isLoading = true;
        world().LoadScene(level);
    }
}

qv::Routine Navigation::Loading(int level) {
    isLoading = true;
    // Set before the canvas goes on, so the fade starts from clear whatever alpha the panel had.
    panel->color = panel->color.WithAlpha(0);
    canvas->gameObject().SetActive(true);
    co_await StartRoutine(Actions::FadeTo(panel.get(), 1.f, loadingTime));
    world().LoadScene(level);
}

void Navigation::OnSceneLoaded() {
    if (autoHideLoadingPanel) StartRoutine(Unloading());
}

void Navigation::EndLoad() { StartRoutine(Unloading()); }

qv::Routine Navigation::Unloading() {
    co_await StartRoutine(Actions::FadeTo(panel.get(), 0.f, loadingTime));
    canvas->gameObject().SetActive(false);
    isLoading = false;
}

void Navigation::OnUpdate() {
    if (world().input().keyWentDown(qv::Key::Escape) && Back()) PlaySceneSound(*this, &SoundManager::back);
}

bool Navigation::Back() {
    qv::World& w = world();
    // Dialogs come before the page checks, so with a dialog open over the store one press closes
    // the dialog and the next leaves the store.
    if (PopUp* pop = w.First<PopUp>(); pop && pop->isOpen) {
        pop->Close(nullptr);
        return true;
    }
    if (IncentivePopUp* inc = w.First<IncentivePopUp>(); inc && inc->isOpen) {
        inc->StartToClose([](bool) {}, false);
        return true;
    }
    PageManager* pages = w.First<PageManager>();
    // PageManager names a page after its template, which is what makes this name comparison work.
    if (pages && pages->currentActivePage && pages->purchasePrefab &&
        pages->currentActivePage->name() == pages->purchasePrefab->name) {
        LoadScene(0, true);
        return true;
    }
    if (const MatchState* state = w.First<MatchState>(); state && state->inPlay()) return false;
    PopUp* pop = w.First<PopUp>();
    if (!pop) return false;
    pop->Open("", "ARE YOU SURE YOU WANT TO EXIT??", "YES", "NO", false, [](bool) { qv::Program::Get().Quit(); },
              [](bool) {});
    return true;
}

void Fading::OnUpdate() {
    // At 0.8 per second a full ramp takes 1.25 s; the clamp stops it at 0 or 1.
    alpha = qv::Clamp01(alpha + fadeSpeed * float(fadeDir) * qv::Time::deltaTime());
    qv::Log::Write(std::to_string(alpha));
}

}  // namespace game
