#include "match/game_manager.h"

#include "match/global_data.h"
#include "pages/navigation.h"
#include "pages/page_manager.h"
#include "engine/audio/audio.h"
#include "engine/render/animator.h"
#include "engine/storage/prefs.h"
#include "match/score_manager.h"
#include "services/analytics_service.h"
#include "sound/sound_manager.h"
#include "pages/store_page.h"
#include "pages/screens.h"

namespace game {

void GameManager::OnCreate() {
    if (!Instance) Instance = this;
}

void GameManager::OnStart() {
    AnalyticsService::ReportToFacebook(AnalyticsService::MENU_SCENE);
    DoReset();
}

void GameManager::DoReset() {
    UIPurchasePageCurrency::UpdateCurrency(qv::Prefs::GetInt("VIRTUAL_CURRENCY"));
    UIGamePlayCurrency::UpdateCurrency(qv::Prefs::GetInt("VIRTUAL_CURRENCY"));
    GlobalData::isToSwitch = false;
    GlobalData::isScoredFirst = false;
    GlobalData::isToShowGameOverUI = false;
    GlobalData::isToFallBall = false;
    if (SoundManager* sm = SoundManager::Instance.get()) {
        if (sm->bg && !sm->bg->isPlaying()) sm->PlaySound(sm->bg.get());
        sm->ResetSequence();
    }
    GlobalData::isInGamePlay = false;
    GlobalData::isGameOver = false;
    GlobalData::isInPurchasePage = false;
    if (GlobalData::isReviveTaken) {
        DoPlay(false);
        return;
    }
    ScoreManager::ResetScore();
}

void GameManager::DoPlay(bool /*isToThrow*/) {
    GlobalData::isInGamePlay = true;
    GlobalData::isGameOver = false;
    if (UI* ui = UI::Instance.get()) ui->Show(ui->gamePlayPrefab, true, false);
    AnalyticsService::ReportToFacebook(AnalyticsService::GAME_PLAY_SCENE);
}

void GameManager::DoGameOver() {
    GlobalData::isGameOver = true;
    GlobalData::isInGamePlay = false;
    GlobalData::isToSwitch = false;
    GlobalData::isToMove = false;
    if (SoundManager* sm = SoundManager::Instance.get()) sm->StopBG(sm->bg.get());
    if (UIGamePlay* gp = UIGamePlay::Instance.get())
        if (gp->anim) gp->anim->SetTrigger("exit");
    if (UI* ui = UI::Instance.get()) ui->Show(ui->gameOverPrefab, true, false);
    AnalyticsService::ReportToFacebook(AnalyticsService::GAME_OVER_SCENE);
}

void GameManager::DoReplay() {
    if (Navigation* nav = Navigation::Instance.get()) nav->LoadScene(0, true);
}

void GameManager::DoRevive() {
    AnalyticsService::ReportToFacebook(AnalyticsService::REVIVIAL_SCENE);
    GlobalData::isInPause = false;
    GlobalData::isReviveTaken = true;
    if (Navigation* nav = Navigation::Instance.get()) nav->LoadScene(0, true);
}

}  // namespace game
