// The vector helpers of GameObjectExtension.
#include "framework/utilities/MotionExtension.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics2d/Physics2D.h"
#include "framework/core/BindablePropertyOrEventExtension.h"

namespace TansyFrameWork::GameObjectExtension {

using QuarnEngine::Color;
using QuarnEngine::Quaternion;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace {

// Tries each component's factor; `accept(t)` checks the whole value at t.
template <size_t N, class Accept>
float FirstFactor(const std::array<float, N>& from, const std::array<float, N>& to,
                  const std::array<float, N>& current, Accept accept) {
  // Components are tried in order, and the first factor that passes accept for the whole value
  // wins. With from (0,0,0), to (1,100,0) and current (0.505,50,0), x gives 0.505, whose point is
  // 0.5 away in y and is rejected; y gives 0.5, whose point is 0.005 away and is returned.
  for (size_t i = 0; i < N; ++i) {
    // An unchanged component says nothing about the factor and would divide by zero below.
    if (from[i] == to[i]) continue;
    float t = (current[i] - from[i]) / (to[i] - from[i]);
    if (t < 0) continue;
    // A value slightly past the end is tested as the end itself: 10.005 on a 0 to 10 span becomes
    // factor 1 and can still pass the tolerance.
    t = std::min(t, 1.0f);
    // Written as a negation so that NaN is skipped along with 0.
    if (!(t > 0)) continue;
    if (accept(t)) return t;
  }
  // Callers get 0 both when current sits at from and when no factor was accepted, so the two cases
  // can't be told apart.
  return 0;
}

// Adds the rise time to the fall time from the apex. g must be positive because it divides both.
// With upSpeed 10, g 10 and equal heights, the rise takes 1, h is 5 and the fall takes 1, giving
// 2.
float FlightTime(float upSpeed, float g, float startY, float targetY) {
  const float tUp = upSpeed / g;
  const float h = startY + tUp * (g * 0.5f * tUp) - targetY;
  // If h is not positive there is no drop to take a root of, so the time is that of going up and
  // back to the launch height.
  return h > 0 ? tUp + std::sqrt(2 * h / g) : 2 * tUp;
}

}  // namespace

float InverseLerp(const Vector3& from, const Vector3& to, const Vector3& current) {
  return FirstFactor<3>(
      {from.x, from.y, from.z}, {to.x, to.y, to.z}, {current.x, current.y, current.z},
      [&](float t) { return Vector3::Distance(Vector3::Lerp(from, to, t), current) <= 0.01f; });
}

float InverseLerp(const Quaternion& from, const Quaternion& to, const Quaternion& current) {
  return FirstFactor<3>(
      {from.x, from.y, from.z}, {to.x, to.y, to.z}, {current.x, current.y, current.z},
      [&](float t) {
        // A quaternion and its negation are the same rotation, hence the absolute value; the cap
        // keeps rounding from pushing acos out of its domain.
        const float d =
            std::min(std::fabs(Quaternion::Dot(current, Quaternion::Lerp(from, to, t))), 1.0f);
        // The angle between rotations is twice the arc cosine, turned into degrees. One degree
        // corresponds to a d of about 0.99996, so the first test only settles near-identical
        // rotations without calling acos.
        return d > 0.999999f || std::acos(d) * 2.0f * 57.29578f <= 1.0f;
      });
}

float InverseLerp(const Color& from, const Color& to, const Color& current) {
  return FirstFactor<4>({from.r, from.g, from.b, from.a}, {to.r, to.g, to.b, to.a},
                        {current.r, current.g, current.b, current.a}, [&](float t) {
                          const Color at = Color::Lerp(from, to, t);
                          const float dr = at.r - current.r, dg = at.g - current.g,
                                      db = at.b - current.b, da = at.a - current.a;
                          // Alpha weighs as much as the other channels. Two channels off by 0.006
                          // give about 0.0085 and pass; two off by 0.008 give about 0.0113 and
                          // fail.
                          return std::sqrt(dr * dr + dg * dg + db * db + da * da) <= 0.01f;
                        });
}

Vector3 ParabolicMotionVelocity(const QuarnEngine::Ref<QuarnEngine::Rigidbody>& rigidbody,
                                float upSpeed, const Vector3& targetPosition) {
  const float g = std::fabs(QuarnEngine::Physics::gravity().y);
  const Vector3 p = rigidbody->transform()->position();
  const float flight = FlightTime(upSpeed, g, p.y, targetPosition.y);
  const Vector3 offset(targetPosition.x - p.x, 0, targetPosition.z - p.z);
  const float d = offset.magnitude();
  // A target straight above or below has no horizontal direction; the zero vector avoids dividing
  // by a vanishing length and leaves a purely vertical launch.
  const Vector3 u = d > 0.00001f ? offset / d : Vector3::zero();
  // From the origin to (6,0,8) with upSpeed 10 and gravity 10, the flight is 2, the distance 10
  // and the result (3,10,4).
  return Vector3(0, upSpeed, 0) + u * (d / flight);
}

void ParabolicMotion(const QuarnEngine::Ref<QuarnEngine::Rigidbody>& rigidbody, float upSpeed,
                     const Vector3& targetPosition) {
  // The velocity is worked out from the body's position at this moment, so call this at launch.
  rigidbody->SetVelocity(ParabolicMotionVelocity(rigidbody, upSpeed, targetPosition));
}

Vector2 ParabolicMotionVelocity(const QuarnEngine::Ref<QuarnEngine::Rigidbody2D>& rigidbody,
                                float upSpeed, const Vector3& targetPosition) {
  // The body's own gravity scale changes the flight time, and the product must stay positive for
  // FlightTime.
  const float g = std::fabs(QuarnEngine::Physics2D::gravity().y) * rigidbody->gravityScale();
  const Vector3 p = rigidbody->transform()->position();
  const float flight = FlightTime(upSpeed, g, p.y, targetPosition.y);
  // The signed x difference already carries the direction, so no unit vector is needed; the
  // target's z is ignored.
  return Vector2((targetPosition.x - p.x) / flight, upSpeed);
}

void ParabolicMotion(const QuarnEngine::Ref<QuarnEngine::Rigidbody2D>& rigidbody, float upSpeed,
                     const Vector3& targetPosition) {
  rigidbody->SetVelocity(ParabolicMotionVelocity(rigidbody, upSpeed, targetPosition));
}

Vector3 Rotate(const Vector3& direction, const Vector3& axis, float angle) {
  return Quaternion::AngleAxis(angle, axis) * direction;
}

float Distance(const Vector3& core, const Vector3& target) {
  return Vector3::Distance(core, target);
}
float Distance(const QuarnEngine::Ref<QuarnEngine::Transform>& core, const Vector3& target) {
  return Vector3::Distance(core->position(), target);
}
float Distance(const Vector3& core, const QuarnEngine::Ref<QuarnEngine::Transform>& target) {
  return Vector3::Distance(core, target->position());
}
float Distance(const QuarnEngine::Ref<QuarnEngine::Transform>& core,
               const QuarnEngine::Ref<QuarnEngine::Transform>& target) {
  return Vector3::Distance(core->position(), target->position());
}

bool Contains(const QuarnEngine::Bounds& b, const QuarnEngine::Bounds& bounds) {
  return BindablePropertyOrEventExtension::Contains(b, bounds);
}

Vector3 Abs(const Vector3& core) {
  return {std::fabs(core.x), std::fabs(core.y), std::fabs(core.z)};
}
Vector2 Abs(const Vector2& core) {
  return {std::fabs(core.x), std::fabs(core.y)};
}

}  // namespace TansyFrameWork::GameObjectExtension
