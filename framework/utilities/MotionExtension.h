// The vector helpers of GameObjectExtension: inverse interpolation of vectors, rotations and
// colours, parabolic launch velocities of 3D and 2D bodies, turning a direction about an axis,
// distances and box containment.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace TansyFrameWork::GameObjectExtension {

// The first factor t in (0, 1] (tried on x, y, z; for colours r, g, b, a) at which the
// interpolation of from and to lies within 0.01 of current (1 degree for rotations, whose w is
// never tried); 0 when there is none.
float InverseLerp(const QuarnEngine::Vector3& from, const QuarnEngine::Vector3& to,
                  const QuarnEngine::Vector3& current);
float InverseLerp(const QuarnEngine::Quaternion& from, const QuarnEngine::Quaternion& to,
                  const QuarnEngine::Quaternion& current);
float InverseLerp(const QuarnEngine::Color& from, const QuarnEngine::Color& to,
                  const QuarnEngine::Color& current);

// The launch velocity that throws the body up at upSpeed and lands it on the target (main
// thread: reads the body's transform and the gravity settings).
QuarnEngine::Vector3 ParabolicMotionVelocity(
    const QuarnEngine::Ref<QuarnEngine::Rigidbody>& rigidbody, float upSpeed,
    const QuarnEngine::Vector3& targetPosition);
void ParabolicMotion(const QuarnEngine::Ref<QuarnEngine::Rigidbody>& rigidbody, float upSpeed,
                     const QuarnEngine::Vector3& targetPosition);
QuarnEngine::Vector2 ParabolicMotionVelocity(
    const QuarnEngine::Ref<QuarnEngine::Rigidbody2D>& rigidbody, float upSpeed,
    const QuarnEngine::Vector3& targetPosition);
void ParabolicMotion(const QuarnEngine::Ref<QuarnEngine::Rigidbody2D>& rigidbody, float upSpeed,
                     const QuarnEngine::Vector3& targetPosition);

// `direction` turned by `angle` degrees about `axis`.
QuarnEngine::Vector3 Rotate(const QuarnEngine::Vector3& direction, const QuarnEngine::Vector3& axis,
                            float angle);

float Distance(const QuarnEngine::Vector3& core, const QuarnEngine::Vector3& target);
float Distance(const QuarnEngine::Ref<QuarnEngine::Transform>& core,
               const QuarnEngine::Vector3& target);
float Distance(const QuarnEngine::Vector3& core,
               const QuarnEngine::Ref<QuarnEngine::Transform>& target);
float Distance(const QuarnEngine::Ref<QuarnEngine::Transform>& core,
               const QuarnEngine::Ref<QuarnEngine::Transform>& target);

// True when `bounds` lies inside `b` (touching faces count as inside).
bool Contains(const QuarnEngine::Bounds& b, const QuarnEngine::Bounds& bounds);

QuarnEngine::Vector3 Abs(const QuarnEngine::Vector3& core);
QuarnEngine::Vector2 Abs(const QuarnEngine::Vector2& core);

}  // namespace TansyFrameWork::GameObjectExtension
