// Reading the remote configuration text, and the new player's theme order from it.
#include "game/data/RemoteConfig.h"

#include "engine/core/Debug.h"

namespace Game {

// Answers settings from a parsed JSON object first and from built-in defaults second. The
// constructor taking a text delegates here, so the defaults stand even when that text yields
// nothing. The new player's theme order is a table row picked by an id read this way.
RemoteConfig::RemoteConfig() {
  // The type must be exactly int32_t: GetValue reads defaults with any_cast, which converts
  // nothing.
  defaultConfig.emplace("scene_sky_box_id", int32_t{1});
}

RemoteConfig::RemoteConfig(const std::optional<std::string>& config) : RemoteConfig() {
  if (!config || config->empty()) return;
  // With exceptions off, malformed text gives a discarded value, which is no object, so configObj
  // stays absent.
  auto parsed = nlohmann::json::parse(*config, nullptr, false);
  if (parsed.is_object()) configObj = std::move(parsed);
}

bool RemoteConfig::CheckNotNull(const std::string& key) const {
  return configObj && configObj->contains(key);
}

std::any RemoteConfig::operator[](const std::string& key) const {
  if (CheckNotNull(key)) return configObj->at(key);
  const auto it = defaultConfig.find(key);
  return it == defaultConfig.end() ? std::any() : it->second;
}

const Brace::Table::SkyBoxNewUser& RemoteConfig::NewUserSkyboxOrder(
    const RemoteConfig* config, const Brace::Table::TbSkyBoxNewUser& table) {
  const int32_t id = config ? config->GetValue<int32_t>("scene_sky_box_id") : 1;
  if (const auto row = table.GetOrDefault(id)) return *row;
  QuarnEngine::Debug::LogWarning("scene_sky_box_id " + std::to_string(id) +
                                 " has no theme order; using order 1");
  return table.Get(1);
}

}  // namespace Game
