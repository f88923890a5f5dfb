// Building the race ladder over the shipped ball table: the first build unlocks races, later
// builds grant the award ball once, and every build gives the positions their points.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/testing/EngineFixture.h"
#include "framework/core/ReddotKit.h"
#include "game/data/Archive.h"
#include "game/data/Tables.h"

namespace {

using Game::Archive;
using Game::TableManager;
using TansyFrameWork::ReddotKit;

// Each test gets its own archive with starting values, not the shared default one, so building a
// ladder leaves the stored save out of it.
class ArchiveRacesTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Tables are reset before the content root changes and again in TearDown, so that tables read
    // under one root are not carried over to the other.
    TableManager::Reset();
    QuarnEngine::Resources::SetContentRoot(std::string(QUARN_SOURCE_DIR) + "/content");
    archive_.SetDefault();
  }
  void TearDown() override {
    TableManager::Reset();
    QuarnEngine::Resources::SetContentRoot("content");
    EngineTest::TearDown();
  }
  bool Owns(int32_t id) const {
    // Exactly one entry is required, so a ball granted twice fails just as a missing one does. The
    // list is optional and must hold a value here, which SetDefault provides.
    return std::count(archive_.ballLockArr->begin(), archive_.ballLockArr->end(), id) == 1;
  }
  Archive archive_;
};

TEST_F(ArchiveRacesTest, FirstBuildUnlocksRacesWithoutAnAward) {
  // A value other than zero, so the check below shows that building the ladder clears the player's
  // points.
  archive_.runtimeRacesPlayerInfo.integral = 55;
  archive_.ResetRacesPlayerInfos(5);
  EXPECT_TRUE(archive_.isUnlockRaces);
  EXPECT_TRUE(ReddotKit::IsReddotActive("BtnRace", "Race"));
  EXPECT_TRUE(archive_.ballLockArr->empty());
  EXPECT_EQ(TableManager::Instance().TbBall().Get(archive_.racesAwardBallId).UnlockType, 2);
  ASSERT_EQ(archive_.runtimeRacesAIInfos.size(), 999u);
  EXPECT_EQ(archive_.runtimeRacesAIInfos[0].integral, 3000);
  EXPECT_EQ(archive_.runtimeRacesAIInfos[998].integral, 1);
  EXPECT_EQ(archive_.runtimeRacesPlayerInfo.integral, 0);
  for (const auto& racer : archive_.runtimeRacesAIInfos) {
    EXPECT_TRUE(racer.selectCountryIndex >= 0 && racer.selectCountryIndex < 5);
    EXPECT_NE(TableManager::Instance().TbBall().GetOrDefault(racer.ballId), nullptr);
  }
  EXPECT_GT(archive_.nextRacesTime, System::DateTime::Now().AddDays(6));
}

TEST_F(ArchiveRacesTest, LaterBuildsGrantTheAwardOnceAndPickAnother) {
  archive_.ResetRacesPlayerInfos(5);
  const int32_t award = archive_.racesAwardBallId;
  // Spoils one racer's points so that the second build has to write them again; position 500 is
  // worth 601 in the point table.
  archive_.runtimeRacesAIInfos[500].integral = 9999;
  archive_.ResetRacesPlayerInfos(5);
  EXPECT_TRUE(Owns(award));
  EXPECT_TRUE(ReddotKit::IsReddotActive("BtnSkin", std::to_string(award)));
  EXPECT_NE(archive_.racesAwardBallId, award);
  EXPECT_EQ(archive_.runtimeRacesAIInfos[500].integral, 601);

  // An award already owned is not added again.
  archive_.racesAwardBallId = award;
  // The award id was set back to a ball that is already owned. Owns would return false if this
  // call added a second entry.
  archive_.AddRaceBall();
  EXPECT_TRUE(Owns(award));
}

}  // namespace
