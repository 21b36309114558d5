/*
 * Draws sprites in software. `Draw` takes the painted bitmap if there is one, then the model, and
 * otherwise the vector shapes. Bitmaps and models are made at three times the size and shrunk,
 * which smooths their edges. `Picture` keeps one such drawing until `SetBitmap` drops it.
 */
#include "engine/graphics/sprite.h"

#include <limits>

#include "engine/graphics/model.h"
#include "engine/graphics/raster.h"

namespace engine {
namespace {

constexpr int kPictureSize = 128;
constexpr int kSupersampling = 3;
/// As parts of the picture's width.
constexpr float kMargin = 0.05f;
constexpr float kRimWidth = 0.02f;
constexpr Rgba8 kRimColor{52, 40, 34, 235};

/// The viewer looks along z, so a model that faces them is turned right round.
Quat ViewRotation(const Sprite& sprite) {
    const Quat facing = Quat::Yaw(180);
    // The rightmost rotation acts first, so `turn` works in the model's own frame before the model
    // is brought round to the viewer.
    if (sprite.turn) return facing * Quat::Euler(*sprite.turn);
    return sprite.flat ? facing : Quat::Euler(-24, 0, 0) * Quat::Yaw(28) * facing;
}

// Expects a normal that `Project` has already turned, so the light stays with the viewer however
// the model is turned. Surfaces facing away from the key light still get the first colour.
Vec3 StudioLight(Vec3 normal) {
    const Vec3 towards_key = Vec3{-0.45f, 0.7f, -0.55f}.Normalized();
    return Vec3{0.66f, 0.68f, 0.76f} +
           Vec3{0.52f, 0.47f, 0.36f} * std::max(Dot(normal, towards_key), 0.f);
}

/// Turns the mesh to the viewer, and makes its x and y those of pixels.
void Project(Mesh& mesh, const Sprite& sprite, int size) {
    const Quat view = ViewRotation(sprite);
    for (Vec3& vertex : mesh.vertices) vertex = view * vertex;
    for (Vec3& normal : mesh.normals) normal = view * normal;
    mesh.RecalculateBounds();

    const Vec3 extent = mesh.bounds.Size();
    // With a z of 0 here, depths count from the nearest point of the model.
    const Vec3 middle = mesh.bounds.min + Scale(extent, {sprite.focus.x, sprite.focus.y, 0});
    // A model 2 wide and 1 high, drawn at 384 pixels with a zoom of 1, gets 384 * 0.9 / 2 = 172.8
    // pixels to the unit. `kTinyLength` keeps a model without extent from dividing by zero.
    const float scale =
        size * (1 - 2 * kMargin) * sprite.zoom / std::max({extent.x, extent.y, kTinyLength});
    // A glyph is drawn as it is written, with x to the right, though we see it from its front.
    const float right = sprite.flat ? -scale : scale;
    for (Vec3& vertex : mesh.vertices) {
        vertex = Scale(vertex - middle, {right, -scale, 1}) + Vec3{size / 2.f, size / 2.f, 0};
    }
}

Bitmap DrawModel(const Sprite& sprite, int size) {
    Mesh mesh = sprite.model->WholeMesh();
    Project(mesh, sprite, size);

    Bitmap bitmap(size, size);
    std::vector<float> depths(bitmap.pixels.size(), std::numeric_limits<float>::infinity());
    const auto shaded = [&](int vertex) {
        const Color color = mesh.colors[vertex].ToColor();
        const Vec3 lit = Scale(ToRgb(color), StudioLight(mesh.normals[vertex]));
        // The vertex alpha is not opacity here but how far the light counts: at 0 the colour stays
        // as it is, as it does throughout a flat sprite.
        return Lerp(ToRgb(color), lit, sprite.flat ? 0 : color.a);
    };
    for (std::size_t i = 0; i < mesh.triangles.size(); i += 3) {
        const int* index = &mesh.triangles[i];
        // `Rasterize` accepts either winding, so triangles facing away have to be dropped by their
        // normal. The first corner's stands for all three.
        if (mesh.normals[index[0]].z > 0) continue;
        const Vec3 a = mesh.vertices[index[0]], b = mesh.vertices[index[1]],
                   c = mesh.vertices[index[2]];
        const Vec3 colors[] = {shaded(index[0]), shaded(index[1]), shaded(index[2])};
        Rasterize({a.x, a.y}, {b.x, b.y}, {c.x, c.y}, size, size, [&](int x, int y, Vec3 weights) {
            const float depth = Dot(weights, {a.z, b.z, c.z});
            // The small allowance lets a later triangle win over an earlier one in the same plane.
            if (depth > depths[y * size + x] + kTinyLength) return;
            depths[y * size + x] = depth;
            bitmap.At(x, y) = Rgba8::From(
                FromRgb(colors[0] * weights.x + colors[1] * weights.y + colors[2] * weights.z));
        });
    }
    return bitmap;
}

/// A dark line round the figure, which makes it read on any panel.
void AddRim(Bitmap& bitmap, int width) {
    // Tests read this copy while the rim goes into `bitmap`; otherwise fresh rim pixels would
    // count as figure and the rim would keep growing.
    const Bitmap figure = bitmap;
    // False outside the picture too, which keeps `stamp` from writing there and leaves a cropped
    // figure without a rim along the picture's border.
    const auto is_empty = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < figure.width && y < figure.height && figure.At(x, y).a == 0;
    };
    const auto stamp = [&](int x, int y) {
        for (int dy = -width; dy <= width; ++dy) {
            for (int dx = -width; dx <= width; ++dx) {
                if (dx * dx + dy * dy > width * width || !is_empty(x + dx, y + dy)) continue;
                bitmap.At(x + dx, y + dy) = kRimColor;
            }
        }
    };
    for (int y = 0; y < figure.height; ++y) {
        for (int x = 0; x < figure.width; ++x) {
            if (is_empty(x, y)) continue;
            if (is_empty(x - 1, y) || is_empty(x + 1, y) || is_empty(x, y - 1) ||
                is_empty(x, y + 1)) {
                stamp(x, y);
            }
        }
    }
}

Bitmap Stretched(const Bitmap& source, int size) {
    Bitmap bitmap(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Takes the nearest source pixel. Rounding down keeps it in range: from 64 to 384
            // pixels, x = 383 reads column 63.
            bitmap.At(x, y) = source.At(x * source.width / size, y * source.height / size);
        }
    }
    return bitmap;
}

}  // namespace

REGISTER_TYPE(Sprite);

void Sprite::Describe(Fields& fields) {
    fields("model", model);
    fields("turn", turn);
    fields("flat", flat);
    fields("zoom", zoom);
    fields("focus", focus);
    fields("shapes", shapes);
}

void Sprite::OnLoaded() {
    // The drawing is thrown away. Its purpose is to parse the paths now, so that a malformed one
    // is rejected on loading instead of throwing from a later `Draw`.
    try {
        DrawVectorArt(shapes, 1);
    } catch (const std::invalid_argument& error) {
        Reject("shapes", error.what());
    }
}

void Sprite::SetBitmap(Bitmap bitmap) {
    const auto* bytes = reinterpret_cast<const char*>(bitmap.pixels.data());
    // Hashed before the move below, which takes the pixels away.
    painted_hash = StableHash({bytes, bitmap.pixels.size() * sizeof(Rgba8)});
    painted = std::make_shared<const Bitmap>(std::move(bitmap));
    picture = nullptr;
}

// Painted sprites with equal pixels share an identity. Others go by their address, which differs
// between sprites alive at the same time.
std::uint64_t Sprite::Identity() const {
    return painted ? painted_hash : reinterpret_cast<std::uintptr_t>(this);
}

Bitmap Sprite::Draw(int pixels) const {
    if (painted) return Stretched(*painted, pixels * kSupersampling).Shrunk(kSupersampling);
    // Vector art smooths its own edges by coverage, so it is drawn at the final size.
    if (!model) return DrawVectorArt(shapes, pixels);
    const int size = pixels * kSupersampling;
    Bitmap large = DrawModel(*this, size);
    // At 128 pixels `size` is 384, and 7.68 is rounded up to a rim of 8, between 2 and 3 pixels
    // once shrunk.
    if (!flat) AddRim(large, CeilToInt(size * kRimWidth));
    return large.Shrunk(kSupersampling);
}

const std::shared_ptr<const Bitmap>& Sprite::Picture() const {
    if (!picture) picture = std::make_shared<const Bitmap>(Draw(kPictureSize));
    return picture;
}

}  // namespace engine
