#pragma once

#include "engine/sdl/gl.h"
#include "engine/sdl/view.h"

namespace engine {

/// The depth of the scene as the sun sees it, over the ground that the camera has in view.
class ShadowMap {
public:
    explicit ShadowMap(int size);

    void Fit(const View& view, Quat sun_rotation);
    /// Whether something in `bounds` can throw a shadow into both the map and the view.
    bool IsCaster(const Bounds& bounds, const View& view) const;
    /// Makes it the cleared target of drawing.
    void BeginDrawing() const;

    GLuint TextureId() const { return texture.Id(); }
    const glm::mat4& Matrix() const { return matrix; }
    int Size() const { return size; }
    /// In metres.
    float TexelSize() const { return 2 * radius / size; }

private:
    int size;
    gl::Texture texture;
    gl::Framebuffer framebuffer;

    Vec3 center;
    float radius = 1;
    Vec3 sun_direction;
    glm::mat4 matrix{1};
};

}  // namespace engine
