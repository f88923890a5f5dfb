// MathEx, MeshEx, RayExtension and Collider2DExtensions.
#include "framework/utilities/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CapsuleCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/PolygonCollider2D.h"

namespace TansyFrameWork {

using QuarnEngine::Ref;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// ------------------------------------------------------------------------------------ MathEx
namespace MathEx {

int32_t Abs(int32_t n) {
  // Negating this value would overflow a signed 32-bit integer, so it leaves first; a caller can
  // still get a negative result.
  if (n == std::numeric_limits<int32_t>::min()) return n;
  return n < 0 ? -n : n;
}

int32_t DigitBit(int32_t n) {
  if (n == 0) return 1;
  // Widened to double before the absolute value, so the most negative integer has a magnitude too.
  // For -250, floor(2.39) + 1 gives 3 digits, and the sign makes 4.
  const double magnitude = std::fabs(static_cast<double>(n));
  return static_cast<int32_t>(std::floor(std::log10(magnitude))) + 1 + (n < 0 ? 1 : 0);
}

void MoveTowards(float& cur, float target, float step) {
  const float d = target - cur;
  // A step that reaches or passes the target lands exactly on it: 9 towards 10 by 3 gives 10, by
  // 0.25 gives 9.25. A negative step moves away from the target.
  if (step < std::fabs(d))
    cur = d >= 0 ? cur + step : cur - step;
  else
    cur = target;
}

void MoveTowardsF(int32_t& cur, int32_t target, int32_t step) {
  // The difference must fit in 32 bits, so the two values may lie at most 2147483647 apart.
  const int32_t d = target - cur;
  if (step < (d < 0 ? -d : d))
    cur = d >= 0 ? cur + step : cur - step;
  else
    cur = target;
}

float InvSqrt(float x) {
  int32_t i;
  std::memcpy(&i, &x, sizeof i);
  // The shift halves the exponent in the upper bits and the subtraction negates it, which gives a
  // first guess at x to the power -1/2. x must be positive.
  i = 1597463007 - (i >> 1);
  float y;
  std::memcpy(&y, &i, sizeof y);
  return y * (1.5f + (x * -0.5f) * y * y);
}

// Four parabolas of equal curvature with their lows at 0, 0.5455, 0.8182 and 0.9545. The limits
// are rounded, so neighbours meet close to 1 but not exactly, and Bounce(1) is about 1.00003. n is
// not limited here; the 01 and Loop forms do that first.
double Bounce(double n) {
  constexpr double k = 7.5625;
  if (n < 0.3636) return k * n * n;
  if (n < 0.7272) {
    const double a = n - 0.5455;
    return k * a * a + 0.75;
  }
  if (n < 0.9091) {
    const double a = n - 0.8182;
    return k * a * a + 0.9375;
  }
  const double a = n - 0.9545;
  return k * a * a + 0.984375;
}

namespace {
double Clamped01(double n) {
  return n < 0 ? 0 : (n > 1 ? 1 : n);
}
double Wrapped01(double n) {
  // fmod keeps the sign of n, so -0.25 stays -0.25 and needs the added 1 to become 0.75.
  double a = std::fmod(n, 1.0);
  return a < 0 ? a + 1 : a;
}
double Waves(double a, uint8_t count) {
  // A sine of count full periods that fades linearly: a = 0.125 with count 2 gives 0.875 * sin(pi
  // / 2) = 0.875. It is zero at both ends, so the looped form repeats without a jump.
  return (1 - a) * std::sin(a * static_cast<double>(PI2) * count);
}
}  // namespace

double Bounce01(double n) {
  return Bounce(Clamped01(n));
}
double Bounce01(double n, uint8_t count) {
  return Waves(Clamped01(n), count);
}
double LoopBounce(double n, uint8_t count) {
  return Waves(Wrapped01(n), count);
}
double LoopBounce(double n) {
  return Bounce(Wrapped01(n));
}

void WrapAngle(float& angle) {
  // The remainder lies strictly between -360 and 360, so one turn of correction is enough: 190
  // becomes -170, and 540 becomes 180, which stays.
  float x = std::fmod(angle, 360.0f);
  if (x < -180)
    x += 360;
  else if (x > 180)
    x -= 360;
  angle = x;
}

}  // namespace MathEx

// ------------------------------------------------------------------------------------ MeshEx
namespace MeshEx {

namespace {
Ref<QuarnEngine::Mesh> MakeMesh(std::vector<Vector3> vertices, std::vector<Vector2> uv,
                                std::vector<int32_t> triangles) {
  Ref<QuarnEngine::Mesh> mesh(std::make_shared<QuarnEngine::Mesh>());
  mesh->SetVertices(std::move(vertices));
  mesh->SetUVs(std::move(uv));
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}
}  // namespace

Ref<QuarnEngine::Mesh> RectangleMesh(float w, float h) {
  // Clockwise from the top left with x to the right and y up; both triangles keep that winding and
  // share the diagonal 0-2.
  return MakeMesh({{-w / 2, h / 2, 0}, {w / 2, h / 2, 0}, {w / 2, -h / 2, 0}, {-w / 2, -h / 2, 0}},
                  {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, {0, 1, 2, 0, 2, 3});
}
Ref<QuarnEngine::Mesh> LD_RectMesh(float w, float h) {
  // These vertices run counter-clockwise, so the indices are reversed to give the same clockwise
  // winding as RectangleMesh.
  return MakeMesh({{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                  {0, 2, 1, 0, 3, 2});
}
const Ref<QuarnEngine::Mesh>& Square() {
  // One mesh is shared by all callers, so a change made to it shows up everywhere it is used.
  static const Ref<QuarnEngine::Mesh> square = RectangleMesh(1, 1);
  return square;
}
const Ref<QuarnEngine::Mesh>& LD_Square() {
  static const Ref<QuarnEngine::Mesh> square = LD_RectMesh(1, 1);
  return square;
}

}  // namespace MeshEx

// ------------------------------------------------------------------------------ RayExtension
namespace RayExtension {

namespace {
float Len(const Vector3& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
float Angle(const Vector3& u, const Vector3& v) {
  const float q = std::sqrt(Vector3::Dot(u, u) * Vector3::Dot(v, v));
  // A zero-length vector has no angle; answering 0 makes Parallel accept it and avoids a division
  // by zero.
  if (q < 1e-15f) return 0;
  // Rounding can push the ratio slightly past 1, where acos would return NaN. The result is in
  // degrees.
  return std::acos(std::clamp(Vector3::Dot(u, v) / q, -1.0f, 1.0f)) * 57.29578f;
}
bool Approx(float x, float y) {
  return std::fabs(y - x) <
         std::max(0.000001f * std::max(std::fabs(x), std::fabs(y)), 8 * 1.401298e-45f);
}
Vector3 Unit(const Vector3& v) {
  const float len = Len(v);
  return len > 0.00001f ? v / len : Vector3::zero();
}
// Same or opposite directions (or a zero direction): the lines are parallel.
bool Parallel(const Vector3& d1, const Vector3& d2) {
  const float angle = Angle(d1, d2);
  return Approx(angle, 0) || Approx(angle, 180) || std::fabs(180 - angle) < 0.0001f;
}
}  // namespace

float MiniDistance(const QuarnEngine::Ray& ray, const QuarnEngine::Ray& other) {
  const Vector3 o1 = ray.origin(), d1 = ray.direction(), o2 = other.origin(),
                d2 = other.direction();
  // The part of the origin offset perpendicular to d1: an offset of (3,4,0) against direction
  // (1,0,0) gives 5 * 0.8 = 4.
  if (Parallel(d1, d2)) return Len(o2 - o1) * std::sin(Angle(o2 - o1, d1) * 0.017453292f);
  // The origin offset projected on the common normal, a signed value. With origins (0,0,2) and
  // (0,0,0) and directions x and y it is 2.
  return Len(o1 - o2) * Vector3::Dot(Unit(o1 - o2), Unit(Vector3::Cross(d1, d2)));
}

void MiniDistancePoint(const QuarnEngine::Ray& ray, const QuarnEngine::Ray& other,
                       float& ray_point_distance, float& other_point_ditance) {
  const Vector3 o1 = ray.origin(), d1 = ray.direction(), o2 = other.origin(),
                d2 = other.direction();
  if (Parallel(d1, d2)) {
    // Signed position along the first line of the foot of the perpendicular from o2.
    const float g = Len(o2 - o1) * std::cos(Angle(o2 - o1, d1) * 0.017453292f);
    if (g >= 0) {
      ray_point_distance = g;
      other_point_ditance = 0;
    } else {
      // The point of the other line nearest to o1 (for the same direction: -g).
      ray_point_distance = 0;
      // With d1 = d2 = (1,0,0) and an offset o2 - o1 of (-3,4,0), g is -3 and this gives 3; an
      // opposite d2 gives -3, which names the same point.
      other_point_ditance = Vector3::Dot(o1 - o2, Unit(d2));
    }
    return;
  }
  const float a = Vector3::Dot(d1, d1);
  const float b = a * Vector3::Dot(d2, d2);
  const float c = Vector3::Dot(d1, d2);
  const float h = Vector3::Dot(d1, o2);
  const float k = Vector3::Dot(d1, o1);
  // Solves for the connecting segment being perpendicular to both directions. The divisor is zero
  // for parallel lines, hence the early return above. Neither result is clamped, so a point may
  // lie behind its origin.
  const float t =
      (a * Vector3::Dot(o2, d2) - a * Vector3::Dot(o1, d2) - h * c + k * c) / (c * c - b);
  other_point_ditance = t;
  ray_point_distance = (h + c * t - k) / a;
}

void MiniDistancePoint(const QuarnEngine::Ray& ray, const QuarnEngine::Ray& other,
                       Vector3& ray_point, Vector3& other_point) {
  float s = 0, t = 0;
  MiniDistancePoint(ray, other, s, t);
  ray_point = ray.origin() + ray.direction() * s;
  other_point = other.origin() + other.direction() * t;
}

float Distance(const QuarnEngine::Ray& ray, const Vector3& point) {
  const float b = Angle(point - ray.origin(), ray.direction());
  // The point lies on the line, ahead of the origin, behind it or at it. Distances are to the
  // whole line, not just the forward half.
  if (Approx(b, 0) || Approx(180, b)) return 0;
  return Len(ray.origin() - point) * std::sin(b * 0.017453292f);
}

}  // namespace RayExtension

// ---------------------------------------------------------------------- Collider2DExtensions
namespace Collider2DExtensions {

namespace {
// The order is lower left, upper left, lower right, upper right, which does not walk round the
// outline.
std::vector<Vector3> Corners2D(const Vector3& p, float ex, float ey) {
  return {{p.x - ex, p.y - ey, p.z},
          {p.x - ex, p.y + ey, p.z},
          {p.x + ex, p.y - ey, p.z},
          {p.x + ex, p.y + ey, p.z}};
}
}  // namespace

std::vector<Vector3> GetColliderCorners2D(const Ref<QuarnEngine::Collider2D>& collider,
                                          const Vector3& position) {
  if (!collider) return {};
  if (QuarnEngine::RefCast<QuarnEngine::BoxCollider2D>(collider) ||
      QuarnEngine::RefCast<QuarnEngine::CapsuleCollider2D>(collider)) {
    const Vector3 e = collider->bounds().extents();
    return Corners2D(position, e.x, e.y);
  }
  if (auto circle = QuarnEngine::RefCast<QuarnEngine::CircleCollider2D>(collider)) {
    // Only the x scale is applied to the radius, so a circle under uneven scaling follows its x
    // axis.
    const float r = circle->radius() * circle->transform()->localScale().x;
    return Corners2D(position, r, r);
  }
  if (auto polygon = QuarnEngine::RefCast<QuarnEngine::PolygonCollider2D>(collider)) {
    std::vector<Vector3> points;
    // Polygon points are placed by the collider's own transform; the position argument plays no
    // part here.
    for (const auto& p : polygon->points())
      points.push_back(polygon->transform()->TransformPoint(Vector3(p.x, p.y, 0)));
    return points;
  }
  return {};
}

std::vector<Vector3> GetColliderCorners(const Ref<QuarnEngine::Collider>& collider) {
  if (!collider) return {};
  auto world = [&collider](const Vector3& local) {
    return collider->transform()->TransformPoint(local);
  };
  if (auto box = QuarnEngine::RefCast<QuarnEngine::BoxCollider>(collider)) {
    const Vector3 c = box->center(), h = box->size() * 0.5f;
    std::vector<Vector3> points;
    // x changes fastest and z slowest, so index 0 is the corner with all signs negative, index 1
    // flips x and index 7 has all signs positive.
    for (int z = -1; z <= 1; z += 2)
      for (int y = -1; y <= 1; y += 2)
        for (int x = -1; x <= 1; x += 2)
          points.push_back(world(c + Vector3(x * h.x, y * h.y, z * h.z)));
    return points;
  }
  if (auto sphere = QuarnEngine::RefCast<QuarnEngine::SphereCollider>(collider)) {
    const Vector3 c = sphere->center();
    const float r = sphere->radius();
    return {world(c + Vector3(r, 0, 0)), world(c - Vector3(r, 0, 0)), world(c + Vector3(0, r, 0)),
            world(c - Vector3(0, r, 0)), world(c + Vector3(0, 0, r)), world(c - Vector3(0, 0, r))};
  }
  if (auto capsule = QuarnEngine::RefCast<QuarnEngine::CapsuleCollider>(collider)) {
    // Distance from the centre to the middle of each rounded end: height 2 and radius 0.5 give
    // 0.5. The two points returned are those middles, not the tips.
    const float offset = capsule->height() / 2 - capsule->radius();
    Vector3 axis;
    switch (capsule->direction()) {
      case 0:
        axis = Vector3(offset, 0, 0);
        break;
      case 1:
        axis = Vector3(0, offset, 0);
        break;
      case 2:
        axis = Vector3(0, 0, offset);
        break;
      default:
        break;
    }
    return {world(capsule->center() + axis), world(capsule->center() - axis)};
  }
  if (QuarnEngine::RefCast<QuarnEngine::MeshCollider>(collider)) {
    // Just two opposite corners, taken from the bounds as they are, without the local-to-world
    // step used for the other shapes.
    const QuarnEngine::Bounds bounds = collider->bounds();
    return {bounds.min(), bounds.max()};
  }
  return {};
}

}  // namespace Collider2DExtensions

}  // namespace TansyFrameWork
