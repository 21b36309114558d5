/*
 * Draws the scene's meshes with instancing. Renderers and ground cover become items, each pairing
 * a cached driver mesh with a material and the numbers its instance needs; items are sorted,
 * uploaded to one shared buffer and drawn from it. `Collect` fills the lists that `DrawOpaque` and
 * `DrawBlended` use, while `DrawShadows` fills and draws its own. Items hold plain pointers into
 * the mesh cache, so `BeginFrame`, which may drop copies, must not come between collecting and
 * drawing.
 */
#include "engine/sdl/mesh_pass.h"

#include <algorithm>

#include "engine/graphics/model.h"
#include "engine/graphics/terrain.h"
#include "engine/sdl/shadow_map.h"

namespace engine {
namespace {

/// Something smaller than this part of the view's height is not worth drawing.
constexpr float kLeastApparentSize = 0.004f;
/// Ground cover shrinks away between these distances.
constexpr float kCoverFullDistance = 26;
constexpr float kCoverDistance = 34;
/// Blades of grass are lit nearly as the ground is, or they would stand on it like dark thorns.
constexpr float kCoverNormalLift = 1.3f;
/// Ground thinner than this, such as a path laid on a meadow, shows no edge.
constexpr float kLowestBank = 0.1f;
constexpr float kLevelNormalLift = 100;
// Locations 0 to 2 belong to the vertex; the instance's groups of four floats follow.
constexpr GLuint kFirstInstanceAttribute = 3;

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Rgba8 color;
};

// The upper three rows of the matrix, four numbers each; the last would always be 0, 0, 0, 1.
// Unrotated, at scale 2 and x 5, the first row is 2, 0, 0, 5, which takes x 1 to 7.
std::array<float, 12> MatrixRows(const Transform& place) {
    const Vec3 x = place.rotation * Vec3{place.scale.x, 0, 0};
    const Vec3 y = place.rotation * Vec3{0, place.scale.y, 0};
    const Vec3 z = place.rotation * Vec3{0, 0, place.scale.z};
    const Vec3 at = place.position;
    return {x.x, y.x, z.x, at.x, x.y, y.y, z.y, at.y, x.z, y.z, z.z, at.z};
}

GLenum ToGl(BlendFactor factor) {
    switch (factor) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::SourceAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSourceAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        default: return GL_ONE;
    }
}

bool IsTooSmall(const Bounds& bounds, float distance, const View& view) {
    return bounds.Extents().Length() < distance * view.half_view.y * kLeastApparentSize;
}

// Height does not count: the point is moved to the box's floor before the test, so only x and z
// decide.
bool IsCleared(Vec3 point, std::span<const Bounds> cleared) {
    return std::ranges::any_of(
        cleared, [&](const Bounds& bounds) { return bounds.Contains(point.WithY(bounds.min.y)); });
}

}  // namespace

// Normals and colours may be missing altogether, but if present there must be one for every
// vertex.
MeshPass::GpuMesh::GpuMesh(const Mesh& mesh)
    : index_count(static_cast<int>(mesh.triangles.size())) {
    std::vector<Vertex> packed;
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        packed.push_back({mesh.vertices[i], mesh.normals.empty() ? Vec3::Up() : mesh.normals[i],
                          mesh.colors.empty() ? Rgba8::From({}) : mesh.colors[i]});
    }
    // Must be bound first, since it records the index buffer and the attributes set below.
    glBindVertexArray(layout.Id());
    gl::Fill(GL_ARRAY_BUFFER, vertices, packed, GL_STATIC_DRAW);
    gl::Fill(GL_ELEMENT_ARRAY_BUFFER, indices, mesh.triangles, GL_STATIC_DRAW);
    gl::SetAttribute(0, 3, GL_FLOAT, sizeof(Vertex), offsetof(Vertex, position));
    gl::SetAttribute(1, 3, GL_FLOAT, sizeof(Vertex), offsetof(Vertex, normal));
    gl::SetAttribute(2, 4, GL_UNSIGNED_BYTE, sizeof(Vertex), offsetof(Vertex, color));
    // These advance once per instance, not per vertex. Their pointers are left to `Draw`, as they
    // differ with every call.
    for (GLuint i = 0; i < sizeof(Instance) / sizeof(Color); ++i) {
        glVertexAttribDivisor(kFirstInstanceAttribute + i, 1);
    }
}

void MeshPass::BeginFrame() {
    meshes.DropUnused();
    counts = {};
}

// Keeps the material's address, so the material must outlive the item. The options carry sway,
// unlit, normal lift and shadows, in that order, except for water.
MeshPass::Item MeshPass::MakeItem(const std::shared_ptr<const Mesh>& mesh, const Transform& place,
                                  const Material& material, bool receives_shadows) {
    Item item{&meshes.Get(mesh, [](const Mesh& source) { return GpuMesh(source); }), &material};
    auto& [rows, tint, options] = item.instance;
    rows = MatrixRows(place);
    tint = material.Tint().value_or(Color{});
    options = {mesh->sway, material.shader == Shader::Unlit ? 1.f : 0.f, 0};
    if (material.shader == Shader::Ground) {
        item.shader = ShaderKind::Ground;
        tint = material.shore_color;
        if (mesh->bounds.Size().y * place.scale.y < kLowestBank) options.b = kLevelNormalLift;
    } else if (material.shader == Shader::Water) {
        item.shader = ShaderKind::Water;
        // Water has its second colour in place of sway and the rest.
        options = material.second_color.value_or(material.color);
    }
    // Comes last because water overwrites all four options.
    options.a = receives_shadows ? 1 : 0;
    return item;
}

void MeshPass::DrawShadows(const View& view, const ShadowMap& shadows) {
    casters.clear();
    for (const MeshRenderer::Entry& entry : MeshRenderer::GetRunning()) {
        // `view.Sees` is not asked here: something out of sight can still throw its shadow into
        // the picture.
        if (entry.is_terrain || !shadows.IsCaster(entry.bounds, view)) continue;
        const MeshRenderer& renderer = *entry.renderer;
        const Material& material = renderer.GetMaterial();
        if (!renderer.cast_shadows || !renderer.GetMesh() || material.shader == Shader::Unlit ||
            !view.layers.Has(renderer.Object().Layer()) || !material.Tint()) {
            continue;
        }
        // One common material and shader let casters of the same mesh share a batch, whatever they
        // look like otherwise.
        casters.push_back(MakeItem(renderer.GetMesh(), renderer.Object().WorldTransform(),
                                   Material::Default(), false));
        casters.back().shader = ShaderKind::Depth;
    }
    shadows.BeginDrawing();
    DrawBatched(casters);
}

void MeshPass::Collect(const View& view, Terrain& terrain) {
    opaque.clear();
    blended.clear();
    std::vector<Bounds> cleared;
    for (const MeshRenderer::Entry& entry : MeshRenderer::GetRunning()) {
        if (!view.Sees(entry.bounds)) continue;
        const MeshRenderer& renderer = *entry.renderer;
        const Material& material = renderer.GetMaterial();
        const float distance = Distance(entry.bounds.Center(), view.eye);
        if (!material.Tint() || !renderer.GetMesh() ||
            !view.layers.Has(renderer.Object().Layer()) ||
            IsTooSmall(entry.bounds, distance, view)) {
            continue;
        }
        if (renderer.GetMesh()->clears_ground) cleared.push_back(entry.bounds);

        Item item = MakeItem(renderer.GetMesh(), renderer.Object().WorldTransform(), material,
                             renderer.receive_shadows);
        // Measured to the middle of the bounds; both ways of drawing sort by it.
        item.distance = distance;
        (material.IsBlended() ? blended : opaque).push_back(item);
    }
    // Waits until the loop is over, when all cleared places are known, and is skipped when no
    // ground is in the picture.
    if (terrain.Map() && std::ranges::count(opaque, ShaderKind::Ground, &Item::shader) > 0) {
        CollectCover(view, terrain, cleared);
    }
}

// Walks the plots that touch a square around the eye, kept within the map. If plots were 10 wide,
// an eye at x 50 would reach from 16 to 84, columns 1 to 8.
void MeshPass::CollectCover(const View& view, Terrain& terrain, std::span<const Bounds> cleared) {
    const Rect area = terrain.Map()->Area();
    const auto plot_of = [](float metres, float low, float high) {
        return FloorToInt(Clamp(metres, low, high) / Terrain::kPlotSize);
    };
    const int first_column = plot_of(view.eye.x - kCoverDistance, area.min.x, area.max.x);
    const int last_column = plot_of(view.eye.x + kCoverDistance, area.min.x, area.max.x);
    const int first_row = plot_of(view.eye.z - kCoverDistance, area.min.y, area.max.y);
    const int last_row = plot_of(view.eye.z + kCoverDistance, area.min.y, area.max.y);

    for (int row = first_row; row <= last_row; ++row) {
        for (int column = first_column; column <= last_column; ++column) {
            const Terrain::Plot& plot = terrain.PlotAt(column, row);
            if (!view.Sees(plot.bounds)) continue;
            // `place` is a copy, so the shrinking below leaves the terrain's own sprout as it was.
            for (auto [model, place] : plot.sprouts) {
                const auto& mesh = model->Pieces().front().GetMesh();
                const float distance = Distance(place.position, view.eye);
                if (!mesh || distance >= kCoverDistance || IsCleared(place.position, cleared))
                    continue;
                // Full size at 26, half at 30 and nothing at 34, so cover does not pop up at the
                // limit.
                place.scale *= InverseLerp(kCoverDistance, kCoverFullDistance, distance);
                opaque.push_back(MakeItem(mesh, place, Material::Default(), true));
                opaque.back().instance.options.b = kCoverNormalLift;
            }
        }
    }
}

void MeshPass::DrawOpaque() {
    DrawBatched(opaque);
}

// Sorting brings equal batches together, with the nearest first inside each so that it can hide
// the rest. Uploading must follow the sort, because an item's index is also its place in the
// instance buffer.
void MeshPass::DrawBatched(std::vector<Item>& items) {
    // The terrain's pixels cost the most, so it comes after all that may hide it.
    const auto batch_of = [](const Item& item) {
        return std::tuple(item.material->Queue(), item.shader, item.material->WritesDepth(),
                          item.mesh);
    };
    std::ranges::sort(items, {},
                      [&](const Item& item) { return std::pair(batch_of(item), item.distance); });
    Upload(items);

    glDisable(GL_BLEND);
    // `end` carries over from batch to batch: three items of one mesh and then one of another are
    // drawn as 0 to 2 and 3.
    for (std::size_t first = 0, end = 0; first < items.size(); first = end) {
        const Item& item = items[first];
        while (end < items.size() && batch_of(items[end]) == batch_of(item)) ++end;
        // The first batch sets its shader regardless, as an earlier pass may have left another in
        // use.
        if (first == 0 || item.shader != items[first - 1].shader) shaders.Use(item.shader);
        glDepthMask(item.material->WritesDepth());
        Draw(*item.mesh, first, end - first);
    }
}

void MeshPass::DrawBlended() {
    if (blended.empty()) return;
    // Within a queue the farthest comes first, 30 before 10, since blending needs what lies behind
    // to be there already. That order rules out batches, so items are drawn singly.
    std::ranges::sort(blended, {},
                      [](const Item& i) { return std::pair(i.material->Queue(), -i.distance); });
    Upload(blended);

    shaders.Use(ShaderKind::Lit);
    glEnable(GL_BLEND);
    for (std::size_t i = 0; i < blended.size(); ++i) {
        const Material& material = *blended[i].material;
        if (material.shader == Shader::Standard) {
            // Its depth first, so that it shows as one pane and not as the heap of shapes it is.
            glColorMask(false, false, false, false);
            glDepthMask(true);
            Draw(*blended[i].mesh, i, 1);
            glColorMask(true, true, true, true);
        }
        // Set anew for each item, because the depth step above turns writing on.
        glDepthMask(material.WritesDepth());
        glBlendFunc(ToGl(material.SourceBlend()), ToGl(material.TargetBlend()));
        Draw(*blended[i].mesh, i, 1);
    }
}

// Leaves the instance buffer bound, which `Draw` relies on when it sets the attributes.
void MeshPass::Upload(std::span<const Item> items) {
    instances.clear();
    for (const Item& item : items) instances.push_back(item.instance);
    gl::Fill(GL_ARRAY_BUFFER, instance_buffer, instances, GL_STREAM_DRAW);
}

void MeshPass::Draw(const GpuMesh& mesh, std::size_t first_instance, std::size_t count) {
    glBindVertexArray(mesh.layout.Id());
    // OpenGL ES 3.0 cannot start at a later instance, so the pointers are moved instead: with 80
    // bytes an instance, the second group of instance 3 begins at 3 * 80 + 16 = 256.
    for (GLuint i = 0; i < sizeof(Instance) / sizeof(Color); ++i) {
        gl::SetAttribute(kFirstInstanceAttribute + i, 4, GL_FLOAT, sizeof(Instance),
                         first_instance * sizeof(Instance) + i * sizeof(Color));
    }
    const auto copies = static_cast<int>(count);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr, copies);
    ++counts.draw_calls;
    counts.meshes += copies;
    // Three indices make a triangle: 5 copies of a mesh with 36 indices count as 60.
    counts.triangles += copies * mesh.index_count / 3;
}

}  // namespace engine
