/*
 * Spreads a model's pieces over scene objects when the renderer is attached. The first piece is
 * drawn by this renderer, and each further one gets an object, either a descendant of the same
 * name or a new one, set up by `SetUpPart`.
 */
#include "engine/graphics/model_renderer.h"

#include <algorithm>

#include "engine/scene/scene.h"

namespace engine {

namespace {

/// The descendants that may become parts: those that do not belong to another model.
void CollectCandidates(const SceneObject& object, std::vector<SceneObject*>& candidates) {
    for (SceneObject* child : object.Children()) {
        // Skips the whole branch, so the parts of a model nested here cannot be claimed for this
        // one.
        if (child->Find<ModelRenderer>()) continue;
        candidates.push_back(child);
        CollectCandidates(*child, candidates);
    }
}

}  // namespace

REGISTER_TYPE(ModelRenderer);

void ModelRenderer::Describe(Fields& fields) {
    MeshRenderer::Describe(fields);
    fields("model", model);
}

void ModelRenderer::OnAttach() {
    if (!model) return;
    SetMesh(model->Pieces().front());
    if (model->Pieces().size() == 1) return;

    std::vector<SceneObject*> unclaimed;
    CollectCandidates(Object(), unclaimed);
    // Runs parallel to the model's pieces: `objects[i]` shows piece i. That is why `piece.parent`
    // can index it, parents coming first.
    std::vector<SceneObject*> objects{&Object()};
    for (const ModelPiece& piece : model->Pieces().subspan(1)) {
        SceneObject* parent = objects[piece.parent];
        SceneObject* part = nullptr;
        if (const auto given = std::ranges::find(unclaimed, piece.name, &SceneObject::name);
            given != unclaimed.end()) {
            part = *given;
            part->SetParent(parent, false);
            // An object serves one piece only; a second piece of the same name takes the next
            // match or a new object.
            unclaimed.erase(given);
        } else {
            part = &NewObject(piece.name, parent);
        }
        SetUpPart(*part, piece);
        objects.push_back(part);
    }
}

void ModelRenderer::SetUpPart(SceneObject& part, const ModelPiece& piece) {
    part.SetLayer(Object().Layer());
    // The pose comes from the model, but an existing object keeps its own scale.
    part.SetLocalTransform({piece.position, piece.rotation, part.LocalScale()});
    if (piece.IsEmpty()) return;

    part.Add<MeshRenderer>([&](MeshRenderer& renderer) {
        renderer.SetMesh(piece);
        renderer.SetMaterial(&GetMaterial());
        renderer.cast_shadows = cast_shadows;
        renderer.receive_shadows = receive_shadows;
    });
}

}  // namespace engine
