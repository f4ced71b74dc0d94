/*
 * Defines the vectors, colour, quaternion, rectangle and matrix that the engine passes by value,
 * with the short operations inline and the longer ones in math.cpp. Default construction gives a
 * usable neutral value: zero vectors, opaque white, no rotation, the identity matrix. Angles cross
 * the interface in degrees and are turned into radians inside. Positions usually go through a Quat
 * or a Mat4 made by Mat4::TRS, and both compose from right to left. Comparison with == is exact on
 * every type that has it; math::Approx is the tolerant test for single floats.
 */
#pragma once
// Small vector maths for the engine: value types only, no allocation.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

// These are floats so that expressions with them stay in single precision.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Compares bit-for-bit close results as different: components must be equal, and a NaN equals
  // nothing, itself included.
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // Spares the square root where only a comparison is needed; the limit must then be squared too,
  // so a length of 0.001 is tested as 0.000001.
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  // A vector of length 1e-6 or less gives the zero vector instead of a division by almost nothing.
  // Callers that need a direction must test for that, as Quat::LookRotation does.
  Vec3 Normalized() const {
    float l = Length();
    return l > 1e-6f ? *this / l : Vec3{};
  }
  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the operands sets the sign: Cross(Up(), Forward()) is Right(), and swapping them
  // gives its negative.
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  // The axis convention for the engine: y up, z forward, x right. It agrees with the left-handed
  // view space of Mat4::Perspective.
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
};

// Channels are floats with 1 as full strength, and nothing here clamps them, so values outside [0,
// 1] are kept as given.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  /// "#RRGGBB" or "#RRGGBBAA"; false when the text is not such a colour.
  static bool FromHex(const char* text, Color& out);
};

/// Rotation quaternion (x, y, z, w). Euler angles are in degrees, applied
/// z, then x, then y, as mobile engines do.
struct Quat {
  // The default w of 1 makes `{}` the identity; with all four at zero it would not be a rotation.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat Identity() { return {}; }
  static Quat Euler(Vec3 degrees);
  static Quat AngleAxis(float degrees, Vec3 axis);
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
  Vec3 EulerAngles() const;  ///< degrees in [0, 360)
  // Only flips the axis, which is the true inverse for unit quaternions alone; a scaled one would
  // also need dividing by its squared length.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  // The right operand turns first: (a * b) * v equals a * (b * v) for unit quaternions. Swapping
  // the factors generally gives another rotation.
  constexpr Quat operator*(Quat q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vec3 operator*(Vec3 v) const;
  // q and -q are the same rotation but compare as different here.
  constexpr bool operator==(const Quat&) const = default;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // x, y: lower-left corner
  // All four edges count as inside, so a point on the border shared by two touching rectangles is
  // in both. With x = 10 and w = 5, both 10 and 15 are inside. A negative width or height contains
  // nothing.
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
  }
  constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr bool operator==(const Rect&) const = default;
};

namespace math {
// A NaN fails both comparisons and is returned unchanged.
constexpr float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
// Needs lo <= hi.
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Stops at the ends: Lerp(10, 20, 1.5) is 20, while LerpUnclamped carries on to 25. The overloads
// below clamp t in the same way.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  t = Clamp01(t);
  return a + (b - a) * t;
}
constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
  t = Clamp01(t);
  return a + (b - a) * t;
}
// Color has no arithmetic operators, so the channels are blended one by one, alpha included.
constexpr Color Lerp(Color a, Color b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
/// Rounds halfway values to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// Keeps double precision up to the rounding: 2.5000000001 gives 3 here, but would shrink to 2.5 as
// a float and give 2. In both versions the result must fit an int, and the tie rule relies on the
// default floating-point rounding mode.
inline int RoundToInt(double v) { return static_cast<int>(std::nearbyint(v)); }
/// Equality with the game's tolerance (0.001 unless given).
inline bool Approx(float a, float b, float eps = 0.001f) { return std::fabs(a - b) < eps; }
// `maxDelta` is a distance and should not be negative, or the value moves away from the target.
float MoveTowards(float current, float target, float maxDelta);
float DeltaAngle(float current, float target);
}  // namespace math

/// Column-major 4x4 matrix for the renderer and world-to-screen maths.
struct Mat4 {
  // Row r of column c is m[c * 4 + r], so the translation sits in m[12] to m[14]. The identity
  // default matters: Ortho and InverseAffine write only the entries that differ from it.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
  static Mat4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  static Mat4 Ortho(float l, float r, float b, float t, float n, float f);
  Mat4 operator*(const Mat4& o) const;
  // Needed for projection matrices, where w varies with depth; for a bottom row of 0, 0, 0, 1 it
  // gives the same point as MultiplyPoint3x4, which skips the divide.
  Vec3 MultiplyPoint(Vec3 p) const;     ///< with perspective divide
  Vec3 MultiplyPoint3x4(Vec3 p) const;  ///< affine only
  // Ignores the bottom row, so it cannot undo a Perspective matrix. Camera::ViewMatrix uses it to
  // turn the camera's placement into the world-to-view transform.
  Mat4 InverseAffine() const;           ///< rigid transforms with scale
};

}  // namespace eng
