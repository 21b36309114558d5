/*
 * Switches a material between opaque, cutout and two blended modes. The mode is looked up in a
 * table, and its blend factors, depth writing, keywords and queue are then applied together.
 */
#include "core/scene/material_tool.h"

#include <algorithm>
#include <string_view>

#include "engine/graphics/material.h"

namespace Thistlewake::MaterialTool {
namespace {

using enum engine::BlendFactor;

constexpr std::string_view kStandardProperties[] = {"_Color", "_MainTex", "_SrcBlend", "_DstBlend",
                                                    "_ZWrite"};
constexpr std::string_view kAlphaKeywords[] = {"_ALPHATEST_ON", "_ALPHABLEND_ON",
                                               "_ALPHAPREMULTIPLY_ON"};

struct RenderMode {
    BlendMode mode;
    engine::BlendFactor source;
    engine::BlendFactor target;
    bool writes_depth;
    std::string_view keyword;  ///< The one that is on.
    int queue;
};

// At alpha 0.25, Fade mixes a quarter of the material's colour with three quarters of what lies
// behind. Transparent adds the colour in full to those three quarters, so it expects a colour
// already multiplied by alpha.
constexpr RenderMode kRenderModes[] = {
    {BlendMode::Opaque, One, Zero, true, "", -1},
    {BlendMode::Cutout, One, Zero, true, "_ALPHATEST_ON", 2450},
    {BlendMode::Fade, SourceAlpha, OneMinusSourceAlpha, false, "_ALPHABLEND_ON", 3000},
    {BlendMode::Transparent, One, OneMinusSourceAlpha, false, "_ALPHAPREMULTIPLY_ON", 3000},
};

}  // namespace

bool IsStandard(const engine::Material* material) {
    return material && std::ranges::all_of(kStandardProperties, [&](std::string_view name) {
               return material->HasProperty(name);
           });
}

bool HasColor(const engine::Material* material) {
    return material && material->HasProperty("_Color");
}

void ChangeRenderMode(engine::Material* material, BlendMode blendMode) {
    const RenderMode* mode = std::ranges::find(kRenderModes, blendMode, &RenderMode::mode);
    // Both checks come before the first write, so a material is never left half changed. A
    // BlendMode value outside the table changes nothing.
    if (!IsStandard(material) || mode == std::end(kRenderModes)) return;
    material->SetInt("_SrcBlend", static_cast<int>(mode->source));
    material->SetInt("_DstBlend", static_cast<int>(mode->target));
    material->SetInt("_ZWrite", mode->writes_depth);
    // Each keyword is set on or off explicitly, so the one from the previous mode does not linger.
    for (const std::string_view keyword : kAlphaKeywords) {
        material->SetKeyword(keyword, keyword == mode->keyword);
    }
    material->render_queue = mode->queue;
}

}  // namespace Thistlewake::MaterialTool
