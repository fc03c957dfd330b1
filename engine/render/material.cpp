/*
 * Keeps a material's named shader settings and derives its blend state from them. The main colour
 * and main texture offset live in public fields that the named accessors redirect to, while other
 * numbers and colours go into small tables searched linearly. Setters raise a version count when
 * they store something, but direct writes to the public fields do not. The blend state is computed
 * from the current settings on each call, so it has no cache to invalidate.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace qv {

namespace {
constexpr std::string_view kMainColor = "_Color";
constexpr std::string_view kMainTex = "_MainTex";

// Returns a pointer into the vector, valid only until an entry is added to that table. Null means
// the name is absent.
template <class V>
V* FindIn(std::vector<std::pair<std::string, V>>& table, std::string_view name) {
    for (auto& [k, v] : table)
        if (k == name) return &v;
    return nullptr;
}
template <class V>
const V* FindIn(const std::vector<std::pair<std::string, V>>& table, std::string_view name) {
    for (auto& [k, v] : table)
        if (k == name) return &v;
    return nullptr;
}
}  // namespace

Material::Material(std::string n, Color c) : name(std::move(n)), color(c) {}

MaterialRef Material::Make(std::string name, Color color) {
    return std::make_shared<Material>(std::move(name), color);
}

MaterialRef Material::Clone(std::string newName) const {
    auto m = std::make_shared<Material>(*this);
    m->name = std::move(newName);
    // The copy brought the source's count along; the clone starts its own at 1, so equal versions
    // on two materials say nothing about equal settings.
    m->version_ = 1;
    return m;
}

void Material::SetFloat(std::string_view n, float v) {
    // Counts as a change even when the value stored is the same as before.
    ++version_;
    if (float* p = FindIn(numbers_, n))
        *p = v;
    else
        numbers_.emplace_back(std::string(n), v);
}

float Material::GetFloat(std::string_view n) const {
    const float* p = FindIn(numbers_, n);
    // An unset number reads like a stored 0; HasProperty tells the two apart.
    return p ? *p : 0.f;
}

bool Material::HasProperty(std::string_view n) const {
    // The two built-in names are reported as present even if nobody has set them.
    return n == kMainColor || n == kMainTex || FindIn(numbers_, n) || FindIn(colors_, n);
}

void Material::SetColor(std::string_view n, Color c) {
    ++version_;
    // The main colour returns early and so never enters the table, leaving the field as its single
    // copy.
    if (n == kMainColor) {
        color = c;
        return;
    }
    if (Color* p = FindIn(colors_, n))
        *p = c;
    else
        colors_.emplace_back(std::string(n), c);
}

Color Material::GetColor(std::string_view n) const {
    if (n == kMainColor) return color;
    const Color* p = FindIn(colors_, n);
    return p ? *p : Color::White();
}

void Material::SetTextureOffset(std::string_view n, Vec2 offset) {
    if (n == kMainTex) {
        mainTextureOffset = offset;
        ++version_;
    }
}

Vec2 Material::GetTextureOffset(std::string_view n) const {
    return n == kMainTex ? mainTextureOffset : Vec2{};
}

void Material::EnableKeyword(std::string_view kw) {
    // Keeps each keyword in the list once, which is why DisableKeyword can stop after erasing one
    // match.
    if (IsKeywordEnabled(kw)) return;
    keywords_.emplace_back(kw);
    ++version_;
}

void Material::DisableKeyword(std::string_view kw) {
    auto it = std::find(keywords_.begin(), keywords_.end(), kw);
    if (it == keywords_.end()) return;
    keywords_.erase(it);
    ++version_;
}

bool Material::IsKeywordEnabled(std::string_view kw) const {
    return std::find(keywords_.begin(), keywords_.end(), kw) != keywords_.end();
}

BlendState Material::blend() const {
    BlendState b;
    // Each override is tested for presence first, since an unset number reads as 0 and would
    // switch off depth writing and testing.
    if (HasProperty("_Cutoff")) b.alphaCutoff = GetFloat("_Cutoff");
    if (HasProperty("_ZWrite")) b.zWrite = GetInt("_ZWrite") != 0;
    if (HasProperty("_ZTest")) b.zTest = GetInt("_ZTest") != 0;
    auto modeOf = [](BlendFactor s, BlendFactor d) {
        // The destination factor is judged first: Zero is opaque and One additive whatever the
        // source is. Factors 1 and 10 give premultiplied, 5 and 10 plain alpha blending.
        if (d == BlendFactor::Zero) return BlendMode::Opaque;
        if (d == BlendFactor::One) return BlendMode::Additive;
        if (s == BlendFactor::One && d == BlendFactor::OneMinusSrcAlpha) return BlendMode::Premultiplied;
        return BlendMode::AlphaBlend;
    };
    if (HasProperty("_SrcBlend") || HasProperty("_DstBlend")) {
        // A factor given alone is paired with the default of the other, so a source of 5 without a
        // destination still comes out opaque.
        b.src = HasProperty("_SrcBlend") ? BlendFactor(GetInt("_SrcBlend")) : BlendFactor::One;
        b.dst = HasProperty("_DstBlend") ? BlendFactor(GetInt("_DstBlend")) : BlendFactor::Zero;
        b.mode = modeOf(b.src, b.dst);
        if (b.mode == BlendMode::Opaque && IsKeywordEnabled("_ALPHATEST_ON")) b.mode = BlendMode::Cutout;
        return b;
    }
    // Without an explicit mode the render queue decides: 3000 gives mode 2, while 2450 is below
    // the 2500 limit and gives 0.
    int mode = HasProperty("_Mode") ? GetInt("_Mode") : (transparent() ? 2 : 0);
    switch (mode) {
        case 1:
            b.mode = BlendMode::Cutout;
            break;
        case 2:
            b.mode = BlendMode::AlphaBlend;
            b.src = BlendFactor::SrcAlpha;
            b.dst = BlendFactor::OneMinusSrcAlpha;
            break;
        case 3:
            b.mode = BlendMode::Premultiplied;
            b.src = BlendFactor::One;
            b.dst = BlendFactor::OneMinusSrcAlpha;
            break;
        default:
            // Also reached by mode numbers outside 1 to 3. The factors stay at One and Zero, as
            // they do for mode 1.
            b.mode = IsKeywordEnabled("_ALPHATEST_ON") ? BlendMode::Cutout : BlendMode::Opaque;
    }
    // Blended modes do not write depth unless asked to.
    if (b.mode != BlendMode::Opaque && b.mode != BlendMode::Cutout && !HasProperty("_ZWrite"))
        b.zWrite = false;
    return b;
}

}  // namespace qv
