#include "match/score_manager.h"

#include <string>

#include "core/constants.h"
#include "match/global_data.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/particles.h"
#include "engine/render/renderers.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "services/social_service.h"
#include "sound/sound_manager.h"
#include "pages/screens.h"

namespace game {

// ---- ScoreManager ------------------------------------------------------------------

void ScoreManager::OnCreate() {
    if (!Instance) Instance = this;
}

void ScoreManager::OnUpdate() {
    if (!GlobalData::isInGamePlay) return;
    // A point on the first frame after a full second has gathered; that frame's time is
    // not added and any excess over the second is dropped.
    if (dt < 1) {
        dt += qv::Time::deltaTime();
    } else {
        dt = 0;
        IncreaseScore(1);
    }
}

void ScoreManager::IncreaseScore(int s) {
    score = score + s;
    UIGamePlayScore::UpdateCurrentScore(score);
}

int ScoreManager::GetBestScore() { return qv::Prefs::GetInt(CONSTANT::BEST_SCORE_KEY); }

void ScoreManager::SetBestScore(const Callback& isToCelebrate) {
    if (GetBestScore() >= score) return;
    SocialService::SetScore(score);
    qv::Prefs::SetInt(CONSTANT::BEST_SCORE_KEY, score);
    if (score <= kCelebrateAbove) return;
    if (UIGameOver* page = UIGameOver::Instance.get())
        if (page->highScoreLabel) page->highScoreLabel->SetActive(true);
    if (SoundManager* sm = SoundManager::Instance.get()) sm->PlaySound(sm->unlock);
    if (qv::GameObject* c = celebration.get()) {
        c->SetActive(true);
        qv::Tween::Scale(c, qv::Vec3::One(), 0.3f);
    }
    if (isToCelebrate) isToCelebrate(true);
}

// ---- score labels --------------------------------------------------------------------

void UIGamePlayScore::OnCreate() {
    if (!Instance) Instance = this;
    // The page is made when play starts, and after a revive the score goes on from the
    // lost match: the label shows it at once, not from the first point scored.
    if (currentScoreText) currentScoreText->text = std::to_string(ScoreManager::score);
}

qv::Text* UIGamePlayScore::UpdateCurrentScore(int score) {
    UIGamePlayScore* page = Instance.get();
    if (!page || !page->currentScoreText) return nullptr;
    page->currentScoreText->text = std::to_string(score);
    return page->currentScoreText.get();
}

void UIGameOverScore::OnCreate() {
    if (!Instance) Instance = this;
}

qv::Text* UIGameOverScore::UpdateCurrentScore(int score) {
    UIGameOverScore* page = Instance.get();
    if (!page || !page->currentScoreText) return nullptr;
    page->currentScoreText->text = std::to_string(score);
    return page->currentScoreText.get();
}

qv::Text* UIGameOverScore::UpdateBestScore(int score) {
    UIGameOverScore* page = Instance.get();
    if (!page || !page->bestScoreText) return nullptr;
    page->bestScoreText->text = "BEST " + std::to_string(score);
    return page->bestScoreText.get();
}

// ---- PopUpPointView --------------------------------------------------------------------

void PopUpPointView::OnStart() {
    if (!text) return;
    t = &text->gameObject();
    disableColor = text->color.WithAlpha(0);
}

void PopUpPointView::OnEnable() {
    if (text) {
        text->gameObject().localPosition = qv::Vec3::Zero();
        text->color.a = 1;
    }
    dt = 0;
    isToHide = false;
    qv::GameObject* self = &gameObject();
    // The sequence is owned by the label and ends silently if the label goes, so the
    // plain pointer is safe (a captured Ref would make every label allocate).
    qv::Tween::Sequence(self)
        .Append(qv::Tween::Scale(self, {1.2f, 1.2f, 1.2f}, 0.1f))
        .Append(qv::Tween::Scale(self, qv::Vec3::One(), 0.1f))
        .Append(qv::Tween::Scale(self, qv::Vec3::One(), 1.f))
        .OnComplete([self] {
            // Deactivating gives the label back to its pool.
            self->SetActive(false);
        });
}

void PopUpPointView::OnUpdate() {
    float frame = qv::Time::deltaTime();
    if (!isToHide) {
        if (dt < 1)
            dt += 2 * frame;
        else
            isToHide = true;
    }
    if (!text) return;
    if (isToHide) {
        qv::Color c = text->color;
        text->color = c + (disableColor - c) * std::min(1.f, frame / 0.2f);
    }
    qv::GameObject& label = text->gameObject();
    label.Translate(label.up() * (moveSpeed * frame));
}

// ---- UIScore ---------------------------------------------------------------------------

void UIScore::OnUpdate() {
    if (!text || !icon) return;
    int n = text->characterCount();
    if (n == length) return;
    length = n;
    x = 0;
    for (int i = 0; i <= n; ++i) x -= textSize;
    icon->localPosition = {x - xOffset, icon->localPosition.y, 0};
}

// ---- CelebrationParticleSystem -----------------------------------------------------------

void CelebrationParticleSystem::OnUpdate() {
    for (const auto& ps : particleSystems)
        if (ps && ps->gameObject().activeSelf() && ps->isStopped()) ps->gameObject().SetActive(false);
    if (time > 1 && !isDisable) {
        StartBurst();
        time = 0;
    } else {
        time += qv::Time::deltaTime() / maxWaitForNextParticle;
    }
    if (isDisable) {
        for (const auto& ps : particleSystems)
            if (ps && ps->gameObject().activeSelf()) return;
        gameObject().SetActive(false);
    }
}

void CelebrationParticleSystem::StartBurst() {
    for (const auto& ps : particleSystems) {
        if (!ps || ps->gameObject().activeSelf()) continue;
        qv::GameObject& o = ps->gameObject();
        o.SetActive(true);
        float x = qv::Random::Range(minRandomXRange, maxRandomXRange);
        float y = qv::Random::Range(minRandomYRange, maxRandomYRange);
        o.localPosition = {x, y, 0};
        ps->Play();
        return;
    }
}

}  // namespace game
