// The autopilot behind the driver's `bot on|off`: each frame it holds the joystick and
// steers as a careful player would, away from the nearest opponents (the closer, the
// harder) and toward a coin when no one is near. It works only through the pointer, the
// way a player does: a press on the joystick's background, then a drag toward the chosen
// direction. Used by scenarios, balancing runs and benchmarks.
#include <cmath>
#include <memory>
#include <vector>

#include "app/driver.h"
#include "app/game/game.h"
#include "engine/core/program.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "match/coin_controller.h"
#include "match/enemy_controller.h"
#include "match/footballer.h"
#include "match/player_controller.h"
#include "util/object_pool.h"

namespace {

using qv::Vec3;

struct BotTuning {
    float threatRadius = 15.f;   // opponents farther away are ignored
    float coinRadius = 30.f;     // coins farther away are not worth a detour
    float calmRadius = 7.f;      // with an opponent this close, coins wait
    float coinPull = 0.8f;
    float keepHeading = 0.35f;   // a steady line outruns the chasers
};
const BotTuning kBot;

class Bot {
public:
    void Switch(bool on) {
        qv::World& w = qv::Program::Get().world();
        if (hooked_ != &w) {
            hooked_ = &w;
            // After the frame's steps; the queued pointer takes effect in the next frame.
            w.AddPhaseHook(qv::Phase::Render, [this] { Step(); });
        }
        on_ = on;
        if (!on) Release();
    }

private:
    void Release() {
        if (holding_) qv::Program::Get().world().input().QueuePointerUp(at_);
        holding_ = false;
    }

    // The active copies of a pool that carry a T, in creation order: the order in which
    // the world's search by type finds them (every opponent and every coin is a copy).
    template <class T>
    static void ActiveCopies(const game::ObjectPool* pool, std::vector<T*>& out) {
        out.clear();
        if (!pool) return;
        for (const qv::Ref<qv::GameObject>& r : pool->list) {
            qv::GameObject* o = r.get();
            if (!o || !o->activeInHierarchy() || o->pendingDestroy()) continue;
            if (T* t = o->GetComponent<T>()) out.push_back(t);
        }
    }

    // The ground direction to take: x right, z forward, as the joystick reads it.
    static Vec3 Choose(const game::Footballer& player) {
        qv::World& w = qv::World::Current();
        Vec3 p = player.gameObject().position();
        Vec3 heading = player.gameObject().forward();
        Vec3 away{};
        float nearest = 1e9f;
        static std::vector<game::Footballer*> views;
        const game::EnemyController* enemies = w.First<game::EnemyController>();
        ActiveCopies(enemies ? enemies->enemyPool.get() : nullptr, views);
        for (game::Footballer* v : views) {
            if (!v->isOpponent || v->fallen) continue;
            Vec3 d = v->gameObject().position() - p;
            d.y = 0;
            float dist = d.Length();
            nearest = std::min(nearest, dist);
            if (dist > kBot.threatRadius || dist < 1e-3f) continue;
            // Opponents ahead matter more than those already behind.
            float ahead = qv::Dot(d / dist, heading) > 0 ? 1.5f : 1.f;
            float weight = ahead / std::max(dist * dist, 1.f);
            away -= d / dist * weight;
        }
        Vec3 want = away * 40.f + Vec3(heading.x, 0, heading.z) * kBot.keepHeading;
        if (nearest > kBot.calmRadius) {
            static std::vector<game::CoinView*> coins;
            const game::CoinController* coinSpawner = w.First<game::CoinController>();
            ActiveCopies(coinSpawner ? coinSpawner->coinPool.get() : nullptr, coins);
            float best = kBot.coinRadius;
            Vec3 target{};
            for (game::CoinView* c : coins) {
                Vec3 d = c->gameObject().position() - p;
                d.y = 0;
                float dist = d.Length();
                if (dist < best) {
                    best = dist;
                    target = d / std::max(dist, 1e-3f);
                }
            }
            want += target * kBot.coinPull;
        }
        want.y = 0;
        return want.Length() > 1e-4f ? want.Normalized() : Vec3(heading.x, 0, heading.z).Normalized();
    }

    void Step() {
        if (!on_) return;
        qv::World& w = qv::World::Current();
        game::PlayerController* lives = w.First<game::PlayerController>();
        game::Footballer* player = lives ? lives->footballer.get() : nullptr;
        // The joystick is looked up again only when the one found last is gone or hidden.
        if (!stick_ || !stick_->activeInHierarchy() || stick_->pendingDestroy()) stick_ = w.Find("Joystick");
        qv::GameObject* stick = stick_.get();
        qv::RectTransform* rt = stick ? qv::RectOf(*stick) : nullptr;
        qv::Canvas* canvas = stick ? stick->GetComponentInParent<qv::Canvas>() : nullptr;
        if (!player || !rt || !canvas) {
            // No game-play page (menu, game over, store): the finger is lifted.
            Release();
            return;
        }
        qv::UIRect r = qv::UI::ScreenRectOf(*rt, *canvas->rootCanvas());
        qv::Vec2 centre = r.center();
        qv::InputState& input = w.input();
        if (!holding_) {
            // A panel over the joystick (the pause) is not pressed through.
            qv::GameObject* top = qv::UI::RaycastTop(centre);
            if (!top || !top->IsChildOf(stick)) return;
            input.QueuePointerDown(centre);
            holding_ = true;
            at_ = centre;
            return;
        }
        Vec3 dir = Choose(*player);
        at_ = {centre.x + dir.x * r.width * 0.5f, centre.y + dir.z * r.height * 0.5f};
        input.QueuePointerMove(at_);
    }

    qv::Ref<qv::GameObject> stick_;
    qv::World* hooked_ = nullptr;
    bool on_ = false;
    bool holding_ = false;
    qv::Vec2 at_{};
};

}  // namespace

void app::RegisterBot() {
    // The driver keeps the autopilot (and with it the bot) for the run of the program.
    auto bot = std::make_shared<Bot>();
    Autopilot::Register([bot](bool on) { bot->Switch(on); });
}
