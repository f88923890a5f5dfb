// SdkTest: an engine test with a fresh stand-in device, a build configuration written into a
// temporary content folder, the layer's classes registered and its process-wide state reset.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/android/StandInDevice.h"
#include "engine/assets/Resources.h"
#include "engine/testing/EngineFixture.h"
#include "sdk/BremGoogleSdk.h"
#include "sdk/PloverSdk.h"

namespace Plover::Testing {

inline void WriteAppConfig(const std::string& contentRoot, int channel, int buildType = 4) {
  std::filesystem::create_directories(contentRoot + "/Resources");
  std::ofstream(contentRoot + "/Resources/PloverQuarnTool_AppConfig.asset.json")
      << R"({"$type":"AppConfigAsset","CHANNEL":)" << channel
      << R"(,"VERSION":"1.0.0","BUILD_TYPE":)" << buildType << R"(,"BUILD_DATE_TIME":"230830"})";
  QuarnEngine::Resources::SetContentRoot(contentRoot);  // also clears the cache
}

template <class Base = QuarnEngine::Testing::EngineTest>
class SdkTestBase : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    PloverSdk::ResetForTests();
    RegisterSdkClasses();
    AppConfigAsset::Register();
    device = QuarnEngine::Android::StandInDevice::Install();
    device->config.adSeconds = 0.0f;  // ads answer at once
    content = this->TempDir() + "/content";
    UseChannel(11);
  }
  void TearDown() override {
    PloverSdk::ResetForTests();
    QuarnEngine::Android::SetRuntime(nullptr);
    Base::TearDown();
  }
  void UseChannel(int channel, int buildType = 4) { WriteAppConfig(content, channel, buildType); }
  BremGoogleSdk* Google() { return dynamic_cast<BremGoogleSdk*>(PloverSdk::Instance()->Adapter()); }
  // The last recorded call of `method`, or an empty record.
  QuarnEngine::Android::JavaCall LastCall(const std::string& method) const {
    for (auto it = device->Calls().rbegin(); it != device->Calls().rend(); ++it)
      if (it->method == method) return *it;
    return {};
  }

  std::shared_ptr<QuarnEngine::Android::StandInDevice> device;
  std::string content;
};

using SdkTest = SdkTestBase<>;

}  // namespace Plover::Testing
