// Saved ids and names checked against the shipped tables: good ones stay, bad ones fall back
// to their starting values with a warning.
#include "game/data/SavedIdChecks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/testing/EngineFixture.h"

namespace {

using namespace Game;

// Passed to Tables as its loader; it gets a table's name without the extension. It reads the
// source tree directly, so no content root has to be set. A missing file leaves the text empty,
// and parse then throws.
nlohmann::ordered_json ShippedTable(const std::string& file) {
  std::ifstream in(std::string(QUARN_SOURCE_DIR) + "/content/Resources/Table/" + file + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::ordered_json::parse(text.str());
}

class SavedIdChecksTest : public QuarnEngine::Testing::EngineTest {
 protected:
  Brace::Table::Tables tables_{&ShippedTable};
  Archive archive_;
};

TEST_F(SavedIdChecksTest, GoodIdsAndNamesStay) {
  archive_.selectedBallId = 11;
  archive_.selectedSkyboxId = 3;
  // -1 is no ball's id, but it is the starting value of this field and so passes without a
  // warning.
  archive_.dropBallData.ballId = -1;
  archive_.curRandomMap.startLevel = "LevelNormal_021_Start";
  archive_.curRandomMap.randomLevels[2] = "LevelNormal_050_Mid03";
  // A bonus level is accepted with the "LevelPrefabs/" prefix, as here, or as the bare name used
  // on the next line.
  archive_.curRandomMap.bonusLevel = "LevelPrefabs/LevelBonus_013";
  archive_.nextRandomMap.bonusLevel = "LevelBonus_002";
  archive_.bonusLevelMap = "56:LevelBonus_007,60:LevelBonus_002";
  EXPECT_TRUE(CheckSavedIds(archive_, tables_).empty());
  EXPECT_EQ(archive_.selectedBallId, 11);
  EXPECT_EQ(archive_.bonusLevelMap, "56:LevelBonus_007,60:LevelBonus_002");
}

// Seven warnings: three ids, three level names and one for bonusLevelMap as a whole, however many
// of its entries are bad.
TEST_F(SavedIdChecksTest, BadOnesFallBackWithAWarning) {
  archive_.selectedBallId = 99;
  archive_.selectedSkyboxId = 7;
  archive_.dropBallData.ballId = 42;
  archive_.lastRandomMap.endLevel = "LevelNormal_999_End";
  archive_.curRandomMap.randomLevels[0] = "../../secret";
  archive_.curRandomMap.bonusLevel = "LevelPrefabs/LevelBonus_014";
  // Entries are judged one by one. The empty one, x:y, 64:a:b with its second colon and 68:Other
  // are dropped; the two good ones are joined again in their old order.
  archive_.bonusLevelMap = "56:LevelBonus_004,,x:y,60:LevelBonus_010,64:a:b,68:Other";
  EXPECT_EQ(CheckSavedIds(archive_, tables_).size(), 7u);
  EXPECT_EQ(archive_.selectedBallId, 0);
  EXPECT_EQ(archive_.selectedSkyboxId, 0);
  // Back to -1, not 0: each field has its own starting value.
  EXPECT_EQ(archive_.dropBallData.ballId, -1);
  EXPECT_FALSE(archive_.lastRandomMap.endLevel);
  EXPECT_FALSE(archive_.curRandomMap.randomLevels[0]);
  EXPECT_FALSE(archive_.curRandomMap.bonusLevel);
  EXPECT_EQ(archive_.bonusLevelMap, "56:LevelBonus_004,60:LevelBonus_010");
  ExpectLog("Archive: selectedBallId 99 is unknown; using 0");
}

// Exactly three digits from 001 to 013, with matching case. The bad names try both ends of the
// range, too few and too many digits, a letter among them and a small first letter.
TEST(BonusLevelNameTest, OnlyTheThirteenTemplates) {
  EXPECT_TRUE(IsBonusLevelName("LevelBonus_001"));
  EXPECT_TRUE(IsBonusLevelName("LevelBonus_013"));
  for (const char* bad : {"LevelBonus_000", "LevelBonus_014", "LevelBonus_1", "LevelBonus_0a1",
                          "levelBonus_001", "LevelBonus_0011"})
    EXPECT_FALSE(IsBonusLevelName(bad)) << bad;
}

}  // namespace
