#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

// Space is left-handed: x right, y up, z forward. Angles are degrees.
namespace engine {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180;
inline constexpr float kRadToDeg = 180 / kPi;
/// A vector no longer than this has no direction.
inline constexpr float kTinyLength = 1e-5f;

template <class T>
constexpr T Clamp(T value, T low, T high) {
    return value < low ? low : (value > high ? high : value);
}
constexpr float Clamp01(float value) {
    return Clamp(value, 0.f, 1.f);
}
/// Every Lerp clamps `t` to 0..1.
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
constexpr float InverseLerp(float a, float b, float value) {
    return a == b ? 0 : Clamp01((value - a) / (b - a));
}
/// Zero counts as positive.
constexpr float Sign(float value) {
    return value < 0 ? -1.f : 1.f;
}
float MoveTowards(float from, float to, float max_step);
/// Wraps `value` into 0..length.
float Repeat(float value, float length);
/// The shortest turn from one angle to another, in -180..180.
float DeltaAngle(float from, float to);

/// Halves go to the even integer. These three saturate, and give 0 for NaN.
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2 operator+(Vec2 v) const { return {x + v.x, y + v.y}; }
    constexpr Vec2 operator-(Vec2 v) const { return {x - v.x, y - v.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 v) { return *this = *this + v; }
    constexpr Vec2& operator-=(Vec2 v) { return *this = *this - v; }
    constexpr Vec2& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float SqrLength() const { return x * x + y * y; }
    float Length() const { return std::sqrt(SqrLength()); }
    Vec2 Normalized() const { return Length() > kTinyLength ? *this / Length() : Vec2{}; }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}
constexpr float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
constexpr Vec2 Scale(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float Distance(Vec2 a, Vec2 b) {
    return (a - b).Length();
}

struct Vec3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }

    constexpr Vec3 operator+(Vec3 v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vec3 operator-(Vec3 v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 v) { return *this = *this + v; }
    constexpr Vec3& operator-=(Vec3 v) { return *this = *this - v; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrLength()); }
    /// The zero vector when there is no direction.
    Vec3 Normalized() const { return Length() > kTinyLength ? *this / Length() : Vec3{}; }
    /// The horizontal part.
    constexpr Vec3 Flat() const { return {x, 0, z}; }
    constexpr Vec3 WithY(float height) const { return {x, height, z}; }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// The product component by component.
constexpr Vec3 Scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float Distance(Vec3 a, Vec3 b) {
    return (a - b).Length();
}
Vec3 Min(Vec3 a, Vec3 b);
Vec3 Max(Vec3 a, Vec3 b);
Vec3 MoveTowards(Vec3 from, Vec3 to, float max_step);
Vec3 ClampLength(Vec3 v, float max_length);
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);
/// 0..180; 0 when either vector has no direction.
float Angle(Vec3 a, Vec3 b);
/// -180..180; positive when the turn from `a` to `b` is positive about `axis`.
float SignedAngle(Vec3 a, Vec3 b, Vec3 axis);
/// A critically damped spring that takes about `smooth_time` seconds to arrive.
Vec3 SmoothDamp(Vec3 from, Vec3 to, Vec3& velocity, float smooth_time, float seconds);

/// A rotation; the default is none. `a * b` turns by `b` first.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    /// Turns about z, then x, then y.
    static Quat Euler(float about_x, float about_y, float about_z);
    static Quat Euler(Vec3 angles) { return Euler(angles.x, angles.y, angles.z); }
    static Quat AngleAxis(float angle, Vec3 axis);
    /// A turn about the vertical axis; positive is to the right.
    static Quat Yaw(float angle) { return AngleAxis(angle, Vec3::Up()); }
    /// No rotation when `forward` has no direction.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    static Quat FromTo(Vec3 from, Vec3 to);

    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    constexpr Vec3 operator*(Vec3 v) const {
        const Vec3 axis{x, y, z};
        const Vec3 twice = Cross(axis, v) * 2;
        return v + twice * w + Cross(axis, twice);
    }
    constexpr bool operator==(const Quat&) const = default;

    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const;
    /// Each angle in 0..360.
    Vec3 EulerAngles() const;
    bool IsFinite() const { return Vec3{x, y, z}.IsFinite() && std::isfinite(w); }
};

constexpr float Dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
float Angle(Quat a, Quat b);
Quat Lerp(Quat a, Quat b, float t);
Quat Slerp(Quat a, Quat b, float t);
Quat RotateTowards(Quat from, Quat to, float max_angle);

/// Straight (not premultiplied) colour; the default is opaque white.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    /// "#rrggbb" or "#rrggbbaa"; none for any other text.
    static std::optional<Color> FromHex(std::string_view text);

    constexpr Color operator*(Color c) const { return {r * c.r, g * c.g, b * c.b, a * c.a}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

constexpr Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

struct Ray {
    Vec3 origin;
    Vec3 direction = Vec3::Forward();

    constexpr Vec3 At(float distance) const { return origin + direction * distance; }
};

/// An axis-aligned box.
struct Bounds {
    Vec3 min, max;

    static constexpr Bounds Around(Vec3 center, Vec3 extents) {
        return {center - extents, center + extents};
    }
    constexpr Vec3 Center() const { return (min + max) / 2; }
    constexpr Vec3 Size() const { return max - min; }
    constexpr Vec3 Extents() const { return Size() / 2; }
    Vec3 ClosestPoint(Vec3 point) const { return Min(Max(point, min), max); }
    bool Contains(Vec3 point) const { return ClosestPoint(point) == point; }
    constexpr bool Intersects(const Bounds& other) const {
        return min.x <= other.max.x && other.min.x <= max.x && min.z <= other.max.z &&
               other.min.z <= max.z && min.y <= other.max.y && other.min.y <= max.y;
    }
    void Include(Vec3 point) { *this = {Min(min, point), Max(max, point)}; }
};

struct Rect {
    Vec2 min, max;

    constexpr Vec2 Center() const { return (min + max) / 2; }
    constexpr Vec2 Size() const { return max - min; }
    constexpr bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
    }
    constexpr bool operator==(const Rect&) const = default;
};

/// A set of the 32 layers, one bit each. An asset gives it as a list of layer numbers.
struct LayerMask {
    std::uint32_t bits = 0;

    static constexpr LayerMask All() { return {~0u}; }
    template <class... Layers>
    static constexpr LayerMask Of(Layers... layers) {
        return {(0u | ... | (1u << (layers & 31)))};
    }
    constexpr bool Has(int layer) const { return (bits & Of(layer).bits) != 0; }
    constexpr LayerMask Without(LayerMask other) const { return {bits & ~other.bits}; }
    constexpr LayerMask operator|(LayerMask other) const { return {bits | other.bits}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
