/*
 * Parses hex colours and does the rotation arithmetic of Quaternion. Euler multiplies three
 * single-axis rotations, the operators combine rotations and turn vectors, and angles reads the
 * degrees back. The formulas expect unit quaternions and do not normalize, so rounding errors
 * build up over long products.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <numbers>

namespace engine {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Half the angle goes into the sine and cosine: 90 degrees about axis 1 gives y = w = 0.7071.
Quaternion Axis(float deg, int axis) {
  float h = deg * kDegToRad * 0.5f;
  Quaternion q{0, 0, 0, std::cos(h)};
  (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = std::sin(h);
  return q;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

float Normalize360(float deg) {
  // fmod keeps the sign of deg: -90 stays -90 here and becomes 270 below, while 450 gives 90.
  float d = std::fmod(deg, 360.0f);
  return d < 0 ? d + 360.0f : d;
}
}  // namespace

bool ParseHexColour(std::string_view s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float parts[4] = {1, 1, 1, 1};
  // Seven characters run i from 0 to 2 and leave alpha at 1; nine also fill parts[3]. "#FF8000"
  // gives 1, 0.502, 0, 1.
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}

Quaternion Quaternion::Euler(Vector3 d) { return Axis(d.y, 1) * Axis(d.x, 0) * Axis(d.z, 2); }

Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(Quaternion q, Vector3 v) {
  // v' = v + 2w(u x v) + 2u x (u x v), u = (x, y, z)
  Vector3 u{q.x, q.y, q.z};
  auto cross = [](Vector3 a, Vector3 b) {
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  Vector3 t = cross(u, v) * 2.0f;
  return v + t * q.w + cross(u, t);
}

Vector3 Quaternion::angles() const {
  // Inverse of Euler(): rotation order z, x, y.
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push the sine just past 1, where asin would return NaN.
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float ex = std::asin(sinX);
  float ey, ez;
  if (std::abs(sinX) < 0.9999f) {
    ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
  } else {
    // With x near 90 or -90 degrees, y and z turn about the same line and only their combination
    // can be read, so y takes all of it and z is 0.
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    ez = 0;
  }
  return {Normalize360(ex * kRadToDeg), Normalize360(ey * kRadToDeg), Normalize360(ez * kRadToDeg)};
}

}  // namespace engine
