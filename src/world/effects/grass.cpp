/*
 * Builds flat meshes in the xz plane and hands them to the renderer. RefreshMesh asks the subclass
 * for its mesh; it runs once at creation, so a measure changed later shows only after another
 * call. Both builders lay down vertices in a fixed order and compute triangle indices from it, so
 * the order and the index sums must change together.
 */
#include "world/effects/grass.h"

#include <algorithm>

#include "engine/graphics/mesh_renderer.h"

namespace Thistlewake {

using engine::Mesh;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kSmallestMeasure = 0.01f;

Mesh EmptyMesh() {
    Mesh mesh;
    mesh.name = "GrassMesh";
    return mesh;
}

// Adds one entry to each of the four arrays, which keeps them the same length and lets one index
// serve them all.
void AddVertex(Mesh& mesh, Vec2 place, Vec2 uv) {
    mesh.vertices.push_back({place.x, 0, place.y});
    mesh.uvs.push_back(uv);
    mesh.normals.push_back(Vec3::Up());
    mesh.tangents.push_back({Vec3::Left(), -1});
}

}  // namespace

REGISTER_TYPE(GrassCircle);
REGISTER_TYPE(GrassMesh);

void GrassPatch::RefreshMesh() {
    Require<engine::MeshRenderer>().SetMesh(CreateMesh());
}

void GrassCircle::Describe(engine::Fields& fields) {
    GrassPatch::Describe(fields);
    fields("radius", radius);
    fields("precision", precision);
}

Mesh GrassCircle::CreateMesh() const {
    Mesh mesh = EmptyMesh();
    // The early return also guards the divisions by spacing and precision below.
    if (precision <= 0 || std::min(radius, spacing) < kSmallestMeasure) return mesh;
    // The rings are spread evenly over the radius, so the real gap can differ from spacing: radius
    // 2.4 at spacing 1 gives 2 rings, 1.2 apart.
    const int rings = std::max(engine::RoundToInt(radius / spacing), 1);

    AddVertex(mesh, {}, {0.5f, 0.5f});
    // One spoke more than there are sides: the last lies on the first and closes the disc, so the
    // triangle loop needs no wrap-around.
    for (int spoke = 0; spoke <= precision; ++spoke) {
        const float angle = 2 * engine::kPi * spoke / precision;
        for (int ring = 1; ring <= rings; ++ring) {
            const Vec2 out = Vec2{std::cos(angle), std::sin(angle)} * ring / rings;
            AddVertex(mesh, out * radius,
                      {engine::Clamp01((out.x + 1) / 2), engine::Clamp01((out.y + 1) / 2)});
        }
    }
    for (int spoke = 0; spoke < precision; ++spoke) {
        // Vertex 0 is the centre. With 3 rings, spoke 2 starts at 1 + 2 * 3 = 7, and the same ring
        // on the next spoke is 3 further on.
        const int first = 1 + spoke * rings;
        mesh.AddTriangle(0, first + rings, first);
        // Stops one ring short because each step joins a ring to the next one out. With a single
        // ring only the centre triangle remains.
        for (int here = first; here < first + rings - 1; ++here) {
            const int beside = here + rings;
            mesh.AddTriangle(here, beside, here + 1);
            mesh.AddTriangle(beside, beside + 1, here + 1);
        }
    }
    return mesh;
}

void GrassMesh::Describe(engine::Fields& fields) {
    GrassPatch::Describe(fields);
    fields("width", width);
    fields("height", height);
}

Mesh GrassMesh::CreateMesh() const {
    Mesh mesh = EmptyMesh();
    if (std::min({width, height, spacing}) < kSmallestMeasure) return mesh;
    // One more vertex than squares: a width of 3 at spacing 0.5 makes 6 squares and 7 columns.
    const int columns = engine::RoundToInt(width / spacing) + 1;
    const int rows = engine::RoundToInt(height / spacing) + 1;

    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const Vec2 from_corner{column * spacing, row * spacing};
            AddVertex(mesh, from_corner - Vec2{width, height} / 2,
                      {from_corner.x / width, from_corner.y / height});
            // Vertices on the last row and column start no square of their own.
            if (row == rows - 1 || column == columns - 1) continue;
            const int here = row * columns + column;
            // With 4 columns, vertex 5 forms its square with 6, 9 and 10, split along the diagonal
            // from 5 to 10.
            mesh.AddTriangle(here, here + columns + 1, here + 1);
            mesh.AddTriangle(here, here + columns, here + columns + 1);
        }
    }
    return mesh;
}

}  // namespace Thistlewake
