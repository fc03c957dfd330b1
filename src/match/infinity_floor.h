#pragma once
// Match gameplay: the endless pitch. A 3x3 grid of equal tiles follows the player: when
// he leaves the middle tile the grid re-centres on the tile he stands on, and the row or
// column left behind moves over to the far side. Cell [r][c] stands at
// (M.x + (r-1) Sx, M.y, M.z - (c-1) Sz) around the middle tile M; a tile's position is
// its corner of least x and least z. InfinityFloor does this with nine flat sprite tiles
// (the game's floor), InfinityTerrain with terrain tiles (kept for pitches made of
// terrain; the game's scene does not place it). The chosen stadium's look is the view's
// (view/stadium.h).
//
// Wiring: each needs PlayerObject, InfinityFloor nine sprites (checked when created).
#include <array>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace qv {
class SpriteRenderer;
}

namespace game {

// A minimal terrain tile: a flat ground patch of `size` (x width, y height, z depth) in
// world units, its least-x least-z corner at the object's position. Tiles made from one
// TerrainData share it.
struct TerrainData {
    qv::Vec3 size{10, 0, 10};
};

class Terrain : public qv::Component {
public:
    std::shared_ptr<TerrainData> terrainData;
    // A new root object carrying a terrain over `data`.
    static Terrain* CreateTerrainGameObject(std::shared_ptr<TerrainData> data);
};

// Shared grid logic. FindCell returns the first cell (row-major, r * 3 + c) whose tile
// at position pos[i] with size size[i] contains p, borders included, or -1.
int FindCell(const std::array<qv::Vec3, 9>& pos, const std::array<qv::Vec3, 9>& size, qv::Vec3 p);
// Where the tile of old cell [i][j] goes when cell `taken` (-1: none) becomes the middle.
int RecentredCell(int i, int j, int taken);

template <class Tile>
using Grid3 = std::array<std::array<qv::Ref<Tile>, 3>, 3>;

class InfinityFloor : public qv::Component {
public:
    qv::Ref<qv::GameObject> PlayerObject;
    std::vector<qv::Ref<qv::SpriteRenderer>> sprites;  // nine tiles; sprites[4] is the middle

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    // The tile in cell [r][c] (for tests and the stadium), null before the first frame.
    qv::SpriteRenderer* Cell(int r, int c) const { return _terrainGrid[size_t(r)][size_t(c)].get(); }

private:
    void UpdateTerrainPositionsAndNeighbors();
    Grid3<qv::SpriteRenderer> _terrainGrid;
};

class InfinityTerrain : public qv::Component {
public:
    qv::Ref<qv::GameObject> PlayerObject;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    Terrain* Cell(int r, int c) const { return _terrainGrid[size_t(r)][size_t(c)].get(); }

private:
    void UpdateTerrainPositionsAndNeighbors();
    Grid3<Terrain> _terrainGrid;
};

}  // namespace game
