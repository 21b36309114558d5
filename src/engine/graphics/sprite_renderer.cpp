/*
 * Registers the component and describes its own fields after those of `Drawable`.
 */
#include "engine/graphics/sprite_renderer.h"

namespace engine {

REGISTER_TYPE(SpriteRenderer);

void SpriteRenderer::Describe(Fields& fields) {
    Drawable::Describe(fields);
    fields("sprite", sprite);
    fields("color", color);
    fields("size", size);
    fields("on_top", on_top);
}

}  // namespace engine
