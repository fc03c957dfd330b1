#include "pages/navigation.h"

#include <string>

#include "match/global_data.h"
#include "pages/page_manager.h"
#include "engine/core/log.h"
#include "engine/core/program.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "dialogs/incentive_popup.h"
#include "dialogs/popup.h"
#include "util/actions.h"

namespace game {

void Navigation::OnCreate() {
    if (!Instance) Instance = this;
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
    if (panel) panel->color = panel->color.WithAlpha(0);
    if (canvas) canvas->gameObject().SetActive(true);
    if (panel) co_await StartRoutine(Actions::FadeTo(panel.get(), 1.f, loadingTime));
    world().LoadScene(level);
}

void Navigation::OnSceneLoaded() {
    if (autoHideLoadingPanel) StartRoutine(Unloading());
}

void Navigation::EndLoad() { StartRoutine(Unloading()); }

qv::Routine Navigation::Unloading() {
    if (panel) co_await StartRoutine(Actions::FadeTo(panel.get(), 0.f, loadingTime));
    if (canvas) canvas->gameObject().SetActive(false);
    isLoading = false;
}

void Navigation::OnUpdate() {
    if (world().input().keyWentDown(qv::Key::Escape)) Back();
}

void Navigation::Back() {
    if (PopUp* pop = PopUp::Instance.get(); pop && pop->isOpen) {
        pop->Close(nullptr);
        return;
    }
    if (IncentivePopUp* inc = IncentivePopUp::Instance.get(); inc && inc->isOpen) {
        inc->StartToClose([](bool) {}, false);
        return;
    }
    UI* ui = UI::Instance.get();
    if (ui && ui->currentActivePage && ui->purchasePrefab &&
        ui->currentActivePage->name() == ui->purchasePrefab->name) {
        LoadScene(0, true);
        return;
    }
    if (GlobalData::isInGamePlay) return;
    if (PopUp* pop = PopUp::Instance.get())
        pop->Open("", "ARE YOU SURE YOU WANT TO EXIT??", "YES", "NO", false,
                  [](bool) { qv::Program::Get().Quit(); }, [](bool) {});
}

void Fading::OnUpdate() {
    alpha = qv::Clamp01(alpha + fadeSpeed * float(fadeDir) * qv::Time::deltaTime());
    qv::Log::Write(std::to_string(alpha));
}

}  // namespace game
