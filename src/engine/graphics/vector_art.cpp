/*
 * Paints vector shapes without a graphics driver. `PathReader` turns a path into polylines,
 * `Paint` measures how far each pixel's centre lies from them and makes that a coverage, and
 * `PaintOver` blends the colour in. Shapes are painted in order, so later ones cover or cut
 * earlier ones. A malformed path throws `std::invalid_argument`.
 */
#include "engine/graphics/vector_art.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/assets/fields.h"

namespace engine {
namespace {

// The side of the square in which paths are written, whatever the size of the bitmap. Its y runs
// downward.
constexpr float kGrid = 24;
constexpr int kCurveSteps = 14;
constexpr float kDegreesPerArcStep = 9;

using Figure = std::vector<Vec2>;

/// Turns a path into figures of straight segments.
class PathReader {
public:
    // Only a reference to the path is kept, for the error message, so the string must outlive the
    // reader.
    explicit PathReader(const std::string& path) : path(path), words(path) {
        // Keeps the point as the decimal mark whatever the global locale is.
        words.imbue(std::locale::classic());
    }

    std::vector<Figure> Read() {
        // Each letter takes a fixed count of numbers and has to be repeated: a spare number is
        // read as a command and fails.
        for (char command = 0; words >> command;) Follow(command);
        return std::move(figures);
    }

private:
    void Follow(char command) {
        switch (command) {
            case 'M': figures.push_back({Point()}); return;
            case 'L': return Curve(1);
            case 'Q': return Curve(2);
            case 'C': return Curve(3);
            case 'A': return Arc();
            case 'O': return Circle();
            case 'R': return RoundedRectangle();
            default: Fail();
        }
    }

    void Curve(int degree) {
        if (figures.empty()) Fail();
        // A curve starts where the current figure ends, so only its further handles are read.
        Figure handles = {figures.back().back()};
        for (int i = 0; i < degree; ++i) handles.push_back(Point());

        const int steps = degree == 1 ? 1 : kCurveSteps;
        for (int step = 1; step <= steps; ++step) {
            const float t = static_cast<float>(step) / steps;
            Figure points = handles;
            // Each pass moves every point towards the next by `t` and leaves one fewer, until the
            // first lies on the curve. At a half, 0, 10, 10 become 5, 10 and then 7.5.
            for (int count = degree; count > 0; --count) {
                for (int i = 0; i < count; ++i) points[i] += (points[i + 1] - points[i]) * t;
            }
            figures.back().push_back(points[0]);
        }
    }

    void Arc() {
        // An arc continues the current figure, so a straight segment joins the last point to its
        // start.
        if (figures.empty()) figures.emplace_back();
        const Vec2 center = Point();
        const float radius = Number();
        // Read into a name first, because the order in which a call's arguments are evaluated is
        // not fixed.
        const float from = Number();
        AddArc(center, radius, from, Number());
    }

    void Circle() {
        figures.emplace_back();
        const Vec2 center = Point();
        AddArc(center, Number(), 0, 360);
    }

    void RoundedRectangle() {
        const Vec2 corner = Point();
        const Vec2 size = Point();
        const float radius = Number();
        const Vec2 low = corner + Vec2(radius, radius);
        const Vec2 high = corner + size - Vec2(radius, radius);
        figures.emplace_back();
        AddArc({high.x, low.y}, radius, 0, 90);
        AddArc(high, radius, 90, 180);
        AddArc({low.x, high.y}, radius, 180, 270);
        AddArc(low, radius, 270, 360);
        // Closes the outline, without which a drawn line would lack its left side.
        figures.back().push_back(Vec2(figures.back().front()));
    }

    void AddArc(Vec2 center, float radius, float from, float to) {
        // Never below 1, so the division by `steps` holds. A quarter turn gets 11 steps.
        const int steps = 1 + static_cast<int>(std::abs(to - from) / kDegreesPerArcStep);
        for (int step = 0; step <= steps; ++step) {
            const float angle = (from + (to - from) * step / steps) * kDegToRad;
            // Angle 0 points up and 90 to the right, since y runs downward.
            figures.back().push_back(center + Vec2(std::sin(angle), -std::cos(angle)) * radius);
        }
    }

    float Number() {
        float number = 0;
        if (!(words >> number)) Fail();
        return number;
    }

    Vec2 Point() {
        const float x = Number();
        return {x, Number()};
    }

    [[noreturn]] void Fail() const {
        throw std::invalid_argument(Format("malformed path \"{}\"", path));
    }

    const std::string& path;
    std::istringstream words;
    std::vector<Figure> figures;
};

float SquaredDistance(Vec2 point, Vec2 from, Vec2 to) {
    const Vec2 along = to - from;
    // The floor lets a segment without length count as a point instead of dividing by zero.
    const float reach = Dot(point - from, along) / std::max(Dot(along, along), 1e-9f);
    const Vec2 gap = point - from - along * std::clamp(reach, 0.0f, 1.0f);
    return Dot(gap, gap);
}

/// Negative inside a filled figure.
float SignedDistance(Vec2 point, const Figure& figure, bool filled) {
    float nearest = 1e9f;
    bool inside = false;
    // A filled figure starts from its last point, which closes it. A line starts from its first,
    // which adds no more than a segment without length.
    Vec2 from = filled ? figure.back() : figure.front();
    for (const Vec2 to : figure) {
        nearest = std::min(nearest, SquaredDistance(point, from, to));
        // Counts crossings to the right of the point; an odd number means inside. As just one of
        // the comparisons can hold at a shared corner, it is not counted twice, and level edges
        // never reach the division.
        if ((from.y > point.y) != (to.y > point.y)) {
            inside ^= point.x < from.x + (point.y - from.y) / (to.y - from.y) * (to.x - from.x);
        }
        from = to;
    }
    return filled && inside ? -std::sqrt(nearest) : std::sqrt(nearest);
}

void PaintOver(Rgba8& pixel, const VectorShape& shape, float coverage) {
    const float above = coverage * shape.color.a;
    if (above <= 0) return;
    const float beneath = pixel.a / 255.0f * (1 - above);
    const auto byte = [](float value) { return static_cast<uint8_t>(value + 0.5f); };
    // A cut lowers the alpha and leaves the colour: half covered by an opaque cut, 255 becomes
    // 128.
    if (shape.cut) {
        pixel.a = byte(beneath * 255);
        return;
    }
    const auto mix = [&](uint8_t old, float paint) {
        // Colours are not premultiplied, so they are averaged by their alphas. The divisor is
        // above 0 because `above` is.
        return byte((old * beneath + paint * 255 * above) / (above + beneath));
    };
    pixel = {mix(pixel.r, shape.color.r), mix(pixel.g, shape.color.g), mix(pixel.b, shape.color.b),
             byte((above + beneath) * 255)};
}

void Paint(Bitmap& bitmap, const VectorShape& shape) {
    // With both given, the fill is used and the line ignored.
    const bool filled = !shape.fill.empty();
    const std::vector<Figure> figures = PathReader(filled ? shape.fill : shape.line).Read();
    const float pixel_size = kGrid / static_cast<float>(bitmap.width);

    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const Vec2 point = Vec2(x + 0.5f, y + 0.5f) * pixel_size;
            float distance = kGrid;
            for (const Figure& figure : figures) {
                // The nearest figure wins, so figures of one shape add up. A hole takes a further
                // shape with `cut`.
                distance = std::min(distance, SignedDistance(point, figure, filled));
            }
            // A pixel whose centre lies on the edge is half covered; half a pixel further in it is
            // full, half a pixel out empty. Half the width moves the edge outward, for fills too.
            const float coverage = 0.5f - (distance - shape.width / 2) / pixel_size;
            PaintOver(bitmap.At(x, y), shape, std::min(coverage, 1.0f));
        }
    }
}

}  // namespace

void VectorShape::Describe(Fields& fields) {
    fields("fill", fill);
    fields("line", line);
    fields("width", width);
    fields("color", color);
    fields("cut", cut);
}

Bitmap DrawVectorArt(std::span<const VectorShape> shapes, int pixels) {
    Bitmap bitmap(pixels, pixels);
    for (const VectorShape& shape : shapes) Paint(bitmap, shape);
    return bitmap;
}

}  // namespace engine
