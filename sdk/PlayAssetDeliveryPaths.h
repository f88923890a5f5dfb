// PlayAssetDeliveryPaths: the folders of delivered asset packs. The root is where delivered packs
// are mirrored; the runtime and build paths come from the addressable asset system (the runtime
// path moves under the root on the Google Play channel).
#pragma once

#include <string>

namespace Plover {

class PlayAssetDeliveryPaths {
 public:
  // The persistent data folder + "/pad_assets".
  static std::string RuntimePathRoot();
  // Worked out on first read and remembered: the asset system's runtime path, or on the Google
  // Play channel RuntimePathRoot() + "/aa".
  static const std::string& RuntimePath();
  // The asset system's build path, worked out on first read and remembered.
  static const std::string& BuildPath();
  // Forgets the remembered paths (tests).
  static void Reset();
};

}  // namespace Plover
