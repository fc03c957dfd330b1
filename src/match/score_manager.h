#pragma once
// Match gameplay: the score and its views. The score (static, kept across the reload of a
// revive) gains a point for each second of play and 2 for each meeting of two opponents;
// at game over a higher score becomes the stored best ("best_score_key"), is posted to
// the leaderboard, and above 5 is celebrated on the game-over page. Also here: the
// floating labels, the icon-beside-a-number layout and the celebration particles.
#include <string>
#include <vector>

#include "core/types.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/program.h"

namespace qv {
class Text;
class TextMesh;
class ParticleSystem;
}  // namespace qv

namespace game {

class ScoreManager : public qv::Component {
public:
    static inline qv::Ref<ScoreManager> Instance;
    static inline qv::Static<int> score{0};
    static constexpr int kCelebrateAbove = 5;

    qv::Ref<qv::GameObject> celebration;  // grown to full size on a celebrated best
    qv::Ref<qv::GameObject> rubyParent;   // parent of the in-game coin counter
    float dt = 0;                         // seconds gathered toward the next time point

    void OnCreate() override;
    void OnUpdate() override;

    void IncreaseScore(int s);
    static int GetBestScore();
    // At game over: stores and posts a score above the best; above 5 also shows the
    // high-score label, plays `unlock`, grows the celebration and calls back with true.
    void SetBestScore(const Callback& isToCelebrate);
    static void ResetScore() { score = 0; }
};

// The game-play page's score label; it shows the score from the moment the page exists.
class UIGamePlayScore : public qv::Component {
public:
    static inline qv::Ref<UIGamePlayScore> Instance;
    qv::Ref<qv::Text> currentScoreText;
    void OnCreate() override;
    // Writes the score when the page exists; returns the text (null otherwise).
    static qv::Text* UpdateCurrentScore(int score);
};

// The game-over page's score and best-score labels.
class UIGameOverScore : public qv::Component {
public:
    static inline qv::Ref<UIGameOverScore> Instance;
    qv::Ref<qv::Text> currentScoreText;
    qv::Ref<qv::Text> bestScoreText;
    void OnCreate() override;
    static qv::Text* UpdateCurrentScore(int score);
    static qv::Text* UpdateBestScore(int score);  // "BEST <n>"
};

// A floating label (a pooled copy): pops, rises along its local up at moveSpeed, starts
// fading about 0.5 s in and gives itself back to its pool after 1.2 s.
class PopUpPointView : public qv::Component {
public:
    qv::Ref<qv::TextMesh> text;
    float moveSpeed = 5;  // units per second
    qv::Ref<qv::GameObject> t;  // placement of `text`
    qv::Color disableColor{};
    float dt = 0;
    bool isToHide = false;

    void OnStart() override;
    void OnEnable() override;
    void OnUpdate() override;
};

// Places an icon to the left of a number: x = -(characters + 1) * textSize - xOffset,
// recomputed only when the character count changes.
class UIScore : public qv::Component {
public:
    qv::Ref<qv::GameObject> icon;
    qv::Ref<qv::Text> text;
    float textSize = 0;
    float xOffset = 0;

    void OnUpdate() override;

private:
    float x = 0;
    int length = 0;
};

// Fires particle bursts at random local places about every maxWaitForNextParticle s.
class CelebrationParticleSystem : public qv::Component {
public:
    std::vector<qv::Ref<qv::ParticleSystem>> particleSystems;
    float maxWaitForNextParticle = 1;
    float minRandomXRange = -1, maxRandomXRange = 1;
    float minRandomYRange = 0, maxRandomYRange = 2;

    void OnUpdate() override;
    void Disable() { isDisable = true; }

private:
    void StartBurst();
    float time = 0;
    bool isDisable = false;
};

}  // namespace game
