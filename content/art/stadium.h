#pragma once
// The stadiums of the store's catalogue, made in code: a look per stadium item (day,
// night, snow, sand, futuristic), each with the pitch's ground picture, its sky (the
// camera's clear colour and the fog's), its light, and the stadium around the pitch:
// advertising boards, stands full of fans, a roof, floodlight towers (palms on the
// beach, glowing pylons in the future).
//
// The stadium is one low-poly ring mesh centred on its object, coloured per vertex and
// textured from one picture per look (crowd, boards, lamps), drawn unlit in one call;
// the lamps' halos are a second, additive mesh where the look has lit lamps. About two
// thousand vertices in all: cheap to move with the footballer every frame. Its boards
// stand kStadiumRadius from the centre, just beyond the ring where the opponents come on
// (content/gameplay.cpp), so the stands never hide a chaser.
//
// Costs: each look is made on first use and cached for the program (a 256 x 256
// picture for the ground and one for the stadium, the meshes), so a start-up pays only
// for the looks it shows. Main thread.
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace content::art {

constexpr int kStadiumLookCount = 5;
// Looks in catalogue order: stadium_1 is the day stadium, stadium_5 the futuristic one.
enum StadiumLookId { kDayStadium, kNightStadium, kSnowStadium, kSandStadium, kFutureStadium };

// From the centre of the ring to the face of the advertising boards, in world units.
constexpr float kStadiumRadius = 34.f;

// What the scene takes from a look (the rest is in its pictures and meshes).
struct StadiumLook {
    const char* name;         // "DAY", "NIGHT", "SNOW", "SAND", "FUTURE"
    qv::Color sky;            // the camera's clear colour and the fog colour
    float fogStart, fogEnd;   // RenderSettings: where the fog begins and is whole, units
    qv::Color ambient;        // RenderSettings: ambient light
    qv::Color sun;            // and the sun (or the floodlights)
    float sunIntensity;
    qv::Vec3 sunDirection;    // unit, the way the light travels
};
// Look `look` (wraps into 0..kStadiumLookCount-1).
const StadiumLook& StadiumLookOf(int look);

// The pitch tile's picture: mown grass (snow, sand, a lit grid) with its lines, seamless,
// covering one kTileSize square (pivot at the lower-left corner). Also the item's
// thumbnail and the store's background.
qv::SpriteRef StadiumGround(int look);

// The stadium ring: mesh and material of the stands, and of the lamps' halos (both null
// when the look has none).
struct StadiumRingArt {
    qv::MeshRef stands;
    qv::MaterialRef standsMaterial;
    qv::MeshRef glow;
    qv::MaterialRef glowMaterial;
};
const StadiumRingArt& StadiumRing(int look);

}  // namespace content::art
