// Geometry helpers: MathEx (scalar clamps, remaps, easing curves, angle wrapping, a fast inverse
// square root), MeshEx (two rectangle meshes), RayExtension (closest approach of two rays,
// distance of a point from a ray) and Collider2DExtensions (characteristic points of 2D and 3D
// colliders).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/graphics/Mesh.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics2d/Collider2D.h"

namespace TansyFrameWork {

// Pure functions; the in-out forms read and overwrite the caller's variable.
namespace MathEx {
inline constexpr float PI2 = 6.2831855f;
inline constexpr float Rad90 = 1.5707964f;
inline constexpr float Rad45 = 0.7853982f;
inline constexpr float Deg2Rad = 0.017453292f;
inline constexpr float Rad2Deg = 57.295776f;

// The most negative integer has no positive counterpart and is returned unchanged.
int32_t Abs(int32_t n);
inline float Abs(float n) {
  return n >= 0 ? n : -n;
}
inline double Abs(double n) {
  return n >= 0 ? n : -n;
}
inline void Max(float& x, float y) {
  x = y < x ? x : y;
}
inline void Max(int32_t& x, int32_t y) {
  x = y < x ? x : y;
}
inline void Min(float& x, float y) {
  x = x < y ? x : y;
}
inline void Min(int32_t& x, int32_t y) {
  x = x < y ? x : y;
}
inline void LerpUnclamped(float& a, float b, float t) {
  a = a + (b - a) * t;
}
inline void Clamp(float& v, float min, float max) {
  v = v < min ? min : (v > max ? max : v);
}
inline void Clamp(int32_t& v, int32_t min, int32_t max) {
  v = v < min ? min : (v > max ? max : v);
}
// Clamps to [0, max].
inline void ClampMax(float& v, float max) {
  v = v < 0 ? 0 : (v > max ? max : v);
}
inline void ClampMax(int32_t& v, int32_t max) {
  v = v < 0 ? 0 : (v > max ? max : v);
}
inline float Clamp_01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline void Clamp01(float& v) {
  v = Clamp_01(v);
}
inline void Clamp01(double& v) {
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
}
// Decimal characters of n, the minus sign included.
int32_t DigitBit(int32_t n);
inline float Sign(float n) {
  return n == 0 ? 0.0f : (n > 0 ? 1.0f : -1.0f);
}
inline int32_t Sort(int32_t n) {
  return n == 0 ? 0 : (n < 0 ? -1 : 1);
}
void MoveTowards(float& cur, float target, float step);
void MoveTowardsF(int32_t& cur, int32_t target, int32_t step);
template <class T>
void Swap(T& a, T& b) {
  std::swap(a, b);
}
inline float Normalize(float cur, float min, float max) {
  return (cur - min) / (max - min);
}
inline float ToRange(float cur, float min, float max, float minA, float maxA) {
  return minA + (cur - min) * ((maxA - minA) / (max - min));
}
inline float ToRange(float cur, float min, float max, float maxA) {
  return (cur - min) * (maxA / (max - min));
}
inline float ToRange(float cur, float max, float maxA) {
  return maxA / max * cur;
}
// Approximate 1/sqrt(x) with one Newton step (InvSqrt(4) is 0.4991536, not 0.5).
float InvSqrt(float x);
double Bounce(double n);
double Bounce01(double n);
double Bounce01(double n, uint8_t count);
double LoopBounce(double n, uint8_t count);
double LoopBounce(double n);
// Into [-180, 180].
void WrapAngle(float& angle);
}  // namespace MathEx

namespace MeshEx {
// 4 vertices centred on the origin in the z = 0 plane, texture coordinates (0,1) (1,1) (1,0)
// (0,0); triangles 0,1,2 and 0,2,3.
QuarnEngine::Ref<QuarnEngine::Mesh> RectangleMesh(float w, float h);
// 4 vertices from the origin (lower-left corner), texture coordinates (0,0) (1,0) (1,1) (0,1);
// triangles 0,2,1 and 0,3,2.
QuarnEngine::Ref<QuarnEngine::Mesh> LD_RectMesh(float w, float h);
// RectangleMesh(1, 1) and LD_RectMesh(1, 1), made on first use and kept.
const QuarnEngine::Ref<QuarnEngine::Mesh>& Square();
const QuarnEngine::Ref<QuarnEngine::Mesh>& LD_Square();
}  // namespace MeshEx

// Rays whose directions are (nearly) opposite are treated as parallel lines, like rays of the
// same direction (the common normal and the closest-point formula are undefined for them).
namespace RayExtension {
float MiniDistance(const QuarnEngine::Ray& ray, const QuarnEngine::Ray& other);
void MiniDistancePoint(const QuarnEngine::Ray& ray, const QuarnEngine::Ray& other,
                       float& ray_point_distance, float& other_point_ditance);
void MiniDistancePoint(const QuarnEngine::Ray& ray, const QuarnEngine::Ray& other,
                       QuarnEngine::Vector3& ray_point, QuarnEngine::Vector3& other_point);
float Distance(const QuarnEngine::Ray& ray, const QuarnEngine::Vector3& point);
}  // namespace RayExtension

// Each returns a new list of points; a missing collider gives an empty one. Main thread.
namespace Collider2DExtensions {
std::vector<QuarnEngine::Vector3> GetColliderCorners2D(
    const QuarnEngine::Ref<QuarnEngine::Collider2D>& collider,
    const QuarnEngine::Vector3& position);
std::vector<QuarnEngine::Vector3> GetColliderCorners(
    const QuarnEngine::Ref<QuarnEngine::Collider>& collider);
}  // namespace Collider2DExtensions

}  // namespace TansyFrameWork
