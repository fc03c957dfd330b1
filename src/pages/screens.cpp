/*
 * Runs the menu, game-play and game-over pages, the pause panel and the sound icon. The menu and
 * game-play pages answer the callback held in onExited from OnExit, which arrives as a message of
 * that name. The game-over page either offers a revive or goes straight to ShowGameOverMenu, which
 * shows the results, records the score and then turns to the rating and offer services. The pause
 * panel and the icon follow state that others can change: the match state, the program's away
 * count and the sound switch.
 */
#include "pages/screens.h"

#include <string>

#include "core/wiring.h"
#include "engine/core/program.h"
#include "engine/render/animator.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "hud/effects.h"
#include "hud/hud.h"
#include "match/game_manager.h"
#include "match/match_state.h"
#include "match/score_manager.h"
#include "pages/incentive_service.h"
#include "pages/navigation.h"
#include "pages/rate_service.h"
#include "services/ad_service.h"
#include "sound/sound_manager.h"
#include "util/actions.h"
#include "view/effects.h"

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
    // The second move may come due after the page is gone, hence a captured Ref tested again and
    // not the raw pointer.
    qv::Tween::LocalMoveY(o, 10.f, 0.3f).OnComplete([obj] {
        if (obj) qv::Tween::LocalMoveY(obj.get(), 0.f, 0.2f);
    });
}

// Answers a stored hide request once.
void AnswerOnce(Callback& onExited) {
    if (!onExited) return;
    // The request is moved out and cleared before the call: the answer may destroy this page, and
    // onExited with it, and a second exit message then finds nothing to answer.
    Callback cb = std::move(onExited);
    onExited = nullptr;
    cb(true);
}
}  // namespace

// ---- UIMenu ------------------------------------------------------------------------------

UIMenu::UIMenu() {
    OnMessageNoArg("OnExit", [this] { OnExit(); });
}

void UIMenu::OnCreate() { manager_ = &Needed<GameManager>(*this, "UIMenu", "GameManager"); }

void UIMenu::OnStart() {
    if (!anim) anim = gameObject().GetComponent<qv::Animator>();
    if (UISound* icon = world().First<UISound>()) {
        const SoundManager* sound = world().First<SoundManager>();
        // OnSwitched reports later changes, so the starting icon is set here; without a sound
        // manager it shows sound as on.
        icon->UpdateSoundIcon(!sound || sound->isSound);
    }
}

void UIMenu::ToggleSettingsButton() {
    if (isTogglingSettingsButton) return;
    PlaySceneSound(*this, &SoundManager::button);
    isTogglingSettingsButton = true;
    StartRoutine(TogglingSettingsButton());
}

qv::Routine UIMenu::TogglingSettingsButton() {
    bool opening = menuButtons && menuButtons->activeSelf();
    qv::Ref<qv::GameObject> first = opening ? menuButtons : settingsMoreButton;   // slides out
    qv::Ref<qv::GameObject> second = opening ? settingsMoreButton : menuButtons;  // slides in
    // Targets are absolute x values. Opening sends the main buttons to -20 and then 600, while the
    // settings go to 20 and then 0; closing mirrors the signs. A group left at 600 or -600 by one
    // toggle comes back from that side in the next.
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
    // This 0.3 s wait also covers the fly-out started just above, so the first group has had its
    // time to leave before it is switched off.
    MoveX(*this, second, lean2, 0.3f, true, &h);
    co_await h;
    MoveX(*this, second, 0.f, 0.3f, false, nullptr);
    if (first) first->SetActive(false);
    isTogglingSettingsButton = false;
}

void UIMenu::OnPageHide(Callback done) {
    // In a revived match the exit animation is skipped and the answer comes at once.
    if (manager_->state().revived()) {
        if (done) done(true);
        return;
    }
    onExited = std::move(done);
    if (anim)
        anim->SetTrigger("exit");
    else
        OnExit();  // a menu without its exit animation answers at once
}

void UIMenu::OnExit() { AnswerOnce(onExited); }

void UIMenu::Back() {
    if (Navigation* nav = world().First<Navigation>()) nav->LoadScene(0, true);
}

// ---- UIGamePlay --------------------------------------------------------------------------

UIGamePlay::UIGamePlay() {
    OnMessageNoArg("OnExit", [this] { OnExit(); });
    OnMessageOf<std::string>("CountDown", [this](const std::string& v) { CountDown(v); });
}

void UIGamePlay::OnCreate() {
    if (!anim) anim = gameObject().GetComponent<qv::Animator>();
    // Required, as the game-over handler below uses anim without a test.
    Required(*this, "UIGamePlay", anim, "anim");
    manager_ = &Needed<GameManager>(*this, "UIGamePlay", "GameManager");
    qv::Ref<UIGamePlay> self(this);
    manager_->OnGameOver.Add(
        [self] {
            if (self) self->anim->SetTrigger("exit");
        },
        this);
}

void UIGamePlay::OnDestroy() {
    // The page goes at game over; the game manager stays for the scene.
    if (GameManager* manager = manager_.get()) manager->OnGameOver.RemoveOwner(this);
}

void UIGamePlay::OnExit() { AnswerOnce(onExited); }

void UIGamePlay::CountDown(const std::string& value) {
    // Called for each value of the countdown, not just the first.
    manager_->CountdownBegan();
    if (countDownText) countDownText->text = value;
    PlaySceneSound(*this, value == goText ? &SoundManager::countdownGo : &SoundManager::countdownBeat);
}

// ---- UIGameOver --------------------------------------------------------------------------

void UIGameOver::OnCreate() {
    Required(*this, "UIGameOver", scores, "scores");
    manager_ = &Needed<GameManager>(*this, "UIGameOver", "GameManager");
    // The result is dropped: this checks that a ScoreManager exists, since ShowGameOverMenu
    // dereferences its lookup untested.
    Needed<ScoreManager>(*this, "UIGameOver", "ScoreManager");
}

void UIGameOver::OnStart() {
    if (!anim) anim = gameObject().GetComponent<qv::Animator>();
    scores->ShowScore(manager_->state().score());
    if (highScoreLabel) highScoreLabel->SetActive(false);
    if (UIGamePlayScore* gs = world().First<UIGamePlayScore>())
        qv::Tween::Scale(&gs->currentScoreText->gameObject(), {0, 0, 0}, 0.2f);
    // A match already revived, or no video at hand, leads straight to the full menu; otherwise
    // that menu waits for UIRevive, whose end or skip calls ShowGameOverMenu.
    if (manager_->state().revived() || !AdService::IsVideoAvailable(world())) {
        ShowGameOverMenu();
    } else if (resumeButton) {
        resumeButton->SetActive(true);
        BounceInY(resumeButton);
    }
    manager_->SettleRevive();
}

// Meant to run once per game over: each call records the score and counts a rating check, so a
// second one could bring the prompt at a run's first game over.
void UIGameOver::ShowGameOverMenu() {
    menuShown = true;
    if (bestParent) qv::Tween::Scale(bestParent.get(), {1, 1, 1}, 0.2f);
    if (replayButton) {
        replayButton->SetActive(true);
        BounceInY(replayButton);
    }
    if (resumeButton) qv::Tween::LocalMoveY(resumeButton.get(), -315.f, 0.3f);
    if (anim) anim->SetBool("isToShow", true);
    manager_->ShowResults();
    ScoreManager& score = *world().First<ScoreManager>();
    if (score.RecordBestScore()) {
        if (const MatchFeedback* feedback = world().First<MatchFeedback>())
            qv::Program::Get().Vibrate(feedback->buzz.newBestMs);
        if (highScoreLabel) highScoreLabel->SetActive(true);
        PlaySceneSound(*this, &SoundManager::unlock);
        if (CelebrationParticleSystem* celebration = world().First<CelebrationParticleSystem>()) {
            qv::GameObject& c = celebration->gameObject();
            c.SetActive(true);
            qv::Tween::Scale(&c, qv::Vec3::One(), 0.3f);
        }
        if (!confetti.empty()) StartRoutine(ThrowConfetti());
    }
    scores->ShowScore(score.score());
    scores->ShowBest(ScoreManager::GetBestScore());
    if (RateService* rs = world().First<RateService>())
        if (rs->IsToShowDailyRating()) rs->ShowRatingPopUp();
    if (IncentiveService* is = world().First<IncentiveService>()) is->CheckOffer();
}

qv::Routine UIGameOver::ThrowConfetti() {
    for (const qv::Ref<UIBurst>& burst : confetti) {
        if (burst) burst->Play();
        // Bursts start at 0, 0.2, 0.4 s and so on; an unset entry still takes its 0.2 s.
        co_await qv::WaitSeconds(0.2);
    }
}

// ---- UIPause -----------------------------------------------------------------------------

void UIPause::OnCreate() {
    Required(*this, "UIPause", panel, "panel");
    manager_ = &Needed<GameManager>(*this, "UIPause", "GameManager");
    // Starting from the current count keeps absences from before this scene from pausing the
    // match.
    away_ = qv::Program::Get().awayCount();
    panel->SetActive(false);
}

void UIPause::OnUpdate() {
    const uint64_t away = qv::Program::Get().awayCount();
    if (away != away_) {
        // Noted even out of play, so an absence on the menu does not pause a match that starts
        // later.
        away_ = away;
        if (manager_->state().inPlay() && !manager_->state().paused()) {
            manager_->Pause();
            Show(true);
        }
    }
    // The match may have ended or been resumed by someone else.
    if (panel->activeSelf() && !manager_->state().paused()) Show(false);
}

void UIPause::Pause() {
    if (!manager_->state().inPlay() || manager_->state().paused()) return;
    PlaySceneSound(*this, &SoundManager::button);
    manager_->Pause();
    Show(true);
}

void UIPause::Continue() {
    if (!manager_->state().paused()) return;
    PlaySceneSound(*this, &SoundManager::button);
    manager_->Resume();
    Show(false);
}

void UIPause::Show(bool paused) {
    panel->SetActive(paused);
    if (button) button->SetActive(!paused);
    // Speed 0 holds the countdown animation where it is, and 1 lets it go on from there.
    if (countdown) countdown->speed = paused ? 0.f : 1.f;
}

// ---- UISound -----------------------------------------------------------------------------

void UISound::OnCreate() {
    SoundManager* sound = world().First<SoundManager>();
    // Without a sound manager the icon keeps what UIMenu::OnStart gave it.
    if (!sound) return;
    qv::Ref<UISound> self(this);
    sound->OnSwitched.Add(
        [self](bool on) {
            if (self) self->UpdateSoundIcon(on);
        },
        this);
}

void UISound::UpdateSoundIcon(bool isSound) {
    if (soundImage) soundImage->sprite = isSound ? soundOnSprite : soundOffSprite;
}

void UISound::UpdateMusicIcon(bool isMusic) {
    if (musicImage) musicImage->sprite = isMusic ? musicOnSprite : musicOffSprite;
}

}  // namespace game
