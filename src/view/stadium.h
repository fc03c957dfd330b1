#pragma once
// The view of the pitch: StadiumController dresses the endless floor (match/infinity_floor.h)
// in the chosen stadium, its ground picture on every tile and its fog colour, when the
// scene starts. With no stadium chosen yet it first stores the default one. The store
// shows other stadiums on it while the player browses them (Show); the stands, the sky
// and the light follow the floor's picture (content/stadium.h).
//
// Wiring: needs infinityFloor (checked when created).
#include "engine/core/object.h"

namespace game {

class InfinityFloor;
class ItemInfo;

class StadiumController : public qv::Component {
public:
    qv::Ref<InfinityFloor> infinityFloor;

    void OnCreate() override;
    void OnStart() override { SetTexture(); }
    // Stores the default stadium when none was chosen, then applies the stored one (a
    // stale id without a resource leaves the pitch as the scene made it).
    void SetTexture();
    // Dresses the floor in `stadium`'s ground picture and fog, choice or not.
    void Show(const ItemInfo& stadium);
};

}  // namespace game
