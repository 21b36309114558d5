#pragma once

#include <map>
#include <tuple>

#include "engine/sdl/gl.h"

namespace engine {

enum class ShaderKind { Lit, Ground, Water, Depth, Effect, Sky };

/// The units on which the shaders expect their textures.
enum TextureUnit { kPictureUnit, kShadowUnit, kGroundMapUnit, kFacetUnit, kRippleUnit };

/// The scene's programs. Each is compiled when first used, for just the lamps and shadows that a
/// picture has: without a graphics card every instruction counts.
class Shaders {
public:
    /// `shadow_taps` is 0 for no shadows, else 1 or 4.
    void Configure(int lamp_count, int shadow_taps);
    const gl::Program& Use(ShaderKind kind);

private:
    std::map<std::tuple<ShaderKind, int, int>, gl::Program> programs;
    int lamps = 0;
    int taps = 0;
};

}  // namespace engine
