/*
 * Switches a renderer's material, calling OnMaterialChanged just when the pointer differs, and
 * copies it on demand.
 */
#include "engine/graphics/drawable.h"

namespace engine {

void Drawable::Describe(Fields& fields) {
    fields("material", material);
    fields("receive_shadows", receive_shadows);
}

void Drawable::SetMaterial(const Material* new_material) {
    if (material == new_material) return;
    material = new_material;
    // Null for a material that no shared_ptr owns; the raw pointer then stands alone.
    kept_material = material ? material->weak_from_this().lock() : nullptr;
    OnMaterialChanged();
}

Material& Drawable::OwnMaterial() {
    // A copy that SetMaterial has since replaced no longer counts, so the current material is
    // copied afresh.
    if (!own_material || material != own_material.get()) {
        own_material = GetMaterial().Copy();
        SetMaterial(own_material.get());
    }
    return *own_material;
}

}  // namespace engine
