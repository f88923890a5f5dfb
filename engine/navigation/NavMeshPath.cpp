// NavMeshPath: corner copies and length.
#include "engine/navigation/NavMeshPath.h"

#include <algorithm>

namespace QuarnEngine {

// Hands out a path's corners, resets the path to invalid, and measures it by summing the distances
// between neighbouring corners, which gives 0 for fewer than two corners.
int NavMeshPath::GetCornersNonAlloc(std::span<Vector3> results) const {
  const size_t n = std::min(results.size(), corners_.size());
  std::copy_n(corners_.begin(), n, results.begin());
  return static_cast<int>(n);
}

void NavMeshPath::ClearCorners() {
  corners_.clear();
  status_ = NavMeshPathStatus::PathInvalid;
}

float NavMeshPath::length() const {
  float total = 0.0f;
  for (size_t i = 1; i < corners_.size(); ++i)
    total += Vector3::Distance(corners_[i - 1], corners_[i]);
  return total;
}

}  // namespace QuarnEngine
