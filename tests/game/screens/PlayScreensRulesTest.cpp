// The arithmetic of the level and race screens: the bonus multiplier's bands, the lobby's ladder
// window, the result screen's ladder plan and place suffixes, the completion badges and the
// season time text.
#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/EngineFixture.h"
#include "game/data/Archive.h"
#include "game/screens/GameWinView.h"
#include "game/screens/RaceLadderRows.h"
#include "game/screens/RacesEndView.h"
#include "game/screens/SpecialWinView.h"

namespace Game {
namespace {

class PlayScreensRulesTest : public QuarnEngine::Testing::EngineTest {};

TEST_F(PlayScreensRulesTest, MultiplierFollowsTheHeightBands) {
  auto view = CreateWithComponent<SpecialWinView>("Special");
  struct Case {
    float y;
    int multiple;
  };
  const Case cases[] = {{0.943f, 2}, {1.2999f, 2}, {1.3f, 3},    {2.5999f, 3},
                        {2.6f, 4},   {3.9f, 5},    {5.1999f, 5}, {5.2f, 6},
                        {6.9f, 6},   {0.9f, 4},    {6.95f, 4},   {-1.0f, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(view->CalculateMultipleFromPosition(c.y), c.multiple) << "height " << c.y;
  }
}

TEST_F(PlayScreensRulesTest, LobbyWindowAroundThePlayer) {
  struct Case {
    int k;
    int playerRow;
    std::array<int, 4> ranks;
  };
  const Case cases[] = {
      {-1, 0, {1, 2, 3, 4}},      // the player leads: rank 1 on the top row
      {0, 1, {1, 2, 3, 4}},       // second: racer 1 above
      {1, 2, {1, 2, 3, 4}},       // third
      {2, 2, {2, 3, 4, 5}},       // racers k and k+1 (ranks 2, 3), the player at k+2
      {10, 2, {10, 11, 12, 13}},  // the racer at index k+1 is hidden behind the player's row
      {998, 2, {996, 997, 998, 999}},
  };
  for (const auto& c : cases) {
    const auto window = RaceRows::ComputeLobbyWindow(c.k);
    EXPECT_EQ(window.playerRow, c.playerRow) << "k = " << c.k;
    EXPECT_EQ(window.ranks, c.ranks) << "k = " << c.k;
    EXPECT_EQ(window.playerRank(), c.k >= 1 ? std::min(c.k + 2, 998) : c.k + 2) << "k = " << c.k;
  }
}

std::vector<RacesPlayerInfo> Ladder() {
  // 999 racers: index i has 3000 - 3 i points (highest first, every racer at least 6).
  std::vector<RacesPlayerInfo> ladder(999);
  for (int i = 0; i < 999; ++i) ladder[i].integral = 3000 - 3 * i;
  return ladder;
}

TEST_F(PlayScreensRulesTest, ResultLadderPlan) {
  const auto ladder = Ladder();
  // A first race of the season: from 0 points the old row is the last one, first rank 999.
  auto first = RacesEndView::PlanLadder(ladder, 0, 30, 50);
  EXPECT_EQ(first.a, 998);
  EXPECT_EQ(first.firstRank, 999);
  EXPECT_EQ(first.oldRow, 49);
  EXPECT_TRUE(first.moved);

  // Points that pass nobody: a = b, no move; the player ranks right below the last racer above.
  const int32_t p = 3000 - 3 * 100 - 2;  // between indexes 100 and 101, also after the race
  auto still = RacesEndView::PlanLadder(ladder, p, 1, 50);
  EXPECT_EQ(still.a, 100);
  EXPECT_EQ(still.b, 100);
  EXPECT_FALSE(still.moved);
  EXPECT_EQ(still.firstRank, 103);
  EXPECT_EQ(still.playerRank, 102);

  // Passing every racer: rank 1 on row 0, result index 2.
  auto top = RacesEndView::PlanLadder(ladder, 2990, 100, 50);
  EXPECT_EQ(top.b, -1);
  EXPECT_EQ(top.playerRow, 0);
  EXPECT_EQ(top.result, 2);
  EXPECT_EQ(top.playerRank, 1);
}

TEST_F(PlayScreensRulesTest, TheResultListAndTheLobbyShowTheSamePlace) {
  const auto ladder = Ladder();
  // Points before the race and the place's points: from the bottom, mid-ladder, near the top.
  const std::pair<int32_t, int32_t> races[] = {
      {0, 30}, {40, 2}, {50, 4}, {2698, 1}, {2990, 6}, {2995, 4}, {2999, 30}};
  for (const auto& [points, gained] : races) {
    const auto plan = RacesEndView::PlanLadder(ladder, points, gained, 50);
    const int above = RaceRows::LastRacerAbove(ladder, points + gained);
    EXPECT_EQ(plan.playerRank, RaceRows::ComputeLobbyWindow(above).playerRank())
        << points << " + " << gained;
    EXPECT_EQ(plan.playerRank, above + 2) << "one place below the racers with more points";
  }
}

TEST_F(PlayScreensRulesTest, PlaceSuffixes) {
  const std::pair<int, const char*> cases[] = {
      {1, "st"}, {2, "nd"}, {3, "rd"}, {4, "th"}, {9, "th"}};
  for (const auto& [place, suffix] : cases) EXPECT_EQ(RacesEndView::PlaceSuffix(place), suffix);
}

TEST_F(PlayScreensRulesTest, CompletionBadges) {
  EXPECT_STREQ(GameWinView::BadgeFor(12).banner, "img_Completed_bonus");
  EXPECT_STREQ(GameWinView::BadgeFor(15).banner, "img_Completed_Hard");
  EXPECT_STREQ(GameWinView::BadgeFor(13).banner, "img_Completed_normal");
  EXPECT_STREQ(GameWinView::BadgeFor(12).star, "ui_LevelBar_Star_Bonus");
  EXPECT_STREQ(GameWinView::BadgeFor(15).star, "ui_LevelBar_Star_Hard");
}

TEST_F(PlayScreensRulesTest, SeasonTimeText) {
  EXPECT_EQ(RaceRows::FormatTimeLeft(System::TimeSpan::FromHours(6 * 24 + 23.5)), "6d 23h");
  EXPECT_EQ(RaceRows::FormatTimeLeft(System::TimeSpan::FromHours(5)), "0d 5h");
}

}  // namespace
}  // namespace Game
