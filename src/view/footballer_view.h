#pragma once
// The view of the footballers: how the player and every opponent look and move their
// limbs. The rules (match/footballer.h, match/player_controller.h) decide; the view shows:
//   - the costume: the player wears the stored selection of each item kind (a missing
//     selection is first set to the kind's default item), read from the item records
//     ("Prefabs/<Kind>/<id>"); the opponents of a scene share the costume OpponentLooks
//     chose, whose shirt is never the player's, and each gets a random hair and skin;
//   - the animations: a fallen opponent plays the fall it was given, every opponent
//     dances once when the match is lost, and the player falls at his last life while
//     the ball at his feet winds its spin down over a second; while play is paused
//     every footballer holds still in mid-stride and the ball stops spinning.
//
// Wiring: a FootballerView needs the Footballer on its object, its three model fields
// (body, hair, animator) and the scene's MatchState; an opponent's also the scene's
// OpponentLooks, the player's the scene's PlayerController and `ball`. OpponentLooks needs
// `player` and the scene's EnemyController. All checked when created.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/routine/routine.h"

namespace qv {
class MeshFilter;
class SkinnedMeshRenderer;
class Animator;
class AudioSource;
}  // namespace qv

namespace game {

class Footballer;
class MatchState;
class XRotation;

struct BallDef {
    float spin = 950;          // degrees per second while running
    float windDownSeconds = 1;  // to a standstill at the last life
};

class FootballerView : public qv::Component {
public:
    BallDef ballDef;                                    // the player's
    qv::Ref<qv::MeshFilter> hairStyleMeshFilter;        // the hair object
    qv::Ref<qv::SkinnedMeshRenderer> bodyMeshRenderer;  // slots: 0 skin, 1 shirt, 2 shoes, 3 trousers, 4 socks
    qv::Ref<qv::Animator> anim;  // int "EnemyFall" 1..4, int "Dance" 1..5, trigger "Fall"
    qv::Ref<qv::AudioSource> dodgePlayer;  // opponents: heard when it meets another (optional)
    qv::Ref<XRotation> ball;               // the player: the ball's spin
    bool isToDance = false;                // opponents: the dance has been chosen

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    friend class OpponentLooks;
    qv::Routine SlowDownBall();
    bool still_ = false;  // held still for a pause
    qv::Ref<Footballer> footballer_;
    qv::Ref<MatchState> state_;
    // Opponents: the costume it was dressed in (OpponentLooks::Dress), its shirt and
    // trousers as the scene's costume holds them.
    bool dressed_ = false;
    qv::MaterialRef dressedShirt_, dressedPant_;
};

// Dresses a footballer in the selected items: the five body slots (a kind without a
// resource keeps what its slot wears) and the hair. The second form dresses any model
// with the footballer's five slots (the pages' showcase); either part may be null.
void DressInSelection(FootballerView& view);
void DressInSelection(qv::SkinnedMeshRenderer* body, qv::MeshFilter* hair);

// One costume of the opponents.
struct EnemyCostume {
    std::string name;
    qv::MaterialRef shirt;
    qv::MaterialRef pant;
};

struct LooksDef {
    int hairOneIn = 15;  // an opponent is bald one time in this many
};

class OpponentLooks : public qv::Component {
public:
    LooksDef def;
    qv::Ref<FootballerView> player;  // whose shirt the opponents never wear
    std::vector<qv::Color> bodyColors;
    std::vector<qv::MeshRef> hairStyles;
    std::vector<EnemyCostume> costumes;
    EnemyCostume currentCostume;

    void OnCreate() override;
    // Chooses the scene's costume once the player is dressed, and dresses the opponents'
    // pool in it.
    void OnStart() override;
    // Chooses currentCostume among the costumes whose shirt is not `playerShirt` (the name
    // of the material the player's shirt slot wears), among them all when none differs.
    void SetCostume(const std::string& playerShirt);
    // Gives an opponent the costume: slots 0, 2 and 4 keep its own copies (slot 0 carries
    // its skin colour), shirt and trousers become the scene's costume. Once per costume:
    // the pool's copies are dressed when the costume is chosen and the ones made later
    // when they first come, so a spawn makes no material.
    void Dress(FootballerView& opponent) const;
    // A fresh opponent's random hair and skin.
    void GiveLooks(FootballerView& opponent) const;
};

}  // namespace game
