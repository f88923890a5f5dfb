// The program's start-up: the framework's steps that come before the first scene (the
// architecture registry's scan, the log kit's clean-up of old log files) run before the boot
// scene loads. The run here is the program's own over a content folder of an empty boot scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/ballgame/Program.h"
#include "engine/core/SceneManager.h"
#include "framework/extras/architecture/Architecture.h"

namespace StartUpTest {

// Made by the registry's scan of the main code module; notes the scene active at that time.
class ScanProbe : public TansyFrameWork::Architecture<ScanProbe> {
  SYSTEM_TYPE(ScanProbe, "StartUpTest.ScanProbe", .Interface<TansyFrameWork::IArchitecture>())
 public:
  ScanProbe() { sceneAtScan = QuarnEngine::SceneManager::GetActiveScene().name(); }
  void OnInit() override {}
  void OnCompleted() override {}
  static inline std::string sceneAtScan = "(never made)";
};

}  // namespace StartUpTest

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST(ProgramStartUpTest, TheFrameworkStartsUpBeforeTheBootScene) {
  const fs::path root =
      fs::path(::testing::TempDir()) / ("ballgame_startup_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path content = root / "content";
  Write(content / "Scenes/Boot.scene.json", R"({"roots": []})");
  Write(content / "Scenes/BuildSettings.json", R"({"scenes": ["Boot"]})");
  Write(content / "catalog.json", R"({"labels": [], "groups": []})");
  Write(content / "Resources/LogConfig.asset.json",
        R"({"folderType": 4, "saveFolder": ")" + (root / "logroot").string() + R"(", "fileCount": 2})");
  // Old log files of earlier runs: the clean-up (3 s after the start) keeps the newest 2.
  for (const char* name : {"2020_01_01_00_00_01.log", "2020_01_01_00_00_02.log",
                           "2020_01_01_00_00_03.log", "2020_01_01_00_00_04.log"})
    Write(root / "logroot/Logs" / name, "old");

  Ballgame::Options options;
  options.content = content.string();
  options.headless = true;
  options.frames = 240;  // 4 s of frames
  options.saveDir = (root / "save").string();
  ASSERT_EQ(Ballgame::Run(options), 0);

  EXPECT_EQ(StartUpTest::ScanProbe::sceneAtScan, "Start");
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(root / "logroot/Logs"))
    kept.push_back(entry.path().filename().string());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"2020_01_01_00_00_03.log", "2020_01_01_00_00_04.log"}));
  fs::remove_all(root);
}

}  // namespace
