#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/fields.h"

namespace engine {

class Model;

/// From one colour's name to another's.
using ColorSwaps = OrderedMap<std::string, std::string>;

/// One entry of a model's "parts", as the designer wrote it. docs/models.md explains each key.
struct ModelPart {
    using Numbers = std::vector<float>;

    std::string name;
    Vec3 at;
    Vec3 turn;
    Numbers scale;
    std::vector<std::string> color;
    std::optional<bool> glow;
    ColorSwaps palette;
    std::vector<ModelPart> parts;

    // At most one of these
    Numbers box, prism, cylinder, cone, sphere, dome;
    std::vector<Numbers> lathe, rod, plate;
    const Model* model = nullptr;

    // The shape's options
    std::string anchor;
    Numbers taper;
    Vec2 lean;
    float bevel = 0;
    float depth = 0.04f;
    std::optional<int> sides;
    float jitter = 0;
    int seed = 0;

    // Copies
    std::string mirror;
    int repeat = 1;
    Vec3 step;
    float spin = 0;
    float shrink = 1;
    float vary = 0;

    void Describe(Fields& fields);

    bool HasShape() const { return ShapeCount() > 0; }
    /// Throws `std::invalid_argument` with what is wrong, its children aside.
    void Check() const;

private:
    int ShapeCount() const;
};

/// One number stands for all three.
Vec3 ToVec3(const ModelPart::Numbers& numbers);

}  // namespace engine
