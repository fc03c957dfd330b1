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

    // The T of each copy of a pool, found once per copy: the pool's list only grows
    // (or starts afresh), and a copy keeps its components.
    template <class T>
    struct PoolCopies {
        std::vector<qv::Ref<T>> found;  // parallel to the pool's list; absent: none
        std::vector<T*> active;         // this frame's active ones, in creation order

        // The active copies of a pool that carry a T, in creation order: the order in
        // which the world's search by type finds them (every opponent and every coin is
        // a copy).
        const std::vector<T*>& Of(const game::ObjectPool* pool) {
            active.clear();
            if (!pool) return active;
            const auto& list = pool->list;
            if (found.size() > list.size()) found.clear();
            found.resize(list.size());
            for (size_t i = 0; i < list.size(); ++i) {
                qv::GameObject* o = list[i].get();
                if (!o || !o->activeInHierarchy() || o->pendingDestroy()) continue;
                T* t = found[i].get();
                if (!t || &t->gameObject() != o) {
                    t = o->GetComponent<T>();
                    found[i] = t;
                }
                if (t) active.push_back(t);
            }
            return active;
        }
    };

    // The ground direction to take: x right, z forward, as the joystick reads it.
    Vec3 Choose(const game::Footballer& player) {
        qv::World& w = qv::World::Current();
        Vec3 p = player.gameObject().position();
        Vec3 heading = player.gameObject().forward();
        Vec3 away{};
        float nearest = 1e9f;
        const game::EnemyController* enemies = w.First<game::EnemyController>();
        const std::vector<game::Footballer*>& views = opponents_.Of(enemies ? enemies->enemyPool.get() : nullptr);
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
            const game::CoinController* coinSpawner = w.First<game::CoinController>();
            const std::vector<game::CoinView*>& coins = coins_.Of(coinSpawner ? coinSpawner->coinPool.get() : nullptr);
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
        // The joystick (its rectangle and canvas with it) is looked up again only when the
        // one found last is gone or hidden.
        if (!stick_ || !stick_->activeInHierarchy() || stick_->pendingDestroy() || !stickRect_ || !stickCanvas_) {
            stick_ = w.Find("Joystick");
            qv::GameObject* found = stick_.get();
            stickRect_ = found ? qv::RectOf(*found) : nullptr;
            stickCanvas_ = found ? found->GetComponentInParent<qv::Canvas>() : nullptr;
        }
        qv::RectTransform* rt = stickRect_.get();
        qv::Canvas* canvas = stickCanvas_.get();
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
            if (!top || !top->IsChildOf(stick_.get())) return;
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
    qv::Ref<qv::RectTransform> stickRect_;
    qv::Ref<qv::Canvas> stickCanvas_;
    PoolCopies<game::Footballer> opponents_;
    PoolCopies<game::CoinView> coins_;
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
