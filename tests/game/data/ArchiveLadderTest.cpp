// Tests of the race ladder's point tables and the bonus-level memory.
#include <gtest/gtest.h>

#include "engine/system/Exceptions.h"
#include "game/data/Archive.h"

using Game::Archive;

namespace {

TEST(ArchiveLadderTest, StepsCapsAndTheBuiltPoints) {
  // The second argument is clamped to a range: 150 is cut to 100 at position 950, and a negative
  // value becomes 0.
  EXPECT_EQ(Archive::GetRacesPassengerMax(950, 150), 100);
  EXPECT_EQ(Archive::GetRacesPassengerMax(50, -3), 0);
  // The step grows towards the top, and the change falls between positions 101 and 100.
  EXPECT_EQ(Archive::GetRacesPassengerArea(101), 6);
  EXPECT_EQ(Archive::GetRacesPassengerArea(100), 8);
  Archive a;
  a.runtimeRacesAIInfos.resize(999);
  a.FillLadderPoints();
  // Points add up from the last position, and each pair of neighbours here marks a change of step.
  // From 101 to 100 the step is 8: 2198 + 8 = 2206. At the top, 2998 + 8 would be 3006, but the
  // first place is held at 3000.
  const std::pair<int, int> expected[] = {
      {998, 1},    {997, 2},    {901, 98},   {900, 99},   {899, 100},  {601, 398},
      {600, 400},  {501, 598},  {500, 601},  {301, 1198}, {300, 1202}, {201, 1598},
      {200, 1604}, {101, 2198}, {100, 2206}, {2, 2990},   {1, 2998},   {0, 3000}};
  for (const auto& [position, points] : expected)
    EXPECT_EQ(a.GetRacesPlayerInfo(position).integral, points) << position;
  EXPECT_EQ(a.GetRacesPlayerInfo("Seconds"), &a.runtimeRacesAIInfos[1]);
  // The name must match in full; an unknown name gives null, while a position past 998 throws.
  EXPECT_EQ(a.GetRacesPlayerInfo("Second"), nullptr);
  EXPECT_THROW(a.GetRacesPlayerInfo(999), System::ArgumentOutOfRangeException);
}

TEST(ArchiveLadderTest, BonusMemoryKeepsPlacesAndDropsMalformedParts) {
  Archive a;
  EXPECT_FALSE(a.GetBonusLevelName(56));
  a.SetBonusLevelName(56, "LevelBonus_004");
  EXPECT_EQ(a.bonusLevelMap, "56:LevelBonus_004");
  a.SetBonusLevelName(60, "LevelBonus_010");
  // Setting a level again replaces its name where it stands, so 56 stays ahead of 60.
  a.SetBonusLevelName(56, "LevelBonus_001");
  EXPECT_EQ(a.bonusLevelMap, "56:LevelBonus_001,60:LevelBonus_010");

  a.bonusLevelMap = "56:LevelBonus_004,,x:y,60:LevelBonus_010";
  EXPECT_EQ(a.GetBonusLevelName(60), "LevelBonus_010");
  EXPECT_FALSE(a.GetBonusLevelName(64));
  a.bonusLevelMap = " +56 :a:b,57: c";
  // The part with a second colon is not accepted as an entry for 56, while the name for 57 keeps
  // its leading space.
  EXPECT_FALSE(a.GetBonusLevelName(56));
  EXPECT_EQ(a.GetBonusLevelName(57), " c");
  a.SetBonusLevelName(60, "LevelBonus_002");
  // Writing rebuilds the text from the readable entries, so the malformed part disappears for
  // good.
  EXPECT_EQ(a.bonusLevelMap, "57: c,60:LevelBonus_002");
  a.bonusLevelMap = "";
  EXPECT_FALSE(a.GetBonusLevelName(60));
}

}  // namespace
