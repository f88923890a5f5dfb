// The level chain: level names and kinds, level offsets, piece levels and the merge of their
// roots, the chain built at start-up and on restart, and the gate at the start.
#include <fmt/format.h>

#include "engine/addressables/Addressables.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/flow/RandomLevels.h"

namespace Game {

using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

using QuarnEngine::Addressables;
using QuarnEngine::Debug;

namespace {

constexpr const char* kLevelPrefabs = "LevelPrefabs/";
constexpr const char* kRootNames[] = {"MainRoot", "PointRoot", "ResetRoot",
                                      "CoinRoot", "OtherRoot", "ObstacleRoot"};

// Pads to at least three digits, 7 giving "007" and 140 giving "140", as the prefab addresses and
// the table's LevelName keys spell them.
std::string D3(int32_t n) {
  return fmt::format("{:03}", n);
}

// Linear search of the table: the first of several rows with the same name wins, and null means
// there is none, which callers use to detect the end of a run of mid pieces.
std::shared_ptr<const Brace::Table::LevelEndPos> FirstRow(const std::string& name) {
  for (const auto& row : TableManager::Instance().TbLevelEndPos().DataList())
    if (row->LevelName == name) return row;
  return nullptr;
}

QuarnEngine::Vector3 VectorOf(const Brace::Table::LevelEndPos& row) {
  return {row.PositionX, row.PositionY, row.PositionZ};
}

}  // namespace

// Piece levels are those above 20 that are not a multiple of 4: 21, 22 and 23 are, 20 and 24 are
// not. The others are one prefab each, so each caller must choose the matching way to build and
// measure a level.
bool GameManager::IsPieceLevel(int32_t levelIndex) {
  return levelIndex > 20 && levelIndex % 4 != 0;
}

// Multiples of 4 are bonus levels, the rest are courses below 20 and normal levels above: 7 gives
// "LevelCourse_007", 21 "LevelNormal_021", 52 "LevelBonus_013". From 56 the bonus level is drawn
// at random, so a call can change the archive.
std::string GameManager::CurrLevelString(int32_t level) {
  if (level % 4 != 0) return (level < 20 ? "LevelCourse_" : "LevelNormal_") + D3(level);
  if (level <= 52) return "LevelBonus_" + D3(level / 4);
  if (level <= 140) {
    auto& archive = Archive::Default();
    // Up to level 140 the draw is made once and saved. The prefab loaded and the offset looked up
    // in GetLevelKeyForOffset must name the same bonus level, or the next level would be attached
    // at the wrong place.
    OptionalText remembered = archive.GetBonusLevelName(level);
    if (remembered && !remembered->empty()) return *remembered;
    std::string name = "LevelBonus_" + D3(QuarnEngine::Random::Range(1, 14));
    archive.SetBonusLevelName(level, name);
    archive.Save();
    return name;
  }
  // Nothing is remembered here, so two calls for one level can differ; a caller that needs the
  // name again has to keep it, as InstantiateLevel does with the address.
  return "LevelBonus_" + D3(QuarnEngine::Random::Range(1, 14));
}

// Gives the table key for a single-prefab level's end offset. For bonus levels above 52 it prefers
// the remembered name; if there is none yet, CurrLevelString draws one and, up to 140, stores it
// for the later load.
std::string GameManager::GetLevelKeyForOffset(int32_t levelNum) {
  if (levelNum % 4 != 0 && levelNum < 20) return "LevelCourse_" + D3(levelNum);
  if (levelNum % 4 == 0 && levelNum > 52) {
    OptionalText remembered = Archive::Default().GetBonusLevelName(levelNum);
    if (remembered && !remembered->empty()) return *remembered;
    return CurrLevelString(levelNum);
  }
  if (levelNum % 4 == 0) return "LevelBonus_" + D3(levelNum / 4);
  // Not reached by the chain (piece levels sum their pieces); kept total.
  return CurrLevelString(levelNum);
}

// The vector from a level's attach point to that of the level after it. Levels of 0 and below give
// zero, and so does a missing row after logging, which puts the following level on top of this
// one.
QuarnEngine::Vector3 GameManager::GetLevelOffsetFromConfig(int32_t levelNum) {
  if (levelNum <= 0) return {};
  if (IsPieceLevel(levelNum)) return SumEndPosForLevel(levelNum);
  const std::string key = GetLevelKeyForOffset(levelNum);
  if (auto row = FirstRow(key)) return VectorOf(*row);
  Debug::LogError("未找到关卡" + key + "的坐标配置");
  return {};
}

// Must walk the pieces in the same order and with the same stop rule as
// CreateNormalLevelWithPieces. With rows for Start, Mid01, Mid02 and End, four offsets are summed;
// a Mid04 without a Mid03 is ignored. A missing Start or End row counts as zero.
QuarnEngine::Vector3 GameManager::SumEndPosForLevel(int32_t levelNum) const {
  const std::string nnn = D3(levelNum);
  Vector3 sum;
  if (auto row = FirstRow("LevelNormal_" + nnn + "_Start")) sum += VectorOf(*row);
  for (int i = 1; i <= 5; ++i) {
    auto row = FirstRow(fmt::format("LevelNormal_{0}_Mid{1:02}", nnn, i));
    if (!row) break;
    sum += VectorOf(*row);
  }
  if (auto row = FirstRow("LevelNormal_" + nnn + "_End")) sum += VectorOf(*row);
  return sum;
}

GameManager::LevelTask GameManager::InstantiatePiece(const std::string& address,
                                                     const Ref<Transform>& parent) {
  auto handle = Addressables::InstantiateAsync(address, parent, false, true);
  Ref<GameObject> piece = co_await handle;
  co_return piece;
}

// Lays the pieces end to end: `attach` is where the next piece goes and grows by each placed
// piece's table offset. With basePos z = 100 and a Start offset of z = 20, Start stands at 100 and
// Mid01 at 120.
GameManager::LevelTask GameManager::CreateNormalLevelWithPieces(int32_t levelNum, Vector3 basePos,
                                                                bool Sync) {
  const std::string nnn = D3(levelNum);
  auto parentObject = GameObject::Create("LevelNormal_" + nnn + "_Parent");
  parentObject->transform()->SetParent(levelRoot, false);
  auto parent = parentObject->transform();
  // A reference into an unordered_map survives rehashing, so other levels may be added during the
  // awaits below, but this entry must not be erased until the mid pieces are done.
  auto& paths = pieceLevelResourcePaths[parentObject.Get()];
  Vector3 attach = basePos;

  const std::string startName = "LevelNormal_" + nnn + "_Start";
  const std::string startAddress = kLevelPrefabs + startName;
  auto startTask = InstantiatePiece(startAddress, parent);
  Ref<GameObject> start = co_await startTask;
  if (start) start->transform()->SetPosition(attach);
  paths.push_back(startAddress);
  // The offset is added even if the piece came back null, so the following pieces still land in
  // their configured places.
  if (auto it = levelEndPosDict.find(startName); it != levelEndPosDict.end())
    attach += VectorOf(*it->second);
  else
    Debug::LogError("配置缺失：" + startName);

  for (int i = 1; i <= 5; ++i) {
    const std::string midName = fmt::format("LevelNormal_{0}_Mid{1:02}", nnn, i);
    auto it = levelEndPosDict.find(midName);
    // The first missing number ends the run, so mid pieces have to be numbered from 01 without
    // gaps.
    if (it == levelEndPosDict.end()) break;
    const std::string midAddress = kLevelPrefabs + midName;
    auto midTask = InstantiatePiece(midAddress, parent);
    Ref<GameObject> mid = co_await midTask;
    if (mid) mid->transform()->SetPosition(attach);
    paths.push_back(midAddress);
    attach += VectorOf(*it->second);
  }

  const std::string endName = "LevelNormal_" + nnn + "_End";
  const std::string endAddress = kLevelPrefabs + endName;
  auto endTask = InstantiatePiece(endAddress, nullptr);
  Ref<GameObject> end = co_await endTask;
  if (end) {
    end->transform()->SetParent(parent, false);
    end->transform()->SetPosition(attach);
    // Records the finish plane's world position in the current random map. It has to be read after
    // the piece is placed and before the merge, which destroys the piece.
    if (Sync) {
      if (auto marker = end->transform()->Find("Marker_Finish/Marker_FinishPlane"))
        RandomLevels::SetEndPosition(Archive::Default().curRandomMap, marker->position());
    }
    pieceLevelResourcePaths[parentObject.Get()].push_back(endAddress);
    if (!levelEndPosDict.count(endName)) Debug::LogError("配置缺失：" + endName);
  }
  MergePieceRoots(parentObject);
  co_return parentObject;
}

// Makes a piece level look like a single-prefab one: a MainRoot, CoinRoot and so on directly under
// the parent, each holding what the pieces had under that name. Three coins in Start's CoinRoot
// and two in Mid01's end up as five in the parent's. A root no piece has is still created, empty.
void GameManager::MergePieceRoots(const Ref<GameObject>& parentObject) {
  if (!parentObject) return;
  auto parent = parentObject->transform();
  for (const char* rootName : kRootNames) {
    Ref<Transform> target;
    for (int i = 0; i < parent->childCount(); ++i) {
      auto child = parent->GetChild(i);
      if (child->name() == rootName) {
        target = child;
        break;
      }
    }
    if (!target) {
      auto created = GameObject::Create(rootName);
      created->transform()->SetParent(parent, false);
      target = created->transform();
    }
    const int count = parent->childCount();
    for (int i = 0; i < count && i < parent->childCount(); ++i) {
      auto child = parent->GetChild(i);
      if (child == target) continue;
      Ref<Transform> root;
      for (int j = 0; j < child->childCount(); ++j) {
        auto grandChild = child->GetChild(j);
        if (grandChild->name() == rootName) {
          root = grandChild;
          break;
        }
      }
      if (!root) continue;
      const int moving = root->childCount();
      // Each move takes the child out of `root`, so index 0 is the next one; indexing by k would
      // skip every second child. The world pose is kept because the pieces stand at different
      // attach points.
      for (int k = 0; k < moving; ++k) root->GetChild(0)->SetParent(target, true);
      QuarnEngine::Object::Destroy(root->gameObject());
    }
  }
  // Collected first, so destroying cannot disturb the index walk. Anything in a piece outside the
  // six roots goes with it.
  std::vector<Ref<GameObject>> others;
  for (int i = 0; i < parent->childCount(); ++i) {
    auto child = parent->GetChild(i);
    bool isRoot = false;
    for (const char* rootName : kRootNames) isRoot = isRoot || child->name() == rootName;
    if (!isRoot) others.push_back(child->gameObject());
  }
  for (auto& other : others) QuarnEngine::Object::Destroy(other);
}

// With `setWorldPosition` the level stands exactly at `offset`; otherwise `offset` is added to the
// prefab's own position. For a prefab at z = 2 and an offset of 100 that is 100 against 102. A
// null load returns before its address is registered.
GameManager::LevelTask GameManager::InstantiateLevel(int32_t m, Vector3 offset,
                                                     bool setWorldPosition) {
  const std::string address = kLevelPrefabs + CurrLevelString(m);
  auto handle = Addressables::InstantiateAsync(address, nullptr, false, true);
  Ref<GameObject> level = co_await handle;
  if (!level) co_return level;
  auto t = level->transform();
  t->SetParent(levelRoot, false);
  if (setWorldPosition)
    t->SetPosition(offset);
  else
    t->SetPosition(t->position() + offset);
  levelResourcePaths[level.Get()] = address;
  co_return level;
}

// A null view is normal: CreateLevel looks the loading screen up only on first loading, so other
// rebuilds leave the bar alone.
void GameManager::ReportProgress(ILoadingProgress* view, float from, float to) {
  if (view) LoadProgress(view, from, to);
}

// Builds the previous, current and next level in a row from the birth point B, where level n - 1
// goes. If n - 1 spans z = 300 and n spans 250, n starts at B + 300 and n + 1 at B + 550. Both
// branches leave currEndPos at the start of n + 1.
GameManager::Task GameManager::CreateLevel(std::optional<int32_t> overrideLevel,
                                           bool firstLoading) {
  auto& archive = Archive::Default();
  const int32_t n = overrideLevel ? *overrideLevel : archive.currentLevelIndex;
  const Vector3 B = archive.originalBirthPoint;
  ILoadingProgress* loading =
      firstLoading ? GameViews::GetAs<ILoadingProgress>("LoadingView") : nullptr;
  currEndPos = Vector3();

  if (IsPieceLevel(n)) {
    if (IsPieceLevel(n - 1)) {
      auto pending = CreateNormalLevelWithPieces(n - 1, B, false);
      lastLevel = co_await pending;
    } else {
      auto pending = InstantiateLevel(n - 1, B, false);
      lastLevel = co_await pending;
    }
    ReportProgress(loading, 0.70f, 0.77f);
    const Vector3 S = B + GetLevelOffsetFromConfig(n - 1);
    {
      auto pending = CreateNormalLevelWithPieces(n, S, false);
      currLevel = co_await pending;
    }
    ReportProgress(loading, 0.77f, 0.84f);
    const Vector3 T = S + GetLevelOffsetFromConfig(n);
    // The level after 139 comes from the saved random map instead of a level name. The map is
    // filled and saved only while its bonus part is empty, so a reload builds the same bonus level
    // again.
    if (n == 139) {
      auto& map = archive.nextRandomMap;
      if (RandomLevels::BonusEmpty(map)) {
        RandomLevels::SyncBonus(map);
        RandomLevels::SetPosition(map, T);
        archive.Save();
      }
      {
        auto pending = CreateRandomBonusLevel(map);
        nextLevel = co_await pending;
      }
      // Placed at this chain's junction, whatever position an already filled map carries.
      if (nextLevel) nextLevel->transform()->SetPosition(T);
    } else if (IsPieceLevel(n + 1)) {
      {
        auto pending = CreateNormalLevelWithPieces(n + 1, T, false);
        nextLevel = co_await pending;
      }
    } else {
      {
        auto pending = InstantiateLevel(n + 1, T, true);
        nextLevel = co_await pending;
      }
    }
    ReportProgress(loading, 0.84f, 0.90f);
    currEndPos = T;
  } else {
    // Level 1 has no predecessor: lastLevel is not assigned, and the level is built at the origin
    // instead of after B.
    if (n >= 2) {
      if (IsPieceLevel(n - 1)) {
        auto pending = CreateNormalLevelWithPieces(n - 1, B, false);
        lastLevel = co_await pending;
      } else {
        auto pending = InstantiateLevel(n - 1, B, false);
        lastLevel = co_await pending;
      }
    }
    ReportProgress(loading, 0.70f, 0.77f);
    if (n != 1) {
      currEndPos = B + GetLevelOffsetFromConfig(n - 1);
      {
        auto pending = InstantiateLevel(n, currEndPos, false);
        currLevel = co_await pending;
      }
    } else {
      {
        auto pending = InstantiateLevel(n, Vector3(), false);
        currLevel = co_await pending;
      }
    }
    ReportProgress(loading, 0.77f, 0.84f);
    // Moves from the current level's start to its end; this must follow the creation above, which
    // still needs the start.
    currEndPos += GetLevelOffsetFromConfig(n);
    if (IsPieceLevel(n + 1)) {
      auto pending = CreateNormalLevelWithPieces(n + 1, currEndPos, false);
      nextLevel = co_await pending;
    } else {
      auto pending = InstantiateLevel(n + 1, currEndPos, false);
      nextLevel = co_await pending;
    }
    ReportProgress(loading, 0.84f, 0.90f);
  }
  UpdatePos();
}

GameManager::Task GameManager::CreateLevelRandom(bool firstLoading) {
  // MaxLevelNum itself already takes the random chain.
  if (Archive::Default().currentLevelIndex < GameDefine::MaxLevelNum) {
    {
      auto pending = CreateLevel(std::nullopt, firstLoading);
      co_await pending;
    }
    co_return;
  }
  {
    auto pending = CreateRandomChain(firstLoading);
    co_await pending;
  }
}

void GameManager::OnEvent_HideGateFloor(std::optional<E::HideGateFloor> value) {
  (void)value;
  // Does nothing until a start object is set. Floor and gate are looked up separately, so a start
  // that lacks one still has the other switched.
  if (!startObj) return;
  if (auto floor = startObj->Find("LevelFlag/GateFloor")) floor->gameObject()->SetActive(false);
  if (auto gate = startObj->Find("LevelFlag/Gate")) gate->gameObject()->SetActive(true);
}

}  // namespace Game
