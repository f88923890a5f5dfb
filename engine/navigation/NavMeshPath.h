// NavMeshPath: the corners of a path over a navigation mesh and its status.
#pragma once

#include <span>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshTypes.h"

namespace QuarnEngine {

// A value: NavMesh::CalculatePath and NavMeshAgent::path() fill it. Corners run from the start
// to the end (both included); a path through an off-mesh link has the link's start and end as
// consecutive corners.
class NavMeshPath {
 public:
  NavMeshPath() = default;

  const std::vector<Vector3>& corners() const noexcept { return corners_; }
  NavMeshPathStatus status() const noexcept { return status_; }
  // Copies up to results.size() corners; returns how many were copied.
  int GetCornersNonAlloc(std::span<Vector3> results) const;
  void ClearCorners();

  // Length along the corners.
  float length() const;

  // Module use.
  void Set(std::vector<Vector3> corners, NavMeshPathStatus status) {
    corners_ = std::move(corners);
    status_ = status;
  }

 private:
  std::vector<Vector3> corners_;
  NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

}  // namespace QuarnEngine
