// The side modes' track kits: the race track's pieces (a start, five of 50 mids, a finish), the
// coin run's pieces (a start, five of 119 run pieces, an end) and the snowball course, plus the
// rules shared by the race flow and its screens (navigation group by ladder rank, live rank,
// progress along the track).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace Game {

class RacesKit {
 public:
  enum class RacesMode : int32_t { Start = 0, Mid = 1, End = 2 };
  static constexpr int32_t kMidCount = 50;
  static constexpr int32_t kConfigMidCount = 10;

  // 1 to 50 in order.
  static const std::array<int32_t, kMidCount>& allMids();
  // Five different mids drawn from all 50, in drawn order.
  static std::array<int32_t, 5> GetRandomMids();
  // Five different mids drawn from 1 to 10, in drawn order.
  static std::array<int32_t, 5> GetConfigMids();
  // count - 4 .. count; a count below 5 or above 50 throws the index error.
  static std::array<int32_t, 5> GetTestMids(int32_t count);
  static std::string GetRacesPrefabPath(RacesMode mode, int32_t number);
};

class CoinGameKit {
 public:
  static constexpr int32_t kLevelCount = 119;
  static const std::array<int32_t, kLevelCount>& levelIds();
  static std::string StartPath() { return "Model_CoinGame/CoinGame_Start.prefab"; }
  static std::string EndPath() { return "Model_CoinGame/CoinGame_End.prefab"; }
  static std::string LevelPath(int32_t number);
  // `count` different piece numbers from 1 to 119, in drawn order ("传递的数量超出总数量" above
  // 119).
  static std::vector<int32_t> GetRandomLevel(int32_t count);
};

class SnowGameKit {
 public:
  // The course: always level 1.
  static std::string GetRandomLevel();
};

// Rules of the race that need no scene.
struct RaceRules {
  // The navigation configuration group for a ladder rank (-1: no ladder points).
  static int32_t GroupForLadderRank(int32_t rank);
  // (total - distance to the finish) / total, or 0 for a track of no length.
  static float Progress(const QuarnEngine::Vector3& start, const QuarnEngine::Vector3& finish,
                        const QuarnEngine::Vector3& ball);
  // The progress for display: within 0..1.
  static float DisplayProgress(float progress);
  // Start slot of computer ball i with the player on slot `player`.
  static int32_t ComputerSlot(int32_t i, int32_t player) { return i < player ? i : i + 1; }
};

}  // namespace Game
