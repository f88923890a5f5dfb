// Settings and profiles: the fallback profile, groups, url changes, the missing resource.
#include <gtest/gtest.h>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/KilnABManagerSettings.h"
#include "engine/assets/Resources.h"
#include "engine/storage/FileSystem.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"

using namespace KilnABManager;

namespace {

// Checks how a project name leads to a profile, and how far a url change spreads, against settings
// each test writes for itself. The fixture points the process-wide content root at a folder inside
// the temporary directory, so WriteSettings has to run before a lookup that is meant to succeed.
// SetUp runs the base set-up first because the new root is built from TempDir(), and TearDown puts
// the old root back before the base tear-down.
class SettingsTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    oldRoot_ = QuarnEngine::Resources::contentRoot();
    QuarnEngine::Resources::SetContentRoot(TempDir() + "/content");
  }
  void TearDown() override {
    QuarnEngine::Resources::SetContentRoot(oldRoot_);
    EngineTest::TearDown();
  }
  void WriteSettings(const std::string& fields) {
    System::IO::Directory::CreateDirectory(TempDir() + "/content/Resources");
    // `fields` is spliced in after a comma, so it must hold at least one JSON member and no outer
    // braces.
    System::IO::File::WriteAllText(
        TempDir() + "/content/Resources/KilnABManagerSettings.asset.json",
        R"({"$type":"KilnABManagerSettings",)" + fields + "}");
  }
  std::string oldRoot_;
};

}  // namespace

TEST_F(SettingsTest, MissingResourceFailsAndIsTriedAgain) {
  try {
    AssetBundleManager::GetProfile("P");
    ADD_FAILURE();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "配置缺失:KilnABManagerSettings!");
  }
  // The failure above must not be remembered: the same call succeeds once the file exists.
  WriteSettings(R"("Profiles":[{"name":"Default","url":"u"}])");
  ASSERT_NE(AssetBundleManager::GetProfile("P"), nullptr);
}

TEST_F(SettingsTest, ProfilesOfTheSelectedGroup) {
  WriteSettings(R"("_selectIndex":1,"Groups":["Default","Test"],"Profiles":[
    {"name":"Default","url":"d0","GroupName":"Default"},
    {"name":"Default","url":"d1","updateModel":0,"GroupName":"Test"},
    {"name":"Empty","url":"e","ProjectName":"","GroupName":"Test"},
    {"name":"A1","url":"a1","ProjectName":"A","GroupName":"Test"},
    {"name":"A2","url":"a2","ProjectName":"A","GroupName":"Test"},
    {"name":"B","url":"b","ProjectName":"B","GroupName":"Default"}])");
  Profile* fallback = AssetBundleManager::GetProfile("B");  // B's profile is in another group
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->url, "d1");
  EXPECT_EQ(fallback->updateModel, UpdateMode::UPDATE);
  // An empty name also falls back to "Default"; it does not match the profile whose ProjectName is
  // "" (url "e").
  EXPECT_EQ(AssetBundleManager::GetProfile("")->url, "d1");
  EXPECT_EQ(AssetBundleManager::GetProfile("A")->name, "A1");
  // A lookup gives the first match, A1, but the url change reaches both profiles of project A in
  // the group; index 4 is A2.
  AssetBundleManager::SetProfileUrl("new", "A");
  EXPECT_EQ(AssetBundleManager::GetProfile("A")->url, "new");
  auto& s = *KilnABManagerSettings::Instances();
  EXPECT_EQ(s.Profiles[4].url, "new");
  // An empty project name addresses the whole selected group, so B at index 5, in group "Default",
  // keeps "b".
  AssetBundleManager::SetProfileUrl("all", "");
  for (Profile* p : AssetBundleManager::profiles()) EXPECT_EQ(p->url, "all");
  EXPECT_EQ(s.Profiles[5].url, "b");
  EXPECT_TRUE(s.IsContainsProfileName("A2", "Test"));
  EXPECT_FALSE(s.IsContainsProfileName("A2", "Default"));
}

TEST_F(SettingsTest, AnIndexPastTheEndSelectsTheFirstGroupAndNoDefaultGivesNull) {
  // Index 3 lies outside the two groups, so it is read as 0, which selects "G1".
  WriteSettings(R"("_selectIndex":3,"Groups":["G1","G2"],"Profiles":[
    {"name":"X","ProjectName":"X","GroupName":"G1"}])");
  auto& s = *KilnABManagerSettings::Instances();
  EXPECT_EQ(s.CurrentGroup(), "G1");
  EXPECT_EQ(s.SelectIndex(), 0);
  // Without a profile named "Default" in the group there is nothing to fall back on.
  EXPECT_EQ(AssetBundleManager::GetProfile("Y"), nullptr);
  EXPECT_EQ(AssetBundleManager::GetProfile("X")->name, "X");
  Profile fresh;
  EXPECT_EQ(fresh.name, "Default");
  EXPECT_EQ(fresh.updateModel, UpdateMode::LOCAL);
  EXPECT_EQ(Profile("n").GroupName, "Default");
}
