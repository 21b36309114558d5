/*
 * Ties a mesh, held directly or through a model's piece, to an object, and keeps a packed list of
 * the running renderers. A change of mesh, transform or material only marks the entry stale, and
 * `GetRunning` recomputes the stale ones when it is asked. Each listed renderer stores its own
 * index, which has to stay in step with the list.
 */
#include "engine/graphics/mesh_renderer.h"

#include <stdexcept>

#include "engine/graphics/model.h"

namespace engine {
namespace {

std::vector<MeshRenderer::Entry>& Entries() {
    return Local<std::vector<MeshRenderer::Entry>>();
}

Vec3 Abs(Vec3 v) {
    return Max(v, -v);
}

}  // namespace

REGISTER_TYPE(MeshRenderer);

void MeshRenderer::Describe(Fields& fields) {
    Drawable::Describe(fields);
    fields("cast_shadows", cast_shadows);
}

const std::shared_ptr<const Mesh>& MeshRenderer::GetMesh() const {
    return piece ? piece->GetMesh() : mesh;
}

void MeshRenderer::SetMesh(Mesh new_mesh) {
    if (!new_mesh.IsValid()) {
        throw std::invalid_argument(Format("the mesh \"{}\" is malformed", new_mesh.name));
    }
    new_mesh.RecalculateBounds();
    mesh = std::make_shared<const Mesh>(std::move(new_mesh));
    piece = nullptr;
    MarkStale();
}

void MeshRenderer::SetMesh(const ModelPiece& new_piece) {
    // Only a pointer is kept, so the piece must outlive its use here. Its mesh is not built yet.
    mesh = nullptr;
    piece = &new_piece;
    MarkStale();
}

void MeshRenderer::ShareMeshOf(const MeshRenderer& other) {
    mesh = other.mesh;
    piece = other.piece;
    MarkStale();
}

Bounds MeshRenderer::WorldBounds() const {
    const Bounds local = GetMesh() ? GetMesh()->bounds : Bounds{};
    const Transform& place = Object().WorldTransform();
    // Each half axis of the box is turned by itself and made positive; their sum is the half size
    // of the upright box around it. A square with half size 1, turned by 45 degrees, gets 0.71 +
    // 0.71 = 1.41.
    const Vec3 half = Scale(local.Extents(), place.scale);
    const Vec3 extents = Abs(place.rotation * Vec3{half.x, 0, 0}) +
                         Abs(place.rotation * Vec3{0, half.y, 0}) +
                         Abs(place.rotation * Vec3{0, 0, half.z});
    return Bounds::Around(Object().TransformPoint(local.Center()), extents);
}

std::span<const MeshRenderer::Entry> MeshRenderer::GetRunning() {
    std::vector<Entry>& entries = Entries();
    for (Entry& entry : entries) {
        if (!std::exchange(entry.is_stale, false)) continue;
        entry.bounds = entry.renderer->WorldBounds();
        entry.is_terrain = entry.renderer->GetMaterial().IsTerrain();
    }
    return entries;
}

void MeshRenderer::OnActivate() {
    entry_index = Entries().size();
    Entries().push_back({.renderer = this});
}

void MeshRenderer::OnDeactivate() {
    std::vector<Entry>& entries = Entries();
    // The last entry fills the gap. If this is the last one, it is copied onto itself, so
    // `entry_index` may be cleared only at the end.
    entries[entry_index] = entries.back();
    entries[entry_index].renderer->entry_index = entry_index;
    entries.pop_back();
    entry_index = kUnlisted;
}

void MeshRenderer::MarkStale() {
    if (entry_index != kUnlisted) Entries()[entry_index].is_stale = true;
}

}  // namespace engine
