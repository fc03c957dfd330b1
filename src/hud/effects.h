#pragma once
// The HUD's effects: what flies and flashes over the pitch and the pages when something
// happens. Each one only shows; none changes the game, and none draws from the game's
// seeded generator (their scatter is a fixed hash of their own), so a seeded match plays
// the same with or without them.
//
//   UIBurst     pieces (coins, confetti, sparks) thrown out from its place and falling
//               away, turning and fading: a gift box's coins, a new best's confetti
//   CoinFlight  a coin taken on the pitch flies from the footballer to the coin counter,
//               which gives a little bounce as it lands
//   HitFlash    the screen's edges flash red when a life is lost
//
// Costs: the pieces are made by the content with the effect and only moved afterwards
// (no allocation while playing); a burst moves its pieces while any is in the air, a
// coin flight while a coin flies or the counter bounces; at rest each costs a call.
//
// Wiring: UIBurst's pieces are its own children, given by the content (none: it does
// nothing). CoinFlight needs `coins` (its pieces, children of a stretched object over the
// screen), `target` (the counter's icon) and the scene's ContactRules, checked when
// created. HitFlash needs `image` and the scene's PlayerController, checked when created.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace qv {
class Image;
}

namespace game {

struct BurstDef {
    float speedMin = 700, speedMax = 1400;  // canvas units per second
    float angleFrom = 0, angleTo = 360;     // degrees, 90 straight up the screen
    float gravity = 2400;                   // canvas units per second per second, down
    float lifetime = 1.1f;                  // seconds, each piece a little more or less
    float spin = 540;                       // degrees per second at most, either way
    float endScale = 0.6f;                  // of the piece's own size, at the end
    float fadeFrom = 0.55f;                 // fraction of its life when a piece starts to fade
};

class UIBurst : public qv::Component {
public:
    BurstDef def;
    std::vector<qv::Ref<qv::GameObject>> pieces;  // inactive children, thrown by Play

    // Throws every piece from the burst's own place (a burst under way starts over).
    void Play();
    bool playing() const { return playing_; }
    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Prepare();  // takes each piece's own scale and alpha, and hides it
    struct Flight {
        qv::Vec2 velocity;
        float spin = 0, lifetime = 1, age = 0, alpha = 1;
        qv::Vec3 scale{1, 1, 1};
    };
    std::vector<Flight> flights_;
    uint32_t plays_ = 0;
    bool playing_ = false;
};

class CoinFlight : public qv::Component {
public:
    std::vector<qv::Ref<qv::GameObject>> coins;  // required: inactive coin images
    qv::Ref<qv::GameObject> target;              // required: the counter's icon
    float seconds = 0.5f;                        // from the pitch to the counter
    float lift = 1.2f;                           // the coin leaves this far above the ground

    void OnCreate() override;
    void OnUpdate() override;
    // Sends a coin from a world point to the counter (the oldest in the air is reused
    // when all are flying).
    void Launch(qv::Vec3 world);

private:
    struct Flight {
        qv::Vec2 from, bend;
        float age = 0;
        bool flying = false;
    };
    std::vector<Flight> flights_;
    size_t next_ = 0;
    float bounce_ = 0;  // seconds left of the counter's bounce
    qv::Vec3 targetScale_{1, 1, 1};
    bool hasTargetScale_ = false;
    bool busy_ = false;  // a coin in the air or the counter bouncing
};

class HitFlash : public qv::Component {
public:
    qv::Ref<qv::Image> image;  // required: the full-screen edge picture, tinted red
    float peak = 0.85f;        // alpha at the flash's height
    float seconds = 0.45f;     // in and out
    void OnCreate() override;
    void OnUpdate() override;
    void Flash();

private:
    float age_ = -1;  // seconds since the flash; negative: none
};

}  // namespace game
