#pragma once
// Particle systems: bursts and streams of small billboards (coins bursting from a gift,
// celebration sparks). Simulated in Phase::Animation by frame time, in a fixed-capacity
// array (main.maxParticles, allocated on first play) so no frame allocates; draws use
// qv::Random.
//
// States: playing = emitting (or waiting for live particles to die after a Stop);
// stopped = not emitting and no live particle. Play() on a stopped (or stop-requested)
// system restarts its clock from 0; on an emitting system it does nothing. A
// non-looping system stops emitting after main.duration. Deactivating the object clears
// the system; activating it plays again when playOnAwake is set.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/phase_list.h"
#include "engine/core/object.h"
#include "engine/render/material.h"

namespace qv {

enum class SimulationSpace { Local, World };

struct ParticleMainSettings {
    float duration = 5.f;  // seconds of one emission cycle
    bool looping = true;
    float startDelay = 0.f;
    float startLifetime = 5.f;  // seconds
    float startLifetimeMax = 0.f;  // > startLifetime: drawn between the two
    float startSpeed = 5.f;     // units per second
    float startSpeedMax = 0.f;
    float startSize = 1.f;      // units
    float startSizeMax = 0.f;
    Color startColor = Color::White();  // given to new particles; settable at any time
    float gravityModifier = 0.f;        // x 9.81 units/s^2 downwards
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;  // capacity; the array is resized only when this changes
};

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
};

struct ParticleEmission {
    bool enabled = true;
    float rateOverTime = 10.f;  // particles per second
    std::vector<ParticleBurst> bursts;
};

enum class ParticleShapeType { Sphere, Hemisphere, Cone, Box };

// Where particles start and where they head, in the object's local space.
struct ParticleShape {
    ParticleShapeType type = ParticleShapeType::Cone;
    float radius = 1.f;   // sphere, hemisphere (+z half) and cone base
    float angle = 25.f;   // cone half angle, degrees, around +z
    Vec3 boxSize{1, 1, 1};  // box: start anywhere inside, heading +z
};

enum class ParticleRenderMode { Point, Billboard };

struct Particle {
    Vec3 position;  // in world or local space (main.simulationSpace)
    Vec3 velocity;
    Color color;
    float size;
    float age;       // seconds lived
    float lifetime;  // seconds in all
};

class ParticleSystem : public Component {
public:
    ParticleMainSettings main;
    ParticleEmission emission;
    ParticleShape shape;
    bool playOnAwake = true;
    // Fading over each particle's life: size and alpha multipliers at its end.
    float endSizeFactor = 1.f;
    float endAlphaFactor = 1.f;

    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    TextureRef texture;     // none: a soft round dot
    MaterialRef material;   // optional: blend and queue (additive sparks); default alpha blend

    void Play();
    // Stops emitting; live particles finish their lives (clear = also remove them now).
    void Stop(bool clear = false);
    void Clear();
    bool isPlaying() const { return emitting_ || count_ > 0; }
    bool isStopped() const { return !isPlaying(); }
    bool isEmitting() const { return emitting_; }
    float time() const { return time_; }  // seconds into the current cycle

    // Live particles, in no particular order.
    const Particle* particles() const { return pool_.data(); }
    int particleCount() const { return count_; }
    // Emits `n` particles now (capped by the capacity).
    void Emit(int n);

    // Advances by `dt` seconds of game time; called by RenderWorld in Phase::Animation.
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    PhaseSlot phaseSlot_;  // this component's entry in its module's list
    void EnsurePool();
    void Spawn(const Mat4& toWorld, bool world);
    std::vector<Particle> pool_;
    int count_ = 0;
    bool emitting_ = false;
    float time_ = 0;        // seconds into the cycle (after the start delay)
    float delayLeft_ = 0;
    float emitDebt_ = 0;    // fractional particles owed by the rate
    bool firstStep_ = false;  // the next step's range includes time 0
};

}  // namespace qv
