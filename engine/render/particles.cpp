#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/render_world.h"

namespace qv {

namespace {
constexpr float kGravity = 9.81f;

// Uniform in [lo, max(lo, hi)]; a max at or below the minimum means "always lo".
float Between(float lo, float hi) { return hi > lo ? Random::Range(lo, hi) : lo; }

Vec3 RandomUnit() {
    // Uniform on the sphere: z uniform in [-1, 1], angle uniform around it.
    float z = Random::Range(-1.f, 1.f);
    float a = Random::Range(0.f, 2 * kPi);
    float r = std::sqrt(std::max(0.f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}
}  // namespace

void ParticleSystem::EnsurePool() {
    size_t want = size_t(std::max(main.maxParticles, 0));
    if (pool_.size() == want) return;
    pool_.resize(want);
    count_ = std::min(count_, int(want));
}

void ParticleSystem::OnEnable() {
    RenderWorld::Of(world()).particleSystems.Add(this, phaseSlot_);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    RenderWorld::Of(world()).particleSystems.Remove(this, phaseSlot_);
    Stop(true);
}

void ParticleSystem::Play() {
    if (emitting_) return;
    EnsurePool();
    emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
    delayLeft_ = main.startDelay;
    // The first step emits the bursts at time 0 (its range includes the start).
    firstStep_ = true;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { count_ = 0; }

void ParticleSystem::Emit(int n) {
    EnsurePool();
    Mat4 toWorld = gameObject().LocalToWorld();
    bool world = main.simulationSpace == SimulationSpace::World;
    for (int i = 0; i < n && count_ < int(pool_.size()); ++i) Spawn(toWorld, world);
}

void ParticleSystem::Spawn(const Mat4& toWorld, bool world) {
    Vec3 pos{}, dir{0, 0, 1};
    switch (shape.type) {
        case ParticleShapeType::Sphere:
        case ParticleShapeType::Hemisphere: {
            dir = RandomUnit();
            if (shape.type == ParticleShapeType::Hemisphere && dir.z < 0) dir.z = -dir.z;
            pos = dir * (shape.radius * std::cbrt(Random::Value()));
            break;
        }
        case ParticleShapeType::Cone: {
            // Start on the base disc; head out within the cone's half angle.
            float a = Random::Range(0.f, 2 * kPi);
            float r = shape.radius * std::sqrt(Random::Value());
            pos = {r * std::cos(a), r * std::sin(a), 0};
            float spread = std::tan(Clamp(shape.angle, 0.f, 89.f) * kDeg2Rad);
            float edge = shape.radius > 0 ? r / shape.radius : Random::Value();
            dir = Vec3{std::cos(a) * spread * edge, std::sin(a) * spread * edge, 1}.Normalized();
            break;
        }
        case ParticleShapeType::Box:
            pos = {Random::Range(-0.5f, 0.5f) * shape.boxSize.x, Random::Range(-0.5f, 0.5f) * shape.boxSize.y,
                   Random::Range(-0.5f, 0.5f) * shape.boxSize.z};
            break;
    }
    Particle& p = pool_[size_t(count_++)];
    float speed = Between(main.startSpeed, main.startSpeedMax);
    p.position = world ? toWorld.MultiplyPoint3x4(pos) : pos;
    p.velocity = (world ? toWorld.MultiplyVector(dir).Normalized() : dir) * speed;
    p.color = main.startColor;
    p.size = Between(main.startSize, main.startSizeMax);
    p.age = 0;
    p.lifetime = std::max(Between(main.startLifetime, main.startLifetimeMax), 1e-4f);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    EnsurePool();
    // Age and move the live ones; the dead are replaced by the last live particle.
    Vec3 gravity{0, -kGravity * main.gravityModifier, 0};
    if (main.simulationSpace == SimulationSpace::Local && main.gravityModifier != 0) {
        // Gravity is a world direction: bring it into the object's frame.
        gravity = gameObject().WorldToLocal().MultiplyVector(gravity);
    }
    for (int i = 0; i < count_;) {
        Particle& p = pool_[size_t(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = pool_[size_t(--count_)];
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!emitting_) return;

    float step = dt;
    if (delayLeft_ > 0) {
        float used = std::min(delayLeft_, step);
        delayLeft_ -= used;
        step -= used;
        if (delayLeft_ > 0) return;
    }
    Mat4 toWorld = gameObject().LocalToWorld();
    bool world = main.simulationSpace == SimulationSpace::World;
    float duration = std::max(main.duration, 1e-3f);
    float from = time_;
    float to = time_ + step;
    bool includeFrom = firstStep_;
    firstStep_ = false;
    // Bursts whose time lies in the elapsed range, cycle by cycle (a long frame may
    // cover several cycles of a looping system). A looping burst at exactly the
    // duration would repeat the next cycle's time 0, so looping cycles are [0, duration).
    for (int cycle = 0; cycle < 1000; ++cycle) {
        float base = float(cycle) * duration;
        float lo = from - base, hi = to - base;
        bool inclusive = cycle > 0 || includeFrom;
        for (const ParticleBurst& b : emission.bursts) {
            bool inRange = (inclusive ? b.time >= lo : b.time > lo) && b.time <= hi;
            bool inCycle = main.looping ? b.time < duration : b.time <= duration;
            if (inRange && inCycle)
                for (int k = 0; k < b.count && count_ < int(pool_.size()); ++k) Spawn(toWorld, world);
        }
        if (!main.looping || to < base + duration) break;
    }
    if (emission.enabled && emission.rateOverTime > 0) {
        float active = main.looping ? step : std::max(0.f, std::min(to, duration) - from);
        emitDebt_ += emission.rateOverTime * active;
        while (emitDebt_ >= 1.f) {
            emitDebt_ -= 1.f;
            if (count_ < int(pool_.size())) Spawn(toWorld, world);
        }
    }
    if (main.looping) {
        time_ = std::fmod(to, duration);
    } else if (to >= duration) {
        time_ = duration;
        emitting_ = false;
    } else {
        time_ = to;
    }
}

}  // namespace qv
