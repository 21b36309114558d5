/*
 * Lists the keys of a part and checks the values that they were given. `Check` throws at the first
 * rule that is broken, with a message meant for whoever wrote the part. It does not look at child
 * parts; the layout calls it for each part as it gets there.
 */
#include "engine/graphics/model_part.h"

#include <algorithm>
#include <stdexcept>

#include "engine/graphics/model.h"

namespace engine {
namespace {

// The messages in `Check` spell out both limits, so they have to change together.
constexpr int kMaxSides = 64;
constexpr int kMaxRepeat = 256;

void Expect(bool condition, std::string_view complaint) {
    if (!condition) throw std::invalid_argument(std::string(complaint));
}

template <class T, class... Options>
bool IsOneOf(const T& value, Options... options) {
    return ((value == options) || ...);
}

bool IsPointList(const std::vector<ModelPart::Numbers>& points, int least, int numbers) {
    const auto is_point = [&](const auto& point) { return std::ssize(point) == numbers; };
    // An empty list passes, as it means that the part does not have this shape.
    return points.empty() || (std::ssize(points) >= least && std::ranges::all_of(points, is_point));
}

}  // namespace

void ModelPart::Describe(Fields& fields) {
    fields("name", name);
    fields("at", at);
    fields("turn", turn);
    fields("scale", scale);
    fields("color", color);
    fields("glow", glow);
    fields("palette", palette);
    fields("parts", parts);

    fields("box", box);
    fields("prism", prism);
    fields("cylinder", cylinder);
    fields("cone", cone);
    fields("sphere", sphere);
    fields("dome", dome);
    fields("lathe", lathe);
    fields("rod", rod);
    fields("plate", plate);
    fields("model", model);

    fields("anchor", anchor);
    fields("taper", taper);
    fields("lean", lean);
    fields("bevel", bevel);
    fields("depth", depth);
    fields("sides", sides);
    fields("jitter", jitter);
    fields("seed", seed);

    fields("mirror", mirror);
    fields("repeat", repeat);
    fields("step", step);
    fields("spin", spin);
    fields("shrink", shrink);
    fields("vary", vary);
}

int ModelPart::ShapeCount() const {
    // Each list counts as 1 if it holds anything. An included model is not counted, so `HasShape`
    // is false for a part that only includes one.
    const auto count_given = [](const auto&... lists) { return (int{!lists.empty()} + ...); };
    return count_given(box, prism, cylinder, cone, sphere, dome, lathe, rod, plate);
}

void ModelPart::Check() const {
    Expect(ShapeCount() + (model != nullptr) <= 1, "a part has more than one shape");
    // A size of 0 entries stands for a key that was left out, just as the empty string does for
    // the anchor and the mirror below.
    for (const Numbers* size : {&box, &prism, &sphere, &dome, &scale}) {
        Expect(IsOneOf(std::ssize(*size), 0, 1, 3), "a size or a scale is one number or three");
    }
    for (const Numbers* size : {&cylinder, &cone}) {
        Expect(IsOneOf(std::ssize(*size), 0, 2), "a cylinder or a cone is [radius, height]");
    }
    Expect(IsPointList(lathe, 2, 2), "a lathe is at least two points [radius, y]");
    Expect(IsPointList(rod, 2, 4), "a rod is at least two points [x, y, z, radius]");
    Expect(IsPointList(plate, 3, 2), "a plate is at least three points [x, y]");
    Expect(color.size() <= 2, "a color is one name or two");
    Expect(taper.size() <= 2, "a taper is one number or two");
    Expect(IsOneOf(anchor, "", "base", "center", "top"), "an anchor is base, center or top");
    Expect(IsOneOf(mirror, "", "x", "z", "xz"), "a mirror is x, z or xz");
    // The value is looked at only when it is given; fewer than three sides would enclose no area.
    Expect(!sides || (*sides >= 3 && *sides <= kMaxSides), "sides is from 3 to 64");
    Expect(repeat >= 1 && repeat <= kMaxRepeat, "repeat is from 1 to 256");
}

Vec3 ToVec3(const ModelPart::Numbers& numbers) {
    if (numbers.size() == 3) return {numbers[0], numbers[1], numbers[2]};
    // No numbers give 1 on each axis, so a missing scale changes nothing, and [2] gives 2, 2, 2.
    // Two numbers would silently lose the second, but `Check` refuses them for sizes and scales.
    return Vec3::One() * (numbers.empty() ? 1 : numbers[0]);
}

}  // namespace engine
