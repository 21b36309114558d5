#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/graphics/bitmap.h"
#include "engine/sdl/gpu_cache.h"
#include "engine/sdl/shaders.h"

namespace engine {

class ParticleEmitter;
class SpriteRenderer;
class TrailRenderer;
class View;
struct Lighting;

/// Draws what is made of loose blended quads: particles, trails and sprites, from far to near.
class EffectPass {
public:
    explicit EffectPass(Shaders& shaders);

    void Collect(const View& view, const Lighting& lighting);
    /// Draws either those that nothing may hide, or the others. `shadow_taps` is for those that
    /// receive shadows.
    void Draw(bool on_top, int shadow_taps);

private:
    struct Vertex {
        Vec3 position;
        Vec2 uv;
        Rgba8 color;
    };
    /// The vertices of one component.
    struct Group {
        bool on_top = false;
        float distance = 0;
        GLuint texture = 0;
        bool receives_shadows = false;
        int first = 0;
        int count = 0;
    };

    void Add(const ParticleEmitter& emitter, const View& view, Vec3 light);
    void Add(const TrailRenderer& trail, const View& view);
    void Add(const SpriteRenderer& sprite, const View& view);
    void AddQuad(const std::array<Vertex, 4>& corners);
    /// `uv_reach` is a half for the whole texture, and 0 for only its middle.
    void AddRectangle(Vec3 center, Vec3 right, Vec3 up, Rgba8 color, float uv_reach = 0.5f);
    /// Makes a group of the vertices that were added since the last.
    void EndGroup(Group group);
    GLuint TextureOf(const std::shared_ptr<const Bitmap>& picture);

    Shaders& shaders;
    gl::VertexArray layout;
    gl::Buffer buffer;
    const std::shared_ptr<const Bitmap> soft_dot;
    GpuCache<Bitmap, gl::Texture> textures;
    std::vector<Vertex> vertices;
    std::vector<Group> groups;
};

}  // namespace engine
