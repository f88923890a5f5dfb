/*
 * Turns each detector's shape into a world-space physics query and feeds the answer through one
 * sequence. ClearResults sets the current hits aside, the query writes colliders into the shared
 * buffer and returns their count, AddBuffer turns them into hits and raises enter events, and
 * OverlapEnd compares both lists to raise exit events. AddBuffer has to follow its query directly,
 * since the next query for the same collider kind overwrites the buffer. The second half registers
 * the detectors, with their setters as file fields, during static initialisation.
 */
#include "framework/extras/Overlap/OverlapShapes.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics2d/Physics2D.h"
#include "framework/core/BindablePropertyOrEventExtension.h"

namespace TansyFrameWork {

using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

void OverlapBase2D::Reset() {
  QuarnEngine::LayerMask mask(layerMask);
  layerMask =
      BindablePropertyOrEventExtension::Physics2DSetting(mask, gameObject()->layer()).value();
}

void OverlapBase3D::Reset() {
  QuarnEngine::LayerMask mask(layerMask);
  layerMask = BindablePropertyOrEventExtension::PhysicsSetting(mask, gameObject()->layer()).value();
}

namespace Overlap {

void OverlapPoint2D::CheckOverlap() {
  ClearResults();
  const Vector3 p = transform()->position();
  AddBuffer(QuarnEngine::Physics2D::OverlapPointNonAlloc(Vector2(p.x, p.y), Buffer(), layerMask),
            p);
  OverlapEnd();
}

void OverlapCircle2D::CheckOverlap() {
  ClearResults();
  const Vector3 p = transform()->position();
  const Vector3 s = transform()->lossyScale();
  // The larger axis scale keeps the shape a circle under uneven scaling, and the absolute values
  // keep a mirrored object's radius positive: radius 0.5 with scale (-3, 2) gives 1.5.
  const float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
  AddBuffer(
      QuarnEngine::Physics2D::OverlapCircleNonAlloc(Vector2(p.x, p.y), r, Buffer(), layerMask), p);
  OverlapEnd();
}

// Shared with the capsule. The offset passes through TransformPoint, so it moves, turns and scales
// with the object, while the size is scaled on its own and kept positive: size (1, 2) with scale
// (-2, 3) gives (2, 6).
void OverlapBox2D::Box(Vector2& center, Vector2& fullSize, float& angle) const {
  const Vector3 c = transform()->TransformPoint(Vector3(offset.x, offset.y, 0));
  const Vector3 s = transform()->lossyScale();
  center = Vector2(c.x, c.y);
  fullSize = Vector2(std::fabs(size.x * s.x), std::fabs(size.y * s.y));
  angle = transform()->eulerAngles().z;
}

void OverlapBox2D::CheckOverlap() {
  ClearResults();
  Vector2 center, fullSize;
  float angle;
  Box(center, fullSize, angle);
  // Closest points are measured from the box centre, which differs from the object's position once
  // an offset is set.
  AddBuffer(
      QuarnEngine::Physics2D::OverlapBoxNonAlloc(center, fullSize, angle, Buffer(), layerMask),
      Vector3(center.x, center.y, 0));
  OverlapEnd();
}

void OverlapCapsule2D::CheckOverlap() {
  ClearResults();
  Vector2 center, fullSize;
  float angle;
  Box(center, fullSize, angle);
  AddBuffer(QuarnEngine::Physics2D::OverlapCapsuleNonAlloc(center, fullSize, direction, angle,
                                                           Buffer(), layerMask),
            Vector3(center.x, center.y, 0));
  OverlapEnd();
}

void OverlapArea2D::CheckOverlap() {
  ClearResults();
  // Handles one area between two world corners, measuring closest points from their midpoint: (0,
  // 0) and (4, 2) give (2, 1). A collider lying in several areas stays one hit, with the point
  // found for the first of them, because AddResults skips colliders already in Results.
  auto query = [this](const Vector3& a, const Vector3& b) {
    const Vector3 mid((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    AddBuffer(QuarnEngine::Physics2D::OverlapAreaNonAlloc(Vector2(a.x, a.y), Vector2(b.x, b.y),
                                                          Buffer(), layerMask),
              mid);
  };
  // Without a pair of corners there is no area: the check drops its hits without exit events,
  // so colliders still inside once the area is usable again are reported as entering.
  if (_mode == OverlapAreaMode::Position) {
    if (positions.size() < 2) return;
    // Neighbouring points share a corner: three points make two areas, 0 to 1 and 1 to 2. They are
    // local to this object.
    for (size_t i = 0; i + 1 < positions.size(); ++i)
      query(transform()->TransformPoint(Vector3(positions[i].x, positions[i].y, 0)),
            transform()->TransformPoint(Vector3(positions[i + 1].x, positions[i + 1].y, 0)));
  } else if (_mode == OverlapAreaMode::Transform) {
    if (transforms.size() < 2) return;
    for (size_t i = 0; i + 1 < transforms.size(); ++i) {
      // An empty reference drops both pairs it belongs to. With A, empty, B no query runs, yet
      // OverlapEnd still does, so all previous hits get their exit events, unlike in the early
      // returns above.
      if (!transforms[i] || !transforms[i + 1]) continue;
      query(transforms[i]->position(), transforms[i + 1]->position());
    }
  }
  OverlapEnd();
}

void OverlapBox3D::CheckOverlap() {
  ClearResults();
  const Vector3 p = transform()->position();
  const Vector3 s = transform()->lossyScale();
  // The 3D query takes half extents where the 2D box takes the full size: size (2, 1, 4) at scale
  // 1 becomes (1, 0.5, 2).
  const Vector3 half(std::fabs(s.x * size.x * 0.5f), std::fabs(s.y * size.y * 0.5f),
                     std::fabs(s.z * size.z * 0.5f));
  AddBuffer(QuarnEngine::Physics::OverlapBoxNonAlloc(p, half, Buffer(), transform()->rotation(),
                                                     layerMask),
            p);
  OverlapEnd();
}

void OverlapSphere3D::CheckOverlap() {
  ClearResults();
  const Vector3 p = transform()->position();
  const Vector3 s = transform()->lossyScale();
  const float r = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  AddBuffer(QuarnEngine::Physics::OverlapSphereNonAlloc(p, r, Buffer(), layerMask), p);
  OverlapEnd();
}

}  // namespace Overlap
// ---- Files

namespace Overlap {
namespace {
template <class T, class... Fields>
void RegisterDetector(const char* name, Fields... fields) {
  using QuarnEngine::SetterField;
  // Values from files go through the setters, so a detectionNumber of 500 is clamped to 100 here
  // as well. Shape fields follow the four common ones.
  QuarnEngine::ComponentRegistry::Register<T>(
      name, SetterField("layerMask", &T::SetLayerMask),
      SetterField("detectionNumber", &T::SetDetectionNumber),
      SetterField("updateMode", &T::SetUpdateMode), SetterField("runOnAwake", &T::SetRunOnAwake),
      std::move(fields)...);
}

void ReadPositions(OverlapArea2D& area, const nlohmann::json& value) {
  // The list is built aside and moved in last, so it replaces the old points and an exception
  // while reading leaves them untouched.
  std::vector<Vector2> positions(QuarnEngine::FieldIO::ArraySize(value));
  for (size_t i = 0; i < positions.size(); ++i)
    QuarnEngine::FieldIO::Read(QuarnEngine::FieldIO::ArrayItem(value, i), positions[i]);
  area.Positions() = std::move(positions);
}
}  // namespace

bool RegisterOverlapFileTypes() {
  // The static local makes registration run once, whether the start-up constant below or an
  // explicit call comes first.
  static const bool done = [] {
    using QuarnEngine::SetterField;
    RegisterDetector<OverlapPoint2D>("OverlapPoint2D");
    RegisterDetector<OverlapCircle2D>("OverlapCircle2D",
                                      SetterField("radius", &OverlapCircle2D::SetRadius));
    RegisterDetector<OverlapBox2D>("OverlapBox2D", SetterField("offset", &OverlapBox2D::SetOffset),
                                   SetterField("size", &OverlapBox2D::SetSize));
    RegisterDetector<OverlapCapsule2D>("OverlapCapsule2D",
                                       SetterField("offset", &OverlapCapsule2D::SetOffset),
                                       SetterField("size", &OverlapCapsule2D::SetSize),
                                       SetterField("direction", &OverlapCapsule2D::SetDirection));
    RegisterDetector<OverlapArea2D>(
        "OverlapArea2D", SetterField("mode", &OverlapArea2D::SetMode),
        QuarnEngine::CustomField<OverlapArea2D>("positions", ReadPositions));
    RegisterDetector<OverlapBox3D>("OverlapBox3D", SetterField("size", &OverlapBox3D::SetSize));
    RegisterDetector<OverlapSphere3D>("OverlapSphere3D",
                                      SetterField("radius", &OverlapSphere3D::SetRadius));
    return true;
  }();
  return done;
}

namespace {
const bool kRegisteredAtStartUp = RegisterOverlapFileTypes();
}  // namespace
}  // namespace Overlap

}  // namespace TansyFrameWork
