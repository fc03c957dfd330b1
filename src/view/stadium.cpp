/*
 * Takes the selected stadium's item record and copies its fog colour into the world's render
 * settings and its ground picture onto the floor's sprites.
 */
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
    // Without a record both floor and fog stay as they are.
    if (ItemInfo* info = SelectedItem(kinds::kStadium)) Show(*info);
}

void StadiumController::Show(const ItemInfo& stadium) {
    world().Module<qv::RenderSettings>().fogColor = stadium.fogColor;
    for (const auto& sr : infinityFloor->sprites)
        if (sr) sr->sprite = stadium.stadiumTexture;
}

}  // namespace game
