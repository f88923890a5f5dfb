// The side modes' track kits and race rules: piece addresses, mid draws, the navigation group
// by ladder rank, computer start slots and progress on a track of no length.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Random.h"
#include "engine/system/Exceptions.h"
#include "game/flow/ModeKits.h"

namespace Game {
namespace {

// Calls the side modes' helpers directly, with no scene or fixture, and compares the results with
// fixed values, small tables or ranges. Tests that draw random pieces seed the shared generator
// first, so a failing draw can be repeated. The race rule tests pass plain numbers and vectors,
// and cover the edges where a rank changes group, a slot meets the player's or a track has no
// length.
TEST(RacesKitTest, PiecePathsAndMidDraws) {
  EXPECT_EQ(RacesKit::GetRacesPrefabPath(RacesKit::RacesMode::Mid, 7),
            "Mode_Races/Races_Mid/Races_007_Mid.prefab");
  // Start and finish ignore the piece number: asked for 3, both give piece 001, and the finish
  // lies in the Races_Start folder.
  EXPECT_EQ(RacesKit::GetRacesPrefabPath(RacesKit::RacesMode::Start, 3),
            "Mode_Races/Races_Start/Races_001_Start.prefab");
  EXPECT_EQ(RacesKit::GetRacesPrefabPath(RacesKit::RacesMode::End, 3),
            "Mode_Races/Races_Start/Races_001_Finish.prefab");
  // A mode outside the enum gives an empty path and does not throw.
  EXPECT_EQ(RacesKit::GetRacesPrefabPath(static_cast<RacesKit::RacesMode>(7), 1), "");
  QuarnEngine::Random::InitState(7);
  for (int round = 0; round < 50; ++round) {
    auto config = RacesKit::GetConfigMids();
    auto random = RacesKit::GetRandomMids();
    // A repeated piece would shrink the set below five, so the size proves the draws differ.
    EXPECT_EQ(std::set<int>(config.begin(), config.end()).size(), 5u);
    EXPECT_EQ(std::set<int>(random.begin(), random.end()).size(), 5u);
    for (int m : config) EXPECT_TRUE(m >= 1 && m <= 10) << m;
    for (int m : random) EXPECT_TRUE(m >= 1 && m <= 50) << m;
  }
  // The test mids are five consecutive pieces ending at the argument. 5 is the lowest that starts
  // at piece 1, and 50 the highest piece, so 4 and 51 throw.
  EXPECT_EQ(RacesKit::GetTestMids(5), (std::array<int32_t, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(RacesKit::GetTestMids(50), (std::array<int32_t, 5>{46, 47, 48, 49, 50}));
  EXPECT_THROW(RacesKit::GetTestMids(4), System::IndexOutOfRangeException);
  EXPECT_THROW(RacesKit::GetTestMids(51), System::IndexOutOfRangeException);
}

TEST(CoinGameKitTest, FiveDifferentPiecesAndTheirAddresses) {
  QuarnEngine::Random::InitState(7);
  EXPECT_EQ(CoinGameKit::LevelPath(7), "Model_CoinGame/Level/CoinGame_7.prefab");
  EXPECT_EQ(SnowGameKit::GetRandomLevel(), "Model_SnowGame/Level 1.prefab");
  auto pieces = CoinGameKit::GetRandomLevel(5);
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_EQ(std::set<int>(pieces.begin(), pieces.end()).size(), 5u);
  for (int p : pieces) EXPECT_TRUE(p >= 1 && p <= 119);
  // There are 119 pieces, so 120 different ones cannot be drawn.
  EXPECT_THROW(CoinGameKit::GetRandomLevel(120), System::IndexOutOfRangeException);
}

TEST(RaceRulesTest, GroupByLadderRank) {
  // Groups hold a hundred ranks and change after the round number: 800 is still 7, 801 is 8. Rank
  // -1 falls in the last group, 9, while 0 shares group 0 with rank 1.
  struct Case {
    int rank, group;
  } cases[] = {{100, 0}, {101, 1}, {200, 1}, {800, 7}, {801, 8}, {899, 8},
               {900, 8}, {901, 9}, {-1, 9},  {1, 0},   {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(RaceRules::GroupForLadderRank(c.rank), c.group) << c.rank;
}

TEST(RaceRulesTest, ComputerSlotsSkipThePlayer) {
  for (int player : {0, 4, 8}) {
    std::set<int> slots;
    for (int i = 0; i < 8; ++i) slots.insert(RaceRules::ComputerSlot(i, player));
    EXPECT_EQ(slots.size(), 8u);
    EXPECT_EQ(slots.count(player), 0u) << player;
  }
}

TEST(RaceRulesTest, ProgressGuardsATrackOfNoLengthAndIsClampedForDisplay) {
  using QuarnEngine::Vector3;
  EXPECT_EQ(RaceRules::Progress(Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(5, 0, 0)), 0.0f);
  EXPECT_FLOAT_EQ(RaceRules::Progress(Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(0, 0, 5)), 0.5f);
  // Five units behind the start, the raw progress stays negative; only DisplayProgress clamps it
  // to 0..1.
  const float behind = RaceRules::Progress(Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(0, 0, -5));
  EXPECT_LT(behind, 0.0f);
  EXPECT_EQ(RaceRules::DisplayProgress(behind), 0.0f);
  EXPECT_EQ(RaceRules::DisplayProgress(1.5f), 1.0f);
}

}  // namespace
}  // namespace Game
