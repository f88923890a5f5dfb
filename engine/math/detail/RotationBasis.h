// Internal: quaternion <-> orthonormal basis conversion shared by Quaternion and Matrix4x4.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine::Detail {

// Unit quaternion of the rotation whose matrix has columns right, up, forward (orthonormal).
Quaternion QuaternionFromBasis(const Vector3& right, const Vector3& up, const Vector3& forward);

}  // namespace QuarnEngine::Detail
