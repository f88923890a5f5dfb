// Ray and Ray2D: text forms.
#include "engine/math/Ray.h"

namespace QuarnEngine {

std::string Ray::ToString() const {
  return "Origin: " + origin_.ToString() + ", Dir: " + direction_.ToString();
}

std::string Ray2D::ToString() const {
  return "Origin: " + origin_.ToString() + ", Dir: " + direction_.ToString();
}

}  // namespace QuarnEngine
