#pragma once

namespace engine {
class Material;
}

namespace Thistlewake {

enum class BlendMode {
    Opaque = 0,
    Cutout = 1,
    Fade = 2,
    Transparent = 3,
};

namespace MaterialTool {

/// The material exists, and has all the properties that a change of mode needs.
bool IsStandard(const engine::Material* material);
bool HasColor(const engine::Material* material);
/// Leaves a material that is not standard as it is.
void ChangeRenderMode(engine::Material* standardShaderMaterial, BlendMode blendMode);

}  // namespace MaterialTool
}  // namespace Thistlewake
