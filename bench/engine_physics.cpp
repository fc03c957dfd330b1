// One physics step over 1000 moving trigger spheres (a tenth of them bodies), the load of
// a crowded pitch. Reports the time of a step; objects move before every step, so the
// grid, the shapes and the overlap diff are rebuilt each time as in a real frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

using namespace qv;

namespace {
struct Mover {
    GameObject* obj;
    Vec3 velocity;
};

void PhysicsStep(benchmark::State& state) {
    const int count = int(state.range(0));
    World w;
    auto& physics = w.Module<PhysicsModule>();
    std::mt19937 rng(7);
    // About one collider per 4 square units: footballers and coins spread over a pitch.
    const float half = std::sqrt(float(count));
    std::uniform_real_distribution<float> pos(-half, half), speed(-9, 9), unit(0, 1);
    std::vector<Mover> movers;
    for (int i = 0; i < count; ++i) {
        GameObject* o = w.CreateObject("m");
        o->localPosition = {pos(rng), 0, pos(rng)};
        o->AddComponent<SphereCollider>().radius = 0.5f;
        if (unit(rng) < 0.1f) o->AddComponent<RigidBody>();
        movers.push_back({o, {speed(rng), 0, speed(rng)}});
    }
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        for (Mover& m : movers) {
            Vec3& p = m.obj->localPosition;
            p += m.velocity * dt;
            if (p.x < -half || p.x > half) m.velocity.x = -m.velocity.x;
            if (p.z < -half || p.z > half) m.velocity.z = -m.velocity.z;
        }
        physics.Step();
    }
    state.counters["overlaps"] = physics.overlapCount();
    state.SetItemsProcessed(state.iterations() * count);
}
}  // namespace

BENCHMARK(PhysicsStep)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
