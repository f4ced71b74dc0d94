/*
 * Turns hex text into colours, builds and reads back rotations, and fills, multiplies, inverts and
 * applies 4x4 matrices. The code keeps no state: results depend on the arguments alone, and bad
 * input is answered with false, an identity or a clamped value. Rotations pass between three forms
 * here: Euler degrees become a quaternion, EulerAngles reads the degrees back, and TRS expands the
 * quaternion into a matrix. Quaternions are taken to be of unit length and are not normalised
 * again. Matrices use column vectors, so the right-hand factor of a product acts first.
 */
#include "platform/core/math.hpp"

#include <cstdio>
#include <cstring>

namespace eng {

// Checks the length before reading any digit and writes `out` only at the very end, so a caller's
// default colour survives a failed parse. "#80FF00" gives 128, 255, 0 and alpha 255, that is about
// (0.502, 1, 0, 1).
bool Color::FromHex(const char* text, Color& out) {
  if (!text || text[0] != '#') return false;
  size_t n = std::strlen(text + 1);
  if (n != 6 && n != 8) return false;
  // Alpha starts at 255 so that the six-digit form comes out opaque; the eight-digit form
  // overwrites it.
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < n / 2; ++i) {
    unsigned byte = 0;
    for (int k = 0; k < 2; ++k) {
      // Index 1 skips the '#': the second digit of green (i = 1, k = 1) is text[4].
      char c = text[1 + i * 2 + k];
      unsigned d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        return false;
      byte = byte * 16 + d;
    }
    v[i] = byte;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

// A quaternion holds the sine and cosine of half the angle: 90 degrees about y gives about (0,
// 0.707, 0, 0.707).
Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 a = axis.Normalized();
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

namespace {
// AngleAxis about a unit axis, which normalising would leave as it is.
Quat AxisTurn(float degrees, Vec3 unitAxis) {
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(h)};
}
}  // namespace

// Each factor is already of unit length, so the product is too, apart from rounding.
Quat Quat::Euler(Vec3 d) {
  // Applied about z first, then x, then y: q = qy * qx * qz.
  return AxisTurn(d.y, {0, 1, 0}) * AxisTurn(d.x, {1, 0, 0}) * AxisTurn(d.z, {0, 0, 1});
}

// Rotates without building a matrix, by v + 2w(u x v) + 2u x (u x v), which holds only for a unit
// quaternion. For 90 degrees about y and v = (0, 0, 1), t is (1.414, 0, 0), the w term adds (1, 0,
// 0), the last cross product adds (0, 0, -1), and the result is (1, 0, 0).
Vec3 Quat::operator*(Vec3 v) const {
  Vec3 u{x, y, z};
  Vec3 t = Vec3::Cross(u, v) * 2.0f;
  return v + t * w + Vec3::Cross(u, t);
}

// Brings an angle into [0, 360), so -30 becomes 330.
static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // Rounding can leave a zero angle slightly negative, which would read as 359.9999 or even 360;
  // such values become 0.
  if (a >= 359.9995f) a = 0;
  return a;
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler() for the y * x * z order.
  float sinx = 2.0f * (w * x - y * z);
  float ex, ey, ez;
  // Near straight up or down the y and z turns share one axis and cannot be told apart, so the
  // whole turn goes to y and z is set to 0. The limit takes effect about a quarter of a degree
  // from the pole, and also keeps a sine rounded above 1 away from asin.
  if (std::fabs(sinx) >= 0.99999f) {
    ex = std::copysign(90.0f, sinx);
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
    ez = 0;
  } else {
    ex = std::asin(sinx) * kRad2Deg;
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
  }
  return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

// Builds the rotation that takes +z to `f` and keeps +y as near to `up` as it can. A direction too
// short to normalise gives the identity.
Quat Quat::LookRotation(Vec3 f, Vec3 up) {
  f = f.Normalized();
  if (f.SqrLength() < 1e-12f) return Identity();
  Vec3 r = Vec3::Cross(up, f).Normalized();
  // With `f` parallel to `up` the cross product vanishes and leaves no sideways direction; for the
  // default `up`, the x axis is still perpendicular to `f` and serves instead.
  if (r.SqrLength() < 1e-12f) r = {1, 0, 0};
  Vec3 u = Vec3::Cross(f, r);
  // Rotation matrix columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quat q;
  // Each branch takes its root from a different component, and s is four times that component.
  // Choosing one that is not small keeps the divisions by s accurate. A half turn about y has
  // trace -1 and m11 = 1, so the third branch gets s = 4 and gives (0, 1, 0, 0).
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q;
}

namespace math {
float MoveTowards(float current, float target, float maxDelta) {
  // Returns the target itself once it is within reach, so repeated steps end exactly on it: from
  // 4.5 towards 5 by 1 gives 5, not 5.5.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// Signed shortest turn in degrees, within [-180, 180]. From 350 to 10 the difference is -340,
// which becomes +20.
float DeltaAngle(float current, float target) {
  float d = std::fmod(target - current, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}
}  // namespace math

// Scale acts first, then rotation, then translation: each rotation column is multiplied by its own
// scale factor, and the translation fills the fourth column unscaled.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
  Mat4 r;
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r.m[0] = (1 - 2 * (yy + zz)) * s.x;
  r.m[1] = (2 * (xy + wz)) * s.x;
  r.m[2] = (2 * (xz - wy)) * s.x;
  r.m[3] = 0;
  r.m[4] = (2 * (xy - wz)) * s.y;
  r.m[5] = (1 - 2 * (xx + zz)) * s.y;
  r.m[6] = (2 * (yz + wx)) * s.y;
  r.m[7] = 0;
  r.m[8] = (2 * (xz + wy)) * s.z;
  r.m[9] = (2 * (yz - wx)) * s.z;
  r.m[10] = (1 - 2 * (xx + yy)) * s.z;
  r.m[11] = 0;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  r.m[15] = 1;
  return r;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
  // Left-handed view space (camera looks along +z), clip z in [-1, 1].
  Mat4 r;
  // A new Mat4 is the identity, and a leftover 1 in m[15] would be added to w.
  std::memset(r.m, 0, sizeof(r.m));
  float t = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
  r.m[0] = t / aspect;
  r.m[5] = t;
  r.m[10] = (f + n) / (f - n);
  // Copies view z into w, so the later divide shrinks distant points. With n = 1 and f = 3, m[10]
  // is 2 and m[14] is -3: z = 1 gives -1/1 = -1, and z = 3 gives 3/3 = 1.
  r.m[11] = 1;
  r.m[14] = -2 * f * n / (f - n);
  return r;
}

// Maps the box linearly to [-1, 1] on each axis, relying on the identity's m[15] = 1 to keep w at
// 1. With l = 0 and r_ = 800, x = 800 becomes 2 - 1 = 1. Opposite bounds must differ.
Mat4 Mat4::Ortho(float l, float r_, float b, float t, float n, float f) {
  Mat4 r;
  r.m[0] = 2 / (r_ - l);
  r.m[5] = 2 / (t - b);
  r.m[10] = 2 / (f - n);
  r.m[12] = -(r_ + l) / (r_ - l);
  r.m[13] = -(t + b) / (t - b);
  r.m[14] = -(f + n) / (f - n);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  // Each entry sums from zero in k order (the zero keeps a negative zero
  // product from surviving); the four rows of a column go side by side.
  for (int c = 0; c < 4; ++c) {
    const float b0 = o.m[c * 4 + 0], b1 = o.m[c * 4 + 1], b2 = o.m[c * 4 + 2], b3 = o.m[c * 4 + 3];
    for (int rr = 0; rr < 4; ++rr)
      r.m[c * 4 + rr] = (((0.0f + m[rr] * b0) + m[4 + rr] * b1) + m[8 + rr] * b2) + m[12 + rr] * b3;
  }
  return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  if (std::fabs(w) < 1e-12f) w = 1e-12f;
  return {x / w, y / w, z / w};
}

Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
          m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Mat4 Mat4::InverseAffine() const {
  // Inverse of the upper 3x3 by cofactors, then the translation.
  const float* a = m;
  float det = a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) +
              a[8] * (a[1] * a[6] - a[5] * a[2]);
  Mat4 r;
  // A matrix flattened to almost no volume has no usable inverse, so the identity is returned.
  if (std::fabs(det) < 1e-20f) return r;
  float id = 1.0f / det;
  r.m[0] = (a[5] * a[10] - a[9] * a[6]) * id;
  r.m[1] = -(a[1] * a[10] - a[9] * a[2]) * id;
  r.m[2] = (a[1] * a[6] - a[5] * a[2]) * id;
  r.m[4] = -(a[4] * a[10] - a[8] * a[6]) * id;
  r.m[5] = (a[0] * a[10] - a[8] * a[2]) * id;
  r.m[6] = -(a[0] * a[6] - a[4] * a[2]) * id;
  r.m[8] = (a[4] * a[9] - a[8] * a[5]) * id;
  r.m[9] = -(a[0] * a[9] - a[8] * a[1]) * id;
  r.m[10] = (a[0] * a[5] - a[4] * a[1]) * id;
  Vec3 t{a[12], a[13], a[14]};
  // The inverse must undo the translation as well, so the old one is passed through the new 3x3
  // and negated. The bottom row keeps the identity's 0, 0, 0, 1.
  r.m[12] = -(r.m[0] * t.x + r.m[4] * t.y + r.m[8] * t.z);
  r.m[13] = -(r.m[1] * t.x + r.m[5] * t.y + r.m[9] * t.z);
  r.m[14] = -(r.m[2] * t.x + r.m[6] * t.y + r.m[10] * t.z);
  return r;
}

}  // namespace eng
