// Building the race ladder and granting its award ball.
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/system/DateTime.h"
#include "framework/core/ReddotKit.h"
#include "framework/utilities/RandomKit.h"
#include "game/data/Archive.h"
#include "game/data/Tables.h"

namespace Game {

namespace {
constexpr int32_t kLadderSize = 999;
}  // namespace

void Archive::AddRaceBall() {
  // The owned list may be absent from the stored text; it is created before the search and the
  // append.
  if (!ballLockArr) ballLockArr.emplace();
  for (const int32_t owned : *ballLockArr)
    if (owned == racesAwardBallId) return;
  ballLockArr->push_back(racesAwardBallId);
  TansyFrameWork::ReddotKit::AddReddotPath("BtnSkin", std::to_string(racesAwardBallId));
}

void Archive::ResetRacesPlayerInfos(int32_t countryIconCount) {
  // The first build grants nothing, since no award has been drawn yet. Later builds must grant the
  // old ball here, before racesAwardBallId is overwritten below.
  if (!isUnlockRaces) {
    isUnlockRaces = true;
    TansyFrameWork::ReddotKit::AddReddotPath("BtnRace", "Race");
  } else if (racesAwardBallId != -1) {
    AddRaceBall();
  }

  const auto& balls = TableManager::Instance().TbBall().DataList();
  std::vector<int32_t> awards;
  // racesAwardBallId still holds the previous award at this point, which keeps the same ball from
  // being drawn twice in a row.
  for (const auto& ball : balls)
    if (ball->UnlockType == 2 && ball->Id != racesAwardBallId) awards.push_back(ball->Id);
  if (awards.empty()) {
    QuarnEngine::Debug::LogWarning("Archive: no race-award ball to pick; the ladder has no award");
    // The -1 also makes the next rebuild skip AddRaceBall().
    racesAwardBallId = -1;
  } else {
    racesAwardBallId = TansyFrameWork::RandomKit::Random(awards);
  }

  nextRacesTime = System::DateTime::Now().AddDays(7);
  runtimeRacesPlayerInfo.integral = 0;
  runtimeRacesAIInfos.clear();

  const auto names = TansyFrameWork::RandomKit::RandomEnumerable(randomNames(), kLadderSize);
  runtimeRacesAIInfos.reserve(kLadderSize);
  for (int32_t i = 0; i < kLadderSize; ++i) {
    RacesPlayerInfo entry;
    entry.ballId = balls.empty() ? 0 : TansyFrameWork::RandomKit::Random(balls)->Id;
    entry.integral = 0;
    entry.name = names[static_cast<size_t>(i)];
    entry.selectCountryIndex = TansyFrameWork::RandomKit::Range(0, countryIconCount);
    // The place in the vector is the ladder position, so the order of appending decides who ranks
    // where.
    runtimeRacesAIInfos.push_back(std::move(entry));
  }
  // Has to follow the loop: it counts down from the full ladder size and overwrites the zero
  // points set above.
  FillLadderPoints();
}

}  // namespace Game
