/*
 * Small per-frame behaviours for scene objects, followed by independent helpers for type names,
 * angles, percentages, colours, random picks and materials. The components run on the engine's
 * callbacks: one that needs a sibling component fetches it in OnStart and reads it in OnUpdate.
 * The number draws keep their memory in the caller's list, so the same list has to be passed again
 * for a later draw to avoid earlier results.
 */
#include "util/helpers.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/core/program.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events.h"

namespace game {

using qv::Vec3;

void FPSHandler::OnCreate() { qv::Program::Get().SetTargetFrameRate(fps); }

void Billboard::OnUpdate() {
    qv::Camera* cam = qv::Camera::main();
    if (!cam) return;
    Vec3 toCamera = cam->gameObject().position() - gameObject().position();
    gameObject().SetRotation(qv::Quat::LookRotation(toCamera, Vec3(0, -1, 0)));
}

void SimpleRotation::OnUpdate() { gameObject().RotateLocal(Vec3(0, 0, 1), rotationSpeed * qv::Time::deltaTime()); }
void XRotation::OnUpdate() { gameObject().RotateLocal(Vec3(1, 0, 0), rotationSpeed * qv::Time::deltaTime()); }
void YRotation::OnUpdate() { gameObject().RotateLocal(Vec3(0, 1, 0), rotationSpeed * qv::Time::deltaTime()); }
void ZRotation::OnUpdate() { gameObject().RotateLocal(Vec3(0, 0, 1), rotationSpeed * qv::Time::deltaTime()); }

void ParticleEffect::OnStart() { ps = gameObject().GetComponent<qv::ParticleSystem>(); }

void ParticleEffect::OnUpdate() {
    if (ps && ps->isStopped()) gameObject().SetActive(false);
}

void ParticleEffects::OnUpdate() {
    // Empty references are passed over, so a destroyed system cannot keep the object active; one
    // system still running ends the check.
    for (const auto& p : ps)
        if (p && !p->isStopped()) return;
    isToDisable = true;
    gameObject().SetActive(false);
}

std::string ShortTypeName(const std::type_info& t) {
    int status = 0;
    // The demangler allocates its result with malloc, hence the release with free; if it fails,
    // the raw name is used. The cut after the last :: turns game::ObjectPool into ObjectPool.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : t.name();
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

// ---- CMath, Colors -------------------------------------------------------------------

float CMath::GetAngle(Vec3 a, Vec3 b) {
    double denominator = std::sqrt(double(a.SqrLength()) * double(b.SqrLength()));
    if (denominator < 1e-15) return 0;
    // Rounding can push the quotient for parallel vectors just past 1, where acos would return
    // NaN.
    double cosine = std::clamp(double(qv::Dot(a, b)) / denominator, -1.0, 1.0);
    float angle = float(std::acos(cosine) * 180.0 / 3.14159265358979323846);
    // The sign comes from the y component of the cross product a x b, while the size is the full
    // angle in space. From (0,0,1) to (1,0,0) that component is 1, giving 90; swapped, it is -1,
    // giving -90.
    return (a.z * b.x - a.x * b.z < 0) ? -angle : angle;
}

float CMath::GetPercentage(float number) { return 100.f / number; }

int CMath::GetPercentage(int value, int percentageValue) {
    // The product is taken in 64 bits: two ordinary 32-bit amounts can overflow it.
    return int(int64_t(value) * int64_t(percentageValue) / 100);
}

qv::Color Colors::RGBA(float r, float g, float b, float a) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
qv::Color Colors::RGB(float r, float g, float b) { return {r / 255.f, g / 255.f, b / 255.f, 1.f}; }
qv::Color Colors::Alpha(qv::Color color, float a) { return color.WithAlpha(a / 255.f); }

// ---- GameBehaviour -------------------------------------------------------------------

std::vector<qv::GameObject*> GameBehaviour::FindGameObjectsWithTagInChild(const qv::GameObject& parent,
                                                                          std::string_view tag) {
    std::vector<qv::GameObject*> out;
    for (qv::GameObject* c : parent.children())
        if (c->tag == tag) out.push_back(c);
    return out;
}

static bool Contains(const std::vector<int>& list, int v) {
    for (int x : list)
        if (x == v) return true;
    return false;
}

int GameBehaviour::UniqueRandomNumber(int maxNum, std::vector<int>& list) {
    int n;
    do n = qv::Random::Range(0, maxNum);
    while (Contains(list, n));
    list.push_back(n);
    return n;
}

int GameBehaviour::UniqueRandomNumber(int maxNum, int /*offset*/, std::vector<int>& list) {
    int n;
    // Doubling comes before the test, so the list is compared with even numbers: maxNum 5 can
    // yield 0, 2, 4, 6 or 8.
    do n = 2 * qv::Random::Range(0, maxNum);
    while (Contains(list, n));
    list.push_back(n);
    return n;
}

qv::Quat GameBehaviour::LookAt(Vec3 current, Vec3 target) {
    // With x first in atan2 the angle runs from +y toward +x: a target straight to the right gives
    // 90, one straight up 0, and equal points also 0.
    float degrees = std::atan2(target.x - current.x, target.y - current.y) * qv::kRad2Deg;
    return qv::Quat::AngleAxis(degrees, Vec3(0, 0, -1));
}

void GameBehaviour::SetAlphaRendererMode(qv::Material& material) {
    material.SetFloat("_Mode", 2);
    material.SetInt("_SrcBlend", int(qv::BlendFactor::SrcAlpha));
    material.SetInt("_DstBlend", int(qv::BlendFactor::OneMinusSrcAlpha));
    // Without depth writes a see-through surface does not block what is drawn behind it later.
    material.SetInt("_ZWrite", 0);
    material.DisableKeyword("_ALPHATEST_ON");
    material.EnableKeyword("_ALPHABLEND_ON");
    material.DisableKeyword("_ALPHAPREMULTIPLY_ON");
    material.renderQueue = qv::render_queue::kTransparent;
}

bool GameBehaviour::IsPointerOverUIObject(qv::Canvas* canvas, qv::Vec2 screenPosition) {
    if (!canvas) return false;
    // Reused across calls: this may run every frame from input code.
    static std::vector<qv::GameObject*> hits;
    hits.clear();
    qv::UI::Raycast(*canvas, screenPosition, hits);
    return !hits.empty();
}

}  // namespace game
