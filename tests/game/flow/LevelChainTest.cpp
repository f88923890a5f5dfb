// The level chain over the shipped level templates: which template each level number uses, the
// placement of the three live levels end to end, piece levels merged into six roots, the hand
// over to random levels at 139/140 and a random chain rebuilt from its stored maps.
#include <fmt/format.h>

#include "game/data/SavedIdChecks.h"
#include "tests/game/flow/FlowTestKit.h"

namespace {

using Game::Archive;
using Game::GameManager;
using QuarnEngine::Vector3;

constexpr const char* kRoots[] = {"MainRoot", "PointRoot", "ResetRoot",
                                  "CoinRoot", "OtherRoot", "ObstacleRoot"};

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

// The start marker of a live level.
Vector3 StartOf(const QuarnEngine::Ref<QuarnEngine::GameObject>& level) {
  auto marker = level->transform()->Find("PointRoot/Marker_Start");
  EXPECT_TRUE(marker) << level->name();
  return marker ? marker->position() : Vector3();
}

class LevelChainTest : public FlowTest::Fixture {
 protected:
  void Build(int level, Vector3 birth = {}) {
    auto& archive = Archive::Default();
    archive.currentLevelIndex = level;
    archive.originalBirthPoint = birth;
    gm = MakeManager();
    auto task = gm->CreateLevelRandom(false);
    Await(task);
    Frame();  // the emptied pieces go at the end of the frame
  }
  void ExpectMerged(const QuarnEngine::Ref<QuarnEngine::GameObject>& level) {
    auto t = level->transform();
    ASSERT_EQ(t->childCount(), 6) << level->name();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t->GetChild(i)->name(), kRoots[i]);
  }
  QuarnEngine::Ref<GameManager> gm;
};

TEST_F(LevelChainTest, TemplateNamesByLevelNumber) {
  gm = MakeManager();
  EXPECT_EQ(gm->CurrLevelString(7), "LevelCourse_007");
  EXPECT_EQ(gm->CurrLevelString(4), "LevelBonus_001");
  EXPECT_EQ(gm->CurrLevelString(20), "LevelBonus_005");
  EXPECT_EQ(gm->CurrLevelString(52), "LevelBonus_013");
  EXPECT_FALSE(GameManager::IsPieceLevel(20));
  EXPECT_TRUE(GameManager::IsPieceLevel(21));
  EXPECT_FALSE(GameManager::IsPieceLevel(24));
  // A bonus level above 52 draws its template once, remembers it and saves.
  EXPECT_FALSE(Archive::Default().GetBonusLevelName(56));
  const std::string drawn = gm->CurrLevelString(56);
  EXPECT_TRUE(Game::IsBonusLevelName(drawn)) << drawn;
  EXPECT_EQ(gm->CurrLevelString(56), drawn);
  Archive::ResetDefault();
  EXPECT_EQ(Archive::Default().GetBonusLevelName(56).value_or(""), drawn);
  // A piece level sums its pieces; a course level has its own row; level 0 has none.
  ExpectNear(gm->GetLevelOffsetFromConfig(1), {0, -3, 61}, "offset of level 1");
  ExpectNear(gm->GetLevelOffsetFromConfig(0), {}, "offset of level 0");
  const Vector3 sum21 = gm->SumEndPosForLevel(21);
  ExpectNear(sum21, {1.5, -4, 85}, "offset of level 21");
}

TEST_F(LevelChainTest, LevelOneHasNoLastLevelAndStartsAtItsOwnPlace) {
  Build(1);
  EXPECT_FALSE(gm->lastLevel);
  ASSERT_TRUE(gm->currLevel && gm->nextLevel);
  ExpectNear(StartOf(gm->currLevel), {}, "level 1 start");
  ExpectNear(gm->currEndPos, {0, -3, 61}, "junction after level 1");
  ExpectNear(StartOf(gm->nextLevel), gm->currEndPos, "level 2 start");
  ExpectNear(gm->BallRebornPosition, {0, 0.5f, 5}, "respawn at the start");
  // The next level's gate floor is the finish; the passed start gate is not.
  auto floor = gm->endObj->Find("LevelFlag/GateFloor");
  ASSERT_TRUE(floor);
  EXPECT_EQ(floor->gameObject()->tag(), "EndPoint");
  EXPECT_FALSE(gm->endObj->Find("LevelFlag/Gate")->gameObject()->activeSelf());
  auto own = gm->startObj->Find("LevelFlag/GateFloor");
  EXPECT_NE(own->gameObject()->tag(), "EndPoint");
  EXPECT_FALSE(own->gameObject()->activeSelf());
}

struct ChainCase {
  int level;
  const char* current;  // name prefix of the current level object
};

class LevelChainPlacementTest : public LevelChainTest,
                                public ::testing::WithParamInterface<ChainCase> {};

TEST_P(LevelChainPlacementTest, ThreeLevelsEndToEnd) {
  const ChainCase c = GetParam();
  const Vector3 birth{2, -10, 300};
  Build(c.level, birth);
  ASSERT_TRUE(gm->lastLevel && gm->currLevel && gm->nextLevel);
  EXPECT_EQ(gm->currLevel->name().rfind(c.current, 0), 0u) << gm->currLevel->name();
  if (c.level < 140) {
    ExpectNear(StartOf(gm->lastLevel), birth, "last level at the birth point");
    ExpectNear(StartOf(gm->currLevel), birth + gm->GetLevelOffsetFromConfig(c.level - 1),
               "current level after the last");
  }
  ExpectNear(StartOf(gm->nextLevel), gm->currEndPos, "next level at the junction");
  for (const auto& level : {gm->lastLevel, gm->currLevel, gm->nextLevel})
    if (level->name().find("_Parent") != std::string::npos) ExpectMerged(level);
  ExpectNoLog("未找到关卡");
  ExpectNoLog("配置缺失");
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelChainPlacementTest,
    ::testing::Values(ChainCase{20, "LevelBonus_005"}, ChainCase{21, "LevelNormal_021_Parent"},
                      ChainCase{56, "LevelBonus_"}, ChainCase{139, "LevelNormal_139_Parent"},
                      ChainCase{140, "LevelBonus_"}, ChainCase{150, "LevelNormal_150_Parent"}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(LevelChainTest, Level139LooksAheadToTheRandomBonusLevel140) {
  Build(139);
  const auto& map = Archive::Default().nextRandomMap;
  ASSERT_TRUE(map.bonusLevel);
  EXPECT_EQ(map.bonusLevel->rfind("LevelPrefabs/LevelBonus_", 0), 0u);
  EXPECT_EQ(gm->nextLevel->name().rfind("LevelBonus_", 0), 0u);
  ExpectNear(Game::RandomLevels::GetStartPosition(map), gm->currEndPos, "map start");
  // Its end position is its finish marker, where level 141 will start.
  auto finish = gm->nextLevel->transform()->Find("Marker_Finish/Marker_FinishPlane");
  ASSERT_TRUE(finish);
  ExpectNear(Game::RandomLevels::GetEndPosition(map), finish->position(), "map end");
}

TEST_F(LevelChainTest, ARestartAt150RebuildsTheSamePieces) {
  auto& archive = Archive::Default();
  for (auto* map : {&archive.lastRandomMap, &archive.curRandomMap, &archive.nextRandomMap})
    Game::RandomLevels::Sync(*map);
  Build(150);
  auto describe = [](const QuarnEngine::Ref<QuarnEngine::GameObject>& level) {
    std::vector<std::string> parts;
    auto main = level->transform()->Find("MainRoot");
    for (int i = 0; main && i < main->childCount(); ++i) {
      const auto p = main->GetChild(i)->position();
      parts.push_back(
          fmt::format("{} {:.2f} {:.2f} {:.2f}", main->GetChild(i)->name(), p.x, p.y, p.z));
    }
    return parts;
  };
  const auto last = describe(gm->lastLevel), current = describe(gm->currLevel);
  ExpectNear(StartOf(gm->lastLevel), {}, "a rebuilt random chain starts at the origin");
  ASSERT_FALSE(last.empty());
  auto restart = gm->RebuildChain(false);
  Await(restart);
  Frame();
  EXPECT_EQ(describe(gm->lastLevel), last);
  EXPECT_EQ(describe(gm->currLevel), current);
}

}  // namespace
