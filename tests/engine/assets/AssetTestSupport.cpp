// Registration of the asset tests' component and data-asset types.
#include "tests/engine/assets/AssetTestSupport.h"

#include "engine/assets/DataAssetJson.h"

namespace QuarnEngine::Testing {

// Binds the asset test types to the names and keys that asset files use. The reader passes each
// member's current value as the fallback, so an absent key keeps the default, while a key of the
// wrong type makes nlohmann::json throw. Registration lists the Spinner members that files may
// set, under the field names they use.
void from_json(const nlohmann::json& data, GameConfig& config) {
  config.lives = data.value("lives", config.lives);
  config.title = data.value("title", config.title);
  config.levels = data.value("levels", config.levels);
}

void RegisterAssetTestTypes() {
  ComponentRegistry::Register<Spinner>(
      "Spinner", Field("speed", &Spinner::speed), Field("count", &Spinner::count),
      Field("label", &Spinner::label), Field("axis", &Spinner::axis), Field("tint", &Spinner::tint),
      Field("mode", &Spinner::mode), Field("target", &Spinner::target),
      Field("partner", &Spinner::partner), Field("items", &Spinner::items));
  RegisterDataAsset<GameConfig>("GameConfig");
}

}  // namespace QuarnEngine::Testing
