#pragma once

#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/model.h"

namespace engine {

/// Shows a model. It draws the parts that never move itself, and makes a child object for each
/// named part before any `OnCreate` runs. Where its object already has a descendant of that name,
/// that one becomes the part: this is how a template puts components on a part, or refers to one.
class ModelRenderer : public MeshRenderer {
public:
    const Model* model = nullptr;

    void Describe(Fields& fields) override;

private:
    void OnAttach() override;
    void SetUpPart(SceneObject& part, const ModelPiece& piece);
};

}  // namespace engine
