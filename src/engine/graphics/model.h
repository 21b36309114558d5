#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/model_part.h"

namespace engine {

/// What moves as one: a named part, or the model itself, with the unnamed parts below it.
class ModelPiece {
public:
    /// One copy of a part's shape, placed in the piece's frame.
    struct Shape {
        const ModelPart* part = nullptr;
        Vec3 origin, x_axis, y_axis, z_axis;
        Color bottom_color, top_color;
        bool glow = false;
        std::uint64_t seed = 0;
    };

    std::string name;
    /// The index of the piece that it hangs on, and its rest pose there.
    int parent = -1;
    Vec3 position;
    Quat rotation;
    std::vector<Shape> shapes;
    const Model* model = nullptr;

    bool IsEmpty() const { return shapes.empty(); }
    /// Built by the first call, which a server never makes. None when it is empty.
    const std::shared_ptr<const Mesh>& GetMesh() const;

private:
    mutable std::shared_ptr<const Mesh> mesh;
};

/// A flat-shaded figure put together from simple shapes. docs/models.md describes the file.
class Model : public Asset {
public:
    const Model* base = nullptr;
    std::vector<ModelPart> parts;
    ColorSwaps palette;
    float scale = 1;
    std::optional<float> sway;
    std::optional<bool> clears_ground;

    void Describe(Fields& fields) override;

    /// The first is the model itself; a piece comes after its parent.
    std::span<const ModelPiece> Pieces() const { return pieces; }
    /// All the pieces in their rest pose, as one mesh.
    Mesh WholeMesh() const;

    float Sway() const { return sway.value_or(base ? base->Sway() : 0); }
    bool ClearsGround() const { return clears_ground.value_or(base && base->ClearsGround()); }

private:
    void OnLoaded() override;

    std::vector<ModelPiece> pieces;
};

}  // namespace engine
