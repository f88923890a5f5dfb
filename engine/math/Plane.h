// Plane: the points p with Dot(normal, p) + distance == 0 (normal kept unit length).
#pragma once

#include <string>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

class Plane {
 public:
  constexpr Plane() = default;
  // Through inPoint with the given normal (normalised here).
  Plane(const Vector3& inNormal, const Vector3& inPoint)
      : normal_(inNormal.normalized()), distance_(-Vector3::Dot(normal_, inPoint)) {}
  Plane(const Vector3& inNormal, float d) : normal_(inNormal.normalized()), distance_(d) {}
  // Through three points; the normal follows their winding (left-handed: a, b, c clockwise
  // seen from the front).
  Plane(const Vector3& a, const Vector3& b, const Vector3& c) { Set3Points(a, b, c); }

  const Vector3& normal() const { return normal_; }
  void SetNormal(const Vector3& v) { normal_ = v; }
  float distance() const { return distance_; }
  void SetDistance(float v) { distance_ = v; }

  void SetNormalAndPosition(const Vector3& inNormal, const Vector3& inPoint) {
    normal_ = inNormal.normalized();
    distance_ = -Vector3::Dot(normal_, inPoint);
  }
  void Set3Points(const Vector3& a, const Vector3& b, const Vector3& c) {
    normal_ = Vector3::Cross(b - a, c - a).normalized();
    distance_ = -Vector3::Dot(normal_, a);
  }
  // Turns the plane to face the other way.
  void Flip() {
    normal_ = -normal_;
    distance_ = -distance_;
  }
  Plane flipped() const {
    Plane p = *this;
    p.Flip();
    return p;
  }
  // Moves the plane by translation: every point p on it ends up at p + translation.
  void Translate(const Vector3& translation) { distance_ -= Vector3::Dot(normal_, translation); }
  static Plane Translate(Plane plane, const Vector3& translation) {
    plane.Translate(translation);
    return plane;
  }

  // Signed distance: positive on the side the normal points to.
  float GetDistanceToPoint(const Vector3& point) const {
    return Vector3::Dot(normal_, point) + distance_;
  }
  // True on the side the normal points to.
  bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
  bool SameSide(const Vector3& inPt0, const Vector3& inPt1) const {
    float d0 = GetDistanceToPoint(inPt0), d1 = GetDistanceToPoint(inPt1);
    return (d0 > 0.0f && d1 > 0.0f) || (d0 <= 0.0f && d1 <= 0.0f);
  }
  Vector3 ClosestPointOnPlane(const Vector3& point) const {
    return point - normal_ * GetDistanceToPoint(point);
  }
  // enter is the distance along the ray to the plane; true only for a hit ahead of the origin.
  // A ray parallel to the plane gives false with enter 0; a plane behind gives false with a
  // negative enter.
  bool Raycast(const Ray& ray, float& enter) const;

  // "(normal:(x, y, z), distance:d)".
  std::string ToString() const;

 private:
  Vector3 normal_;
  float distance_ = 0.0f;
};

}  // namespace QuarnEngine
