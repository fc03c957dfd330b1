#pragma once
// Skinned bodies: a mesh whose vertices follow bone objects (rigid skinning: one bone per
// vertex, as Mesh::bones says). The animator moves the bone objects; the renderer reads
// their world matrices.
//
// Bind pose: bindPoses[i] maps a mesh-space vertex into the local space of bone i as the
// rig stood when it was bound (bone.WorldToLocal x root.LocalToWorld at bind time). If it
// is empty when the renderer is created, CaptureBindPose() runs then, so a rig built in
// its rest pose needs nothing more. The footballer body has five material slots: 0 skin,
// 1 shirt, 2 shoes, 3 trousers, 4 socks (material semantics as in renderers.h).
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/renderers.h"

namespace qv {

class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() : Renderer(RendererKind::Skinned) {}

    MeshRef mesh;
    std::vector<Ref<GameObject>> bones;  // bone i drives vertices with bone index i
    std::vector<Mat4> bindPoses;
    // Object whose world matrix places unskinned vertices (and the bind pose); this
    // renderer's own object when unset.
    Ref<GameObject> rootBone;

    // Records the current bone placement as the bind pose.
    void CaptureBindPose();

    // Writes the skinned world-space positions, less `origin` (the renderer passes the
    // eye: see LocalToWorldFrom in camera.h), and unit normals, when `normals` is not
    // null, of every vertex into caller buffers of at least mesh->vertexCount() entries.
    // Returns the number written (0 without a mesh). A missing or destroyed bone leaves
    // its vertices where the root puts them. No allocation once the bone count is stable.
    int SkinVertices(Vec3* positions, Vec3* normals, Vec3 origin = {}) const;

    // Box around the mesh bounds (grown by 50% to cover limbs in motion) at the root.
    Bounds bounds() const override;

    void OnCreate() override;

private:
    GameObject& rootObject() const;
    mutable std::vector<Mat4> boneScratch_;
};

}  // namespace qv
