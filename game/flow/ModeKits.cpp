/*
 * Draws the piece numbers of the side-mode tracks, turns them into prefab addresses, and works out
 * ladder group and track progress by plain arithmetic. The number tables are built once, on first
 * use, and drawn from through RandomKit. Callers pick numbers first and then ask for one address
 * per number. Nothing is loaded here and no state changes between calls.
 */
#include "game/flow/ModeKits.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/system/Exceptions.h"
#include "framework/utilities/RandomKit.h"

namespace Game {

using TansyFrameWork::RandomKit;

namespace {

template <size_t N>
std::array<int32_t, N> OneTo() {
  std::array<int32_t, N> values{};
  for (size_t i = 0; i < N; ++i) values[i] = static_cast<int32_t>(i + 1);
  return values;
}

template <class R>
std::array<int32_t, 5> FiveOf(const R& source) {
  // The copy below takes exactly five elements, so the source must hold at least five; both
  // callers pass ten or more.
  auto picked = RandomKit::RandomEnumerable(source, 5);
  std::array<int32_t, 5> out{};
  std::copy_n(picked.begin(), 5, out.begin());
  return out;
}

}  // namespace

const std::array<int32_t, RacesKit::kMidCount>& RacesKit::allMids() {
  static const auto mids = OneTo<kMidCount>();
  return mids;
}

std::array<int32_t, 5> RacesKit::GetRandomMids() {
  return FiveOf(allMids());
}

std::array<int32_t, 5> RacesKit::GetConfigMids() {
  std::vector<int32_t> first(allMids().begin(), allMids().begin() + kConfigMidCount);
  return FiveOf(first);
}

std::array<int32_t, 5> RacesKit::GetTestMids(int32_t count) {
  if (count < 5 || count > kMidCount)
    throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
  std::array<int32_t, 5> out{};
  // The table starts at 1, so a count of 12 reads indices 7 to 11 and gives mids 8 to 12.
  for (int32_t i = 0; i < 5; ++i) out[static_cast<size_t>(i)] = allMids()[count - 5 + i];
  return out;
}

std::string RacesKit::GetRacesPrefabPath(RacesMode mode, int32_t number) {
  switch (mode) {
    case RacesMode::Start:
      return "Mode_Races/Races_Start/Races_001_Start.prefab";
    case RacesMode::Mid:
      return fmt::format("Mode_Races/Races_Mid/Races_{:03d}_Mid.prefab", number);
    case RacesMode::End:
      return "Mode_Races/Races_Start/Races_001_Finish.prefab";
  }
  return {};
}

const std::array<int32_t, CoinGameKit::kLevelCount>& CoinGameKit::levelIds() {
  static const auto ids = OneTo<kLevelCount>();
  return ids;
}

std::string CoinGameKit::LevelPath(int32_t number) {
  return fmt::format("{}{}.prefab", "Model_CoinGame/Level/CoinGame_", number);
}

std::vector<int32_t> CoinGameKit::GetRandomLevel(int32_t count) {
  return RandomKit::RandomEnumerable(levelIds(), count);
}

std::string SnowGameKit::GetRandomLevel() {
  return fmt::format("Model_SnowGame/Level {}.prefab", 1);
}

int32_t RaceRules::GroupForLadderRank(int32_t rank) {
  if (rank == -1 || rank > 900) return 9;
  if (rank <= 100) return 0;
  // Ranks 101 to 900 fall into groups 1 to 8: 200 gives 1, 201 gives 2.
  return (rank - 1) / 100;
}

float RaceRules::Progress(const QuarnEngine::Vector3& start, const QuarnEngine::Vector3& finish,
                          const QuarnEngine::Vector3& ball) {
  const float total = QuarnEngine::Vector3::Distance(start, finish);
  if (total <= 1e-4f) return 0.0f;
  // Straight-line distance, not clamped: on a track of 200, a ball 50 from the finish gives 0.75
  // and one 220 away gives -0.1.
  return (total - QuarnEngine::Vector3::Distance(finish, ball)) / total;
}

float RaceRules::DisplayProgress(float progress) {
  return std::clamp(progress, 0.0f, 1.0f);
}

}  // namespace Game
