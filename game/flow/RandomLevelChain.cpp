// Random levels: piece levels joined at their finish markers, random bonus levels, the random
// chain built at start-up and on restart, and its advance after a win.
#include <fmt/format.h>

#include "engine/addressables/Addressables.h"
#include "engine/core/Debug.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/flow/RandomLevels.h"

namespace Game {

using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

using QuarnEngine::Debug;

namespace {
// Keeps three neighbouring levels alive as lastLevel, currLevel and nextLevel, normally described
// by the archive's lastRandomMap, curRandomMap and nextRandomMap. A build carries a position from
// finish marker to finish marker and stores the last one in its map, and the following level
// starts from there, so levels must be built in order, each awaited before the next.
// CreateRandomChain builds all three from the archive; NextRandomLevel drops the oldest, shifts
// the other two and builds one.
constexpr const char* kFinishMarker = "Marker_Finish/Marker_FinishPlane";
}

// The map is held by reference across the awaits, so it must outlive the task; the callers here
// pass fields of the archive.
GameManager::LevelTask GameManager::CreateRandomLevel(int32_t startLevel,
                                                      RandomLevelMap& randomLevelMap,
                                                      Vector3 lastEndPos) {
  auto start = RandomLevels::Start(randomLevelMap);
  auto mids = RandomLevels::Randoms(randomLevelMap);
  auto end = RandomLevels::End(randomLevelMap);
  // Checked before the parent is created, so a bad name leaves no empty parent object in the
  // scene.
  if (!start || !end)
    throw System::InvalidOperationException(
        fmt::format("random level {} names a piece without a level-end row", startLevel));
  auto parentObject = GameObject::Create(fmt::format("LevelNormal_{0}_Parent", startLevel));
  parentObject->transform()->SetParent(levelRoot, false);
  auto parent = parentObject->transform();
  Vector3 p = lastEndPos;
  // Puts a piece at p, then moves p to that piece's finish marker. With p at (0,0,0) and a marker
  // 30 ahead, the next piece lands at (0,0,30). A null piece or one without a marker leaves p as
  // it was.
  auto place = [&](const Ref<GameObject>& piece) {
    if (!piece) return;
    piece->transform()->SetPosition(p);
    if (auto marker = piece->transform()->Find(kFinishMarker)) p = marker->position();
  };
  auto pieceTask = InstantiatePiece("LevelPrefabs/" + start->LevelName, parent);
  Ref<GameObject> piece = co_await pieceTask;
  place(piece);
  for (const auto& mid : mids) {
    // Unlike the start and end, a mid whose name has no row is just left out and its neighbours
    // join directly.
    if (!mid) continue;
    auto midPieceTask = InstantiatePiece("LevelPrefabs/" + mid->LevelName, parent);
    Ref<GameObject> midPiece = co_await midPieceTask;
    place(midPiece);
  }
  auto endPieceTask = InstantiatePiece("LevelPrefabs/" + end->LevelName, parent);
  Ref<GameObject> endPiece = co_await endPieceTask;
  place(endPiece);
  // The chain reads this end back as the next level's start, so it must be stored before the task
  // finishes.
  RandomLevels::SetEndPosition(randomLevelMap, p);
  MergePieceRoots(parentObject);
  co_return parentObject;
}

// Takes its start from the map, not from a parameter, so callers must call SetPosition on the map
// first.
GameManager::LevelTask GameManager::CreateRandomBonusLevel(RandomLevelMap& randomLevelMap) {
  const std::string bonus = randomLevelMap.bonusLevel.value_or("");
  // Sync stores a bare row name and SyncBonus a full address. "LevelBonus_007" gets the prefix
  // here, while "LevelPrefabs/LevelBonus_007" is used unchanged.
  const std::string address =
      bonus.find("LevelPrefabs") != std::string::npos ? bonus : "LevelPrefabs/" + bonus;
  auto handle = QuarnEngine::Addressables::InstantiateAsync(address, nullptr, false, true);
  Ref<GameObject> level = co_await handle;
  if (!level) co_return level;
  level->transform()->SetParent(levelRoot, false);
  levelResourcePaths[level.Get()] = address;
  level->transform()->SetPosition(RandomLevels::GetStartPosition(randomLevelMap));
  if (auto marker = level->transform()->Find(kFinishMarker))
    RandomLevels::SetEndPosition(randomLevelMap, marker->position());
  Archive::Default().Save();
  co_return level;
}

// Builds levels n - 1, n and n + 1 around the saved index. The previous random level is put at the
// origin, and the other two follow from its end.
GameManager::Task GameManager::CreateRandomChain(bool firstLoading) {
  auto& archive = Archive::Default();
  const int32_t n = archive.currentLevelIndex;
  const Vector3 B = archive.originalBirthPoint;
  ILoadingProgress* loading =
      firstLoading ? GameViews::GetAs<ILoadingProgress>("LoadingView") : nullptr;
  if (n != 140) RandomLevels::SetPosition(archive.lastRandomMap, Vector3());
  // A slot whose map was never drawn (an archive that jumped here) gets a draw of its own, so
  // the chain can be built; a drawn map is kept, so a restart builds the same levels.
  auto ensure = [](RandomLevelMap& map, int32_t level) {
    // A piece level needs both a start and an end name, or CreateRandomLevel throws; a bonus level
    // needs only its bonus name.
    if (IsPieceLevel(level) && (RandomLevels::StartEmpty(map) || RandomLevels::EndEmpty(map)))
      RandomLevels::Sync(map);
    else if (!IsPieceLevel(level) && RandomLevels::BonusEmpty(map))
      RandomLevels::SyncBonus(map);
  };
  if (n != 140) ensure(archive.lastRandomMap, n - 1);
  ensure(archive.curRandomMap, n);
  // A bonus level at n + 1 needs no check, because its branch below draws a new name on every
  // build.
  if (IsPieceLevel(n + 1)) ensure(archive.nextRandomMap, n + 1);

  // Level 139 is built without a random map, so at 140 the last map is neither drawn nor read.
  if (n == 140) {
    auto pending = CreateNormalLevelWithPieces(139, B, true);
    lastLevel = co_await pending;
  } else if (IsPieceLevel(n - 1)) {
    auto pending = CreateRandomLevel(n - 1, archive.lastRandomMap, Vector3());
    lastLevel = co_await pending;
  } else {
    auto pending = CreateRandomBonusLevel(archive.lastRandomMap);
    lastLevel = co_await pending;
  }
  ReportProgress(loading, 0.70f, 0.77f);

  // At 140 the start is computed: B (0,0,100) with an offset of (0,0,50) gives (0,0,150).
  // Otherwise it is the end that the build above has just stored.
  const Vector3 curStart = n == 140 ? B + GetLevelOffsetFromConfig(139)
                                    : RandomLevels::GetEndPosition(archive.lastRandomMap);
  RandomLevels::SetPosition(archive.curRandomMap, curStart);
  if (IsPieceLevel(n)) {
    auto pending = CreateRandomLevel(n, archive.curRandomMap, curStart);
    currLevel = co_await pending;
  } else {
    auto pending = CreateRandomBonusLevel(archive.curRandomMap);
    currLevel = co_await pending;
  }
  ReportProgress(loading, 0.77f, 0.84f);

  currEndPos = RandomLevels::GetEndPosition(archive.curRandomMap);
  if (IsPieceLevel(n + 1)) {
    {
      auto pending = CreateRandomLevel(n + 1, archive.nextRandomMap, currEndPos);
      nextLevel = co_await pending;
    }
  } else {
    RandomLevels::SyncBonus(archive.nextRandomMap);
    RandomLevels::SetPosition(archive.nextRandomMap, currEndPos);
    {
      auto pending = CreateRandomBonusLevel(archive.nextRandomMap);
      nextLevel = co_await pending;
    }
  }
  ReportProgress(loading, 0.84f, 0.90f);
  archive.Save();
  UpdatePos();
}

// L is the level just won. With L = 141, level 140 is destroyed, 141 becomes last, 142 current,
// and 143 is built.
GameManager::Task GameManager::NextRandomLevel() {
  auto& archive = Archive::Default();
  const int32_t L = archive.currentLevelIndex;
  archive.currentLevelIndex = L + 1;
  if (lastLevel) {
    if (L == 139) {
      Debug::Log("已通过139关正式随机!");
      archive.originalBirthPoint += GetLevelOffsetFromConfig(139);
    } else {
      // Must be read before the maps shift below, since that copy overwrites lastRandomMap.
      archive.originalBirthPoint += RandomLevels::GetEndPosition(archive.lastRandomMap);
    }
    archive.Save();
    DestroyLevel(lastLevel);
  }
  // Last is filled from current before current is filled from next; the reverse order would lose
  // the current map. At 139 the level moving to last has no random map to copy.
  if (L != 139) RandomLevels::Sync(archive.lastRandomMap, archive.curRandomMap);
  RandomLevels::Sync(archive.curRandomMap, archive.nextRandomMap);
  lastLevel = currLevel;
  currLevel = nextLevel;
  // Cleared so that nextLevel doesn't point to the current level while the new one loads.
  nextLevel = nullptr;
  RandomLevels::Sync(archive.nextRandomMap);
  currEndPos = RandomLevels::GetEndPosition(archive.curRandomMap);
  RandomLevels::SetPosition(archive.nextRandomMap, currEndPos);
  Ref<GameObject> level;
  if (IsPieceLevel(L + 2)) {
    {
      auto pending = CreateRandomLevel(L + 2, archive.nextRandomMap, currEndPos);
      level = co_await pending;
    }
  } else {
    // Replaces the bonus name that Sync drew from the table with one from the numbered set.
    RandomLevels::SyncBonus(archive.nextRandomMap);
    RandomLevels::SetPosition(archive.nextRandomMap, currEndPos);
    {
      auto pending = CreateRandomBonusLevel(archive.nextRandomMap);
      level = co_await pending;
    }
  }
  nextLevel = level;
  archive.Save();
  // Receives the index of the level just won, not the archive's new one.
  ApplyLevel(L);
}

}  // namespace Game
