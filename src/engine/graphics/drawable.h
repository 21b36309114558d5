#pragma once

#include <memory>

#include "engine/graphics/material.h"
#include "engine/scene/component.h"

namespace engine {

/// What the renderers of meshes, sprites and trails have in common. `SetEnabled` shows and hides.
class Drawable : public Component {
public:
    bool receive_shadows = true;

    void Describe(Fields& fields) override;

    /// Never none: `Material::Default()` stands in.
    const Material& GetMaterial() const { return material ? *material : Material::Default(); }
    /// An asset, or a `Material::Copy`, which is then kept alive.
    void SetMaterial(const Material* new_material);
    /// Gives this renderer a copy of its material, unless it has one already, to change freely.
    Material& OwnMaterial();

private:
    virtual void OnMaterialChanged() {}

    const Material* material = nullptr;
    std::shared_ptr<const Material> kept_material;
    std::shared_ptr<Material> own_material;
};

}  // namespace engine
