#pragma once
// Meshes: shared triangle lists made in code (content/ builds footballers, hair, ball,
// coins and pitch pieces from the shapes below) and read by the GL renderer.
//
// A Mesh is plain CPU data shared through MeshRef by every renderer that shows it. Each
// submesh is a range of `indices` drawn with one material slot of the renderer. Optional
// per-vertex streams are either empty or exactly vertexCount() long. Indices are 16-bit
// because the phone GL profile has no 32-bit index buffers: a mesh holds at most 65535
// vertices. Renderers re-upload a mesh whenever `version` changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace qv {

// Axis-aligned box: centre and half sizes.
struct Bounds {
    Vec3 center{};
    Vec3 extents{};
    Vec3 size() const { return extents * 2.f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    bool Contains(Vec3 p) const;
    // Grows to hold a point / another box.
    void Encapsulate(Vec3 p);
    void Encapsulate(const Bounds& b);
    // The world-axis box holding this box after an affine transform.
    Bounds Transformed(const Mat4& m) const;
};

struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;    // unit, per vertex
    std::vector<Vec2> uvs;        // empty or per vertex
    std::vector<Color> colors;    // empty or per vertex (multiplied with the material)
    std::vector<int16_t> bones;   // empty or per vertex: bone index for rigid skinning, -1 none
    std::vector<uint16_t> indices;  // triangles, clockwise seen from the front (left-handed)
    std::vector<SubMesh> submeshes;
    Bounds bounds;
    uint32_t version = 1;

    int vertexCount() const { return int(positions.size()); }
    int subMeshCount() const { return int(submeshes.size()); }
    void RecalculateBounds();
    // Face-averaged normals over shared vertices.
    void RecalculateNormals();
};
using MeshRef = std::shared_ptr<Mesh>;

// ---- procedural shapes ---------------------------------------------------------------
// All shapes are centred on the origin with one submesh, flat normals for boxes and
// smooth ones for round shapes, uvs 0..1, bounds set.
namespace shapes {
MeshRef Box(Vec3 size, std::string name = "Box");
// UV sphere: `rings` bands from pole to pole, `segments` around y.
MeshRef Sphere(float radius, int segments = 16, int rings = 8, std::string name = "Sphere");
// Subdivided icosahedron (0 = 20 faces; each level x4), smooth normals.
MeshRef Icosphere(float radius, int subdivisions = 1, std::string name = "Icosphere");
// Along y from -height/2 to +height/2; radii may differ (a cone when one is 0). Capped ends.
MeshRef Cylinder(float radiusBottom, float radiusTop, float height, int segments = 12,
                 std::string name = "Cylinder");
// Flat on the x-z plane facing +y, width along x and depth along z.
MeshRef Plane(float width, float depth, int subdivisions = 1, std::string name = "Plane");
// On the x-y plane facing -z (towards a camera looking along +z).
MeshRef Quad(float width, float height, std::string name = "Quad");
}  // namespace shapes

// Merges parts into one mesh: each part is transformed, tinted, assigned to a submesh
// (material slot) and optionally to a bone. Submeshes come out in slot order.
class MeshBuilder {
public:
    // `bone` -1 leaves the part unskinned. A part's own submeshes are flattened into `slot`.
    MeshBuilder& Add(const Mesh& part, const Mat4& transform, int slot, int bone = -1);
    MeshBuilder& Add(const Mesh& part, const Mat4& transform, int slot, int bone, Color tint);
    MeshRef Build(std::string name) const;

private:
    struct Tri {
        int slot;
        uint32_t a, b, c;
    };
    Mesh acc_;
    std::vector<Tri> tris_;
    bool anyColor_ = false, anyBone_ = false;
};

}  // namespace qv
