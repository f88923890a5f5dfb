/*
 * Works out the two asset folders on first use and keeps them in function-local slots, so a later
 * change of channel shows only after Reset().
 */
#include "sdk/PlayAssetDeliveryPaths.h"

#include <optional>

#include "engine/addressables/Addressables.h"
#include "engine/core/Application.h"
#include "sdk/AppConfig.h"

namespace Plover {

namespace {
constexpr int kGooglePlayChannel = 11;

std::optional<std::string>& RuntimeSlot() {
  static std::optional<std::string> path;
  return path;
}
std::optional<std::string>& BuildSlot() {
  static std::optional<std::string> path;
  return path;
}
}  // namespace

std::string PlayAssetDeliveryPaths::RuntimePathRoot() {
  return QuarnEngine::Application::persistentDataPath() + "/pad_assets";
}

const std::string& PlayAssetDeliveryPaths::RuntimePath() {
  if (!RuntimeSlot()) {
    // On channel 11 a data folder of "/data/game" gives "/data/game/pad_assets/aa".
    RuntimeSlot() = AppConfig::CHANNEL() == kGooglePlayChannel
                        ? RuntimePathRoot() + "/aa"
                        : QuarnEngine::Addressables::RuntimePath();
  }
  return *RuntimeSlot();
}

const std::string& PlayAssetDeliveryPaths::BuildPath() {
  if (!BuildSlot()) BuildSlot() = QuarnEngine::Addressables::BuildPath();
  return *BuildSlot();
}

void PlayAssetDeliveryPaths::Reset() {
  // This destroys the stored string, so a reference returned earlier by RuntimePath() must not be
  // used afterwards.
  RuntimeSlot().reset();
  BuildSlot().reset();
}

}  // namespace Plover
