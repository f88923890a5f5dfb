// A small content folder and a packed project of it, for the bundle tests.
#pragma once

#include <string>
#include <vector>

#include "assetbundles/build/BundlePacker.h"
#include "engine/storage/FileSystem.h"
#include "engine/testing/EngineFixture.h"

namespace KilnABManager::Testing {

// Content: Textures/Checker.png, Materials/Red.mat (naming the texture), Prefabs/Cube.prefab.json,
// Data/Notes.txt, Scenes/Level1.scene.json. Bundles: one per folder ("Textures", "Materials",
// "Prefabs", "Data", "Scenes"), so materials depend on textures.
class BundleTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override;

  std::string ContentDir() const { return TempDir() + "/content_src"; }
  void WriteContent(const std::string& relative, const std::string& text);
  // Packs ContentDir() as `project` into `root` (default: the built-in root).
  Build::PackResult Pack(const std::string& project, Build::PackOptions options = {},
                         std::string root = {});
};

}  // namespace KilnABManager::Testing
