#include "pages/screens.h"

#include <string>

#include "match/global_data.h"
#include "pages/navigation.h"
#include "engine/render/animator.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "match/score_manager.h"
#include "pages/incentive_service.h"
#include "pages/rate_service.h"
#include "services/ad_service.h"
#include "sound/sound_manager.h"
#include "pages/store_page.h"
#include "util/actions.h"

namespace game {

namespace {
void MoveX(qv::Component& runner, const qv::Ref<qv::GameObject>& obj, float x, float d, bool wait,
           qv::RoutineHandle* out) {
    if (!obj) return;
    qv::Vec3 p = obj->localPosition;
    auto h = runner.StartRoutine(Actions::Move(obj.get(), {x, p.y, p.z}, d));
    if (wait && out) *out = h;
}

// Local y to `y1` in 0.3 s, then when complete to 0 in 0.2 s (the slide-in bounce).
void BounceInY(const qv::Ref<qv::GameObject>& obj) {
    if (!obj) return;
    qv::GameObject* o = obj.get();
    qv::Tween::LocalMoveY(o, 10.f, 0.3f).OnComplete([obj] {
        if (obj) qv::Tween::LocalMoveY(obj.get(), 0.f, 0.2f);
    });
}
}  // namespace

// ---- UIMenu ------------------------------------------------------------------------------

UIMenu::UIMenu() {
    OnMessageOf<Callback>("OnUIDisabling", [this](const Callback& cb) { OnUIDisabling(cb); });
    OnMessageNoArg("OnExit", [this] { OnExit(); });
}

void UIMenu::OnCreate() {
    if (!Instance) Instance = this;
}

void UIMenu::OnStart() {
    if (!anim) anim = gameObject().GetComponent<qv::Animator>();
    UISound::UpdateSoundIcon(SoundManager::isSound);
}

void UIMenu::ToggleSettingsButton() {
    if (isTogglingSettingsButton) return;
    if (SoundManager* sm = SoundManager::Instance.get()) sm->PlaySound(sm->button);
    isTogglingSettingsButton = true;
    StartRoutine(TogglingSettingsButton());
}

qv::Routine UIMenu::TogglingSettingsButton() {
    bool opening = menuButtons && menuButtons->activeSelf();
    qv::Ref<qv::GameObject> first = opening ? menuButtons : settingsMoreButton;   // slides out
    qv::Ref<qv::GameObject> second = opening ? settingsMoreButton : menuButtons;  // slides in
    float away = opening ? 600.f : -600.f;
    if (second) second->SetActive(true);
    qv::RoutineHandle h;
    // Opening: the main buttons lean left, then fly right while the settings come in.
    // Closing: the settings lean right, then fly left while the main buttons come back.
    float lean1 = opening ? -20.f : 20.f;
    MoveX(*this, first, lean1, 0.3f, true, &h);
    co_await h;
    MoveX(*this, first, away, 0.3f, false, nullptr);
    float lean2 = opening ? 20.f : -20.f;
    MoveX(*this, second, lean2, 0.3f, true, &h);
    co_await h;
    MoveX(*this, second, 0.f, 0.3f, false, nullptr);
    if (first) first->SetActive(false);
    isTogglingSettingsButton = false;
}

void UIMenu::OnUIDisabling(Callback finished) {
    if (GlobalData::isReviveTaken) {
        if (finished) finished(true);
        return;
    }
    isFinished = std::move(finished);
    if (anim)
        anim->SetTrigger("exit");
    else
        OnExit();  // a menu without its exit animation answers at once
}

void UIMenu::OnExit() {
    if (isFinished) {
        Callback cb = std::move(isFinished);
        isFinished = nullptr;
        cb(true);
    }
}

void UIMenu::Back() {
    if (Navigation* nav = Navigation::Instance.get()) nav->LoadScene(0, true);
}

// ---- UIGamePlay --------------------------------------------------------------------------

UIGamePlay::UIGamePlay() {
    OnMessageOf<Callback>("OnUIDisabling", [this](const Callback& cb) { OnUIDisabling(cb); });
    OnMessageNoArg("OnExit", [this] { OnExit(); });
    OnMessageOf<std::string>("CountDown", [this](const std::string& v) { CountDown(v); });
}

void UIGamePlay::OnCreate() {
    if (!Instance) Instance = this;
    if (!anim) anim = gameObject().GetComponent<qv::Animator>();
}

void UIGamePlay::OnStart() {
    if (!anim) anim = gameObject().GetComponent<qv::Animator>();
}

void UIGamePlay::OnExit() {
    if (isFinished) {
        Callback cb = std::move(isFinished);
        isFinished = nullptr;
        cb(true);
    }
}

void UIGamePlay::CountDown(const std::string& value) {
    GlobalData::isToMove = true;
    if (countDownText) countDownText->text = value;
}

// ---- UIGameOver --------------------------------------------------------------------------

UIGameOver::UIGameOver() {
    OnMessageOf<Callback>("OnUIDisabling", [this](const Callback& cb) { OnUIDisabling(cb); });
}

void UIGameOver::OnCreate() {
    if (!Instance) Instance = this;
}

void UIGameOver::OnStart() {
    if (!anim) anim = gameObject().GetComponent<qv::Animator>();
    UIGameOverScore::UpdateCurrentScore(ScoreManager::score);
    if (highScoreLabel) highScoreLabel->SetActive(false);
    if (UIGamePlayScore* gs = UIGamePlayScore::Instance.get())
        if (gs->currentScoreText) qv::Tween::Scale(&gs->currentScoreText->gameObject(), {0, 0, 0}, 0.2f);
    if (GlobalData::isReviveTaken || !AdService::IsVideoAvailable()) {
        ShowGameOverMenu();
    } else if (resumeButton) {
        resumeButton->SetActive(true);
        BounceInY(resumeButton);
    }
    GlobalData::isReviveTaken = false;
}

void UIGameOver::ShowGameOverMenu() {
    menuShown = true;
    if (bestParent) qv::Tween::Scale(bestParent.get(), {1, 1, 1}, 0.2f);
    if (replyButton) {
        replyButton->SetActive(true);
        BounceInY(replyButton);
    }
    if (resumeButton) qv::Tween::LocalMoveY(resumeButton.get(), -315.f, 0.3f);
    if (anim) anim->SetBool("isToShow", true);
    GlobalData::isToShowGameOverUI = true;
    if (ScoreManager* sm = ScoreManager::Instance.get()) sm->SetBestScore([](bool) {});
    UIGameOverScore::UpdateCurrentScore(ScoreManager::score);
    UIGameOverScore::UpdateBestScore(ScoreManager::GetBestScore());
    UIPurchasePageCurrency::UpdateCurrency(qv::Prefs::GetInt("VIRTUAL_CURRENCY"));
    if (RateService* rs = RateService::Instance.get())
        if (rs->IsToShowDailyRating()) rs->ShowRatingPopUp();
    if (IncentiveService* is = IncentiveService::Instance.get()) is->CheckOffer();
}

// ---- small views -------------------------------------------------------------------------

void UIGamePlayCurrency::UpdateCurrency(int balance) {
    if (UIGamePlayCurrency* c = Instance.get())
        if (c->currencyText) c->currencyText->text = std::to_string(balance);
}

void UISound::UpdateSoundIcon(bool isSound) {
    if (UISound* s = Instance.get())
        if (s->soundImage) s->soundImage->sprite = isSound ? s->soundOnSprite : s->soundOffSprite;
}

void UISound::UpdateMusicIcon(bool isMusic) {
    if (UISound* s = Instance.get())
        if (s->musicImage) s->musicImage->sprite = isMusic ? s->musicOnSprite : s->musicOffSprite;
}

}  // namespace game
