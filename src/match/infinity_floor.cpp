/*
 * Keeps the player on a 3x3 grid of tiles by moving the tiles along with him. OnStart fills and
 * places the grid; each frame Follow then reads where the tiles stand, finds the one under the
 * player and reorders the cells, and PlaceAround sets the outer tiles around the new middle.
 * Sprites and terrains share this path and differ in how the grid is filled and a tile's size is
 * read.
 */
#include "match/infinity_floor.h"

#include <string>

#include "core/wiring.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"

namespace game {

// ---- the grid rules ----------------------------------------------------------------

int FindCell(const std::array<qv::Vec3, 9>& pos, const std::array<qv::Vec3, 9>& size, qv::Vec3 p) {
    // Height is ignored. On a border shared by two tiles the lower index wins, so one exact border
    // point gives one cell.
    for (int i = 0; i < 9; ++i) {
        const qv::Vec3& t = pos[size_t(i)];
        const qv::Vec3& s = size[size_t(i)];
        if (t.x <= p.x && p.x <= t.x + s.x && t.z <= p.z && p.z <= t.z + s.z) return i;
    }
    return -1;
}

int RecentredCell(int i, int j, int taken) {
    int dr = taken < 0 ? 0 : 1 - taken / 3;
    int dc = taken < 0 ? 0 : 1 - taken % 3;
    // Indices shift by at most one, so a single wrap is enough. With taken = 7 (row 2, column 1)
    // dr is -1: row 2 becomes 1, and row 0 becomes -1, which wraps to 2.
    auto wrap = [](int v) { return v < 0 ? 2 : (v > 2 ? 0 : v); };
    return wrap(i + dr) * 3 + wrap(j + dc);
}

namespace {

// Follows p with any tile kind: returns true when the grid was rebuilt (the caller then
// places the outer tiles). The scan reads each tile's own position and size.
template <class Tile, class SizeOf>
bool Follow(Grid3<Tile>& grid, qv::Vec3 p, SizeOf sizeOf) {
    std::array<qv::Vec3, 9> pos{}, size{};
    for (int i = 0; i < 9; ++i) {
        Tile* t = grid[size_t(i / 3)][size_t(i % 3)].get();
        // One missing tile stops the following, as does a grid not yet filled.
        if (!t) return false;
        pos[size_t(i)] = t->gameObject().position();
        size[size_t(i)] = sizeOf(*t);
    }
    int taken = FindCell(pos, size, p);
    if (taken == 4) return false;
    // Outside the grid (taken -1) the grid is rebuilt unchanged and placed again.
    Grid3<Tile> next;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            int to = RecentredCell(i, j, taken);
            // Written to a second grid, since moving in place would overwrite tiles still to be
            // read.
            next[size_t(to / 3)][size_t(to % 3)] = grid[size_t(i)][size_t(j)];
        }
    grid = next;
    return true;
}

template <class Tile>
void PlaceAround(Grid3<Tile>& grid, qv::Vec3 tileSize) {
    // The middle tile stays put, so the ground under the player does not jump. With 10 x 10 tiles
    // and the middle at the origin, cell [0][2] goes to x = -10, z = -10.
    Tile* middle = grid[1][1].get();
    if (!middle) return;
    qv::Vec3 m = middle->gameObject().position();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            if (r == 1 && c == 1) continue;
            if (Tile* t = grid[size_t(r)][size_t(c)].get())
                t->gameObject().SetPosition({m.x + float(r - 1) * tileSize.x, m.y, m.z - float(c - 1) * tileSize.z});
        }
}

qv::Vec3 SpriteSize(const qv::SpriteRenderer& sr) { return sr.bounds().size(); }
// Without data the size is zero, and PlaceAround would stack the tiles on the middle one.
qv::Vec3 TerrainSize(const Terrain& t) { return t.terrainData ? t.terrainData->size : qv::Vec3{}; }

}  // namespace

// ---- Terrain ---------------------------------------------------------------------------

Terrain* Terrain::CreateTerrainGameObject(std::shared_ptr<TerrainData> data) {
    qv::GameObject* o = qv::World::Current().CreateObject("Terrain");
    auto& t = o->AddComponent<Terrain>();
    t.terrainData = std::move(data);
    return &t;
}

// ---- InfinityFloor ---------------------------------------------------------------------

void InfinityFloor::OnCreate() {
    Required(*this, "InfinityFloor", PlayerObject, "PlayerObject");
    if (sprites.size() != 9)
        WiringFailed(*this, "InfinityFloor", "sprites holds " + std::to_string(sprites.size()) + " tiles, not 9");
}

void InfinityFloor::OnStart() {
    for (size_t i = 0; i < 9; ++i) _terrainGrid[i / 3][i % 3] = sprites[i];
    UpdateTerrainPositionsAndNeighbors();
}

void InfinityFloor::UpdateTerrainPositionsAndNeighbors() {
    if (qv::SpriteRenderer* middle = _terrainGrid[1][1].get()) PlaceAround(_terrainGrid, SpriteSize(*middle));
}

void InfinityFloor::OnUpdate() {
    if (Follow(_terrainGrid, PlayerObject->position(), SpriteSize)) UpdateTerrainPositionsAndNeighbors();
}

// ---- InfinityTerrain -------------------------------------------------------------------

void InfinityTerrain::OnCreate() { Required(*this, "InfinityTerrain", PlayerObject, "PlayerObject"); }

void InfinityTerrain::OnStart() {
    Terrain* own = gameObject().GetComponent<Terrain>();
    // The grid then stays empty and OnUpdate moves nothing.
    if (!own) return;
    for (int i = 0; i < 9; ++i) {
        auto& cell = _terrainGrid[size_t(i / 3)][size_t(i % 3)];
        // The object's own terrain becomes the middle; the eight new ones share its data and so
        // its size.
        cell = i == 4 ? own : Terrain::CreateTerrainGameObject(own->terrainData);
    }
    UpdateTerrainPositionsAndNeighbors();
}

void InfinityTerrain::UpdateTerrainPositionsAndNeighbors() {
    if (Terrain* middle = _terrainGrid[1][1].get()) PlaceAround(_terrainGrid, TerrainSize(*middle));
}

void InfinityTerrain::OnUpdate() {
    if (Follow(_terrainGrid, PlayerObject->position(), TerrainSize)) UpdateTerrainPositionsAndNeighbors();
}

}  // namespace game
