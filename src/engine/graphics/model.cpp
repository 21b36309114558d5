/*
 * Turns the shapes of a model's pieces into flat-shaded meshes. Loading a model lays out its
 * pieces, but a piece's mesh is built only when `GetMesh` is first called, and then kept.
 * `ShapeMesher` makes a solid for each shape, moves its corners into the piece's frame and appends
 * the faces to the mesh. `WholeMesh` joins the meshes of all pieces, each moved to its rest pose.
 */
#include "engine/graphics/model.h"

#include <algorithm>
#include <stdexcept>

#include "engine/graphics/model_layout.h"
#include "engine/graphics/solid.h"

namespace engine {
namespace {

/// How much the faces of a jittered shape differ in brightness.
constexpr float kFaceShadeVariation = 0.035f;

/// Adds a shape's faces to a mesh, each with vertices of its own so that it is shaded flat.
class ShapeMesher {
public:
    // `MakeSolid` draws from `random`, which must therefore be declared, and so initialised,
    // before `solid`. The shades of the faces come from the same generator afterwards, so they
    // depend on the shape's seed too.
    ShapeMesher(const ModelPiece::Shape& shape, Mesh& mesh)
        : shape(shape), mesh(mesh), random(shape.seed), solid(MakeSolid(*shape.part, random)) {
        for (Solid::Corner& corner : solid.corners) {
            const Vec3 p = corner.position;
            corner.position =
                shape.origin + shape.x_axis * p.x + shape.y_axis * p.y + shape.z_axis * p.z;
        }
    }

    void AddFaces() {
        // A negative triple product means that the axes are mirrored, which would turn the faces
        // inside out. Reversing all corners but the first, 0 1 2 3 to 0 3 2 1, restores the
        // winding.
        const bool mirrored = Dot(Cross(shape.x_axis, shape.y_axis), shape.z_axis) < 0;
        for (Solid::Face& face : solid.faces) {
            if (mirrored) std::reverse(face.begin() + 1, face.end());
            if (IsFlat(face)) {
                AddFlatFace(face);
                continue;
            }
            // A bent face becomes a fan of triangles, each with its own normal and shade: four
            // corners give 0 1 2 and 0 2 3.
            for (std::size_t i = 2; i < face.size(); ++i)
                AddFlatFace({face[0], face[i - 1], face[i]});
        }
    }

private:
    Vec3 Point(int corner) const { return solid.corners[corner].position; }

    Vec3 NormalOf(const Solid::Face& face) const {
        const Vec3 a = Point(face[0]);
        const Vec3 normal = Cross(Point(face[1]) - a, Point(face[2]) - a);
        const float length = normal.Length();  // far below kTinyLength on an eye or a berry
        return length > 0 ? normal / length : Vec3::Up();
    }

    bool IsFlat(const Solid::Face& face) const {
        const Vec3 normal = NormalOf(face);
        return std::ranges::all_of(face, [&](int corner) {
            // The product is the sine of the angle by which a corner leaves the plane of the first
            // three, so 0.01 allows about 0.6 degrees.
            return std::abs(Dot((Point(corner) - Point(face[0])).Normalized(), normal)) < 0.01f;
        });
    }

    void AddFlatFace(const Solid::Face& face) {
        // The whole face gets one shade, between 0.965 and 1.035 for a jittered part and exactly 1
        // for others.
        const float variation = shape.part->jitter > 0 ? kFaceShadeVariation : 0;
        const float shade = 1 + random.Range(-variation, variation);
        const Vec3 normal = NormalOf(face);
        const int first = static_cast<int>(mesh.vertices.size());
        for (const int corner : face) {
            const Color color =
                Lerp(shape.bottom_color, shape.top_color, solid.corners[corner].rise);
            mesh.vertices.push_back(Point(corner));
            mesh.normals.push_back(normal);
            mesh.colors.push_back(Rgba8::From(FromRgb(ToRgb(color) * shade, shape.glow ? 0 : 1)));
        }
        for (int i = 2; i < std::ssize(face); ++i)
            mesh.AddTriangle(first, first + i - 1, first + i);
    }

    const ModelPiece::Shape& shape;
    Mesh& mesh;
    Random random;
    Solid solid;
};

}  // namespace

REGISTER_TYPE(Model);

const std::shared_ptr<const Mesh>& ModelPiece::GetMesh() const {
    if (mesh || IsEmpty()) return mesh;

    Mesh built{.name = name, .sway = model->Sway(), .clears_ground = model->ClearsGround()};
    for (const Shape& shape : shapes) ShapeMesher(shape, built).AddFaces();
    built.RecalculateBounds();
    return mesh = std::make_shared<const Mesh>(std::move(built));
}

void Model::Describe(Fields& fields) {
    fields("base", base);
    fields("parts", parts);
    fields("palette", palette);
    fields("scale", scale);
    fields("sway", sway);
    fields("clears_ground", clears_ground);
}

void Model::OnLoaded() {
    try {
        // When the layout throws, the assignment does not happen and `pieces` stays as it was.
        pieces = LayOutModel(*this);
    } catch (const std::invalid_argument& error) {
        Reject("parts", error.what());
    }
}

Mesh Model::WholeMesh() const {
    struct Pose {
        Vec3 position;
        Quat rotation;
    };

    Mesh whole{.name = Path(), .sway = Sway()};
    std::vector<Pose> poses;
    for (const ModelPiece& piece : pieces) {
        // Parents come before their children, so the parent's pose is already known. Empty pieces
        // add a pose too, since `poses` is indexed like `pieces`.
        const Pose parent = piece.parent < 0 ? Pose{} : poses[piece.parent];
        const Pose pose{parent.position + parent.rotation * piece.position,
                        parent.rotation * piece.rotation};
        poses.push_back(pose);
        if (piece.IsEmpty()) continue;

        const Mesh& mesh = *piece.GetMesh();
        // Each piece's mesh counts its vertices from 0, so its indices are shifted by the number
        // already gathered: after 24 vertices, index 2 becomes 26.
        const int first = static_cast<int>(whole.vertices.size());
        for (const Vec3 v : mesh.vertices)
            whole.vertices.push_back(pose.position + pose.rotation * v);
        for (const Vec3 normal : mesh.normals) whole.normals.push_back(pose.rotation * normal);
        for (const int index : mesh.triangles) whole.triangles.push_back(first + index);
        whole.colors.insert(whole.colors.end(), mesh.colors.begin(), mesh.colors.end());
    }
    whole.RecalculateBounds();
    return whole;
}

}  // namespace engine
