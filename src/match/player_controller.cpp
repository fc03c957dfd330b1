#include "match/player_controller.h"

#include <algorithm>
#include <string>

#include "core/constants.h"
#include "core/controller.h"
#include "match/game_manager.h"
#include "match/global_data.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "engine/render/renderers.h"
#include "engine/render/skinned.h"
#include "engine/storage/prefs.h"
#include "match/enemy_controller.h"
#include "match/footballer.h"
#include "economy/purchase_manager.h"
#include "util/helpers.h"
#include "util/object_pool.h"

namespace game {

namespace {

// The record of the selected item of a kind; a missing selection is first set to the
// kind's default item. Null when no resource has that id.
ItemInfo* Selected(const char* key, const char* folder, const char* defaultId) {
    if (!qv::Prefs::HasKey(key)) qv::Prefs::SetString(key, defaultId);
    return qv::Resources::Load<ItemInfo>(std::string(folder) + qv::Prefs::GetString(key));
}

qv::MaterialRef SelectedMaterial(const char* key, const char* folder, const char* defaultId) {
    ItemInfo* info = Selected(key, folder, defaultId);
    return info ? info->material : nullptr;
}

}  // namespace

qv::MaterialRef PlayerController::GetBodyMat() {
    return SelectedMaterial(CONSTANT::BODY_PREFAB_KEY, CONSTANT::BODY_PREFAB_PATH, "body_1");
}
qv::MaterialRef PlayerController::GetShirtMat() {
    return SelectedMaterial(CONSTANT::SHIRT_PREFAB_KEY, CONSTANT::SHIRT_PREFAB_PATH, "shirt_1");
}
qv::MaterialRef PlayerController::GetShoeMat() {
    return SelectedMaterial(CONSTANT::SHOE_PREFAB_KEY, CONSTANT::SHOE_PREFAB_PATH, "shoe_1");
}
qv::MaterialRef PlayerController::GetPantMat() {
    return SelectedMaterial(CONSTANT::PANT_PREFAB_KEY, CONSTANT::PANT_PREFAB_PATH, "pant_1");
}
qv::MaterialRef PlayerController::GetShockMat() {
    return SelectedMaterial(CONSTANT::SHOCK_PREFAB_KEY, CONSTANT::SHOCK_PREFAB_PATH, "shocks_1");
}
qv::MeshRef PlayerController::GetHair() {
    ItemInfo* info = Selected(CONSTANT::HAIR_PREFAB_KEY, CONSTANT::HAIR_PREFAB_PATH, "hair_1");
    return info ? info->hairMesh : nullptr;
}

void PlayerController::OnStart() {
    if (pv) SetMaterials(*pv);
    world().input().multiTouchEnabled = false;
    if (Controller::self && Controller::self->enemyController) Controller::self->enemyController->SetCostume();
}

void PlayerController::SetMaterials(PlayerView& view) {
    qv::MaterialRef mats[5] = {GetBodyMat(), GetShirtMat(), GetShoeMat(), GetPantMat(), GetShockMat()};
    if (qv::SkinnedMeshRenderer* body = view.bodyMeshRenderer.get()) {
        std::vector<qv::MaterialRef> slots(std::begin(mats), std::end(mats));
        // A kind without a resource keeps what the slot already wears.
        const auto& current = body->sharedMaterials();
        for (size_t i = 0; i < slots.size(); ++i)
            if (!slots[i] && i < current.size()) slots[i] = current[i];
        slots.erase(std::remove(slots.begin(), slots.end(), nullptr), slots.end());
        if (slots.size() == 5) body->SetMaterials(slots);
    }
    if (view.hairStyleMeshFilter) view.hairStyleMeshFilter->mesh = GetHair();
}

void PlayerController::ReduceLife() {
    if (!GlobalData::isInGamePlay || GlobalData::isGameOver) return;
    if (index >= 0 && size_t(index) < lives.size() && lives[size_t(index)])
        StartRoutine(Blink(lives[size_t(index)]));
    --index;
    if (index < 0) {
        StartRoutine(SlowDownBall());
        if (pv && pv->anim) pv->anim->SetTrigger("Fall");
        if (GameManager* gm = GameManager::Instance.get()) gm->DoGameOver();
        return;
    }
    if (popUpPool && popUpPool->prefabs.size() > 1 && pv) {
        qv::GameObject* label = popUpPool->Pool(popUpPool->prefabs[1]);
        label->SetPosition(pv->gameObject().position());
        label->SetActive(true);
    }
}

qv::Routine PlayerController::Blink(qv::Ref<qv::GameObject> marker) {
    if (marker) marker->SetActive(false);
    // Shown, hidden, shown, hidden, shown, hidden: 0.1 s apart, ending hidden at 0.6 s.
    for (int i = 0; i < 6; ++i) {
        co_await qv::WaitSeconds(0.1);
        if (marker) marker->SetActive(i % 2 == 0);
    }
}

qv::Routine PlayerController::SlowDownBall() {
    float t = 0;
    while (t < 1) {
        t += qv::Time::deltaTime();
        if (xr) xr->rotationSpeed = kBallSpin - std::min(t, 1.f) * kBallSpin;
        co_await qv::NextFrame{};
    }
}

}  // namespace game
