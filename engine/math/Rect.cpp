// Rect: text form.
#include "engine/math/Rect.h"

#include <cstdio>

namespace QuarnEngine {

// Formats the stored corner and size with two decimals; snprintf cuts text beyond 127 characters.
std::string Rect::ToString() const {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", x_, y_, width_,
                height_);
  return buffer;
}

}  // namespace QuarnEngine
