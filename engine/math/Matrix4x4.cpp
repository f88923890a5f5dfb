// Matrix4x4: products, inverse and determinant (in double), TRS and projection builders,
// and extraction of rotation and scale.
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <cstdio>

#include "engine/math/detail/RotationBasis.h"

namespace QuarnEngine {

namespace {

// Row-major double copy for the cofactor work.
struct Dense {
  double a[4][4];
};

// Widened before any arithmetic, because the product of two floats is exact in double and the
// minors subtract such products.
Dense ToDense(const Matrix4x4& m) {
  Dense d{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) d.a[r][c] = m(r, c);
  return d;
}

// The 2x2 sub-determinants used by both the determinant and the inverse.
struct Minors {
  // s0..s5 come from rows 0 and 1, c0..c5 from rows 2 and 3. Both number the column pairs 01, 02,
  // 03, 12, 13, 23, so s(i) and c(5-i) together cover all four columns.
  double s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
  explicit Minors(const Dense& d) {
    const auto& a = d.a;
    s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  }
  // Laplace expansion along the top two rows: each s meets the c of the two remaining columns. For
  // Scale(2, 3, 4) only s0 = 6 and c5 = 4 contribute, giving 24.
  double Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

}  // namespace

Vector4 Matrix4x4::GetColumn(int index) const {
  if (index < 0 || index > 3) Detail::ThrowIndexOutOfRange("Invalid column index!");
  return {(*this)(0, index), (*this)(1, index), (*this)(2, index), (*this)(3, index)};
}

Vector4 Matrix4x4::GetRow(int index) const {
  if (index < 0 || index > 3) Detail::ThrowIndexOutOfRange("Invalid row index!");
  return {(*this)(index, 0), (*this)(index, 1), (*this)(index, 2), (*this)(index, 3)};
}

void Matrix4x4::SetColumn(int index, const Vector4& column) {
  // The check precedes the first write, so a rejected index leaves the matrix unchanged.
  if (index < 0 || index > 3) Detail::ThrowIndexOutOfRange("Invalid column index!");
  (*this)(0, index) = column.x;
  (*this)(1, index) = column.y;
  (*this)(2, index) = column.z;
  (*this)(3, index) = column.w;
}

void Matrix4x4::SetRow(int index, const Vector4& row) {
  if (index < 0 || index > 3) Detail::ThrowIndexOutOfRange("Invalid row index!");
  (*this)(index, 0) = row.x;
  (*this)(index, 1) = row.y;
  (*this)(index, 2) = row.z;
  (*this)(index, 3) = row.w;
}

float Matrix4x4::determinant() const {
  return static_cast<float>(Minors(ToDense(*this)).Determinant());
}

// Adjugate divided by determinant. Result columns 0 and 1 use the c minors, columns 2 and 3 the s
// minors. For Scale(2, 3, 4), b[0][0] is 3 * 4 / 24 = 0.5.
Matrix4x4 Matrix4x4::inverse() const {
  const Dense d = ToDense(*this);
  const auto& a = d.a;
  const Minors m(d);
  const double det = m.Determinant();
  // Only an exact zero counts as singular, so a nearly singular matrix is still inverted and can
  // give very large entries. A NaN or infinite determinant also ends here.
  if (det == 0.0 || !std::isfinite(det)) return zero();
  const double inv = 1.0 / det;
  double b[4][4];
  b[0][0] = (a[1][1] * m.c5 - a[1][2] * m.c4 + a[1][3] * m.c3) * inv;
  b[0][1] = (-a[0][1] * m.c5 + a[0][2] * m.c4 - a[0][3] * m.c3) * inv;
  b[0][2] = (a[3][1] * m.s5 - a[3][2] * m.s4 + a[3][3] * m.s3) * inv;
  b[0][3] = (-a[2][1] * m.s5 + a[2][2] * m.s4 - a[2][3] * m.s3) * inv;
  b[1][0] = (-a[1][0] * m.c5 + a[1][2] * m.c2 - a[1][3] * m.c1) * inv;
  b[1][1] = (a[0][0] * m.c5 - a[0][2] * m.c2 + a[0][3] * m.c1) * inv;
  b[1][2] = (-a[3][0] * m.s5 + a[3][2] * m.s2 - a[3][3] * m.s1) * inv;
  b[1][3] = (a[2][0] * m.s5 - a[2][2] * m.s2 + a[2][3] * m.s1) * inv;
  b[2][0] = (a[1][0] * m.c4 - a[1][1] * m.c2 + a[1][3] * m.c0) * inv;
  b[2][1] = (-a[0][0] * m.c4 + a[0][1] * m.c2 - a[0][3] * m.c0) * inv;
  b[2][2] = (a[3][0] * m.s4 - a[3][1] * m.s2 + a[3][3] * m.s0) * inv;
  b[2][3] = (-a[2][0] * m.s4 + a[2][1] * m.s2 - a[2][3] * m.s0) * inv;
  b[3][0] = (-a[1][0] * m.c3 + a[1][1] * m.c1 - a[1][2] * m.c0) * inv;
  b[3][1] = (a[0][0] * m.c3 - a[0][1] * m.c1 + a[0][2] * m.c0) * inv;
  b[3][2] = (-a[3][0] * m.s3 + a[3][1] * m.s1 - a[3][2] * m.s0) * inv;
  b[3][3] = (a[2][0] * m.s3 - a[2][1] * m.s1 + a[2][2] * m.s0) * inv;
  Matrix4x4 result;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) result(r, c) = static_cast<float>(b[r][c]);
  return result;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 result;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) result(r, c) = (*this)(c, r);
  return result;
}

// Exact comparison, unlike operator==: m * m.inverse() can fail this test through rounding alone.
// Negative zero matches zero, and a NaN fails.
bool Matrix4x4::isIdentity() const {
  const Matrix4x4 id = identity();
  for (int i = 0; i < 16; ++i)
    if ((*this)[i] != id[i]) return false;
  return true;
}

Vector3 Matrix4x4::lossyScale() const {
  Vector3 scale(Vector3(m00, m10, m20).magnitude(), Vector3(m01, m11, m21).magnitude(),
                Vector3(m02, m12, m22).magnitude());
  // A mirrored basis (negative determinant of the 3x3) is reported as a negative x scale.
  float det3 =
      m00 * (m11 * m22 - m21 * m12) - m01 * (m10 * m22 - m20 * m12) + m02 * (m10 * m21 - m20 * m11);
  // The columns do not tell which axis was mirrored. Scale(2, -3, 4) reads back as (-2, 3, 4), and
  // rotation() then gives a half turn about z, which together rebuild the same matrix.
  if (det3 < 0.0f) scale.x = -scale.x;
  return scale;
}

Quaternion Matrix4x4::rotation() const {
  Vector3 scale = lossyScale();
  // A zero column has no direction to recover, and dividing by its length would give NaN.
  if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) return Quaternion::identity();
  Vector3 right = Vector3(m00, m10, m20) / scale.x;
  Vector3 up = Vector3(m01, m11, m21) / scale.y;
  Vector3 forward = Vector3(m02, m12, m22) / scale.z;
  // Re-orthonormalise so a slightly skewed matrix still gives a proper rotation.
  forward = forward.normalized();
  // forward keeps its direction and up takes the correction. right has to be a unit vector
  // perpendicular to forward before the next cross product can yield a unit up.
  right = Vector3::Cross(up, forward).normalized();
  up = Vector3::Cross(forward, right);
  return Detail::QuaternionFromBasis(right, up, forward);
}

bool Matrix4x4::ValidTRS() const {
  if (m30 != 0.0f || m31 != 0.0f || m32 != 0.0f || m33 != 1.0f) return false;
  Vector3 c0(m00, m10, m20), c1(m01, m11, m21), c2(m02, m12, m22);
  float l0 = c0.magnitude(), l1 = c1.magnitude(), l2 = c2.magnitude();
  if (l0 < 1e-6f || l1 < 1e-6f || l2 < 1e-6f) return false;
  const float tolerance = 1e-4f;
  // Dividing by both lengths leaves the cosine of the angle between two columns, so the tolerance
  // does not depend on scale. It allows about 0.006 degrees off a right angle.
  return Mathf::Abs(Vector3::Dot(c0, c1) / (l0 * l1)) < tolerance &&
         Mathf::Abs(Vector3::Dot(c0, c2) / (l0 * l2)) < tolerance &&
         Mathf::Abs(Vector3::Dot(c1, c2) / (l1 * l2)) < tolerance;
}

// With a bottom row of 0, 0, 0, 1, w is 1 and the result equals that of MultiplyPoint3x4, which
// saves the division. Projection matrices need this version.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& point) const {
  float x = m00 * point.x + m01 * point.y + m02 * point.z + m03;
  float y = m10 * point.x + m11 * point.y + m12 * point.z + m13;
  float z = m20 * point.x + m21 * point.y + m22 * point.z + m23;
  float w = m30 * point.x + m31 * point.y + m32 * point.z + m33;
  w = 1.0f / w;
  return {x * w, y * w, z * w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& point) const {
  return {m00 * point.x + m01 * point.y + m02 * point.z + m03,
          m10 * point.x + m11 * point.y + m12 * point.z + m13,
          m20 * point.x + m21 * point.y + m22 * point.z + m23};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& vector) const {
  return {m00 * vector.x + m01 * vector.y + m02 * vector.z,
          m10 * vector.x + m11 * vector.y + m12 * vector.z,
          m20 * vector.x + m21 * vector.y + m22 * vector.z};
}

std::string Matrix4x4::ToString() const {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer,
                "%.5f\t%.5f\t%.5f\t%.5f\n%.5f\t%.5f\t%.5f\t%.5f\n%.5f\t%.5f\t%.5f\t%.5f\n%.5f\t%."
                "5f\t%.5f\t%.5f\n",
                m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
  return buffer;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation,
                         const Vector3& scale) {
  // Multiplying each rotation column by one factor equals Rotate * Scale without a full product.
  // Scaling rows would apply the scale after the rotation.
  Matrix4x4 r = Rotate(rotation);
  Matrix4x4 m;
  m.m00 = r.m00 * scale.x;
  m.m10 = r.m10 * scale.x;
  m.m20 = r.m20 * scale.x;
  m.m01 = r.m01 * scale.y;
  m.m11 = r.m11 * scale.y;
  m.m21 = r.m21 * scale.y;
  m.m02 = r.m02 * scale.z;
  m.m12 = r.m12 * scale.z;
  m.m22 = r.m22 * scale.z;
  m.m03 = position.x;
  m.m13 = position.y;
  m.m23 = position.z;
  // m starts as all zeros; without this 1, MultiplyPoint would divide by a zero w.
  m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& vector) {
  Matrix4x4 m = identity();
  m.m03 = vector.x;
  m.m13 = vector.y;
  m.m23 = vector.z;
  return m;
}

// Expects a unit quaternion, as the length is not corrected here. A quarter turn about z has z = w
// = 0.7071, so zz and wz are 1, m00 is 0 and m10 is 1: the x axis lands on y.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  float x = q.x * 2.0f, y = q.y * 2.0f, z = q.z * 2.0f;
  float xx = q.x * x, yy = q.y * y, zz = q.z * z;
  float xy = q.x * y, xz = q.x * z, yz = q.y * z;
  float wx = q.w * x, wy = q.w * y, wz = q.w * z;
  Matrix4x4 m;
  m.m00 = 1.0f - (yy + zz);
  m.m10 = xy + wz;
  m.m20 = xz - wy;
  m.m01 = xy - wz;
  m.m11 = 1.0f - (xx + zz);
  m.m21 = yz + wx;
  m.m02 = xz + wy;
  m.m12 = yz - wx;
  m.m22 = 1.0f - (xx + yy);
  m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& vector) {
  Matrix4x4 m;
  m.m00 = vector.x;
  m.m11 = vector.y;
  m.m22 = vector.z;
  m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
  // Dividing by 360 instead of 180 converts to radians and halves the angle in one step. A fov of
  // 90 gives 1.
  double cotangent = 1.0 / std::tan(fov * 3.14159265358979323846 / 360.0);
  double deltaZ = static_cast<double>(zNear) - zFar;
  Matrix4x4 m;
  m.m00 = static_cast<float>(cotangent / aspect);
  m.m11 = static_cast<float>(cotangent);
  // With zNear 1 and zFar 3, m22 is -2 and m23 is -3. A point at z = -1 gives -1 with w 1, and one
  // at z = -3 gives 3 with w 3, so depth runs from -1 to 1.
  m.m22 = static_cast<float>((static_cast<double>(zFar) + zNear) / deltaZ);
  m.m23 = static_cast<float>(2.0 * zNear * zFar / deltaZ);
  m.m32 = -1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
  Matrix4x4 m = identity();
  m.m00 = 2.0f / (right - left);
  m.m11 = 2.0f / (top - bottom);
  // Negative because the visible range lies on negative z: with zNear 1 and zFar 3, z = -1 maps to
  // -1 and z = -3 to 1. w stays 1, so distance does not change size.
  m.m22 = -2.0f / (zFar - zNear);
  m.m03 = -(right + left) / (right - left);
  m.m13 = -(top + bottom) / (top - bottom);
  m.m23 = -(zFar + zNear) / (zFar - zNear);
  return m;
}

Matrix4x4 Matrix4x4::Frustum(float left, float right, float bottom, float top, float zNear,
                             float zFar) {
  Matrix4x4 m;
  m.m00 = 2.0f * zNear / (right - left);
  // Recentres an off-centre window and is 0 for a symmetric one. With left -1, right 3 and zNear
  // 1, m00 and m02 are both 0.5, so x = 3 at z = -1 maps to 1.5 - 0.5 = 1.
  m.m02 = (right + left) / (right - left);
  m.m11 = 2.0f * zNear / (top - bottom);
  m.m12 = (top + bottom) / (top - bottom);
  m.m22 = -(zFar + zNear) / (zFar - zNear);
  m.m23 = -2.0f * zFar * zNear / (zFar - zNear);
  m.m32 = -1.0f;
  return m;
}

// The local +z axis ends up pointing at `to`. If both points coincide, LookRotation falls back to
// identity and only the translation remains.
Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

// On a vector, rhs acts first and lhs second. The separate result keeps both operands intact for m
// = m * m.
Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs) {
  Matrix4x4 result;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      result(r, c) = lhs(r, 0) * rhs(0, c) + lhs(r, 1) * rhs(1, c) + lhs(r, 2) * rhs(2, c) +
                     lhs(r, 3) * rhs(3, c);
    }
  }
  return result;
}

// No division by w takes place here. A v.w of 0 drops the translation, and 1 applies it in full.
Vector4 operator*(const Matrix4x4& lhs, const Vector4& v) {
  return {lhs.m00 * v.x + lhs.m01 * v.y + lhs.m02 * v.z + lhs.m03 * v.w,
          lhs.m10 * v.x + lhs.m11 * v.y + lhs.m12 * v.z + lhs.m13 * v.w,
          lhs.m20 * v.x + lhs.m21 * v.y + lhs.m22 * v.z + lhs.m23 * v.w,
          lhs.m30 * v.x + lhs.m31 * v.y + lhs.m32 * v.z + lhs.m33 * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int c = 0; c < 4; ++c)
    if (!(a.GetColumn(c) == b.GetColumn(c))) return false;
  return true;
}

}  // namespace QuarnEngine
