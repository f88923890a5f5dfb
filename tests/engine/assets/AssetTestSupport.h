// Shared pieces of the asset tests: the fixture folder, a registered test component (Spinner) and
// a registered data asset (GameConfig), and a fixture that starts the engine with assets on.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine::Testing {

// tests/engine/assets/data: Resources, Prefabs and Scenes used by these tests. A compiler cache
// with a base folder makes __FILE__ relative to the build folder, so a relative path is looked
// up from the working folder and its parents.
inline std::string AssetDataFolder() {
  namespace fs = std::filesystem;
  const fs::path data = fs::path(__FILE__).parent_path() / "data";
  if (data.is_absolute()) return data.string();
  for (fs::path dir = fs::current_path();; dir = dir.parent_path()) {
    if (fs::exists(dir / data)) return (dir / data).lexically_normal().string();
    if (dir == dir.parent_path()) break;
  }
  return data.string();
}

enum class SpinMode { Idle = 0, Slow = 1, Fast = 2 };

// A behaviour with one field of each kind that files can set; it records what it saw at Awake.
class Spinner : public MonoBehaviour {
 public:
  float speed = 1.0f;
  int count = 0;
  std::string label;
  Vector3 axis = Vector3::up();
  Color tint = Color::white();
  SpinMode mode = SpinMode::Idle;
  Ref<Transform> target;
  Ref<Spinner> partner;
  std::vector<Ref<GameObject>> items;

  int awakeCalls = 0;
  int startCalls = 0;
  bool targetSetAtAwake = false;
  bool partnerSetAtAwake = false;

  void Awake() override {
    ++awakeCalls;
    targetSetAtAwake = static_cast<bool>(target);
    partnerSetAtAwake = static_cast<bool>(partner);
  }
  void Start() override { ++startCalls; }

 protected:
  void RemapReferences(const CloneMap& map) override {
    ComponentRegistry::RemapReferences(*this, map);
  }
};

// A data asset with value fields (copied deeply by Instantiate).
class GameConfig : public ScriptableObject {
 public:
  int lives = 3;
  std::string title = "untitled";
  std::vector<int> levels;
};

// Registers Spinner and GameConfig (idempotent).
void RegisterAssetTestTypes();

// A fresh engine whose content root is the fixture folder (or a copy the test may change).
class AssetsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterAssetTestTypes();
    Assets::Initialize(AssetDataFolder());
  }
  // A writable content folder inside the test's temporary directory, made the content root.
  std::string UseScratchContent() {
    std::string root = TempDir() + "/content";
    std::filesystem::create_directories(root);
    Assets::Initialize(root);
    return root;
  }
};

}  // namespace QuarnEngine::Testing
