// Quaternion: construction from angles, axes and directions, interpolation, Euler read-back.
// Trigonometry runs in double so read-back of exact angles (90, 180, 270) stays exact in float.
#include "engine/math/Quaternion.h"

#include <cmath>
#include <cstdio>

#include "engine/math/detail/RotationBasis.h"

namespace QuarnEngine {

namespace {

constexpr double kDegToRadD = 3.14159265358979323846 / 180.0;
constexpr double kRadToDegD = 180.0 / 3.14159265358979323846;

// Wraps degrees into [0, 360) in float, with +0 for zero.
float WrapDegrees(double degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 here and the next line turns it into 270.
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) r += 360.0;
  float f = static_cast<float>(r);
  if (f >= 360.0f || f == 0.0f) f = 0.0f;  // 359.99999999 rounds up to 360 in float
  return f;
}

Quaternion Negated(const Quaternion& q) {
  return {-q.x, -q.y, -q.z, -q.w};
}

}  // namespace

namespace Detail {

// The axes are the columns of a rotation matrix and must be perpendicular unit vectors with right
// = Cross(up, forward). Each branch takes one component from the diagonal and divides by s, four
// times that component. Choosing a large component keeps s near 2 or above, away from a division
// by almost zero.
Quaternion QuaternionFromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
  const double m00 = right.x, m10 = right.y, m20 = right.z;
  const double m01 = up.x, m11 = up.y, m21 = up.z;
  const double m02 = forward.x, m12 = forward.y, m22 = forward.z;
  const double trace = m00 + m11 + m22;
  double qx, qy, qz, qw;
  if (trace > 0.0) {
    double s = std::sqrt(trace + 1.0) * 2.0;
    qw = 0.25 * s;
    qx = (m21 - m12) / s;
    qy = (m02 - m20) / s;
    qz = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    // For a half turn about x the diagonal is 1, -1, -1, so s is 4, qx is 1 and the rest are 0.
    // The trace formula would have had s = 0.
    double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    qw = (m21 - m12) / s;
    qx = 0.25 * s;
    qy = (m01 + m10) / s;
    qz = (m02 + m20) / s;
  } else if (m11 > m22) {
    double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    qw = (m02 - m20) / s;
    qx = (m01 + m10) / s;
    qy = 0.25 * s;
    qz = (m12 + m21) / s;
  } else {
    double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    qw = (m10 - m01) / s;
    qx = (m02 + m20) / s;
    qy = (m12 + m21) / s;
    qz = 0.25 * s;
  }
  double norm = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  return {static_cast<float>(qx / norm), static_cast<float>(qy / norm),
          static_cast<float>(qz / norm), static_cast<float>(qw / norm)};
}

}  // namespace Detail

// Applies the same nine terms as Matrix4x4::Rotate without building a matrix, and likewise expects
// unit length.
Vector3 operator*(const Quaternion& rotation, const Vector3& point) {
  float x = rotation.x * 2.0f, y = rotation.y * 2.0f, z = rotation.z * 2.0f;
  float xx = rotation.x * x, yy = rotation.y * y, zz = rotation.z * z;
  float xy = rotation.x * y, xz = rotation.x * z, yz = rotation.y * z;
  float wx = rotation.w * x, wy = rotation.w * y, wz = rotation.w * z;
  return {(1.0f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
          (xy + wz) * point.x + (1.0f - (xx + zz)) * point.y + (yz - wx) * point.z,
          (xz - wy) * point.x + (yz + wx) * point.y + (1.0f - (xx + yy)) * point.z};
}

std::string Quaternion::ToString() const {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "(%.5f, %.5f, %.5f, %.5f)", x, y, z, w);
  return buffer;
}

// The z turn acts first, then x, then y. eulerAngles() relies on this order, so the two must
// change together.
Quaternion Quaternion::Euler(float x, float y, float z) {
  // about-Y(y) * about-X(x) * about-Z(z), multiplied out.
  const double hx = x * 0.5 * kDegToRadD, hy = y * 0.5 * kDegToRadD, hz = z * 0.5 * kDegToRadD;
  const double cx = std::cos(hx), sx = std::sin(hx);
  const double cy = std::cos(hy), sy = std::sin(hy);
  const double cz = std::cos(hz), sz = std::sin(hz);
  return {static_cast<float>(sx * cy * cz + cx * sy * sz),
          static_cast<float>(cx * sy * cz - sx * cy * sz),
          static_cast<float>(cx * cy * sz - sx * sy * cz),
          static_cast<float>(cx * cy * cz + sx * sy * sz)};
}

Vector3 Quaternion::eulerAngles() const {
  double qx = x, qy = y, qz = z, qw = w;
  double norm = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  if (norm < 1e-20) return Vector3::zero();
  qx /= norm;
  qy /= norm;
  qz /= norm;
  qw /= norm;

  // Rotation matrix of R = Ry * Rx * Rz: m12 = -sin(x), m02/m22 give y, m10/m11 give z.
  const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
  const double m01 = 2.0 * (qx * qy - qw * qz);
  const double m02 = 2.0 * (qx * qz + qw * qy);
  const double m10 = 2.0 * (qx * qy + qw * qz);
  const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double m12 = 2.0 * (qy * qz - qw * qx);
  const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);

  // Never negative, so x is read back between -90 and 90 before wrapping: -30 becomes 330, and a
  // rotation built with x = 120 returns x = 60 with y and z half a turn away.
  const double cosX = std::sqrt(m10 * m10 + m11 * m11);
  double ex, ey, ez;
  ex = std::atan2(-m12, cosX);
  // The four elements read here all carry the factor cos(x); near zero their ratios would be
  // mostly rounding noise.
  if (cosX > 1e-6) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: y and z turn about the same axis, so z is reported as 0.
    ez = 0.0;
    // At x = 90, m01 and m00 are the sine and cosine of y - z; at x = -90, -m01 and m00 are those
    // of y + z. That combined turn goes into y.
    ey = m12 < 0.0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
  }
  return {WrapDegrees(ex * kRadToDegD), WrapDegrees(ey * kRadToDegD), WrapDegrees(ez * kRadToDegD)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  // Rounding can leave w slightly beyond 1, where acos returns NaN.
  double qw = Mathf::Clamp(q.w, -1.0f, 1.0f);
  angle = static_cast<float>(2.0 * std::acos(qw) * kRadToDegD);
  double s = std::sqrt(1.0 - qw * qw);
  // At zero or a full turn the vector part vanishes, so the axis is arbitrary and dividing by s
  // would be unstable.
  if (s < 1e-6) {
    axis = Vector3::right();
  } else {
    axis = Vector3(static_cast<float>(q.x / s), static_cast<float>(q.y / s),
                   static_cast<float>(q.z / s));
  }
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
  double ax = axis.x, ay = axis.y, az = axis.z;
  double length = std::sqrt(ax * ax + ay * ay + az * az);
  if (length < 1e-12) return identity();
  double half = angle * 0.5 * kDegToRadD;
  // Dividing by length here normalises the axis, so callers may pass one of any length above the
  // cutoff.
  double s = std::sin(half) / length;
  return {static_cast<float>(ax * s), static_cast<float>(ay * s), static_cast<float>(az * s),
          static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
  if (forward.sqrMagnitude() < 1e-20f) return identity();
  Vector3 f = forward / forward.magnitude();
  float upSqr = upwards.sqrMagnitude();
  Vector3 right = Vector3::Cross(upwards, f);
  // f has unit length, so this compares the sine of the angle between upwards and f with 1e-6,
  // however long upwards is.
  if (upSqr < 1e-20f || right.sqrMagnitude() < 1e-12f * upSqr) {
    // No usable up (zero or parallel to forward): turn forward the shortest way instead.
    return FromToRotation(Vector3::forward(), f);
  }
  right = right / right.magnitude();
  // Rebuilt because upwards need not be perpendicular to f; only its perpendicular part affects
  // the result.
  Vector3 up = Vector3::Cross(f, right);
  return Detail::QuaternionFromBasis(right, up, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
  const double ax = fromDirection.x, ay = fromDirection.y, az = fromDirection.z;
  const double bx = toDirection.x, by = toDirection.y, bz = toDirection.z;
  const double normAB = std::sqrt((ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz));
  if (normAB < 1e-20) return identity();
  const double dot = ax * bx + ay * by + az * bz;
  // The cross product with this w is a scaled half-angle quaternion, so no trigonometry or unit
  // input is needed. From x to y gives (0, 0, 1, 1), normalised to 90 degrees about z.
  double qx, qy, qz, qw = normAB + dot;
  if (qw < 1e-7 * normAB) {
    // Opposite directions: half a turn about any axis perpendicular to `from`.
    qw = 0.0;
    // Picks a perpendicular that cannot vanish: if az is 0 in the else branch, ax is 0 too, so ay
    // is not. Turning z to -z gives a half turn about -y.
    if (std::fabs(ax) > std::fabs(az)) {
      qx = -ay;
      qy = ax;
      qz = 0.0;
    } else {
      qx = 0.0;
      qy = -az;
      qz = ay;
    }
  } else {
    qx = ay * bz - az * by;
    qy = az * bx - ax * bz;
    qz = ax * by - ay * bx;
  }
  double norm = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  return {static_cast<float>(qx / norm), static_cast<float>(qy / norm),
          static_cast<float>(qz / norm), static_cast<float>(qw / norm)};
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion qa = Normalize(a), qb = Normalize(b);
  double dot = Dot(qa, qb);
  if (dot < 0.0) {
    qb = Negated(qb);
    dot = -dot;
  }  // the shorter arc
  double wa, wb;
  // sinTheta nears zero as the rotations meet, so close ones are blended linearly and normalised
  // at the end.
  if (dot > 0.9995) {
    wa = 1.0 - t;
    wb = t;
  } else {
    double theta = std::acos(dot > 1.0 ? 1.0 : dot);
    double sinTheta = std::sin(theta);
    // Halfway from identity to a 90 degree turn, theta is 45 degrees and both weights are 0.5412,
    // giving w = 0.9239, the cosine of 22.5 degrees: a 45 degree turn.
    wa = std::sin((1.0 - t) * theta) / sinTheta;
    wb = std::sin(t * theta) / sinTheta;
  }
  return Normalize(
      {static_cast<float>(qa.x * wa + qb.x * wb), static_cast<float>(qa.y * wa + qb.y * wb),
       static_cast<float>(qa.z * wa + qb.z * wb), static_cast<float>(qa.w * wa + qb.w * wb)});
}

// Cheaper than SlerpUnclamped, but the turning speed varies with t. Flipping b when the dot
// product is negative keeps to the shorter arc.
Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion qb = Dot(a, b) < 0.0f ? Negated(b) : b;
  float s = 1.0f - t;
  return Normalize(
      {a.x * s + qb.x * t, a.y * s + qb.y * t, a.z * s + qb.z * t, a.w * s + qb.w * t});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
  float angle = Angle(from, to);
  // Also keeps the division below away from zero.
  if (angle == 0.0f) return to;
  // With 90 degrees between them and a limit of 30, t is 1/3. The cap at 1 prevents overshoot,
  // while a negative limit turns away from `to`.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // The absolute value treats q and -q as the same rotation, so results stay within 180 degrees.
  // The dot product is the cosine of half the angle, hence the doubling below; unit inputs are
  // expected.
  float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
  return dot > 1.0f - kEpsilon
             ? 0.0f
             : static_cast<float>(std::acos(static_cast<double>(dot)) * 2.0 * kRadToDegD);
}

Quaternion Quaternion::Inverse(const Quaternion& rotation) {
  float sqrNorm = Dot(rotation, rotation);
  Quaternion conjugate{-rotation.x, -rotation.y, -rotation.z, rotation.w};
  // The conjugate alone inverts a unit quaternion; other lengths need the division, so (0, 0, 0,
  // 2) gives w = 2 / 4 = 0.5. A zero quaternion leaves here undivided.
  if (sqrNorm <= 0.0f || sqrNorm == 1.0f) return conjugate;
  return {conjugate.x / sqrNorm, conjugate.y / sqrNorm, conjugate.z / sqrNorm,
          conjugate.w / sqrNorm};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  float mag = Mathf::Sqrt(Dot(q, q));
  if (mag < Mathf::Epsilon) return identity();
  return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

}  // namespace QuarnEngine
