/*
 * Keeps a renderer's material slots and works out world boxes for meshes, sprites and text. Two
 * parallel lists describe the slots, the material and whether it is this renderer's own copy, so
 * they must change together. SetMaterials copies at once, while slots set as shared are copied
 * when materials() first reads them. The boxes are built in local space, then taken through the
 * object's current world matrix.
 */
#include "engine/render/renderers.h"

#include <algorithm>
#include <cstring>

#include "engine/render/render_world.h"

namespace qv {

namespace {
constexpr const char* kInstanceSuffix = " (Instance)";
}

// ---- Renderer ------------------------------------------------------------------------

void Renderer::SetMaterials(const std::vector<MaterialRef>& mats) {
    // Built aside because the loop still looks up the old slots, and because the caller may pass
    // back the very list that materials() returned.
    std::vector<MaterialRef> next;
    std::vector<bool> own;
    next.reserve(mats.size());
    for (const MaterialRef& m : mats) {
        // A slot already holding one of our own copies keeps it (the same object, its
        // colour included); anything else becomes a fresh copy of its own.
        bool ours = false;
        for (size_t i = 0; i < mats_.size(); ++i)
            if (own_[i] && mats_[i] == m) ours = true;
        if (!m) {
            next.push_back(nullptr);
            own.push_back(false);
        } else if (ours) {
            next.push_back(m);
            own.push_back(true);
        } else {
            // A shared material given twice yields two separate copies, one for each slot.
            next.push_back(m->Clone(m->name + kInstanceSuffix));
            own.push_back(true);
        }
    }
    mats_ = std::move(next);
    own_ = std::move(own);
}

void Renderer::SetSharedMaterials(std::vector<MaterialRef> mats) {
    mats_ = std::move(mats);
    // Even a copy made here earlier now counts as shared, so materials() would clone it again.
    own_.assign(mats_.size(), false);
}

const std::vector<MaterialRef>& Renderer::materials() {
    for (size_t i = 0; i < mats_.size(); ++i)
        if (!own_[i] && mats_[i]) {
            mats_[i] = mats_[i]->Clone(mats_[i]->name + kInstanceSuffix);
            own_[i] = true;
        }
    return mats_;
}

MaterialRef Renderer::material() {
    if (mats_.empty()) return nullptr;
    // Copies every shared slot, not just the first.
    return materials()[0];
}

void Renderer::OnEnable() { RenderWorld::Of(world()).renderers.Add(this, phaseSlot_); }
void Renderer::OnDisable() { RenderWorld::Of(world()).renderers.Remove(this, phaseSlot_); }

// ---- MeshRenderer --------------------------------------------------------------------

const Mesh* MeshRenderer::mesh() const {
    auto* f = gameObject().GetComponent<MeshFilter>();
    return f ? f->mesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = mesh();
    if (!m) return {gameObject().position(), {}};
    return m->bounds.Transformed(gameObject().LocalToWorld());
}

// ---- SpriteRenderer ------------------------------------------------------------------

void SpriteRenderer::LocalRect(Vec2& lo, Vec2& hi) const {
    if (!sprite || sprite->pixelsPerUnit <= 0) {
        lo = hi = {};
        return;
    }
    float w = sprite->width() / sprite->pixelsPerUnit;
    float h = sprite->height() / sprite->pixelsPerUnit;
    // 200 pixels at 100 per unit with pivot 0.5 give a width of 2, from -1 to 1.
    lo = {-sprite->pivot.x * w, -sprite->pivot.y * h};
    hi = {lo.x + w, lo.y + h};
}

Bounds SpriteRenderer::bounds() const {
    Vec2 lo, hi;
    LocalRect(lo, hi);
    Bounds local = Bounds::FromMinMax({lo.x, lo.y, 0}, {hi.x, hi.y, 0});
    return local.Transformed(gameObject().LocalToWorld());
}

// ---- TextMesh ------------------------------------------------------------------------

Bounds TextMesh::bounds() const {
    int lines = text.empty() ? 0 : 1, longest = 0, run = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            run = 0;
            continue;
        }
        // Counts bytes, so a multi-byte character widens the box.
        longest = std::max(longest, ++run);
    }
    float lh = lineHeight();
    float w = float(longest) * lh * 0.6f;
    float h = float(lines) * lh * lineSpacing;
    // Relies on the enum running row by row, three to a row: MiddleRight is 5, giving column 2 (fx
    // 1) and row 1 (fy 0.5).
    int a = int(anchor);
    float fx = float(a % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right of the anchor point
    float fy = float(a / 3) * 0.5f;  // 0 upper, 0.5 middle, 1 lower
    // Upper anchors hang the box below the object, lower ones stand it on top.
    Vec3 lo{-fx * w, -(1 - fy) * h, 0};
    Bounds local = Bounds::FromMinMax(lo, {lo.x + w, lo.y + h, 0});
    return local.Transformed(gameObject().LocalToWorld());
}

}  // namespace qv
