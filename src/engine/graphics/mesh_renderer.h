#pragma once

#include <memory>
#include <span>

#include "engine/graphics/drawable.h"
#include "engine/graphics/mesh.h"

namespace engine {

class ModelPiece;

/// Draws one mesh, with one material, at its object's place.
class MeshRenderer : public Drawable {
public:
    /// What culling needs, packed so that ten thousand are walked in no time.
    struct Entry {
        Bounds bounds;
        MeshRenderer* renderer = nullptr;
        bool is_terrain = false;
        bool is_stale = true;
    };

    bool cast_shadows = true;

    void Describe(Fields& fields) override;

    /// None when there is nothing to draw. A model's mesh is built by the first call.
    const std::shared_ptr<const Mesh>& GetMesh() const;
    /// Computes the bounds. Throws unless the mesh `IsValid`.
    void SetMesh(Mesh new_mesh);
    void SetMesh(const ModelPiece& new_piece);
    void ShareMeshOf(const MeshRenderer& other);
    Bounds WorldBounds() const;

    /// Those that are running, with their bounds brought up to date.
    static std::span<const Entry> GetRunning();

private:
    static constexpr std::size_t kUnlisted = ~std::size_t{0};

    void OnActivate() final;
    void OnDeactivate() final;
    void OnTransformChanged() final { MarkStale(); }
    void OnMaterialChanged() final { MarkStale(); }
    void MarkStale();

    std::shared_ptr<const Mesh> mesh;
    const ModelPiece* piece = nullptr;
    std::size_t entry_index = kUnlisted;
};

}  // namespace engine
