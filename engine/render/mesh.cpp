/*
 * Holds box arithmetic, generated shapes and the merging of parts into one mesh. Each shape
 * function fills a new Mesh with vertices and triangles, then passes it to Finish, which uses the
 * stored normals to settle winding and adds the single submesh and the bounds. MeshBuilder works
 * in two stages: Add gathers transformed vertices and slot-tagged triangles with 32-bit indices,
 * and Build groups those by slot and narrows them to 16 bits. Nothing here raises a mesh's
 * version, so code that edits a mesh already uploaded has to do that itself.
 */
#include "engine/render/mesh.h"

#include <array>
#include <cassert>
#include <cmath>
#include <map>
#include <utility>

namespace qv {

// ---- Bounds --------------------------------------------------------------------------

bool Bounds::Contains(Vec3 p) const {
    // Points exactly on a face count as inside, so a zero-size box still contains its own centre.
    Vec3 d = p - center;
    return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
}

// Goes through corner form because centre and half sizes can't be grown independently. A default
// Bounds is a zero-size box at the origin, so growing one from that state keeps the origin inside;
// start from a real point to avoid it.
void Bounds::Encapsulate(Vec3 p) {
    Vec3 lo = min(), hi = max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    *this = FromMinMax(lo, hi);
}

// Two opposite corners are enough: every other corner of b mixes their coordinates.
void Bounds::Encapsulate(const Bounds& b) {
    Encapsulate(b.min());
    Encapsulate(b.max());
}

Bounds Bounds::Transformed(const Mat4& m) const {
    // Centre moves as a point; each world half-size is the sum of |axis| contributions.
    Vec3 c = m.MultiplyPoint3x4(center);
    Vec3 e{};
    // The first index of m.m picks the transformed axis and the second its world component.
    // Absolute values keep opposite signs from cancelling. Half sizes (1, 2, 3) turned 90 degrees
    // about y become about (3, 2, 1); a cube of half size 1 turned 45 degrees grows to about 1.41
    // in x and z.
    for (int row = 0; row < 3; ++row) {
        float s = std::fabs(m.m[0][row]) * extents.x + std::fabs(m.m[1][row]) * extents.y +
                  std::fabs(m.m[2][row]) * extents.z;
        (row == 0 ? e.x : row == 1 ? e.y : e.z) = s;
    }
    return {c, e};
}

// ---- Mesh ----------------------------------------------------------------------------

void Mesh::RecalculateBounds() {
    // An empty mesh gets a zero box at the origin, and the early return also guards the
    // positions[0] read below.
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Seeded from a real vertex, not from zero, so a mesh lying away from the origin doesn't get a
    // box stretched back to it.
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

// Needs positions and indices to be filled in, with each index below the vertex count, since none
// is checked. Vertices duplicated along a hard edge share no triangles, so the edge stays sharp.
void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3{});
    // Writing the test as i + 2 < size avoids unsigned underflow on an empty list and ignores an
    // incomplete last triple.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint16_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Clockwise front faces in a left-handed frame: (b-a) x (c-a) points outwards.
        Vec3 n = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product is added unnormalised: its length is twice the triangle's area, so
        // large faces pull a shared normal harder than small ones.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) n = n.Normalized();
}

namespace {

// Front faces are clockwise seen from the front (left-handed), which makes
// Cross(b - a, c - a) point out of the face. Shapes are built with correct normals, so
// each triangle is turned to agree with them rather than reasoning out every winding.
MeshRef Finish(MeshRef m) {
    // Indices were already narrowed to 16 bits while the shape was built; beyond this limit they
    // would wrap round to earlier vertices.
    assert(m->positions.size() < 65536);
    auto& ix = m->indices;
    for (size_t i = 0; i + 2 < ix.size(); i += 3) {
        const auto& p = m->positions;
        Vec3 face = Cross(p[ix[i + 1]] - p[ix[i]], p[ix[i + 2]] - p[ix[i]]);
        // The sum of the three normals need not be unit length, as only the sign of the dot
        // product matters. A zero-area triangle gives 0 and keeps its order.
        Vec3 n = m->normals[ix[i]] + m->normals[ix[i + 1]] + m->normals[ix[i + 2]];
        if (Dot(face, n) < 0) std::swap(ix[i + 1], ix[i + 2]);
    }
    m->submeshes = {SubMesh{0, uint32_t(m->indices.size())}};
    m->RecalculateBounds();
    return m;
}

// Appends to all three streams together so they stay equally long, and returns the new vertex's
// index for use in triangles.
uint16_t Vert(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return uint16_t(m.positions.size() - 1);
}

void Tri(Mesh& m, uint16_t a, uint16_t b, uint16_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }

}  // namespace

namespace shapes {

MeshRef Box(Vec3 size, std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    Vec3 h = size * 0.5f;
    // Each face: normal and two in-plane axes u, v with u x v = normal (right-handed
    // arithmetic), so corners (-u-v, +u-v, +u+v, -u+v) run counter-clockwise.
    const std::array<std::array<Vec3, 3>, 6> faces = {{
        {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}},
        {Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0}},
        {Vec3{0, 1, 0}, Vec3{0, 0, 1}, Vec3{1, 0, 0}},
        {Vec3{0, -1, 0}, Vec3{1, 0, 0}, Vec3{0, 0, 1}},
        {Vec3{0, 0, 1}, Vec3{1, 0, 0}, Vec3{0, 1, 0}},
        {Vec3{0, 0, -1}, Vec3{0, 1, 0}, Vec3{1, 0, 0}},
    }};
    for (const auto& f : faces) {
        Vec3 n = f[0], u = f[1], v = f[2];
        // Builds the corner on a cube reaching from -1 to 1, then scales each axis by its half
        // size. For size (2, 4, 6), the +x face's corner(1, -1) is (1, 1, -1) before scaling and
        // (1, 2, -3) after.
        auto corner = [&](float su, float sv) {
            Vec3 p = n + u * su + v * sv;
            return Vec3{p.x * h.x, p.y * h.y, p.z * h.z};
        };
        // Four fresh vertices per face, 24 in all, since neighbouring faces need different normals
        // and uvs at the same corner.
        uint16_t a = Vert(*m, corner(-1, -1), n, {0, 0});
        uint16_t b = Vert(*m, corner(1, -1), n, {1, 0});
        uint16_t c = Vert(*m, corner(1, 1), n, {1, 1});
        uint16_t d = Vert(*m, corner(-1, 1), n, {0, 1});
        Tri(*m, a, b, c);
        Tri(*m, a, c, d);
    }
    return Finish(m);
}

MeshRef Sphere(float radius, int segments, int rings, std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    segments = std::max(segments, 3);
    // With a single ring, both triangles of each cell would be skipped as pole slivers below,
    // leaving nothing to draw.
    rings = std::max(rings, 2);
    for (int r = 0; r <= rings; ++r) {
        float v = float(r) / float(rings);
        float theta = v * kPi;  // from the top pole
        // Runs one step past the last segment: the closing column repeats the first one's
        // positions but carries u = 1, so the texture doesn't run backwards across the seam. The
        // defaults of 16 by 8 give 17 * 9 = 153 vertices.
        for (int s = 0; s <= segments; ++s) {
            float u = float(s) / float(segments);
            float phi = u * 2 * kPi;
            Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            Vert(*m, n * radius, n, {u, 1 - v});
        }
    }
    int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint16_t a = uint16_t(r * row + s), b = uint16_t(a + 1);
            uint16_t c = uint16_t(a + row), d = uint16_t(c + 1);
            // In the top band a and b both sit on the pole, and in the bottom band c and d do, so
            // the triangle using that pair would have no area. The defaults leave 2 * 16 * 7 = 224
            // triangles.
            if (r != 0) m->indices.insert(m->indices.end(), {a, b, c});
            if (r != rings - 1) m->indices.insert(m->indices.end(), {b, d, c});
        }
    return Finish(m);
}

MeshRef Icosphere(float radius, int subdivisions, std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    const float t = (1.f + std::sqrt(5.f)) / 2.f;
    std::vector<Vec3> pts = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    // From here on the points are unit length, so each one serves both as a direction to scale by
    // the radius and as its normal.
    for (Vec3& p : pts) p = p.Normalized();
    std::vector<std::array<int, 3>> faces = {
        {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
        {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    // Each level turns V vertices and F faces into V + 1.5F and 4F: 12 vertices become 42, then
    // 162. Level 6 has 40962 and still fits 16-bit indices; level 7 does not.
    for (int level = 0; level < subdivisions; ++level) {
        std::map<std::pair<int, int>, int> mid;
        auto midpoint = [&](int a, int b) {
            // Ordering the pair lets both triangles beside an edge find the same midpoint, which
            // keeps the surface joined and its normals shared.
            auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            pts.push_back(((pts[size_t(a)] + pts[size_t(b)]) * 0.5f).Normalized());
            return mid[key] = int(pts.size() - 1);
        };
        std::vector<std::array<int, 3>> next;
        for (auto& f : faces) {
            int a = midpoint(f[0], f[1]), b = midpoint(f[1], f[2]), c = midpoint(f[2], f[0]);
            // Three corner triangles and the middle one, all wound the same way as their parent.
            next.push_back({f[0], a, c});
            next.push_back({f[1], b, a});
            next.push_back({f[2], c, b});
            next.push_back({a, b, c});
        }
        faces.swap(next);
    }
    for (Vec3& p : pts) {
        float u = 0.5f + std::atan2(p.z, p.x) / (2 * kPi);
        // Rounding can leave a normalised y slightly outside -1..1, where asin gives NaN.
        float v = 0.5f + std::asin(Clamp(p.y, -1.f, 1.f)) / kPi;
        Vert(*m, p * radius, p, {u, v});
    }
    for (auto& f : faces) Tri(*m, uint16_t(f[0]), uint16_t(f[1]), uint16_t(f[2]));
    return Finish(m);
}

MeshRef Cylinder(float rb, float rt, float height, int segments, std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    segments = std::max(segments, 3);
    float hy = height * 0.5f;
    // Side normals lean by the slope between the two radii.
    float slope = height > 0 ? (rb - rt) / height : 0.f;
    // Vertices go in pairs, bottom at index 2s and top at 2s + 1, which the index arithmetic of
    // the next loop relies on. The last pair repeats the first with u = 1.
    for (int s = 0; s <= segments; ++s) {
        float u = float(s) / float(segments);
        float a = u * 2 * kPi;
        float cx = std::cos(a), cz = std::sin(a);
        Vec3 n = Vec3{cx, slope, cz}.Normalized();
        Vert(*m, {cx * rb, -hy, cz * rb}, n, {u, 0});
        Vert(*m, {cx * rt, hy, cz * rt}, n, {u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        uint16_t b0 = uint16_t(2 * s), t0 = uint16_t(b0 + 1), b1 = uint16_t(b0 + 2), t1 = uint16_t(b0 + 3);
        m->indices.insert(m->indices.end(), {b0, t0, b1, b1, t0, t1});
    }
    auto cap = [&](float y, float r, float ny) {
        // The pointed end of a cone has no disc to close.
        if (r <= 0) return;
        // Caps get their own rim vertices because their normals point along y, unlike those of the
        // side. The rim follows the centre directly, so rim vertex s is centre + 1 + s.
        uint16_t centre = Vert(*m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            float a = float(s) / float(segments) * 2 * kPi;
            Vert(*m, {std::cos(a) * r, y, std::sin(a) * r}, {0, ny, 0},
                 {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int s = 0; s < segments; ++s) {
            uint16_t a = uint16_t(centre + 1 + s), b = uint16_t(a + 1);
            if (ny > 0)
                m->indices.insert(m->indices.end(), {centre, b, a});
            else
                m->indices.insert(m->indices.end(), {centre, a, b});
        }
    };
    cap(hy, rt, 1);
    cap(-hy, rb, -1);
    return Finish(m);
}

MeshRef Plane(float width, float depth, int subdivisions, std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    int n = std::max(subdivisions, 1);
    for (int iz = 0; iz <= n; ++iz)
        for (int ix = 0; ix <= n; ++ix) {
            float u = float(ix) / float(n), v = float(iz) / float(n);
            Vert(*m, {(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix) {
            // Rows are n + 1 vertices long, so adding n + 1 moves one step along z. The grid has
            // (n + 1) squared vertices: 254 subdivisions make 65025 and fit, while 255 make 65536
            // and trip the assert in Finish.
            uint16_t a = uint16_t(iz * (n + 1) + ix), b = uint16_t(a + 1);
            uint16_t c = uint16_t(a + n + 1), d = uint16_t(c + 1);
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    return Finish(m);
}

MeshRef Quad(float width, float height, std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    float hx = width * 0.5f, hy = height * 0.5f;
    Vec3 n{0, 0, -1};
    uint16_t a = Vert(*m, {-hx, -hy, 0}, n, {0, 0});
    uint16_t b = Vert(*m, {hx, -hy, 0}, n, {1, 0});
    uint16_t c = Vert(*m, {hx, hy, 0}, n, {1, 1});
    uint16_t d = Vert(*m, {-hx, hy, 0}, n, {0, 1});
    m->indices.insert(m->indices.end(), {a, d, c, a, c, b});
    return Finish(m);
}

}  // namespace shapes

// ---- MeshBuilder ---------------------------------------------------------------------

MeshBuilder& MeshBuilder::Add(const Mesh& part, const Mat4& transform, int slot, int bone) {
    return Add(part, transform, slot, bone, Color::White());
}

MeshBuilder& MeshBuilder::Add(const Mesh& part, const Mat4& transform, int slot, int bone,
                              Color tint) {
    assert(slot >= 0);
    // Taken before any vertex is appended, so the part's own indices can be shifted past those
    // already held. After one 24-vertex box, index 5 of the next part becomes 29.
    uint32_t base = uint32_t(acc_.positions.size());
    bool tinted = !(tint == Color::White()) || !part.colors.empty();
    // The first coloured part backfills white for all earlier vertices; from then on each part
    // appends colours, tinted or not. This keeps the stream either empty or one entry per vertex.
    if (tinted && !anyColor_) {
        acc_.colors.assign(acc_.positions.size(), Color::White());
        anyColor_ = true;
    }
    // Same scheme as for colours: earlier vertices get -1, and later parts without a bone append
    // their own -1.
    if (bone >= 0 && !anyBone_) {
        acc_.bones.assign(acc_.positions.size(), int16_t(-1));
        anyBone_ = true;
    }
    for (int i = 0; i < part.vertexCount(); ++i) {
        size_t k = size_t(i);
        acc_.positions.push_back(transform.MultiplyPoint3x4(part.positions[k]));
        Vec3 n = k < part.normals.size() ? part.normals[k] : Vec3{0, 1, 0};
        // Good enough for the rotations and positive scales content uses.
        acc_.normals.push_back(transform.MultiplyVector(n).Normalized());
        acc_.uvs.push_back(k < part.uvs.size() ? part.uvs[k] : Vec2{});
        if (anyColor_) {
            Color c = k < part.colors.size() ? part.colors[k] : Color::White();
            acc_.colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        }
        if (anyBone_) acc_.bones.push_back(int16_t(bone));
    }
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3)
        tris_.push_back({slot, base + part.indices[i], base + part.indices[i + 1], base + part.indices[i + 2]});
    return *this;
}

MeshRef MeshBuilder::Build(std::string name) const {
    // Checked here rather than in Add, because triangles are held with 32-bit indices until this
    // point and are narrowed below.
    assert(acc_.positions.size() < 65536);
    // Works on a copy of the gathered data, so the builder can take more parts and build again
    // without changing meshes it already returned.
    auto m = std::make_shared<Mesh>(acc_);
    m->name = std::move(name);
    int slots = 0;
    for (const Tri& t : tris_) slots = std::max(slots, t.slot + 1);
    m->indices.clear();
    m->submeshes.clear();
    // Unused slots below the highest still get an empty submesh, so submesh number and slot stay
    // equal: parts in slots 0 and 2 give three submeshes, the middle one with indexCount 0. Each
    // slot scans all triangles, keeping their order of adding.
    for (int s = 0; s < slots; ++s) {
        SubMesh sm{uint32_t(m->indices.size()), 0};
        for (const Tri& t : tris_)
            if (t.slot == s) m->indices.insert(m->indices.end(), {uint16_t(t.a), uint16_t(t.b), uint16_t(t.c)});
        sm.indexCount = uint32_t(m->indices.size()) - sm.indexStart;
        m->submeshes.push_back(sm);
    }
    m->RecalculateBounds();
    return m;
}

}  // namespace qv
