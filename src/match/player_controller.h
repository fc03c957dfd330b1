#pragma once
// Match gameplay: the player's three lives and his costume. Each hit blinks a life
// marker out and raises a label; the last one makes him fall, winds the ball down and
// ends the match. The costume comes from the stored selection of each item kind, read
// from the item resources ("Prefabs/<Kind>/<id>"); a missing selection key is first
// filled with the kind's default item.
#include <vector>

#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/routine/routine.h"

namespace game {

class PlayerView;
class XRotation;
class ObjectPool;

class PlayerController : public qv::Component {
public:
    static constexpr float kBallSpin = 950;  // degrees per second while running

    std::vector<qv::Ref<qv::GameObject>> lives;  // one marker per life
    int index = 2;                               // marker of the next life to lose
    qv::Ref<PlayerView> pv;
    qv::Ref<XRotation> xr;                       // the ball's spin
    qv::Ref<ObjectPool> popUpPool;  // 0: two-point label, 1: life-lost label, 2: coin label

    void OnStart() override;
    // Loses one life (only in play and before game over).
    void ReduceLife();
    // Dresses a footballer in the selected items (also called by the store page).
    void SetMaterials(PlayerView& view);

    static qv::MaterialRef GetBodyMat();
    static qv::MaterialRef GetShirtMat();
    static qv::MaterialRef GetShoeMat();
    static qv::MaterialRef GetPantMat();
    static qv::MaterialRef GetShockMat();
    static qv::MeshRef GetHair();

private:
    qv::Routine Blink(qv::Ref<qv::GameObject> marker);
    qv::Routine SlowDownBall();
};

}  // namespace game
