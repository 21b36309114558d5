/*
 * Keeps a material's blend factors, keywords and queue, and derives from them how its surface is
 * drawn. SetBlending sets them together from one word, which OnLoaded does for assets, and the
 * setters by name can then change them singly. IsBlended goes by the factors while Tint goes by
 * the keywords, so code that changes one by hand has to change the other to match.
 */
#include "engine/graphics/material.h"

#include <algorithm>

#include "engine/graphics/model.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/runtime.h"

namespace engine {
namespace {

constexpr float kAlphaCutoff = 0.5f;
constexpr float kMaxCoverDensity = 4;

struct DefaultMaterial {
    Material material;
};

}  // namespace

REGISTER_TYPE(Material);

void GroundCover::Describe(Fields& fields) {
    fields("model", model);
    fields("density", density);
    fields("clumping", clumping);
}

void Material::Describe(Fields& fields) {
    fields("shader", shader);
    fields("color", color);
    fields("blending", designed_blending);
    fields("render_queue", render_queue);
    fields("texture", texture);
    fields("second_color", second_color);
    fields("shore_color", shore_color);
    fields("cover", cover);
    fields("stray", stray);
}

void Material::OnLoaded() {
    // SetBlending overwrites the queue, so a designed one is put back after it: Fade with 2500
    // stays at 2500, while Fade with -1 gets 3000.
    const int designed_queue = render_queue;
    SetBlending(designed_blending);
    if (designed_queue >= 0) render_queue = designed_queue;

    for (const GroundCover& kind : cover) {
        if (!kind.model) Reject("cover", "an entry has no model");
        if (kind.density < 0 || kind.density > kMaxCoverDensity) {
            Reject("cover", Format("a density is from 0 to {}", kMaxCoverDensity));
        }
    }
}

// Returns a pointer to a member, so that reading, writing and HasProperty share one table of
// names.
int Material::*Material::IntProperty(std::string_view name) {
    if (name == "_SrcBlend") return &Material::source_blend;
    if (name == "_DstBlend") return &Material::target_blend;
    if (name == "_ZWrite") return &Material::depth_write;
    return nullptr;
}

bool Material::HasProperty(std::string_view name) const {
    return name == "_Color" || (!IsTerrain() && (name == "_MainTex" || IntProperty(name)));
}

void Material::SetInt(std::string_view name, int value) {
    const auto property = IntProperty(name);
    // Ground and water ignore this, so SetBlending leaves their factors and depth writing alone
    // too.
    if (property && !IsTerrain()) this->*property = value;
}

int Material::GetInt(std::string_view name) const {
    const auto property = IntProperty(name);
    return property && !IsTerrain() ? this->*property : 0;
}

void Material::SetKeyword(std::string_view keyword, bool on) {
    // Removing first keeps a keyword from being listed twice when it is turned on again.
    std::erase(keywords, keyword);
    if (on) keywords.emplace_back(keyword);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::ranges::find(keywords, keyword) != keywords.end();
}

void Material::SetBlending(Blending blending) {
    using enum BlendFactor;
    const bool opaque = blending == Blending::Opaque;
    // Additive keeps all of what lies behind and adds to it; Fade keeps the share that the alpha
    // lets through.
    const BlendFactor behind = blending == Blending::Additive ? One : OneMinusSourceAlpha;
    SetInt("_SrcBlend", static_cast<int>(opaque ? One : SourceAlpha));
    SetInt("_DstBlend", static_cast<int>(opaque ? Zero : behind));
    SetInt("_ZWrite", opaque);
    SetKeyword("_ALPHABLEND_ON", !opaque);
    render_queue = opaque ? -1 : kTransparentQueue;
}

bool Material::IsBlended() const {
    return SourceBlend() != BlendFactor::One || TargetBlend() != BlendFactor::Zero;
}

std::optional<Color> Material::Tint() const {
    // Hides by keyword: an alpha of 0.4 fails the alpha test but still shows when blended, where
    // just 0 or less hides.
    if (IsKeywordEnabled("_ALPHATEST_ON") && color.a < kAlphaCutoff) return std::nullopt;
    if (IsKeywordEnabled("_ALPHABLEND_ON") && color.a <= 0) return std::nullopt;
    // Scales the colour by its alpha in advance: white at 0.25 becomes a quarter grey, still with
    // alpha 0.25.
    if (IsKeywordEnabled("_ALPHAPREMULTIPLY_ON")) return FromRgb(ToRgb(color) * color.a, color.a);
    // Without blending the alpha has no say, so a colour with 0.3 is drawn solid.
    return IsKeywordEnabled("_ALPHABLEND_ON") ? color : color.WithAlpha(1);
}

const Material& Material::Default() {
    return Local<DefaultMaterial>().material;
}

}  // namespace engine
