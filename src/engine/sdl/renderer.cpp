/*
 * Draws a frame camera by camera, with the widgets between the cameras under them and those over
 * them. For each camera the lighting uniforms are completed and uploaded first, then come shadows,
 * opaque meshes, sky, effects and see-through meshes. Passes share OpenGL's global state, so it is
 * reset around each camera. With more than one sample, all this goes into a smoothed target that
 * is copied out at the end.
 */
#include "engine/sdl/renderer.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/environment.h"
#include "engine/graphics/light.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/terrain.h"
#include "engine/sdl/lighting.h"
#include "engine/sdl/patterns.h"

namespace engine {
namespace {

/// How many shadow texels a surface is lifted by, so that it does not shade itself.
constexpr float kShadowOffsetTexels = 1.6f;

gl::Texture Upload(const Bitmap& bitmap, GLint wrap) {
    return gl::MakeTexture(bitmap.width, bitmap.height, bitmap.pixels.data(), wrap);
}

// Returns to unit 0, so that a later plain glBindTexture does not replace this texture.
void Bind(TextureUnit unit, GLuint texture) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
}

// Such a camera clears every pixel itself, which makes a clear of the whole screen before it
// needless.
bool FillsScreen(const Camera& camera) {
    return camera.backdrop != Backdrop::None && camera.PixelRect() == Rect{{}, ScreenSize()};
}

/// Binds the whole framebuffer, with the state that a fresh context has.
void ResetState(GLuint framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, ScreenWidth(), ScreenHeight());
    for (const GLenum capability : {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_SCISSOR_TEST}) {
        glDisable(capability);
    }
    // The depth mask also governs glClear: left off, the next depth clear would do nothing.
    glDepthMask(GL_TRUE);
}

}  // namespace

RenderQuality RenderQuality::ForCurrentDriver() {
    // In lower case, so that the marks match however the driver spells its name.
    const std::string driver = ToLower(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    for (const std::string_view mark : {"llvmpipe", "softpipe", "swiftshader", "software"}) {
        if (driver.find(mark) != driver.npos)
            return {.samples = 1, .shadow_map_size = 1536, .shadow_taps = 1};
    }
    return {};
}

Renderer::Renderer(RenderQuality quality)
    : quality(quality),
      shadows(quality.shadow_map_size),
      facet_map(Upload(MakeFacets(), GL_REPEAT)),
      ripple_map(Upload(MakeRipples(), GL_REPEAT)) {}

void Renderer::DrawFrame(GLuint framebuffer) {
    Local<AnimationSystem>().poses_parts = true;
    Local<Terrain>().Update();
    ground_maps.DropUnused();
    meshes.BeginFrame();
    // A single sample needs no merging, so the frame goes straight to its destination.
    if (quality.samples == 1) return DrawInto(framebuffer);

    if (!smooth_target || !smooth_target->HasSize(ScreenWidth(), ScreenHeight())) {
        smooth_target.emplace(ScreenWidth(), ScreenHeight(), quality.samples);
    }
    DrawInto(smooth_target->Id());
    smooth_target->CopyTo(framebuffer);
}

void Renderer::DrawInto(GLuint framebuffer) {
    const std::vector<Camera*> cameras = Camera::InDrawingOrder();
    ResetState(framebuffer);
    // Only the first camera is tested. If it covers just half the screen, everything is cleared to
    // black, whatever the later cameras cover.
    if (cameras.empty() || !FillsScreen(*cameras.front())) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    for (const Camera* camera : cameras) {
        if (!camera->over_widgets) DrawCamera(*camera, framebuffer);
    }
    widgets.Draw();
    for (const Camera* camera : cameras) {
        if (camera->over_widgets) DrawCamera(*camera, framebuffer);
    }
}

void Renderer::DrawCamera(const Camera& camera, GLuint framebuffer) {
    const View view(camera, Environment::InEffect().fog_end);
    Lighting lighting(camera, view);
    const bool has_shadows = lighting.uniforms.shadow_strength > 0;
    // The map is fitted to this camera's view before its matrix and texel size are read. The
    // offset is in world units, so it follows the size of a texel.
    if (has_shadows) {
        shadows.Fit(view, Light::Sun()->Rotation());
        lighting.uniforms.shadow_matrix = shadows.Matrix();
        lighting.uniforms.shadow_offset = shadows.TexelSize() * kShadowOffsetTexels;
    }
    Terrain& terrain = Local<Terrain>();
    // Writes the map's origin and scale into the uniforms, so it has to come before their upload.
    BindTerrain(terrain, lighting);
    gl::Fill(GL_UNIFORM_BUFFER, frame_uniforms, std::span(&lighting.uniforms, 1), GL_STREAM_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, frame_uniforms.Id());

    ResetState(framebuffer);
    glEnable(GL_DEPTH_TEST);
    // The sky is drawn at the farthest depth, 1, which equals the cleared depth. A strict
    // comparison would reject it.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    if (has_shadows) meshes.DrawShadows(view, shadows);
    Bind(kShadowUnit, shadows.TextureId());

    // Zero taps picks programs without any shadow lookup.
    const int shadow_taps = has_shadows ? quality.shadow_taps : 0;
    shaders.Configure(lighting.lamp_count, shadow_taps);
    // Also binds the camera's framebuffer and viewport again after the shadow pass.
    Clear(camera, lighting, framebuffer);
    meshes.Collect(view, terrain);
    meshes.DrawOpaque();
    // After the opaque meshes, so that the depth test skips the sky's pixels behind them.
    if (camera.backdrop == Backdrop::Sky) DrawSky(view);

    // See-through meshes write their depth, and would hide a fire that was drawn after them.
    effects.Collect(view, lighting);
    effects.Draw(false, shadow_taps);
    shaders.Configure(lighting.lamp_count, shadow_taps);
    meshes.DrawBlended();
    effects.Draw(true, shadow_taps);

    // Each camera clears the depth for itself, so unless this one's depth is wanted later the
    // driver may drop it. The window's own framebuffer, 0, names its depth differently from a made
    // one.
    if (!camera.depth_texture) {
        const GLenum depth = framebuffer == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    }
    ResetState(framebuffer);
}

void Renderer::BindTerrain(const Terrain& terrain, Lighting& lighting) {
    const GroundMap* map = terrain.Map();
    if (!map) return;
    const auto upload = [](const Bitmap& bitmap) { return Upload(bitmap, GL_CLAMP_TO_EDGE); };
    Bind(kGroundMapUnit, ground_maps.Get(map->Picture(), upload).Id());
    Bind(kFacetUnit, facet_map.Id());
    Bind(kRippleUnit, ripple_map.Id());
    lighting.uniforms.map_origin = map->Area().min;
    // Turns world positions into 0 to 1 across the map: for an area from -100 to 100, x = 50 gives
    // (50 + 100) / 200 = 0.75.
    lighting.uniforms.map_scale = {1 / map->Area().Size().x, 1 / map->Area().Size().y};
}

void Renderer::Clear(const Camera& camera, const Lighting& lighting, GLuint framebuffer) {
    const Rect rect = camera.PixelRect();
    const int x = RoundToInt(rect.min.x), y = RoundToInt(rect.min.y);
    const int width = RoundToInt(rect.Size().x), height = RoundToInt(rect.Size().y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(x, y, width, height);
    glScissor(x, y, width, height);
    // glClear ignores the viewport and heeds only the scissor, without which a camera in a part of
    // the screen would wipe the rest.
    gl::SetEnabled(GL_SCISSOR_TEST, rect != Rect{{}, ScreenSize()});

    const Vec3 color =
        camera.backdrop == Backdrop::Sky ? lighting.uniforms.horizon : ToRgb(camera.background);
    glClearColor(color.x, color.y, color.z, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT | (camera.backdrop == Backdrop::None ? 0 : GL_COLOR_BUFFER_BIT));
}

void Renderer::DrawSky(const View& view) {
    // Below the horizon the sky is the colour that the view was cleared to.
    if (std::max(view.Direction({-1, 1}).y, view.Direction({1, 1}).y) <= 0) return;

    const Vec3 ahead = view.Direction({});
    // Columns of a matrix that turns a corner (x, y, 1) into x * right + y * up + ahead. The
    // shader can so find the direction at corners outside the view, such as (3, -1).
    const Vec3 columns[] = {view.Direction({1, 0}) - ahead, view.Direction({0, 1}) - ahead, ahead};
    const gl::Program& program = shaders.Use(ShaderKind::Sky);
    glUniformMatrix3fv(program.Uniform("corner_to_direction"), 1, GL_FALSE, &columns[0].x);
    glBindVertexArray(no_vertices.Id());
    glDepthMask(GL_FALSE);
    // The vertex shader makes the three corners from their numbers. They run clockwise, which
    // counts as the front here, so culling keeps them.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace engine
