#pragma once
// Content of the match: the player footballer and his rig, the main camera, the pitch,
// the opponent, coin and label templates with their pools, spawn points, coin places,
// the gameplay controllers and the celebration. Every tunable value of the match lives
// in content/tuning.h.
//
// Who calls what:
//  - content::Install() calls RegisterGameplayResources() once per launch (before the
//    scene is built); it registers nothing under "Prefabs/..." (the store does) but makes
//    the shared art (meshes, materials, clips) used below.
//  - The scene builder (content/scene.cpp) calls BuildGameplay(world, refs) once per
//    scene build and wires what it returns; the controllers find each other through the
//    world (World::First).
//  - The game-play page template calls BuildJoystick(pageRoot) to make the joystick's UI
//    (background named "Joystick", knob) under the page and hand it to the footballer's
//    PlayerMovement, found in the live scene at build time (World::First).
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace qv {
class Camera;
}

namespace game {
class EnemyController;
class PlayerController;
class CoinController;
class PlayerMovement;
class ScoreManager;
class InfinityFloor;
class StadiumController;
class CameraController;
class VirtualJoystick;
}  // namespace game

namespace content {

struct GameplayRefs {
    qv::GameObject* player = nullptr;     // the footballer ("Player")
    qv::GameObject* cameraRig = nullptr;  // "CameraRig", follows the player
    qv::Camera* camera = nullptr;         // the main camera, child of the rig
    game::EnemyController* enemyController = nullptr;
    game::PlayerController* playerController = nullptr;
    game::CoinController* coinController = nullptr;
    game::PlayerMovement* movement = nullptr;
    game::CameraController* cameraController = nullptr;
    game::ScoreManager* scoreManager = nullptr;
    game::InfinityFloor* floor = nullptr;
    game::StadiumController* stadium = nullptr;
};

void RegisterGameplayResources();
void BuildGameplay(qv::World& world, GameplayRefs& out);
// Returns the joystick's background (named "Joystick") made under `pageRoot`, a UI
// object with a rect transform.
qv::GameObject* BuildJoystick(qv::GameObject& pageRoot);

}  // namespace content
