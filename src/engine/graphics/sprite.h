#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/vector_art.h"

namespace engine {

class Model;

/// A square picture that can be had at any size, such as an item's icon.
class Sprite : public Asset {
public:
    /// Shown so that it fills the picture.
    const Model* model = nullptr;
    /// How the model is turned from facing the viewer. Left out, a three-quarter view.
    std::optional<Vec3> turn;
    /// From the front, in its own colours and without a rim: for the interface's glyphs.
    bool flat = false;
    /// Above 1 it is cropped about `focus`, as for a portrait.
    float zoom = 1;
    /// From 0 to 1 across the model as it is seen, from the bottom left.
    Vec2 focus{0.5f, 0.5f};
    /// A vector picture, in the place of a model.
    std::vector<VectorShape> shapes;

    void Describe(Fields& fields) override;

    /// Makes it show a square picture that the game has painted.
    void SetBitmap(Bitmap bitmap);
    /// Differs between sprites that look different, so that drawings can be kept by it.
    std::uint64_t Identity() const;

    /// Needs no graphics driver. It takes a millisecond or so: keep the result.
    Bitmap Draw(int pixels) const;
    /// One drawing of a middling size, made by the first call and kept.
    const std::shared_ptr<const Bitmap>& Picture() const;

private:
    void OnLoaded() override;

    std::shared_ptr<const Bitmap> painted;
    std::uint64_t painted_hash = 0;
    mutable std::shared_ptr<const Bitmap> picture;
};

}  // namespace engine
