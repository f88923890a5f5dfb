// The parts the race lobby and the race result screen share: ladder rows and podium places, the
// season's time left, the turning award ball and the ladder window arithmetic of the lobby.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/system/DateTime.h"

namespace Game {

struct RacesPlayerInfo;

namespace RaceRows {

constexpr const char* PlayerRowSprite = "ui_Races_PlayerRank_Purple";
constexpr const char* RacerRowSprite = "ui_Races_PlayerRank_Pink";

// "First", "Seconds", "Thirds" for 0, 1, 2; "" otherwise.
std::string GetTopName(int index);
// "{0}d {1}h": whole days and the hours part of a time span.
std::string FormatTimeLeft(const System::TimeSpan& left);
// Fills a ladder row: background (first child's image), "RankCount", "BallIcon", "PlayerName"
// and "Flag"; `selected` draws the player's row with the player's selected ball.
void FillRow(const QuarnEngine::Ref<QuarnEngine::Transform>& row, int rank,
             const RacesPlayerInfo& info, bool selected);
// Fills a podium place: "BallIcon", the place's name + "Name" text and "Flag".
void FillTop(const QuarnEngine::Ref<QuarnEngine::Transform>& place, const RacesPlayerInfo& info);
// The season's award ball under `holder` (emptied first): layer "UI", scale 85, turning 180
// degrees per second about its up axis.
void CreateRacesBall(const QuarnEngine::Ref<QuarnEngine::Transform>& holder);
void ClearChildren(const QuarnEngine::Ref<QuarnEngine::Transform>& holder);
// The index of the last racer with more than `points` (the ladder is sorted highest first), or
// -1 when there is none.
int LastRacerAbove(const std::vector<RacesPlayerInfo>& ladder, int32_t points);

// The lobby's four-row window for k, the index of the last racer above the player (-1: none).
struct LobbyWindow {
  int firstRank = 4;           // rank of the bottom row (row 3)
  int playerRow = 2;           // the row "PlayerInfo" covers
  std::array<int, 4> ranks{};  // rank shown on rows 0..3 (the player's on playerRow)
  int playerRank() const { return ranks[playerRow]; }
};
LobbyWindow ComputeLobbyWindow(int k);

// Turns its object about its own up axis.
class AwardBallSpin : public QuarnEngine::MonoBehaviour {
 public:
  float degreesPerSecond = 180.0f;
  void Update() override;
};

}  // namespace RaceRows
}  // namespace Game
