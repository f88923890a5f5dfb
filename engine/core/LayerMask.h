// LayerMask: a 32-bit set of layers, converting to and from int, with name look-ups over the
// project's layer names (engine/core/Layers.h).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace QuarnEngine {

class LayerMask {
 public:
  constexpr LayerMask() noexcept = default;
  constexpr LayerMask(int mask) noexcept : mask_(mask) {}
  constexpr operator int() const noexcept { return mask_; }

  constexpr int value() const noexcept { return mask_; }
  constexpr void SetValue(int mask) noexcept { mask_ = mask; }
  // True when `layer` (0..31) is in the mask; false outside that range.
  constexpr bool Contains(int layer) const noexcept {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask_) >> layer) & 1u) != 0;
  }

  // -1 for an unknown name.
  static int NameToLayer(std::string_view layerName);
  // "" for an unnamed or out-of-range layer.
  static const std::string& LayerToName(int layer);
  // The mask of the named layers; unknown names are ignored.
  static int GetMask(std::initializer_list<std::string_view> layerNames);
  static int GetMask(const std::vector<std::string>& layerNames);
  template <class... Names>
  requires(std::is_convertible_v<const Names&, std::string_view>&&...) static int GetMask(
      const Names&... layerNames) {
    return GetMask({std::string_view(layerNames)...});
  }

  constexpr bool operator==(const LayerMask&) const noexcept = default;

 private:
  int mask_ = 0;
};

}  // namespace QuarnEngine
