#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/graphics/mesh_renderer.h"
#include "engine/sdl/gpu_cache.h"
#include "engine/sdl/shaders.h"

namespace engine {

class ShadowMap;
class Terrain;
class View;

/// What a picture took, shadows included.
struct DrawCounts {
    int draw_calls = 0;
    int meshes = 0;
    int triangles = 0;
};

/// Draws the scene's meshes: only those in view, and all copies of one mesh in one call.
class MeshPass {
public:
    explicit MeshPass(Shaders& shaders) : shaders(shaders) {}

    void BeginFrame();
    void DrawShadows(const View& view, const ShadowMap& shadows);
    /// Finds what `DrawOpaque` and `DrawBlended` will draw.
    void Collect(const View& view, Terrain& terrain);
    void DrawOpaque();
    void DrawBlended();

    DrawCounts Counts() const { return counts; }

private:
    struct GpuMesh {
        explicit GpuMesh(const Mesh& mesh);

        gl::VertexArray layout;
        gl::Buffer vertices;
        gl::Buffer indices;
        int index_count;
    };
    /// One copy of a mesh, as the shaders read it.
    struct Instance {
        std::array<float, 12> rows;
        Color tint;
        Color options;
    };
    struct Item {
        const GpuMesh* mesh;
        const Material* material;
        ShaderKind shader = ShaderKind::Lit;
        float distance = 0;
        Instance instance = {};
    };

    Item MakeItem(const std::shared_ptr<const Mesh>& mesh, const Transform& place,
                  const Material& material, bool receives_shadows);
    void CollectCover(const View& view, Terrain& terrain, std::span<const Bounds> cleared);
    void DrawBatched(std::vector<Item>& items);
    void Upload(std::span<const Item> items);
    void Draw(const GpuMesh& mesh, std::size_t first_instance, std::size_t count);

    Shaders& shaders;
    GpuCache<Mesh, GpuMesh> meshes;
    gl::Buffer instance_buffer;
    std::vector<Item> casters, opaque, blended;
    std::vector<Instance> instances;
    DrawCounts counts;
};

}  // namespace engine
