// LayerMask name look-ups.
#include "engine/core/LayerMask.h"

#include "engine/core/Layers.h"

namespace QuarnEngine {

// Forwards name look-ups to Layers and builds masks by setting one bit per known name, so a
// repeated name changes nothing.
int LayerMask::NameToLayer(std::string_view layerName) {
  return Layers::NameToLayer(layerName);
}

const std::string& LayerMask::LayerToName(int layer) {
  return Layers::LayerToName(layer);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
  unsigned mask = 0;
  for (std::string_view name : layerNames) {
    const int layer = Layers::NameToLayer(name);
    // Unknown names give -1, which must not reach the shift. With the default names, "Default" and
    // "Water" give 1 | 16 = 17.
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

int LayerMask::GetMask(const std::vector<std::string>& layerNames) {
  unsigned mask = 0;
  for (const std::string& name : layerNames) {
    const int layer = Layers::NameToLayer(name);
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

}  // namespace QuarnEngine
