#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {

class Model;
class Sprite;

enum class Shader {
    Standard,
    Unlit,
    /// Land. All of it is painted as one map, so it should neither move nor change colour often.
    Ground,
    Water,
};
ENGINE_ENUM(Shader, Standard, Unlit, Ground, Water)

/// How a designer sets the blend factors, the keyword and the queue in one word.
enum class Blending { Opaque, Fade, Additive };
ENGINE_ENUM(Blending, Opaque, Fade, Additive)

/// The values of "_SrcBlend" and "_DstBlend".
enum class BlendFactor { Zero = 0, One = 1, SourceAlpha = 5, OneMinusSourceAlpha = 10 };

/// Small things that grow on a ground material without being objects of the scene.
struct GroundCover {
    const Model* model = nullptr;
    /// Per square metre.
    float density = 0.2f;
    /// From 0, spread evenly, to 1, only in clumps.
    float clumping = 0.5f;

    void Describe(Fields& fields);
};

/// How a surface is drawn. An asset is shared and never changes: `Copy` it to change it.
class Material : public Asset, public std::enable_shared_from_this<Material> {
public:
    static constexpr int kOpaqueQueue = 2000;
    static constexpr int kTransparentQueue = 3000;

    Shader shader = Shader::Standard;
    /// "_Color". It multiplies the mesh's own colours.
    Color color;
    /// "_MainTex", which trails show.
    const Sprite* texture = nullptr;
    Vec2 texture_offset;
    /// Lower queues are drawn first; -1 is the shader's own.
    int render_queue = -1;

    /// Ground: the colour of its patches. Water: that of the shallows.
    std::optional<Color> second_color;
    /// Ground: the colour of its beaches and banks. Water: that of its sandbanks.
    Color shore_color{0.90f, 0.82f, 0.60f};
    std::vector<GroundCover> cover;
    /// Ground: how many metres its borders stray from the meshes' edges, towards ground that also
    /// strays. For wide lands, not for paths.
    float stray = 0;

    void Describe(Fields& fields) override;

    /// A renderer that is given the copy keeps it alive.
    std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }

    /// Ground and water have "_Color" alone; the others also "_MainTex" and the three below.
    bool HasProperty(std::string_view name) const;
    /// "_SrcBlend", "_DstBlend" and "_ZWrite". Any other is ignored, and reads as 0.
    void SetInt(std::string_view name, int value);
    int GetInt(std::string_view name) const;

    /// "_ALPHATEST_ON", "_ALPHABLEND_ON" and "_ALPHAPREMULTIPLY_ON" say what the alpha does.
    void SetKeyword(std::string_view keyword, bool on);
    bool IsKeywordEnabled(std::string_view keyword) const;

    void SetBlending(Blending blending);
    BlendFactor SourceBlend() const { return static_cast<BlendFactor>(source_blend); }
    BlendFactor TargetBlend() const { return static_cast<BlendFactor>(target_blend); }
    bool WritesDepth() const { return depth_write != 0; }
    bool IsBlended() const;
    bool IsTerrain() const { return shader == Shader::Ground || shader == Shader::Water; }
    int Queue() const { return render_queue < 0 ? kOpaqueQueue : render_queue; }
    /// `color` as the keywords make it; none when its alpha hides the surface.
    std::optional<Color> Tint() const;

    /// White, lit and opaque: what a renderer without a material of its own uses.
    static const Material& Default();

private:
    void OnLoaded() override;
    static int Material::*IntProperty(std::string_view name);

    Blending designed_blending = Blending::Opaque;
    int source_blend = static_cast<int>(BlendFactor::One);
    int target_blend = static_cast<int>(BlendFactor::Zero);
    int depth_write = 1;
    std::vector<std::string> keywords;
};

}  // namespace engine
