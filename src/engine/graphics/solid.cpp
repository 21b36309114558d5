/*
 * Turns the numbers of a model part into a polyhedron. `MakeSolid` has `BareShape` choose a
 * builder by the first shape field that is filled in. Apart from `Plate`, which triangulates an
 * outline, the builders only describe rings and leave corners and faces to `Loft`. Faces refer to
 * corners by index, so the anchoring, leaning and shaking that `MakeSolid` does last moves shared
 * corners and opens no gaps.
 */
#include "engine/graphics/solid.h"

#include <algorithm>
#include <numeric>

namespace engine {
namespace {

constexpr int kRoundSides = 7;
constexpr int kRodSides = 5;

/// Clockwise from above.
using Ring = std::vector<Vec3>;

// Indices that repeat side by side, also across the end, are merged, and a face left with fewer
// than three is dropped. A side whose upper edge has shrunk to a tip, {1, 5, 5, 0}, becomes the
// triangle {1, 5, 0}.
void AddFace(Solid& solid, Solid::Face face) {
    face.erase(std::unique(face.begin(), face.end()), face.end());
    if (face.size() > 1 && face.front() == face.back()) face.pop_back();
    if (face.size() >= 3) solid.faces.push_back(std::move(face));
}

/// Points that coincide become one corner, which is how tips and ridges come about.
Solid::Face AddRing(Solid& solid, const Ring& ring, float rise) {
    // The search starts here, so points merge only within their own ring, and rings that touch
    // keep separate corners.
    const auto first = std::ssize(solid.corners);
    Solid::Face indices;
    for (const Vec3 point : ring) {
        const auto same =
            std::find_if(solid.corners.begin() + first, solid.corners.end(),
                         [&](auto& c) { return Distance(c.position, point) < 1e-6f; });
        // For a new point `same` is the end, whose offset is the index that the corner is about to
        // get. It is taken before `push_back`, which may move the corners.
        indices.push_back(static_cast<int>(same - solid.corners.begin()));
        if (same == solid.corners.end()) solid.corners.push_back({point, rise});
    }
    return indices;
}

/// A skin over rings of equally many points, closed at both ends.
Solid Loft(const std::vector<Ring>& rings) {
    Solid solid;
    Solid::Face lower = AddRing(solid, rings.front(), 0);
    // Rings run clockwise from above, so the lower lid is reversed to be clockwise from below.
    AddFace(solid, {lower.rbegin(), lower.rend()});
    for (std::size_t r = 1; r < rings.size(); ++r) {
        const Solid::Face upper = AddRing(solid, rings[r], r / (rings.size() - 1.f));
        // `AddRing` returns an index for each point, merged or not, so both rings have the same
        // length and their points pair up by `i`.
        for (std::size_t i = 0; i < upper.size(); ++i) {
            const std::size_t next = (i + 1) % upper.size();
            AddFace(solid, {lower[next], upper[next], upper[i], lower[i]});
        }
        lower = upper;
    }
    AddFace(solid, lower);
    return solid;
}

/// With `phase` at a half, a flat side faces forward.
Ring Circle(int sides, Vec2 radii, float y, float phase = 0.5f) {
    Ring ring;
    for (int i = 0; i < sides; ++i) {
        // With four sides and a phase of a half, the corners stand at 45, 135, 225 and 315 degrees
        // from z, and the side between the last and the first faces along z.
        const float angle = 2 * kPi * (i + phase) / sides;
        ring.push_back({std::sin(angle) * radii.x, y, std::cos(angle) * radii.y});
    }
    return ring;
}

/// A rectangle with its corners cut off by `cut`.
Ring Rectangle(Vec2 half, float y, float cut = 0) {
    // There are eight points whatever the cut, so that cut and uncut rings can be lofted together.
    // With a cut of 0 they coincide in pairs, and `AddRing` makes four corners of them.
    const float x = half.x, z = half.y;
    return {{x - cut, y, z},  {x, y, z - cut},  {x, y, cut - z},  {x - cut, y, -z},
            {cut - x, y, -z}, {-x, y, cut - z}, {-x, y, z - cut}, {cut - x, y, z}};
}

Solid Box(Vec3 size, Vec2 taper, float bevel) {
    const Vec2 bottom{size.x / 2, size.z / 2};
    const Vec2 top = Scale(bottom, taper);
    // Kept under half the height, so that the two bevels do not meet, and within the half widths,
    // so that the inset rings do not turn inside out. A unit cube with a bevel of 0.8 gets 0.49; a
    // top tapered to nothing gets none.
    bevel = std::min({bevel, size.y * 0.49f, bottom.x, bottom.y, top.x, top.y});
    if (bevel <= 0) return Loft({Rectangle(bottom, 0), Rectangle(top, size.y)});

    const Vec2 inset{bevel, bevel};
    return Loft({Rectangle(bottom - inset, 0), Rectangle(bottom, bevel, bevel),
                 Rectangle(top, size.y - bevel, bevel), Rectangle(top - inset, size.y)});
}

Solid Cylinder(const ModelPart::Numbers& size, Vec2 taper, int sides) {
    return Loft({Circle(sides, {size[0], size[0]}, 0), Circle(sides, taper * size[0], size[1])});
}

/// From a latitude up to the pole. Each ring is half a side further round, which makes triangles.
Solid Globe(Vec3 radii, int sides, float from_latitude, int bands) {
    std::vector<Ring> rings;
    for (int band = 0; band <= bands; ++band) {
        const float latitude = Lerp(from_latitude, 90, static_cast<float>(band) / bands);
        // Exactly 0 at the poles, where rounding could leave a trace of width, so that the ring
        // merges into one corner at any radius.
        const float width = std::abs(latitude) > 89 ? 0 : std::cos(latitude * kDegToRad);
        rings.push_back(Circle(sides, Vec2{radii.x, radii.z} * width,
                               radii.y * std::sin(latitude * kDegToRad), band * 0.5f));
    }
    return Loft(rings);
}

Solid Lathe(const std::vector<ModelPart::Numbers>& profile, int sides) {
    // Each profile point is a radius and a height, taken from the bottom up, since `Loft` turns
    // the first ring's lid downward.
    std::vector<Ring> rings;
    for (const auto& point : profile)
        rings.push_back(Circle(sides, {point[0], point[0]}, point[1]));
    return Loft(rings);
}

Solid Rod(const std::vector<ModelPart::Numbers>& path, int sides) {
    const auto point = [&](int i) {
        // An index past either end gives the end point itself, so at the first and last points one
        // of the two differences below is zero.
        const auto& numbers = path[Clamp(i, 0, static_cast<int>(path.size()) - 1)];
        return Vec3{numbers[0], numbers[1], numbers[2]};
    };
    std::vector<Ring> rings;
    Quat facing;
    for (int i = 0; i < std::ssize(path); ++i) {
        // The sum of the two unit directions halves the bend, so the ring sits across it like a
        // mitre.
        const Vec3 along =
            (point(i + 1) - point(i)).Normalized() + (point(i) - point(i - 1)).Normalized();
        // Each turn starts from the previous ring's facing instead of from upright, which keeps
        // the corners of neighbouring rings in line and the skin from twisting.
        facing = Quat::FromTo(facing * Vec3::Up(), along) * facing;
        Ring& ring = rings.emplace_back(Circle(sides, {path[i][3], path[i][3]}, 0));
        for (Vec3& corner : ring) corner = point(i) + facing * corner;
    }
    return Loft(rings);
}

/// Positive when a, b, c turn from x towards y.
float Winding(Vec3 a, Vec3 b, Vec3 c) {
    return Cross(b - a, c - a).z;
}

/// Cuts ears off a polygon of positive winding until only triangles are left.
std::vector<Solid::Face> Triangulate(const Ring& outline) {
    Solid::Face left(outline.size());
    std::iota(left.begin(), left.end(), 0);
    const auto corner_at = [&](std::size_t i) {
        return Solid::Face{left[(i + left.size() - 1) % left.size()], left[i],
                           left[(i + 1) % left.size()]};
    };
    const auto is_ear = [&](const Solid::Face& ear) {
        const Vec3 a = outline[ear[0]], b = outline[ear[1]], c = outline[ear[2]];
        return Winding(a, b, c) > 0 && std::ranges::none_of(left, [&](int other) {
                   const Vec3 p = outline[other];
                   // Points are compared by place, not by index, so that an outline which touches
                   // itself there does not spoil the ear.
                   return p != a && p != b && p != c && Winding(a, b, p) >= 0 &&
                          Winding(b, c, p) >= 0 && Winding(c, a, p) >= 0;
               });
    };

    // Each pass removes one corner, ear or not, so the loop ends: five corners give three
    // triangles.
    std::vector<Solid::Face> triangles;
    while (left.size() >= 3) {
        std::size_t i = 0;  // an outline that crosses itself may have no ear: then take the last
        while (i + 1 < left.size() && !is_ear(corner_at(i))) ++i;
        triangles.push_back(corner_at(i));
        left.erase(left.begin() + i);
    }
    return triangles;
}

Solid Plate(const std::vector<ModelPart::Numbers>& points, float depth) {
    Ring outline;
    for (const auto& point : points) outline.push_back({point[0], point[1], 0});
    const int count = static_cast<int>(outline.size());
    float area = 0;
    // The triangles from the origin add up to twice the signed area. Only its sign matters:
    // `Triangulate` needs positive winding.
    for (int i = 0; i < count; ++i) area += Winding({}, outline[i], outline[(i + 1) % count]);
    if (area < 0) std::ranges::reverse(outline);

    Solid solid;
    // Without depth there are no back corners and no side walls. The offset of 0 then makes the
    // reversed triangles reuse the front corners, which gives a sheet with two sides.
    const int back = depth > 0 ? count : 0;
    for (const Vec3 p : outline) solid.corners.push_back({{p.x, p.y, depth / 2}});
    for (int i = 0; i < back; ++i) {
        const int next = (i + 1) % count;
        solid.corners.push_back({{outline[i].x, outline[i].y, -depth / 2}});
        solid.faces.push_back({i, back + i, back + next, next});
    }
    for (const Solid::Face& face : Triangulate(outline)) {
        solid.faces.push_back(face);
        solid.faces.push_back({back + face[2], back + face[1], back + face[0]});
    }
    return solid;
}

Solid BareShape(const ModelPart& part) {
    const int sides = part.sides.value_or(part.rod.empty() ? kRoundSides : kRodSides);
    // A single number serves both axes, being front and back at once.
    const Vec2 taper =
        part.taper.empty() ? Vec2{1, 1} : Vec2{part.taper.front(), part.taper.back()};
    const int bands = std::max((sides + 1) / 2, 2);

    if (!part.box.empty()) return Box(ToVec3(part.box), taper, part.bevel);
    // A taper of 0 across x merges the upper edges into a ridge along z. The top lid is left with
    // two corners, and `AddFace` drops it.
    if (!part.prism.empty()) return Box(ToVec3(part.prism), {0, taper.y}, 0);
    if (!part.cylinder.empty()) return Cylinder(part.cylinder, taper, sides);
    if (!part.cone.empty()) return Cylinder(part.cone, {}, sides);
    if (!part.sphere.empty()) return Globe(ToVec3(part.sphere), sides, -90, bands);
    if (!part.dome.empty()) return Globe(ToVec3(part.dome), sides, 0, std::max(bands / 2, 2));
    if (!part.lathe.empty()) return Lathe(part.lathe, sides);
    if (!part.rod.empty()) return Rod(part.rod, sides);
    return Plate(part.plate, part.depth);
}

float AnchorHeight(std::string_view anchor, float low, float high) {
    if (anchor == "base") return low;
    if (anchor == "center") return (low + high) / 2;
    return anchor == "top" ? high : 0;
}

}  // namespace

// The heights are measured before anything moves, and a corner's rise is set before its own shift,
// because the lean grows with it: a lean of 0.2 moves a corner at rise 0.5 by 0.1. Rods keep the
// rise that `Loft` gave them along their path. Three random numbers are drawn for each corner even
// without jitter, so changing the jitter does not alter what later users of `random` get.
Solid MakeSolid(const ModelPart& part, Random& random) {
    Solid solid = BareShape(part);
    const auto [lowest, highest] = std::ranges::minmax(
        solid.corners, {}, [](const auto& corner) { return corner.position.y; });
    const float low = lowest.position.y, high = highest.position.y;
    const float anchor = AnchorHeight(part.anchor, low, high);

    for (Solid::Corner& corner : solid.corners) {
        if (part.rod.empty()) corner.rise = InverseLerp(low, high, corner.position.y);
        const Vec3 shake{random.Range(-1.f, 1.f), random.Range(-1.f, 1.f), random.Range(-1.f, 1.f)};
        corner.position += Vec3{part.lean.x * corner.rise, -anchor, part.lean.y * corner.rise};
        corner.position += shake * part.jitter;
    }
    return solid;
}

}  // namespace engine
