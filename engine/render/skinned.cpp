#include "engine/render/skinned.h"

#include "engine/render/camera.h"

namespace qv {

GameObject& SkinnedMeshRenderer::rootObject() const {
    GameObject* r = rootBone.get();
    return r ? *r : gameObject();
}

void SkinnedMeshRenderer::OnCreate() {
    if (bindPoses.empty()) CaptureBindPose();
}

void SkinnedMeshRenderer::CaptureBindPose() {
    // Bone and root placed relative to the root, so a rig bound far from the origin
    // (an opponent spawned late in a long run) binds as precisely as one near it.
    const Vec3 at = rootObject().position();
    Mat4 root = LocalToWorldFrom(rootObject(), at);
    bindPoses.assign(bones.size(), Mat4::Identity());
    for (size_t i = 0; i < bones.size(); ++i)
        if (GameObject* b = bones[i].get()) bindPoses[i] = LocalToWorldFrom(*b, at).Inverse() * root;
}

int SkinnedMeshRenderer::SkinVertices(Vec3* positions, Vec3* normals, Vec3 origin) const {
    if (!mesh) return 0;
    const Mesh& m = *mesh;
    Mat4 root = LocalToWorldFrom(rootObject(), origin);
    // One matrix per bone: mesh space -> bone (as bound) -> world now.
    boneScratch_.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        GameObject* b = bones[i].get();
        boneScratch_[i] = (b && i < bindPoses.size()) ? LocalToWorldFrom(*b, origin) * bindPoses[i] : root;
    }
    int n = m.vertexCount();
    bool skinned = !m.bones.empty();
    for (int v = 0; v < n; ++v) {
        size_t k = size_t(v);
        int bi = skinned ? m.bones[k] : -1;
        const Mat4& M = (bi >= 0 && size_t(bi) < boneScratch_.size()) ? boneScratch_[size_t(bi)] : root;
        positions[k] = M.MultiplyPoint3x4(m.positions[k]);
        if (normals) normals[k] = k < m.normals.size() ? M.MultiplyVector(m.normals[k]).Normalized() : Vec3{0, 1, 0};
    }
    return n;
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!mesh) return {rootObject().position(), {}};
    Bounds b = mesh->bounds;
    b.extents = b.extents * 1.5f;
    return b.Transformed(rootObject().LocalToWorld());
}

}  // namespace qv
