// The bundle tests' content folder.
#include "BundleTestSupport.h"

#include "engine/assets/SceneLoader.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace KilnABManager::Testing {

namespace IO = System::IO;

void BundleTest::SetUp() {
  EngineTest::SetUp();
  // Long frames advance game time by their whole length (the release timers wait minutes).
  QuarnEngine::Time::SetMaximumDeltaTime(100.0f);
  // Scenes are built from their files, as Assets::Initialize sets it up in the game.
  QuarnEngine::SceneManager::SetSceneBuilder(
      [](QuarnEngine::Scene& scene) { return QuarnEngine::SceneLoader::Build(scene); });
  IO::Directory::CreateDirectory(ContentDir() + "/Textures");
  IO::File::Copy(std::string(QUARN_SOURCE_DIR) + "/content/Textures/Checker.png",
                 ContentDir() + "/Textures/Checker.png", true);
  WriteContent("Materials/Red.mat",
               R"({"shader":"Unlit","colors":{"_BaseColor":[1,0,0,1]},)"
               R"("textures":{"_BaseMap":{"address":"Textures/Checker.png"}}})");
  WriteContent("Prefabs/Cube.prefab.json", R"({"name":"Cube"})");
  WriteContent("Data/Notes.txt", "hello");
  WriteContent("Scenes/Level1.scene.json", R"({"roots":[{"name":"LevelRoot"}]})");
}

void BundleTest::WriteContent(const std::string& relative, const std::string& text) {
  std::string path = ContentDir() + "/" + relative;
  IO::Directory::CreateDirectory(IO::Path::GetDirectoryName(path));
  IO::File::WriteAllText(path, text);
}

Build::PackResult BundleTest::Pack(const std::string& project, Build::PackOptions options,
                                   std::string root) {
  options.projectName = project;
  if (root.empty()) root = QuarnEngine::Application::streamingAssetsPath();
  return Build::PackProject(ContentDir(), root, Build::BundlesFromFolders(ContentDir()), options);
}

}  // namespace KilnABManager::Testing
