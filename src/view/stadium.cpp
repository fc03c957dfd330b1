#include "view/stadium.h"

#include "core/constants.h"
#include "core/wiring.h"
#include "economy/purchase_manager.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "match/infinity_floor.h"

namespace game {

void StadiumController::OnCreate() { Required(*this, "StadiumController", infinityFloor, "infinityFloor"); }

void StadiumController::SetTexture() {
    ItemInfo* info = SelectedItem(kinds::kStadium);
    if (!info) return;
    qv::RenderSettings::Get().fogColor = info->fogColor;
    for (const auto& sr : infinityFloor->sprites)
        if (sr) sr->sprite = info->stadiumTexture;
}

}  // namespace game
