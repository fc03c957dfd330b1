/*
 * Animates ready-made UI pieces: bursts started by Play, coins by Launch and a screen flash by
 * Flash. Each start call only sets up state; OnUpdate then advances it by the frame time and
 * returns at once when idle. Coin flights and flashes are set off by match events subscribed to in
 * OnCreate, through a Ref that turns the handler into a no-op once the component is gone. Bursts
 * and coin flights keep flights_ parallel to their piece lists, one entry per index.
 */
#include "hud/effects.h"

#include <algorithm>
#include <cmath>

#include "core/wiring.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "match/footballer.h"
#include "match/player_controller.h"

namespace game {

namespace {

// A fixed scatter in 0..1 for piece `i` of play `n`, draw `k`: the effects' own, so they
// never move the game's seeded generator.
float Scatter(uint32_t i, uint32_t n, uint32_t k) {
    uint32_t h = i * 0x9e3779b9u ^ (n + 1) * 0x85ebca6bu ^ (k + 1) * 0xc2b2ae35u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // Dropping 8 bits leaves 24, which a float holds exactly, so the result runs from 0 to just
    // below 1 and never rounds up to 1.
    return float(h >> 8) / float(1u << 24);
}

// Smooth at both ends for t in 0..1: 0.25 gives about 0.16, 0.5 gives 0.5.
float Ease(float t) { return t * t * (3.f - 2.f * t); }

qv::Vec2 Lerp2(qv::Vec2 a, qv::Vec2 b, float t) { return a + (b - a) * t; }

// The local point of `parent`'s rect under a screen point.
bool ToLocal(qv::GameObject& parent, qv::Vec2 screen, qv::Vec2& out) {
    const qv::RectTransform* rt = qv::RectOf(parent);
    const qv::Canvas* canvas = parent.GetComponentInParent<qv::Canvas>();
    if (!rt || !canvas) return false;
    return qv::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screen, canvas->rootCanvas()->camera(),
                                                                        out);
}

}  // namespace

// ---- UIBurst -----------------------------------------------------------------------------

void UIBurst::OnCreate() { Prepare(); }

// Must run while the pieces are at rest: after a flight it would record the shrunken scale and
// faded alpha as the pieces' own, and Play would restore those.
void UIBurst::Prepare() {
    flights_.assign(pieces.size(), Flight{});
    for (size_t i = 0; i < pieces.size(); ++i)
        if (qv::GameObject* p = pieces[i].get()) {
            flights_[i].scale = p->localScale;
            if (const qv::Image* img = p->GetComponent<qv::Image>()) flights_[i].alpha = img->color.a;
            p->SetActive(false);
        }
}

void UIBurst::Play() {
    // Played before its object was first switched on (its page is coming up).
    if (flights_.size() != pieces.size()) Prepare();
    // Feeds the scatter, so successive plays differ while the same play number repeats exactly.
    ++plays_;
    playing_ = !pieces.empty();
    for (size_t i = 0; i < pieces.size(); ++i) {
        qv::GameObject* p = pieces[i].get();
        if (!p) continue;
        const uint32_t k = uint32_t(i);
        Flight& f = flights_[i];
        const float angle = qv::Lerp(def.angleFrom, def.angleTo, Scatter(k, plays_, 0)) * qv::kDeg2Rad;
        const float speed = qv::Lerp(def.speedMin, def.speedMax, Scatter(k, plays_, 1));
        f.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // Maps 0..1 to -1..1: a draw of 0.25 gives -0.5, or -270 degrees per second at the default
        // spin.
        f.spin = (Scatter(k, plays_, 2) * 2.f - 1.f) * def.spin;
        f.lifetime = def.lifetime * qv::Lerp(0.8f, 1.2f, Scatter(k, plays_, 3));
        f.age = 0;
        p->localPosition = {0, 0, 0};
        p->localRotation = qv::Quat::Euler(0, 0, Scatter(k, plays_, 4) * 360.f);
        p->localScale = f.scale;
        if (qv::Image* img = p->GetComponent<qv::Image>()) img->color.a = f.alpha;
        p->SetActive(true);
    }
}

void UIBurst::OnUpdate() {
    if (!playing_) return;
    const float dt = qv::Time::deltaTime();
    bool any = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        qv::GameObject* p = pieces[i].get();
        if (!p || !p->activeSelf()) continue;
        Flight& f = flights_[i];
        f.age += dt;
        if (f.age >= f.lifetime) {
            p->SetActive(false);
            continue;
        }
        any = true;
        // Velocity changes before position. A piece thrown straight up at 1200 under the default
        // gravity of 2400 peaks after about half a second.
        f.velocity.y -= def.gravity * dt;
        p->localPosition = p->localPosition + qv::Vec3(f.velocity.x * dt, f.velocity.y * dt, 0);
        p->localRotation = p->localRotation * qv::Quat::Euler(0, 0, f.spin * dt);
        const float t = f.age / f.lifetime;
        p->localScale = f.scale * qv::Lerp(1.f, def.endScale, t);
        if (qv::Image* img = p->GetComponent<qv::Image>()) {
            // With fadeFrom 0.55, a piece at t = 0.775 is halfway through its fade and at half
            // alpha. A fadeFrom of 1 never reaches the division, because t stays below 1 here.
            const float fade = t <= def.fadeFrom ? 1.f : 1.f - Ease((t - def.fadeFrom) / (1.f - def.fadeFrom));
            img->color.a = f.alpha * fade;
        }
    }
    playing_ = any;
}

// A burst cut short does not resume when its page returns; Play must be called again.
void UIBurst::OnDisable() {
    for (const auto& p : pieces)
        if (p) p->SetActive(false);
    playing_ = false;
}

// ---- CoinFlight --------------------------------------------------------------------------

void CoinFlight::OnCreate() {
    Required(*this, "CoinFlight", target, "target");
    if (coins.empty()) WiringFailed(*this, "CoinFlight", "coins is empty");
    flights_.assign(coins.size(), Flight{});
    for (const auto& c : coins)
        if (c) c->SetActive(false);
    qv::Ref<CoinFlight> self(this);
    Needed<ContactRules>(*this, "CoinFlight", "ContactRules")
        .OnCoinTaken.Add(
            [self](Footballer& player) {
                if (self) self->Launch(player.gameObject().position());
            },
            this);
}

void CoinFlight::Launch(qv::Vec3 world) {
    qv::Camera* cam = qv::Camera::main();
    if (!cam || coins.empty()) return;
    const qv::Vec3 screen = cam->WorldToScreenPoint(world + qv::Vec3(0, lift, 0));
    qv::Vec2 from;
    // A point behind the camera has no usable screen position. Returning before next_ moves on
    // keeps the coin's turn.
    if (screen.z <= 0 || !ToLocal(gameObject(), {screen.x, screen.y}, from)) return;
    // The next coin in turn: the oldest flight when all are in the air.
    const size_t i = next_;
    // All flights last the same `seconds`, so turn order is also age order.
    next_ = (next_ + 1) % coins.size();
    qv::GameObject* coin = coins[i].get();
    if (!coin) return;
    Flight& f = flights_[i];
    f.from = from;
    // Each coin bows out to one side on its way, alternately.
    const float side = (i % 2 == 0) ? 1.f : -1.f;
    // Added to the path's midpoint as a control point; the curve itself bows by half of it, 80
    // units sideways and 60 down at its middle.
    f.bend = {side * 160.f, -120.f};
    f.age = 0;
    f.flying = true;
    busy_ = true;
    coin->localPosition = {from.x, from.y, 0};
    coin->localScale = {0.4f, 0.4f, 1};
    coin->SetActive(true);
}

void CoinFlight::OnUpdate() {
    // At rest (no coin in the air, the counter still) there is nothing to move, nor the
    // counter's place on the screen to work out.
    if (!busy_) return;
    const float dt = qv::Time::deltaTime();
    qv::Vec2 to{};
    bool aimed = false;
    if (target) {
        // Taken once, before any bounce has touched the scale; reading it mid-bounce would make
        // the swollen size permanent.
        if (!hasTargetScale_) {
            hasTargetScale_ = true;
            targetScale_ = target->localScale;
        }
        if (auto screen = qv::UI::ScreenCenterOf(target.get())) aimed = ToLocal(gameObject(), *screen, to);
    }
    for (size_t i = 0; i < coins.size(); ++i) {
        Flight& f = flights_[i];
        qv::GameObject* coin = coins[i].get();
        if (!f.flying || !coin) continue;
        f.age += dt;
        const float t = qv::Clamp01(f.age / seconds);
        // A coin also ends when the counter cannot be located, but then without a bounce.
        if (t >= 1 || !aimed) {
            f.flying = false;
            coin->SetActive(false);
            if (aimed) bounce_ = 0.25f;
            continue;
        }
        // Out of the pitch with a pop, then along a bow that speeds up into the counter.
        const float s = t * t;
        const qv::Vec2 mid = (f.from + to) * 0.5f + f.bend;
        const qv::Vec2 a = Lerp2(f.from, mid, s), b = Lerp2(mid, to, s);
        const qv::Vec2 p = Lerp2(a, b, s);
        coin->localPosition = {p.x, p.y, 0};
        const float grow = t < 0.2f ? qv::Lerp(0.4f, 1.15f, Ease(t / 0.2f)) : qv::Lerp(1.15f, 0.8f, (t - 0.2f) / 0.8f);
        coin->localScale = {grow, grow, 1};
    }
    if (target && hasTargetScale_) {
        if (bounce_ > 0) {
            bounce_ = std::max(0.f, bounce_ - dt);
            // Half a sine wave: the counter swells to 1.35 times its size at 0.125 seconds left,
            // and at 0 the factor is exactly 1, restoring its scale.
            const float k = 1.f + 0.35f * std::sin(bounce_ / 0.25f * qv::kPi);
            target->localScale = targetScale_ * k;
        } else if (target->localScale != targetScale_) {
            target->localScale = targetScale_;
        }
    }
    // The bounce outlasts the last coin, so testing flights alone would freeze the counter
    // mid-swell.
    busy_ = bounce_ > 0 || std::any_of(flights_.begin(), flights_.end(), [](const Flight& f) { return f.flying; });
}

// ---- HitFlash ----------------------------------------------------------------------------

void HitFlash::OnCreate() {
    Required(*this, "HitFlash", image, "image");
    image->color.a = 0;
    image->gameObject().SetActive(false);
    qv::Ref<HitFlash> self(this);
    Needed<PlayerController>(*this, "HitFlash", "PlayerController")
        .OnLifeLost.Add(
            [self](int) {
                if (self) self->Flash();
            },
            this);
}

void HitFlash::Flash() {
    // Leaves the idle value of -1; a second hit during a flash starts it over.
    age_ = 0;
    image->gameObject().SetActive(true);
}

void HitFlash::OnUpdate() {
    if (age_ < 0) return;
    age_ += qv::Time::deltaTime();
    const float t = age_ / seconds;
    if (t >= 1) {
        age_ = -1;
        image->color.a = 0;
        image->gameObject().SetActive(false);
        return;
    }
    // In within the first tenth, out over the rest.
    const float a = t < 0.1f ? t / 0.1f : 1.f - Ease((t - 0.1f) / 0.9f);
    // With the defaults, alpha reaches 0.85 after 0.045 seconds and has eased back to half of that
    // at about 0.25 seconds.
    image->color.a = peak * a;
}

}  // namespace game
