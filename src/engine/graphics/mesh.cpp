/*
 * Derives a mesh's bounds from its vertices and checks that its lists agree with each other.
 */
#include "engine/graphics/mesh.h"

#include <algorithm>

namespace engine {

void Mesh::RecalculateBounds() {
    // Starting from the first vertex, not from zero, keeps the origin out of the bounds of a mesh
    // that lies elsewhere.
    bounds = vertices.empty() ? Bounds{} : Bounds{vertices.front(), vertices.front()};
    for (const Vec3 vertex : vertices) bounds.Include(vertex);
}

bool Mesh::IsValid() const {
    const auto fits = [&](const auto& list) {
        return list.empty() || list.size() == vertices.size();
    };
    const auto is_vertex = [&](int index) { return index >= 0 && index < std::ssize(vertices); };
    return fits(normals) && fits(uvs) && fits(tangents) && fits(colors) &&
           triangles.size() % 3 == 0 && std::ranges::all_of(triangles, is_vertex) &&
           std::ranges::all_of(vertices, &Vec3::IsFinite);
}

}  // namespace engine
