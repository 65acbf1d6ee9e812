// Small value types of the engine: vectors, rotations, colours and rectangles.
#pragma once

#include <cmath>
#include <string_view>

namespace engine {

// Equality compares the floats exactly, with no tolerance, so two calculations of the same point
// may differ in the last bit and compare unequal.
struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr bool operator==(Vector2, Vector2) = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
};

// A Vector2 converts to this implicitly with z = 0; the way back is explicit because it drops z.
struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  constexpr explicit operator Vector2() const { return {x, y}; }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr bool operator==(Vector3, Vector3) = default;
  // Component-wise product and quotient (scales).
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
};

// A rotation. Euler angles are in degrees and applied z, then x, then y.
struct Quaternion {
  // w = 1 makes the default the identity; four zeros would turn every product they enter into
  // zeros.
  float x = 0, y = 0, z = 0, w = 1;
  static constexpr Quaternion identity() { return {}; }
  static Quaternion Euler(Vector3 degrees);
  static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
  // Negative angles come back with 360 added, so Euler(-30, 0, 0) reads as about 330. Several
  // triples can describe one rotation, so the one given to Euler need not come back.
  Vector3 angles() const;
  // Flipping the axis and keeping w inverts a rotation only at unit length; nothing here divides
  // by the squared length.
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  // a * b turns by b first and then by a, so swapping the operands generally gives another
  // rotation.
  friend Quaternion operator*(Quaternion a, Quaternion b);
  friend Vector3 operator*(Quaternion q, Vector3 v);
  // q and -q are the same rotation but compare unequal here.
  friend constexpr bool operator==(Quaternion, Quaternion) = default;
};

// Starts as opaque white. The channels are plain floats that nothing here clamps; ParseHexColour
// yields 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend constexpr bool operator==(Color, Color) = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// "#RRGGBB" or "#RRGGBBAA" (hex digits of either case) as a colour; false, out untouched, for any
// other text.
bool ParseHexColour(std::string_view text, Color& out);

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  friend constexpr bool operator==(Rect, Rect) = default;
};

}  // namespace engine
