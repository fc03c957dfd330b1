#pragma once
// Renderer components: the state the GL renderer draws each frame. Nothing here draws.
//
// Materials of a renderer: SetMaterials makes per-renderer COPIES named
// "<material name> (Instance)", so writing materials()[0]->SetColor(...) changes only
// this renderer. SetSharedMaterials uses the given materials as they are; the first call
// to materials() then replaces each still-shared slot with its own copy (so reading
// materials() on a renderer never lets a write leak to other renderers), while
// sharedMaterials() reads the slots without copying. A material that already is this
// renderer's own copy is kept as it is by SetMaterials (no second " (Instance)").
//
// Every renderer is listed in its world's RenderWorld while active and enabled; bounds()
// are in world space.
#include <string>
#include <vector>

#include "engine/render/phase_list.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace qv {

enum class RendererKind { Mesh, Skinned, Sprite, Text };

class Renderer : public Component {
public:
    RendererKind kind() const { return kind_; }

    void SetMaterials(const std::vector<MaterialRef>& mats);
    void SetSharedMaterials(std::vector<MaterialRef> mats);
    // This renderer's own copies (made on first call for slots that are still shared).
    const std::vector<MaterialRef>& materials();
    const std::vector<MaterialRef>& sharedMaterials() const { return mats_; }
    // Slot 0, as materials()[0] / sharedMaterials()[0]; null when there are no slots.
    MaterialRef material();
    MaterialRef sharedMaterial() const { return mats_.empty() ? nullptr : mats_[0]; }
    void SetMaterial(const MaterialRef& m) { SetMaterials({m}); }
    void SetSharedMaterial(MaterialRef m) { SetSharedMaterials({std::move(m)}); }
    int materialCount() const { return int(mats_.size()); }
    // True when the slot holds a copy owned by this renderer.
    bool ownsMaterial(int slot) const { return own_[size_t(slot)]; }

    int sortingOrder = 0;  // ties between transparent draws: higher draws later

    // World-space box around what this renderer draws (empty box at the object when it
    // has nothing to draw).
    virtual Bounds bounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Renderer(RendererKind k) : kind_(k) {}

private:
    PhaseSlot phaseSlot_;  // this component's entry in its module's list
    RendererKind kind_;
    std::vector<MaterialRef> mats_;
    std::vector<bool> own_;
};

// Holds the mesh shown by the MeshRenderer on the same object.
class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshRef m) : mesh(std::move(m)) {}
    MeshRef mesh;
};

// Draws the MeshFilter's mesh with one material per submesh (the last material repeats
// when there are fewer materials than submeshes).
class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(RendererKind::Mesh) {}
    // The mesh of the MeshFilter on this object, or null.
    const Mesh* mesh() const;
    Bounds bounds() const override;
};

// A sprite lying on the object's local x-y plane, facing -z.
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() : Renderer(RendererKind::Sprite) {}
    explicit SpriteRenderer(SpriteRef s) : Renderer(RendererKind::Sprite), sprite(std::move(s)) {}
    SpriteRef sprite;
    Color color = Color::White();
    bool flipX = false, flipY = false;
    // The sprite's rectangle in local units: pixels / pixelsPerUnit, placed by its pivot.
    void LocalRect(Vec2& min, Vec2& max) const;
    // World box: the local rectangle through the object's world matrix (rotation and
    // scale), so a tile rotated 90 degrees about x spans x and z.
    Bounds bounds() const override;
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class TextAlignment { Left, Center, Right };

// Text in the world (floating score labels), laid out by the renderer with the shared
// font. A line is characterSize x fontSize / 10 units high before the object's scale
// (fontSize 0 counts as 10), so the defaults give lines one unit high.
class TextMesh : public Renderer {
public:
    TextMesh() : Renderer(RendererKind::Text) {}
    std::string text;
    Color color = Color::White();
    float characterSize = 1.f;
    int fontSize = 0;  // 0: the font's own size (treated as 10 when laying out)
    float lineSpacing = 1.f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    // Line height in world units before the object's scale.
    float lineHeight() const { return characterSize * float(fontSize > 0 ? fontSize : 10) * 0.1f; }
    // Approximate box (0.6 line heights per character), for culling.
    Bounds bounds() const override;
};

}  // namespace qv
