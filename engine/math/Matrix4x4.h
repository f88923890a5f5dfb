// Matrix4x4: a 4x4 float matrix acting on column vectors (M * v), stored column by column.
// mRC is row R, column C; TRS(t, r, s) maps local points to world like a transform does.
#pragma once

#include <string>

#include "engine/math/MathErrors.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace QuarnEngine {

struct Matrix4x4 {
  // Column-major, like the index operator: [0..3] is column 0.
  float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
  float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
  float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
  float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

  // A default-constructed matrix is zero; use identity().
  constexpr Matrix4x4() = default;
  constexpr Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2,
                      const Vector4& column3)
      : m00(column0.x),
        m10(column0.y),
        m20(column0.z),
        m30(column0.w),
        m01(column1.x),
        m11(column1.y),
        m21(column1.z),
        m31(column1.w),
        m02(column2.x),
        m12(column2.y),
        m22(column2.z),
        m32(column2.w),
        m03(column3.x),
        m13(column3.y),
        m23(column3.z),
        m33(column3.w) {}

  static constexpr Matrix4x4 zero() { return {}; }
  static constexpr Matrix4x4 identity() {
    return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  }

  // Element at row, column (0..3 each); out of range throws System::IndexOutOfRangeException.
  float& operator()(int row, int column) {
    if (row < 0 || row > 3 || column < 0 || column > 3)
      Detail::ThrowIndexOutOfRange("Invalid matrix index!");
    return this->*kElements[row + column * 4];
  }
  float operator()(int row, int column) const { return const_cast<Matrix4x4&>(*this)(row, column); }
  // Element by column-major index 0..15.
  float& operator[](int index) {
    if (index < 0 || index > 15) Detail::ThrowIndexOutOfRange("Invalid matrix index!");
    return this->*kElements[index];
  }
  float operator[](int index) const { return const_cast<Matrix4x4&>(*this)[index]; }

  // Column/row 0..3; other indices throw System::IndexOutOfRangeException.
  Vector4 GetColumn(int index) const;
  Vector4 GetRow(int index) const;
  void SetColumn(int index, const Vector4& column);
  void SetRow(int index, const Vector4& row);
  // The translation part (column 3).
  Vector3 GetPosition() const { return {m03, m13, m23}; }

  float determinant() const;
  // Zero matrix when the matrix is singular.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  bool isIdentity() const;
  // Rotation of a TRS matrix (scale divided out).
  Quaternion rotation() const;
  // Length of each basis column; a mirrored matrix reports a negative x.
  Vector3 lossyScale() const;
  // True when the upper 3x3 is a rotation times a scale without zero components.
  bool ValidTRS() const;
  void SetTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    *this = TRS(position, rotation, scale);
  }

  // Full projective transform of a point (divides by w).
  Vector3 MultiplyPoint(const Vector3& point) const;
  // Affine transform of a point (rotation, scale, translation; no projection).
  Vector3 MultiplyPoint3x4(const Vector3& point) const;
  // Transform of a direction (upper 3x3 only).
  Vector3 MultiplyVector(const Vector3& vector) const;

  // Tab-separated rows with five decimals.
  std::string ToString() const;

  static float Determinant(const Matrix4x4& m) { return m.determinant(); }
  static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
  static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
  // Translate * Rotate * Scale: scales first, then rotates, then moves.
  static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
  static Matrix4x4 Translate(const Vector3& vector);
  static Matrix4x4 Rotate(const Quaternion& rotation);
  static Matrix4x4 Scale(const Vector3& vector);
  // Projection with a vertical field of view in degrees; clip space z in [-1, 1].
  static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  static Matrix4x4 Frustum(float left, float right, float bottom, float top, float zNear,
                           float zFar);
  // Object-to-world matrix of something at `from` looking at `to` (not a view matrix).
  static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

  friend Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);
  friend Vector4 operator*(const Matrix4x4& lhs, const Vector4& vector);
  // Column by column with the tolerant Vector4 equality.
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);

 private:
  static constexpr float Matrix4x4::*kElements[16] = {
      &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
      &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
      &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
      &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};
};

Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);
Vector4 operator*(const Matrix4x4& lhs, const Vector4& vector);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);

}  // namespace QuarnEngine
