/*
 * Supplies 2D and 3D vectors, a colour and a box with plain component-wise float arithmetic,
 * nearly all of it usable in constant expressions. A Vec2 becomes a Vec3 with z at 0 without a
 * cast, and xy drops z again. Inputs are not checked: division by zero follows the float rules,
 * and a box may have its min above its max.
 */
#pragma once
// Small value types of the engine: 2- and 3-vectors and colours, single precision.

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Exact comparison without a tolerance: results of different calculations may differ in the
    // last bit, and a vector holding NaN is not equal to itself.
    constexpr bool operator==(const Vec2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: a 2-vector widens as it does in the editor
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
};

// The member operators cover v * 2.0f; these two allow 2.0f * v as well.
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    constexpr bool operator==(const Color&) const = default;
};

// An axis-aligned box in world units.
struct Bounds {
    Vec2 min;
    Vec2 max;
    constexpr Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    constexpr Vec2 size() const { return {max.x - min.x, max.y - min.y}; }
    // Half the size, so center plus or minus extents gives the corners: a box from (0, 0) to (4,
    // 2) has center (2, 1) and extents (2, 1).
    constexpr Vec2 extents() const { return {(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f}; }
    // The edges count as inside, so a point on the shared edge of two touching boxes is in both.
    constexpr bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

inline constexpr float PI = 3.1415927f;
inline constexpr float DEG2RAD = 0.017453292f;
inline constexpr float RAD2DEG = 57.29578f;

}  // namespace engine
