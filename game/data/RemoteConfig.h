// RemoteConfig: the remote configuration text read as a JSON object, with built-in defaults.
#pragma once

#include <any>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/system/Exceptions.h"
#include "game/data/Tables.h"

namespace Game {

class RemoteConfig {
 public:
  // Defaults only.
  RemoteConfig();
  // Defaults, and the text read as a JSON object when it is neither absent nor empty; a text
  // that is not a JSON object counts as empty.
  explicit RemoteConfig(const std::optional<std::string>& config);

  // Filled at creation with "scene_sky_box_id" = 1.
  std::map<std::string, std::any> defaultConfig;
  std::optional<nlohmann::json> configObj;

  // The remote configuration holds `key`.
  bool CheckNotNull(const std::string& key) const;
  // The remote value converted to T (an integer, or a text holding one, for an integer T), else
  // the default of `key`, which must be a T (else System::InvalidCastException; a key without
  // default throws System::KeyNotFoundException).
  template <class T>
  T GetValue(const std::string& key) const {
    if (CheckNotNull(key)) {
      if (auto value = Convert<T>(configObj->at(key))) return *value;
    }
    const auto it = defaultConfig.find(key);
    if (it == defaultConfig.end())
      throw System::KeyNotFoundException("The given key '" + key +
                                         "' was not present in the dictionary.");
    if (const T* value = std::any_cast<T>(&it->second)) return *value;
    throw System::InvalidCastException("Specified cast is not valid.");
  }
  // The remote JSON value of `key` (as a nlohmann::json), else its default.
  std::any operator[](const std::string& key) const;

  // The order a new player meets the themes in: the row of the remote "scene_sky_box_id"
  // (1 without a configuration), and row 1 with a warning for an id the table lacks.
  static const Brace::Table::SkyBoxNewUser& NewUserSkyboxOrder(
      const RemoteConfig* config, const Brace::Table::TbSkyBoxNewUser& table);

 private:
  template <class T>
  static std::optional<T> Convert(const nlohmann::json& node) {
    try {
      if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        if (node.is_string()) {
          const std::string& text = node.get_ref<const std::string&>();
          std::size_t used = 0;
          const long long value = std::stoll(text, &used);
          if (used != text.size() || value < std::numeric_limits<T>::min() ||
              value > std::numeric_limits<T>::max())
            return std::nullopt;
          return static_cast<T>(value);
        }
        if (!node.is_number()) return std::nullopt;
      }
      return node.get<T>();
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
};

}  // namespace Game
