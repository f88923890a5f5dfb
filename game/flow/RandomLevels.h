// The operations of a random level's description (RandomLevelMap, stored in the save archive):
// new draws of its pieces and bonus template, its positions and its table rows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "game/data/Archive.h"
#include "game/data/Tables.h"

namespace Game {

struct RandomLevels {
  using Row = std::shared_ptr<const Brace::Table::LevelEndPos>;

  // The pools of level-end rows whose names contain "Start", "Mid", "End" and "Bonus", in table
  // order, built once from the loaded tables.
  static const std::vector<Row>& startLevelConfigs();
  static const std::vector<Row>& randomLevelConfigs();
  static const std::vector<Row>& endLevelConfigs();
  static const std::vector<Row>& bonusLevelConfigs();
  // Forgets the pools (tests that change the tables).
  static void ResetPools();

  // A new draw of the four names; positions unchanged. Five different mids (fails with the
  // partial shuffle's error when the table has fewer than five).
  static void Sync(RandomLevelMap& map);
  // bonusLevel = "LevelPrefabs/LevelBonus_NNN", NNN drawn from 1 to 13.
  static void SyncBonus(RandomLevelMap& map);
  // Copies all ten fields of `other`.
  static void Sync(RandomLevelMap& map, const RandomLevelMap& other);

  static void SetPosition(RandomLevelMap& map, const QuarnEngine::Vector3& position);
  static void SetEndPosition(RandomLevelMap& map, const QuarnEngine::Vector3& position);
  static QuarnEngine::Vector3 GetStartPosition(const RandomLevelMap& map);
  static QuarnEngine::Vector3 GetEndPosition(const RandomLevelMap& map);

  // The first row of that name, or null.
  static Row Start(const RandomLevelMap& map);
  static Row End(const RandomLevelMap& map);
  static std::vector<Row> Randoms(const RandomLevelMap& map);

  static bool StartEmpty(const RandomLevelMap& map);
  static bool EndEmpty(const RandomLevelMap& map);
  static bool BonusEmpty(const RandomLevelMap& map);
  static bool IsBonus(const RandomLevelMap& map) { return !BonusEmpty(map); }
};

}  // namespace Game
