#pragma once

#include "engine/graphics/mesh.h"
#include "engine/scene/component.h"

namespace Thistlewake {

/// Gives the `MeshRenderer` beside it a flat piece of ground, for a lawn's material to grow on.
class GrassPatch : public engine::Component {
public:
    float spacing = 1;  ///< Between vertices, in metres.

    void Describe(engine::Fields& fields) override { fields("spacing", spacing); }

    void RefreshMesh();
    /// Empty when a measure is next to nothing.
    virtual engine::Mesh CreateMesh() const = 0;

private:
    void OnCreate() override { RefreshMesh(); }
};

/// A disc of rings and spokes.
class GrassCircle : public GrassPatch {
public:
    float radius = 1;
    int precision = 10;  ///< The number of sides.

    void Describe(engine::Fields& fields) override;
    engine::Mesh CreateMesh() const override;
};

/// A rectangle of squares.
class GrassMesh : public GrassPatch {
public:
    float width = 1;
    float height = 1;  ///< Along z.

    void Describe(engine::Fields& fields) override;
    engine::Mesh CreateMesh() const override;
};

}  // namespace Thistlewake
