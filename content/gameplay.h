#pragma once
// Content of the match: the player footballer and his rig, the main camera, the pitch,
// the opponent, coin and label templates with their pools, spawn points, coin places,
// the gameplay controllers and the celebration. Every tunable value of the match lives
// in content/gameplay.cpp (GameplayTuning).
//
// Who calls what:
//  - content::Install() calls RegisterGameplayResources() once per launch (before the
//    scene is built); it registers nothing under "Prefabs/..." (the store does) but makes
//    the shared art (meshes, materials, clips) used below.
//  - The scene builder (content/scene.cpp) calls BuildGameplay(world, refs) once per
//    scene build and wires what it returns; BuildGameplay also makes the controller
//    registry (game::Controller) with its three controllers set.
//  - The game-play page template calls BuildJoystick(pageRoot) to make the joystick's UI
//    (background named "Joystick", knob) under the page and hand it to the footballer's
//    PlayerMovement, found in the live scene at build time.
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace qv {
class Camera;
}

namespace game {
class Controller;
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
    game::Controller* controller = nullptr;  // the registry, already wired
    game::EnemyController* enemyController = nullptr;
    game::PlayerController* playerController = nullptr;
    game::CoinController* coinController = nullptr;
    game::PlayerMovement* movement = nullptr;
    game::CameraController* cameraController = nullptr;
    // The scene sets rubyParent (the game-play page's coin counter parent) when it has
    // one; celebration is made here, inactive, in front of the camera.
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
