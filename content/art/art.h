#pragma once
// Procedural art of the match, made in code on first use and cached for the program:
// the low-poly footballer (rigidly skinned to bone objects, five material slots: 0 skin,
// 1 shirt, 2 shoes, 3 trousers, 4 socks; a face of its own), hair shapes, the ball, the
// coin and its sparkle, a ring for UI rims, skin colours and the footballer's animator
// (run, four falls, five dances). The stadiums and the pitch's ground pictures are in
// stadium.h. Other content files (the store's item resources) may use these too.
#include <memory>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/animator.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace qv {
class SkinnedMeshRenderer;
class MeshFilter;
class Animator;
}  // namespace qv

namespace content::art {

// Side of one pitch tile in world units (a ground sprite covers exactly this square).
constexpr float kTileSize = 36.f;

// Hair shapes worn by footballers (short crop, spikes, mohawk, afro, bun).
constexpr int kHairStyleCount = 5;
qv::MeshRef HairMesh(int style);  // style 0..4, in the hair's local space above the head

// Skin colours of footballers.
constexpr int kSkinColorCount = 6;
qv::Color SkinColor(int i);  // 0..5

qv::MeshRef BallMesh();  // radius 0.22
qv::MeshRef CoinMesh();  // a disc standing up, radius 0.45, facing z, coloured per vertex

// A white four-pointed sparkle on a clear ground, one world unit across: the glint that
// flashes on a coin.
qv::SpriteRef GlintSprite();

// A white ring (outer edge at the picture's edge, 14% of the radius wide) on a clear
// ground, for tinting: rims around round UI pieces.
qv::SpriteRef RingSprite();

// Pictures of the HUD's effects (content/art/effects.cpp), white for tinting:
// the screen's edges, clear in the middle and thickening into the corners (the hit flash);
// a sunburst of soft rays round a clear centre (behind a new best).
qv::SpriteRef VignetteSprite();
qv::SpriteRef RaysSprite();


// Parameters: int "EnemyFall" (1..4 falls), int "Dance" (1..5), trigger "Fall".
// States: "Run" (default, looping), "Fall1".."Fall4", "Dance1".."Dance5", "PlayerFall".
qv::AnimatorControllerRef FootballerController();
// The pages' showcase: one looping state "Idle", standing easy.
qv::AnimatorControllerRef ShowcaseController();

// What BuildFootballer made under the root.
struct FootballerParts {
    qv::GameObject* model = nullptr;        // carries the Animator
    qv::SkinnedMeshRenderer* body = nullptr;
    qv::MeshFilter* hair = nullptr;          // the hair object's mesh holder
    qv::GameObject* ballAnchor = nullptr;    // where a ball sits at the feet
};
// Builds the model (bones, body, hair, animator) as a child "Model" of `root`, facing +z,
// feet at y 0. `materials` gives the five slots' starting materials.
void BuildFootballer(qv::GameObject& root, const qv::MaterialRef (&materials)[5], qv::MeshRef hair,
                     FootballerParts& out);

}  // namespace content::art
