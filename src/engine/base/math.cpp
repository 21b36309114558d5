/*
 * Holds the vector, rotation and colour math that is too long for the header. Rotations are built
 * from `AngleAxis` and mixed through `Blend`, which gives back a unit quaternion. Most of the
 * special cases are for input without a direction, or for rounding that would push a result out of
 * its range.
 */
#include "engine/base/math.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace engine {
namespace {

int Saturate(float whole) {
    using Limits = std::numeric_limits<int>;
    // `Clamp` would let NaN through, as both of its comparisons are false.
    if (std::isnan(whole)) return 0;
    // Clamped as double, because the largest int rounds up to 2147483648 as a float and would no
    // longer fit.
    return static_cast<int>(Clamp<double>(whole, Limits::min(), Limits::max()));
}

Quat Blend(Quat a, float weight_a, Quat b, float weight_b) {
    // A quaternion and its negative are the same rotation, so flipping one changes only the path.
    if (Dot(a, b) < 0) weight_b = -weight_b;  // the short way round
    const Quat sum{a.x * weight_a + b.x * weight_b, a.y * weight_a + b.y * weight_b,
                   a.z * weight_a + b.z * weight_b, a.w * weight_a + b.w * weight_b};
    return sum.Normalized();
}

}  // namespace

float MoveTowards(float from, float to, float max_step) {
    return std::abs(to - from) <= max_step ? to : from + Sign(to - from) * max_step;
}

float Repeat(float value, float length) {
    const float wrapped = value - std::floor(value / length) * length;
    // -90 in 360 wraps to 270. A tiny negative value can round to `length` itself, and a length of
    // 0 gives NaN; both become 0.
    return wrapped >= 0 && wrapped < length ? wrapped : 0;
}

float DeltaAngle(float from, float to) {
    // From 350 to 10 the difference of -340 wraps to 20. From 10 to 350 it is 340, which becomes
    // -20. A half turn stays +180.
    const float turn = Repeat(to - from, 360);
    return turn > 180 ? turn - 360 : turn;
}

int RoundToInt(float value) {
    return Saturate(std::nearbyint(value));
}
int FloorToInt(float value) {
    return Saturate(std::floor(value));
}
int CeilToInt(float value) {
    return Saturate(std::ceil(value));
}

Vec3 Min(Vec3 a, Vec3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 Max(Vec3 a, Vec3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vec3 MoveTowards(Vec3 from, Vec3 to, float max_step) {
    const float distance = Distance(from, to);
    // The second test matters for a negative step, where equal points would otherwise divide by
    // zero.
    if (distance <= max_step || distance == 0) return to;
    return from + (to - from) * (max_step / distance);
}

Vec3 ClampLength(Vec3 v, float max_length) {
    return v.Length() > max_length ? v.Normalized() * max_length : v;
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
    const float sqr_length = normal.SqrLength();
    if (sqr_length < std::numeric_limits<float>::min()) return v;
    // Dividing by the squared length means that `normal` need not be a unit vector.
    return v - normal * (Dot(v, normal) / sqr_length);
}

float Angle(Vec3 a, Vec3 b) {
    const float lengths = std::sqrt(a.SqrLength() * b.SqrLength());
    if (lengths < 1e-15f) return 0;
    // Rounding can carry the cosine just past 1, where `acos` gives NaN.
    return std::acos(Clamp(Dot(a, b) / lengths, -1.f, 1.f)) * kRadToDeg;
}

float SignedAngle(Vec3 a, Vec3 b, Vec3 axis) {
    return Angle(a, b) * Sign(Dot(axis, Cross(a, b)));
}

// The exact solution of the spring for any time step, so two half steps land where one whole step
// does, apart from rounding. The caller keeps `velocity` from one call to the next.
Vec3 SmoothDamp(Vec3 from, Vec3 to, Vec3& velocity, float smooth_time, float seconds) {
    const float stiffness = 2 / std::max(smooth_time, 1e-4f);
    const float decay = std::exp(-stiffness * seconds);
    const Vec3 offset = from - to;
    // Uses the old velocity, so it has to come before the update.
    const Vec3 drift = (velocity + offset * stiffness) * seconds;
    velocity = (velocity - drift * stiffness) * decay;
    return to + (offset + drift) * decay;
}

Quat Quat::Euler(float about_x, float about_y, float about_z) {
    return Yaw(about_y) * AngleAxis(about_x, Vec3::Right()) * AngleAxis(about_z, Vec3::Forward());
}

Quat Quat::AngleAxis(float angle, Vec3 axis) {
    const float half = angle * kDegToRad / 2;
    const Vec3 v = axis.Normalized() * std::sin(half);
    // An axis without direction would leave only w, which is not a unit quaternion in general.
    return v == Vec3{} ? Quat{} : Quat{v.x, v.y, v.z, std::cos(half)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    forward = forward.Normalized();
    if (forward == Vec3{}) return {};
    // Pitch and yaw alone aim at `forward`. The height is negated because a positive turn about x
    // tips forward downwards.
    const Quat level = Euler(std::atan2(-forward.y, forward.Flat().Length()) * kRadToDeg,
                             std::atan2(forward.x, forward.z) * kRadToDeg, 0);
    // Seen from the level rotation, `up` shows the roll still missing. Rolling about the local
    // forward axis leaves the aim alone. When `up` lies along `forward` there is no roll to find.
    const Vec3 local_up = level.Inverse() * up;
    if (Vec2{local_up.x, local_up.y}.Length() <= kTinyLength) return level;
    return level * AngleAxis(std::atan2(-local_up.x, local_up.y) * kRadToDeg, Vec3::Forward());
}

Quat Quat::FromTo(Vec3 from, Vec3 to) {
    Vec3 axis = Cross(from.Normalized(), to.Normalized());
    if (axis.Length() <= kTinyLength) {  // parallel: any perpendicular will do
        // Opposite vectors still need a half turn about some axis. Up fails for a nearly vertical
        // `from`, so right takes its place.
        axis = Cross(from, std::abs(from.Normalized().y) < 0.9f ? Vec3::Up() : Vec3::Right());
    }
    return AngleAxis(Angle(from, to), axis);
}

Quat Quat::Normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    return length > kTinyLength ? Quat{x / length, y / length, z / length, w / length} : Quat{};
}

Vec3 Quat::EulerAngles() const {
    const Vec3 right = *this * Vec3::Right();
    const Vec3 up = *this * Vec3::Up();
    const Vec3 forward = *this * Vec3::Forward();
    const float level = forward.Flat().Length();
    const bool vertical = level < 1e-4f;  // yaw and roll are then one turn: call it yaw
    const float pitch = std::atan2(-forward.y, level);
    const float yaw = vertical ? std::atan2(-right.z, right.x) : std::atan2(forward.x, forward.z);
    const float roll = vertical ? 0 : std::atan2(right.y, up.y);
    const auto degrees = [](float radians) {
        // Tiny angles become 0, or a slightly negative one would show up as almost 360.
        return std::abs(radians) < 1e-6f ? 0 : Repeat(radians * kRadToDeg, 360);
    };
    return {degrees(pitch), degrees(yaw), degrees(roll)};
}

float Angle(Quat a, Quat b) {
    const Quat turn = a.Inverse() * b;
    // `atan2` stays accurate for small turns, where `acos` would not. The absolute w picks the
    // shorter way, so the result is in 0..180.
    return 2 * std::atan2(Vec3{turn.x, turn.y, turn.z}.Length(), std::abs(turn.w)) * kRadToDeg;
}

Quat Lerp(Quat a, Quat b, float t) {
    return Blend(a, 1 - Clamp01(t), b, Clamp01(t));
}

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    // The angle between the two quaternions is half the turn between the rotations.
    const float arc = Angle(a, b) * kDegToRad / 2;
    if (arc < 1e-3f) return Lerp(a, b, t);
    // The usual divisor is sin(arc), but `Blend` normalizes, so only the ratio of the weights
    // counts.
    return Blend(a, std::sin((1 - t) * arc) / arc, b, std::sin(t * arc) / arc);
}

Quat RotateTowards(Quat from, Quat to, float max_angle) {
    const float angle = Angle(from, to);
    return angle <= max_angle || angle == 0 ? to : Slerp(from, to, max_angle / angle);
}

std::optional<Color> Color::FromHex(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text.front() != '#') return std::nullopt;
    std::uint32_t bits = 0;
    const char* const end = text.data() + text.size();
    // Stops early at anything that is not a hex digit. Eight digits just fill the 32 bits.
    if (std::from_chars(text.data() + 1, end, bits, 16).ptr != end) return std::nullopt;
    // "#ff8000" becomes ff8000ff: red 1, green 128/255, blue 0, opaque.
    if (text.size() == 7) bits = bits << 8 | 0xFF;
    const auto channel = [&](int shift) { return static_cast<float>(bits >> shift & 0xFF) / 255; };
    return Color{channel(24), channel(16), channel(8), channel(0)};
}

}  // namespace engine
