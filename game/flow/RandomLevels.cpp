// Draws and positions of random level descriptions.
#include "game/flow/RandomLevels.h"

#include <fmt/format.h>

#include "framework/utilities/RandomKit.h"

namespace Game {

namespace {

// Draws piece and bonus names for a RandomLevelMap and turns stored names back into level-end
// rows. Draws by Sync use pools sorted once from the table by words in LevelName, and these stay
// as they are until ResetPools. Lookups by name skip the pools and search the table itself. The
// map holds names and coordinates rather than rows, so rows are looked up again on each request.
struct Pools {
  std::vector<RandomLevels::Row> start, mid, end, bonus;
};

std::unique_ptr<Pools>& PoolSlot() {
  static std::unique_ptr<Pools> pools;
  return pools;
}

// The slot is filled only after the whole table has been read, so an exception on the way leaves
// it empty and the next call starts again.
const Pools& GetPools() {
  auto& slot = PoolSlot();
  if (!slot) {
    auto pools = std::make_unique<Pools>();
    for (const auto& row : TableManager::Instance().TbLevelEndPos().DataList()) {
      const std::string& name = row->LevelName;
      // The four tests are independent and case-sensitive: a name such as "MidEnd" would enter
      // both the mid and the end pool.
      if (name.find("Start") != std::string::npos) pools->start.push_back(row);
      if (name.find("Mid") != std::string::npos) pools->mid.push_back(row);
      if (name.find("End") != std::string::npos) pools->end.push_back(row);
      if (name.find("Bonus") != std::string::npos) pools->bonus.push_back(row);
    }
    slot = std::move(pools);
  }
  return *slot;
}

// A missing name and an empty one both count as not drawn.
bool Empty(const OptionalText& text) {
  return !text || text->empty();
}

// A missing name gives null at once; any other walks the table row by row on every call.
RandomLevels::Row RowNamed(const OptionalText& name) {
  if (!name) return nullptr;
  for (const auto& row : TableManager::Instance().TbLevelEndPos().DataList())
    if (row->LevelName == *name) return row;
  return nullptr;
}

}  // namespace

const std::vector<RandomLevels::Row>& RandomLevels::startLevelConfigs() {
  return GetPools().start;
}
const std::vector<RandomLevels::Row>& RandomLevels::randomLevelConfigs() {
  return GetPools().mid;
}
const std::vector<RandomLevels::Row>& RandomLevels::endLevelConfigs() {
  return GetPools().end;
}
const std::vector<RandomLevels::Row>& RandomLevels::bonusLevelConfigs() {
  return GetPools().bonus;
}
// References returned earlier by the four config getters dangle after this, so fetch them again.
void RandomLevels::ResetPools() {
  PoolSlot().reset();
}

// Each single draw is dereferenced at once, so the start, end and bonus pools each need at least
// one row.
void RandomLevels::Sync(RandomLevelMap& map) {
  using TansyFrameWork::RandomKit;
  map.startLevel = RandomKit::Random(startLevelConfigs())->LevelName;
  map.endLevel = RandomKit::Random(endLevelConfigs())->LevelName;
  std::vector<std::string> mids;
  // The names are copied out first, so drawing can't disturb the order of the shared pool.
  for (const auto& row : randomLevelConfigs()) mids.push_back(row->LevelName);
  // Without this, a redraw would add to the old mids and give ten pieces instead of five.
  map.randomLevels.clear();
  for (const auto& name : RandomKit::RandomEnumerable(mids, 5)) map.randomLevels.emplace_back(name);
  map.bonusLevel = RandomKit::Random(bonusLevelConfigs())->LevelName;
}

// The upper bound 14 is exclusive. A draw of 7 gives "LevelPrefabs/LevelBonus_007"; the piece
// names are left alone.
void RandomLevels::SyncBonus(RandomLevelMap& map) {
  map.bonusLevel =
      fmt::format("LevelPrefabs/LevelBonus_{:03}", TansyFrameWork::RandomKit::Range(1, 14));
}

// NextRandomLevel redraws `other` soon after this copy and relies on `map` keeping the earlier
// names.
void RandomLevels::Sync(RandomLevelMap& map, const RandomLevelMap& other) {
  map = other;
}

void RandomLevels::SetPosition(RandomLevelMap& map, const QuarnEngine::Vector3& p) {
  map.startPositionX = p.x;
  map.startPositionY = p.y;
  map.startPositionZ = p.z;
}

void RandomLevels::SetEndPosition(RandomLevelMap& map, const QuarnEngine::Vector3& p) {
  map.endPositionX = p.x;
  map.endPositionY = p.y;
  map.endPositionZ = p.z;
}

QuarnEngine::Vector3 RandomLevels::GetStartPosition(const RandomLevelMap& map) {
  return {map.startPositionX, map.startPositionY, map.startPositionZ};
}

QuarnEngine::Vector3 RandomLevels::GetEndPosition(const RandomLevelMap& map) {
  return {map.endPositionX, map.endPositionY, map.endPositionZ};
}

RandomLevels::Row RandomLevels::Start(const RandomLevelMap& map) {
  return RowNamed(map.startLevel);
}
RandomLevels::Row RandomLevels::End(const RandomLevelMap& map) {
  return RowNamed(map.endLevel);
}

// An unknown name keeps its place as a null row, so the result is as long as the stored list and
// callers must test each entry.
std::vector<RandomLevels::Row> RandomLevels::Randoms(const RandomLevelMap& map) {
  std::vector<Row> rows;
  for (const auto& name : map.randomLevels) rows.push_back(RowNamed(name));
  return rows;
}

bool RandomLevels::StartEmpty(const RandomLevelMap& map) {
  return Empty(map.startLevel);
}
bool RandomLevels::EndEmpty(const RandomLevelMap& map) {
  return Empty(map.endLevel);
}
// False for drawn piece levels too, since Sync also draws a bonus name; the builder is chosen by
// level index, not by this.
bool RandomLevels::BonusEmpty(const RandomLevelMap& map) {
  return Empty(map.bonusLevel);
}

}  // namespace Game
