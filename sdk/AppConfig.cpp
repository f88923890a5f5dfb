/*
 * Fills the build configuration from JSON, supplies it to the static accessors and decides whether
 * the app counts as overseas. Instance registers the asset type before loading, and falls back to
 * one shared default asset when loading gives nothing. The overseas test combines the configured
 * channel with the answer of the bound adapter.
 */
#include "sdk/AppConfig.h"

#include <mutex>

#include "engine/assets/DataAssetJson.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "sdk/BaseSdk.h"
#include "sdk/PloverSdk.h"

namespace Plover {

const char* BuildTypeLowerName(BuildType type) {
  switch (type) {
    case BuildType::Base:
      return "base";
    case BuildType::Alpha:
      return "alpha";
    case BuildType::Beta:
      return "beta";
    case BuildType::RC:
      return "rc";
    case BuildType::Release:
      return "release";
  }
  // Reached for a number outside the enumerators, which the cast in from_json lets through; 9
  // gives "release".
  return "release";
}

void from_json(const nlohmann::json& data, AppConfigAsset& c) {
// The field name doubles as the JSON key, and the current value is the default, so an absent key
// leaves the field as initialised.
#define PLOVER_FIELD(name) c.name = data.value(#name, c.name)
  PLOVER_FIELD(CHANNEL);
  PLOVER_FIELD(VERSION);
  // Stored as a number, so it passes through int both ways: 1 becomes Alpha.
  c.BUILD_TYPE = static_cast<BuildType>(data.value("BUILD_TYPE", static_cast<int>(c.BUILD_TYPE)));
  PLOVER_FIELD(BUILD_DATE_TIME);
  PLOVER_FIELD(BYTE_DANCE_ANDROID_CHANNEL_ID);
  PLOVER_FIELD(DOUYIN_STORE_CHANNEL_ID);
  PLOVER_FIELD(KUAISHOU_STORE_CHANNEL_ID);
  PLOVER_FIELD(KUAISHOU_APP_ID);
  PLOVER_FIELD(KUAISHOU_GE_IS_ON);
  PLOVER_FIELD(KUAISHOU_GE_ACCESS_TOKEN);
  PLOVER_FIELD(KUAISHOU_GE_VERSION);
  PLOVER_FIELD(BYTE_DANCE_GE_IS_ON);
  PLOVER_FIELD(BYTE_DANCE_GE_ACCESS_TOKEN);
  PLOVER_FIELD(BYTE_DANCE_GE_AES_KEY);
  PLOVER_FIELD(BYTE_DANCE_GE_VERSION);
  PLOVER_FIELD(HUAWEI_STORE_CHANNEL_ID);
  PLOVER_FIELD(HUAWEI_STORE_VERSION_NAME);
  PLOVER_FIELD(HUAWEI_APP_ID);
  PLOVER_FIELD(HUAWEI_KUAIGAME_GE_ACCESS_TOKEN);
  PLOVER_FIELD(HUAWEI_KUAIGAME_GE_VERSION);
  PLOVER_FIELD(HUAWEI_KUAIGAME_GE_IS_ON);
  PLOVER_FIELD(WX_STORE_CHANNEL_ID);
  PLOVER_FIELD(VIVO_STORE_CHANNEL_ID);
  PLOVER_FIELD(OPPO_STORE_CHANNEL_ID);
  PLOVER_FIELD(BILIBILI_STORE_CHANNEL_ID);
  PLOVER_FIELD(BILIBILI_GE_ACCESS_TOKEN);
  PLOVER_FIELD(BILIBILI_GE_VERSION);
  PLOVER_FIELD(BILIBILI_GE_IS_ON);
  PLOVER_FIELD(WX_GE_ACCESS_TOKEN);
  PLOVER_FIELD(WX_GE_VERSION);
  PLOVER_FIELD(WX_GE_IS_ON);
#undef PLOVER_FIELD
}

void AppConfigAsset::Register() {
  static std::once_flag once;
  // Instance runs at every accessor call, so registration is limited to the first.
  std::call_once(once, [] { QuarnEngine::RegisterDataAsset<AppConfigAsset>("AppConfigAsset"); });
}

QuarnEngine::Ref<AppConfigAsset> AppConfigAsset::Instance() {
  Register();
  auto asset = QuarnEngine::Resources::Load<AppConfigAsset>(kResourceName);
  if (asset) return asset;
  static QuarnEngine::Ref<AppConfigAsset> fallback;
  // Created on the first failed load and then reused, so the error is logged once. Later calls
  // still try the load first.
  if (!fallback) {
    QuarnEngine::Debug::LogError(std::string("build configuration '") + kResourceName +
                                 "' is missing; using the defaults");
    fallback = QuarnEngine::ScriptableObject::CreateInstance<AppConfigAsset>();
  }
  return fallback;
}

bool CommonTool::IsSeaApp() {
  const int channel = AppConfig::CHANNEL();
  bool flag = false;
  if (channel == 2 || channel == 4 || channel == 11 || channel == 21) {
    flag = true;
  } else if (channel == 1 || channel == 22) {
    // These channels need the adapter's own code; with no adapter bound the answer is false.
    BaseSdk* sdk = PloverSdk::Instance()->Adapter();
    flag = sdk && sdk->GetChannelName() == static_cast<int>(ChannelName::HuaWei_Sea);
  }
  PloverSdk::Log(std::string("[CommonTool] IsSeaApp flag = ") + (flag ? "True" : "False"));
  return flag;
}

}  // namespace Plover
