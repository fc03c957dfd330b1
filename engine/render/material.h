#pragma once
// Materials: a colour, a main texture with offset and scale, and shader settings by name
// (numbers, colours, keywords), shared through MaterialRef.
//
// Shader settings follow the usual lit-shader names: "_Color" is the main colour (the
// `color` field), "_Mode" (0 opaque, 1 cutout, 2 fade, 3 transparent), "_SrcBlend" and
// "_DstBlend" (BlendFactor values), "_ZWrite" (0/1), "_ZTest" (0: drawn over whatever is
// nearer, as an overlay in the world; 1, or unset: depth-tested), keywords such as
// "_ALPHABLEND_ON".
// The GL renderer reads the result through blend(); numbers set with SetInt and SetFloat
// share one table (GetInt truncates). Renderers hand out per-renderer copies (see
// renderers.h); Clone makes such a copy explicitly. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace qv {

// Blend factors by their customary numbers (5 source alpha, 10 one minus source alpha).
enum class BlendFactor : int {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

enum class BlendMode { Opaque, Cutout, AlphaBlend, Premultiplied, Additive };

struct BlendState {
    BlendMode mode = BlendMode::Opaque;
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::Zero;
    bool zWrite = true;
    bool zTest = true;
    float alphaCutoff = 0.5f;  // for Cutout
};

namespace render_queue {
constexpr int kBackground = 1000;  // the ground: drawn first, under everything
constexpr int kShadows = 1900;     // blob shadows (shadow.h), on the ground
constexpr int kOpaque = 2000;
constexpr int kAlphaTest = 2450;
constexpr int kTransparent = 3000;
constexpr int kOverlay = 4000;
}  // namespace render_queue

class Material;
using MaterialRef = std::shared_ptr<Material>;

class Material {
public:
    explicit Material(std::string name = "Material", Color color = Color::White());
    static MaterialRef Make(std::string name, Color color = Color::White());
    // A new material with every setting of this one under another name.
    MaterialRef Clone(std::string newName) const;

    std::string name;
    Color color = Color::White();        // "_Color"
    TextureRef mainTexture;              // "_MainTex"; none = white
    Vec2 mainTextureOffset{0, 0};        // uv offset (scrolling backgrounds)
    Vec2 mainTextureScale{1, 1};
    int renderQueue = render_queue::kOpaque;  // below 2500 drawn front to back, above back to front
    bool lit = true;                     // false: unlit colour x texture (UI in the world, effects)
    bool doubleSided = false;

    // ---- named settings (unknown names read as 0 / white / off)
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    void SetInt(std::string_view property, int v) { SetFloat(property, float(v)); }
    int GetInt(std::string_view property) const { return int(GetFloat(property)); }
    bool HasProperty(std::string_view name) const;
    void SetColor(std::string_view name, Color c);
    Color GetColor(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vec2 offset);  // "_MainTex" only
    Vec2 GetTextureOffset(std::string_view name) const;
    void EnableKeyword(std::string_view kw);
    void DisableKeyword(std::string_view kw);
    bool IsKeywordEnabled(std::string_view kw) const;

    // Blending derived from the settings above: explicit "_SrcBlend"/"_DstBlend" first,
    // then "_Mode", then a render queue at or above 3000 means alpha blending.
    BlendState blend() const;
    bool transparent() const { return renderQueue >= 2500; }

    // Bumped by every change made through the setters (front ends may cache uniforms).
    uint32_t version() const { return version_; }

private:
    std::vector<std::pair<std::string, float>> numbers_;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::string> keywords_;
    uint32_t version_ = 1;
};

}  // namespace qv
