// The build configuration asset "PloverQuarnTool_AppConfig" (sales channel, version, build type,
// build date and per-store settings), its static accessors, the channel and build-type
// enumerations and the overseas test.
#pragma once

#include <string>

#include "engine/assets/ScriptableObject.h"
#include "engine/core/Ref.h"

namespace Plover {

enum class AppChannel : int {};
enum class BuildType { Base = 0, Alpha = 1, Beta = 2, RC = 3, Release = 4 };

// "base", "alpha", "beta", "rc", "release".
const char* BuildTypeLowerName(BuildType type);

class AppConfigAsset : public QuarnEngine::ScriptableObject {
 public:
  static constexpr const char* kResourceName = "PloverQuarnTool_AppConfig";

  int CHANNEL = 1;
  std::string VERSION = "1.0.0";
  BuildType BUILD_TYPE = BuildType::Release;
  std::string BUILD_DATE_TIME = "230830";
  int BYTE_DANCE_ANDROID_CHANNEL_ID = -1;
  int DOUYIN_STORE_CHANNEL_ID = -1;
  int KUAISHOU_STORE_CHANNEL_ID = -1;
  std::string KUAISHOU_APP_ID;
  bool KUAISHOU_GE_IS_ON = true;
  std::string KUAISHOU_GE_ACCESS_TOKEN;
  int KUAISHOU_GE_VERSION = 1;
  bool BYTE_DANCE_GE_IS_ON = true;
  std::string BYTE_DANCE_GE_ACCESS_TOKEN;
  std::string BYTE_DANCE_GE_AES_KEY;
  int BYTE_DANCE_GE_VERSION = 0;
  int HUAWEI_STORE_CHANNEL_ID = -1;
  std::string HUAWEI_STORE_VERSION_NAME;
  std::string HUAWEI_APP_ID;
  std::string HUAWEI_KUAIGAME_GE_ACCESS_TOKEN;
  int HUAWEI_KUAIGAME_GE_VERSION = 1;
  bool HUAWEI_KUAIGAME_GE_IS_ON = false;
  int WX_STORE_CHANNEL_ID = -1;
  int VIVO_STORE_CHANNEL_ID = -1;
  int OPPO_STORE_CHANNEL_ID = -1;
  int BILIBILI_STORE_CHANNEL_ID = -1;
  std::string BILIBILI_GE_ACCESS_TOKEN;
  int BILIBILI_GE_VERSION = 1;
  bool BILIBILI_GE_IS_ON = false;
  std::string WX_GE_ACCESS_TOKEN;
  int WX_GE_VERSION = 1;
  bool WX_GE_IS_ON = false;

  // Loads the asset from the resources at every access; a missing asset gives a default one
  // (and an error line in the engine log).
  static QuarnEngine::Ref<AppConfigAsset> Instance();
  // Registers the asset type with the resources (done on first Instance()).
  static void Register();
};

// One static accessor per field of the asset, read freshly at every access.
struct AppConfig {
  static int CHANNEL() { return AppConfigAsset::Instance()->CHANNEL; }
  static std::string VERSION() { return AppConfigAsset::Instance()->VERSION; }
  static BuildType BUILD_TYPE() { return AppConfigAsset::Instance()->BUILD_TYPE; }
  static std::string BUILD_DATE_TIME() { return AppConfigAsset::Instance()->BUILD_DATE_TIME; }
  // The per-store settings, for the adapters of other stores.
  static int BYTE_DANCE_ANDROID_CHANNEL_ID() {
    return AppConfigAsset::Instance()->BYTE_DANCE_ANDROID_CHANNEL_ID;
  }
  static int DOUYIN_STORE_CHANNEL_ID() {
    return AppConfigAsset::Instance()->DOUYIN_STORE_CHANNEL_ID;
  }
  static int KUAISHOU_STORE_CHANNEL_ID() {
    return AppConfigAsset::Instance()->KUAISHOU_STORE_CHANNEL_ID;
  }
  static std::string KUAISHOU_APP_ID() { return AppConfigAsset::Instance()->KUAISHOU_APP_ID; }
  static bool KUAISHOU_GE_IS_ON() { return AppConfigAsset::Instance()->KUAISHOU_GE_IS_ON; }
  static std::string KUAISHOU_GE_ACCESS_TOKEN() {
    return AppConfigAsset::Instance()->KUAISHOU_GE_ACCESS_TOKEN;
  }
  static int KUAISHOU_GE_VERSION() { return AppConfigAsset::Instance()->KUAISHOU_GE_VERSION; }
  static bool BYTE_DANCE_GE_IS_ON() { return AppConfigAsset::Instance()->BYTE_DANCE_GE_IS_ON; }
  static std::string BYTE_DANCE_GE_ACCESS_TOKEN() {
    return AppConfigAsset::Instance()->BYTE_DANCE_GE_ACCESS_TOKEN;
  }
  static std::string BYTE_DANCE_GE_AES_KEY() {
    return AppConfigAsset::Instance()->BYTE_DANCE_GE_AES_KEY;
  }
  static int BYTE_DANCE_GE_VERSION() { return AppConfigAsset::Instance()->BYTE_DANCE_GE_VERSION; }
  static int HUAWEI_STORE_CHANNEL_ID() {
    return AppConfigAsset::Instance()->HUAWEI_STORE_CHANNEL_ID;
  }
  static std::string HUAWEI_STORE_VERSION_NAME() {
    return AppConfigAsset::Instance()->HUAWEI_STORE_VERSION_NAME;
  }
  static std::string HUAWEI_APP_ID() { return AppConfigAsset::Instance()->HUAWEI_APP_ID; }
  static std::string HUAWEI_KUAIGAME_GE_ACCESS_TOKEN() {
    return AppConfigAsset::Instance()->HUAWEI_KUAIGAME_GE_ACCESS_TOKEN;
  }
  static int HUAWEI_KUAIGAME_GE_VERSION() {
    return AppConfigAsset::Instance()->HUAWEI_KUAIGAME_GE_VERSION;
  }
  static bool HUAWEI_KUAIGAME_GE_IS_ON() {
    return AppConfigAsset::Instance()->HUAWEI_KUAIGAME_GE_IS_ON;
  }
  static int WX_STORE_CHANNEL_ID() { return AppConfigAsset::Instance()->WX_STORE_CHANNEL_ID; }
  static int VIVO_STORE_CHANNEL_ID() { return AppConfigAsset::Instance()->VIVO_STORE_CHANNEL_ID; }
  static int OPPO_STORE_CHANNEL_ID() { return AppConfigAsset::Instance()->OPPO_STORE_CHANNEL_ID; }
  static int BILIBILI_STORE_CHANNEL_ID() {
    return AppConfigAsset::Instance()->BILIBILI_STORE_CHANNEL_ID;
  }
  static std::string BILIBILI_GE_ACCESS_TOKEN() {
    return AppConfigAsset::Instance()->BILIBILI_GE_ACCESS_TOKEN;
  }
  static int BILIBILI_GE_VERSION() { return AppConfigAsset::Instance()->BILIBILI_GE_VERSION; }
  static bool BILIBILI_GE_IS_ON() { return AppConfigAsset::Instance()->BILIBILI_GE_IS_ON; }
  static std::string WX_GE_ACCESS_TOKEN() { return AppConfigAsset::Instance()->WX_GE_ACCESS_TOKEN; }
  static int WX_GE_VERSION() { return AppConfigAsset::Instance()->WX_GE_VERSION; }
  static bool WX_GE_IS_ON() { return AppConfigAsset::Instance()->WX_GE_IS_ON; }
  // Development builds are every build type but Release.
  static bool IsDevelopmentBuild() { return BUILD_TYPE() != BuildType::Release; }
};

struct CommonTool {
  // Channels 2, 4, 11, 21 are overseas; 1 and 22 only when the bound adapter reports the
  // overseas Huawei distributor code.
  static bool IsSeaApp();
};

}  // namespace Plover
