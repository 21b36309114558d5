#pragma once

#include "engine/sdl/effect_pass.h"
#include "engine/sdl/mesh_pass.h"
#include "engine/sdl/render_target.h"
#include "engine/sdl/shadow_map.h"
#include "engine/sdl/widget_renderer.h"

namespace engine {

class Camera;
struct Lighting;

struct RenderQuality {
    /// For each pixel, to smooth edges.
    int samples = 4;
    int shadow_map_size = 2048;
    /// 1 or 4.
    int shadow_taps = 4;

    /// The above on a graphics card; less where the processor has to do the drawing.
    static RenderQuality ForCurrentDriver();
};

/// Draws the current runtime: its cameras, then its interface.
class Renderer {
public:
    explicit Renderer(RenderQuality quality);

    /// Fills a framebuffer that has the size of the runtime's screen, and a depth buffer.
    void DrawFrame(GLuint framebuffer);
    DrawCounts Counts() const { return meshes.Counts(); }

private:
    void DrawInto(GLuint framebuffer);
    void DrawCamera(const Camera& camera, GLuint framebuffer);
    void BindTerrain(const Terrain& terrain, Lighting& lighting);
    void Clear(const Camera& camera, const Lighting& lighting, GLuint framebuffer);
    void DrawSky(const View& view);

    const RenderQuality quality;
    std::optional<RenderTarget> smooth_target;
    Shaders shaders;
    ShadowMap shadows;
    MeshPass meshes{shaders};
    EffectPass effects{shaders};
    WidgetRenderer widgets;
    gl::Buffer frame_uniforms;
    gl::VertexArray no_vertices;
    gl::Texture facet_map;
    gl::Texture ripple_map;
    GpuCache<Bitmap, gl::Texture> ground_maps;
};

}  // namespace engine
