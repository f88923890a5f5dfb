// Tests of the PlayerPrefs facade on a running engine: the file under the persistent folder,
// saving at Close and at shut-down, a fresh store per engine, and logged save failures.
#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/storage/PlayerPrefsStore.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine {
namespace {

class PlayerPrefsTest : public Testing::EngineTest {};

TEST_F(PlayerPrefsTest, ReadsSeeWritesAndSavedValuesSurviveAReopen) {
  PlayerPrefs::SetInt("coins", 120);
  PlayerPrefs::SetFloat("volume", 0.25f);
  PlayerPrefs::SetString("_archive", R"({"level": 3})");
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 120);
  EXPECT_EQ(PlayerPrefs::GetFloat("coins", -1.0f), -1.0f)
      << "an int entry read as float answers the default";
  EXPECT_EQ(PlayerPrefs::GetString("volume", "none"), "none");
  EXPECT_TRUE(PlayerPrefs::HasKey("_archive"));
  EXPECT_EQ(PlayerPrefs::filePath(), Application::persistentDataPath() + "/PlayerPrefs.sqlite");

  PlayerPrefs::Save();
  PlayerPrefs::SetInt("late", 1);
  {
    PlayerPrefsStore disk(Application::persistentDataPath());
    EXPECT_EQ(disk.GetInt("coins"), 120);
    EXPECT_EQ(disk.GetFloat("volume"), 0.25f);
    EXPECT_EQ(disk.GetString("_archive"), R"({"level": 3})");
    EXPECT_FALSE(disk.HasKey("late")) << "not saved yet";
  }
  PlayerPrefs::Close();  // saves what is pending
  {
    PlayerPrefsStore disk(Application::persistentDataPath());
    EXPECT_EQ(disk.GetInt("late"), 1);
  }
  PlayerPrefs::DeleteKey("coins");
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
  EXPECT_EQ(PlayerPrefs::GetInt("late"), 1);
  ExpectNoErrors();
}

TEST_F(PlayerPrefsTest, ShutdownSavesAndAFreshEngineStartsWithAnEmptyStore) {
  const std::string first = Application::persistentDataPath();
  PlayerPrefs::SetString("name", "Ann");  // never saved by the caller
  Engine::Shutdown();
  {
    PlayerPrefsStore disk(first);
    EXPECT_EQ(disk.GetString("name"), "Ann");
  }

  EngineOptions options;
  options.persistentDataPath = TempDir() + "/second";
  Engine::Initialize(options);
  EXPECT_FALSE(PlayerPrefs::HasKey("name"));
  EXPECT_EQ(PlayerPrefs::filePath(), TempDir() + "/second/PlayerPrefs.sqlite");
}

TEST_F(PlayerPrefsTest, ASaveThatFailsIsLoggedAndKeepsTheWrites) {
  // A folder where the file should be: it cannot be opened (a damaged file would be moved aside).
  std::filesystem::create_directories(Application::persistentDataPath() + "/PlayerPrefs.sqlite");
  PlayerPrefs::SetInt("k", 5);
  PlayerPrefs::Save();
  ExpectLog("saving to '" + Application::persistentDataPath() + "/PlayerPrefs.sqlite' failed");
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 5);
}

}  // namespace
}  // namespace QuarnEngine
