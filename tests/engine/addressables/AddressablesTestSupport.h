// Shared pieces of the addressable tests: the fixture folder, a component holding assets named
// by address, and a fixture that starts the engine on that folder and steps loads to their end.
#pragma once

#include <string>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Component.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine::Testing {

// Holds assets that template files name by address.
class AssetHolder : public MonoBehaviour {
 public:
  Ref<TextAsset> text;
  Ref<GameObject> prefab;
};

inline std::string AddressablesData() {
  return std::string(QUARN_SOURCE_DIR) + "/tests/engine/addressables/data";
}

class AddressablesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    static const bool registered = [] {
      ComponentRegistry::Register<AssetHolder>("AssetHolder", Field("text", &AssetHolder::text),
                                               Field("prefab", &AssetHolder::prefab));
      return true;
    }();
    (void)registered;
    Assets::Initialize(AddressablesData());
  }

  // Lets the worker reads finish, then steps one frame; repeated until the handle is done
  // (a template's references are read after it). False after 20 frames.
  template <class H>
  bool StepUntilDone(const H& handle) {
    for (int i = 0; i < 20 && !handle.IsDone(); ++i) {
      Addressables::WaitForPendingReads();
      StepFrame();
    }
    return handle.IsDone();
  }
};

}  // namespace QuarnEngine::Testing
