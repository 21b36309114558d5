#pragma once

#include "engine/graphics/drawable.h"
#include "engine/graphics/sprite.h"

namespace engine {

/// Shows a sprite in the world, unlit, centred in its object's x-y plane. It reads the right way
/// round when the object faces as the camera does.
class SpriteRenderer : public Drawable {
public:
    const Sprite* sprite = nullptr;
    Color color;
    /// The length of a side, before the object's scale.
    float size = 1;
    /// Never hidden by what stands in front of it.
    bool on_top = false;

    SpriteRenderer() { receive_shadows = false; }
    void Describe(Fields& fields) override;

private:
    void OnCreate() override { Live<SpriteRenderer>().Add(*this); }
};

}  // namespace engine
