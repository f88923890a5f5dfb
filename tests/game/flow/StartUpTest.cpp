// The game scene's start-up over the shipped content: the first screen, the player defaults,
// a theme list that was never filled, and a failed load that goes back to the tab shell.
#include <fstream>
#include <functional>

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/game/flow/FlowTestKit.h"

namespace {

using Game::Archive;

struct Counter {
  int count = 0;
  void On(std::optional<Game::E::GameLoadingCompleted>) { ++count; }
  Counter() { Brace::Event::EventKit::On<Game::E::GameLoadingCompleted>({this, &Counter::On}); }
  ~Counter() { Brace::Event::EventKit::Off<Game::E::GameLoadingCompleted>({this, &Counter::On}); }
};

class StartUpTest : public FlowTest::Fixture {
 protected:
  bool Opened(const std::string& name) const {
    return std::find(opened.begin(), opened.end(), name) != opened.end();
  }
  bool Closed(const std::string& name) const {
    return std::find(closed.begin(), closed.end(), name) != closed.end();
  }
};

TEST_F(StartUpTest, RunsToTheTabShellWithThePlayerDefaults) {
  auto& archive = Archive::Default();
  archive.RuntimeSkyBoxes.clear();
  archive.selectedSkyboxId = 9;
  archive.SetPlayerName("");
  archive.isFirstEnterGame = false;
  Counter loaded;
  auto gm = MakeManager();
  auto run = gm->StartUp();
  Await(run, 3000);
  EXPECT_TRUE(gm->isGameLoadCompleted);
  EXPECT_TRUE(Closed("LoadingView"));
  EXPECT_TRUE(Opened("MainView"));
  EXPECT_FALSE(Opened("MenuView"));
  EXPECT_EQ(loaded.count, 1);
  // The theme list comes from the sky table; the bad selection falls back into it.
  Archive::ResetDefault();
  auto& saved = Archive::Default();
  ASSERT_EQ(saved.RuntimeSkyBoxes.size(),
            Game::TableManager::Instance().TbSkyBox().DataList().size());
  ASSERT_GE(saved.selectedSkyboxId, 0);
  ASSERT_LT(saved.selectedSkyboxId, static_cast<int>(saved.RuntimeSkyBoxes.size()));
  EXPECT_EQ(saved.playerName().value_or(""), "Player");
  // The chain, the effects and the ball skin are in place; the camera offset is the rig's.
  EXPECT_TRUE(gm->currLevel && gm->nextLevel && gm->particleWin && gm->particleReset);
  EXPECT_TRUE(gm->ballSkin);
  EXPECT_EQ(gm->currentSkinId,
            saved.RuntimeSkyBoxes[static_cast<size_t>(saved.selectedSkyboxId)].Id + 1);
  const auto offset = gm->CameraRootTransposer->m_FollowOffset;
  EXPECT_NEAR(offset.y, gm->cameraFollowOffset.y, 1e-4);
  EXPECT_NEAR(offset.z, gm->cameraFollowOffset.z, 1e-4);
}

TEST_F(StartUpTest, AFailingPlayerDefaultLeavesTheOthersToRun) {
  auto& archive = Archive::Default();
  archive.reddotPersistenPath = "[1]";  // no red-dot text: restoring it fails
  archive.SetPlayerName("");
  archive.currentLevelIndex = 12;
  archive.isUnlockRaces = false;
  archive.isFirstEnterGame = false;
  auto gm = MakeManager();
  auto run = gm->StartUp();
  Await(run, 3000);
  EXPECT_TRUE(gm->isGameLoadCompleted);
  // The name, the race ladder and the save all happened after the failed restore.
  Archive::ResetDefault();
  auto& saved = Archive::Default();
  EXPECT_EQ(saved.playerName().value_or(""), "Player");
  EXPECT_TRUE(saved.isUnlockRaces);
  EXPECT_EQ(saved.runtimeRacesAIInfos.size(), 999u);
}

TEST_F(StartUpTest, AFailedLoadClosesTheLoadingScreenAndGoesToTheTabShell) {
  // A level without a template: the chain cannot be built.
  Archive::Default().currentLevelIndex = 0;
  Counter loaded;
  auto gm = MakeManager();
  auto run = gm->StartUp();
  Await(run, 3000);
  EXPECT_FALSE(gm->isGameLoadCompleted);
  EXPECT_TRUE(Closed("LoadingView"));
  EXPECT_TRUE(Opened("TipsView"));
  EXPECT_TRUE(Opened("MainView"));
  EXPECT_EQ(loaded.count, 0);
}

TEST_F(StartUpTest, ADamagedSaveIsToldOnTheFirstScreen) {
  struct Case {
    const char* name;
    std::function<void()> damage;  // before anything reads the store
    const char* logged;
  };
  const std::string file = QuarnEngine::Application::persistentDataPath() + "/PlayerPrefs.sqlite";
  const Case cases[] = {
      {"nothing damaged", [] {}, nullptr},
      {"settings file",
       [&] { std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(8192, 'Z'); },
       "the damaged copy is"},
      {"archive text",
       [] {
         QuarnEngine::PlayerPrefs::SetString(Archive::_key, R"({"_coin":5,"currentLevelInd)");
         QuarnEngine::PlayerPrefs::Save();
       },
       "what could be read was restored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    ClearLogs();
    QuarnEngine::PlayerPrefs::Close();
    c.damage();
    QuarnEngine::PlayerPrefs::Close();
    Archive::ResetDefault();
    Archive::Default().isFirstEnterGame = false;
    auto gm = MakeManager();
    auto run = gm->StartUp();
    Await(run, 3000);
    EXPECT_TRUE(gm->isGameLoadCompleted);
    EXPECT_EQ(Opened("TipsView"), c.logged != nullptr);
    if (c.logged != nullptr) {
      ExpectLog(c.logged);
    }
    QuarnEngine::Object::DestroyImmediate(gm->gameObject());
  }
  EXPECT_EQ(Archive::Default().coin(), 5);  // read back from the damaged text
}

}  // namespace
