// The race's event handlers and per-frame steps: opponents, progress, name plates, the live
// rank with its retry rule, and the resets of fallen balls.
#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/TextGraphic.h"
#include "framework/utilities/RandomKit.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/flow/modes/ModeKits.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

void GameManager::OnEvent_UpdateAIIds(std::optional<E::RacesUpdateAIIds> value) {
  (void)value;
  aiBallIds.clear();
  const auto& rows = TableManager::Instance().TbBall().DataList();
  if (!rows.empty())
    for (int i = 0; i < 8; ++i) aiBallIds.push_back(TansyFrameWork::RandomKit::Random(rows));
  RacesPlayerID = QuarnEngine::Random::Range(0, 9);
}

int32_t GameManager::GetRankByAiConfig() const {
  return RaceRules::GroupForLadderRank(CurrentBigRank);
}

std::shared_ptr<AIInfo> GameManager::GetAIInfo(const Ref<QuarnEngine::Rigidbody>& rb) const {
  if (!rb) return nullptr;
  for (const auto& [body, info] : alBalls)
    if (body == rb) return info;
  return nullptr;
}

void GameManager::UpdateRacesProgress() {
  const Vector3 start = StartPosition();
  for (size_t k = 0; k < aiCurrentProgress.size(); ++k) {
    aiCurrentProgress[k] = 0;
    if (k < aiCurrentRb.size() && aiCurrentRb[k])
      aiCurrentProgress[k] =
          RaceRules::Progress(start, RacesEndPositon, aiCurrentRb[k]->position());
  }
  const float progress =
      playerBall ? RaceRules::Progress(start, RacesEndPositon, playerBall->position()) : 0.0f;
  EventKit::Emit<E::UpdateRacesProgress>(E::UpdateRacesProgress{
      std::vector<float>(aiCurrentProgress.begin(), aiCurrentProgress.end()), progress});
}

void GameManager::RotateRankOrName(const Ref<Transform>& target) {
  if (!target || !CameraRoot) return;
  const Vector3 camera = CameraRoot->transform()->position();
  const Vector3 p = target->position();
  const Vector3 d(p.x - camera.x, 0, p.z - camera.z);
  if (d.sqrMagnitude() > 0.001f) target->SetRotation(QuarnEngine::Quaternion::LookRotation(d));
}

void GameManager::UpdateAINameInfo() {
  for (const auto& [body, info] : aiInfos)
    if (info && info->point) RotateRankOrName(info->point);
}

void GameManager::UpdateRank() {
  if (!rankText || !playerRaceRankLevelPos || GameMode != Game::GameMode::Races || RacesCompleted ||
      !playerBall)
    return;
  const float player = Vector3::Distance(playerBall->position(), RacesEndPositon);
  int32_t rank = 1;
  for (const auto& [body, info] : aiInfos) {
    if (!body || !body->gameObject()->activeInHierarchy()) continue;
    // A tie leaves the player ahead; a finished (kinematic) computer ball is ahead anywhere.
    if (body->isKinematic() || Vector3::Distance(body->position(), RacesEndPositon) < player)
      ++rank;
  }
  if (auto* text = dynamic_cast<QuarnEngine::UI::TextGraphic*>(rankText.Get()))
    text->SetText(std::to_string(rank));
  RotateRankOrName(playerRaceRankLevelPos);
  Rank = rank;
  if (rank <= 5) {
    retryIntervalTime = 0;
    EventKit::Emit<E::ShowOrHideRetryBtnByGameView>(E::ShowOrHideRetryBtnByGameView{false});
  } else if (Archive::Default().raceTicketCount <= 9) {
    EventKit::Emit<E::ShowOrHideRetryBtnByGameView>(E::ShowOrHideRetryBtnByGameView{false});
  } else {
    retryIntervalTime += QuarnEngine::Time::deltaTime();
    if (retryIntervalTime > retryIntervalTimer)
      EventKit::Emit<E::ShowOrHideRetryBtnByGameView>(E::ShowOrHideRetryBtnByGameView{true});
  }
}

void GameManager::OnEvent_ResetRacesBall(std::optional<E::ResetRacesLifeBall> value) {
  (void)value;
  PlayRespawnSound();
  ResetBallPos();
  ResetCameraPos();
}

void GameManager::OnEvent_ResetRacesAIBall(std::optional<E::ResetRacesAIBall> value) {
  if (!value) {
    QuarnEngine::Debug::LogError("丢失球");
    return;
  }
  // The computer ball's own flow warps its agent to its record's respawn point.
}

void GameManager::OnEvent_RacesEnter(std::optional<E::RacesEnter> value) {
  (void)value;
}
void GameManager::OnEvent_RacesExit(std::optional<E::RacesExit> value) {
  (void)value;
}
void GameManager::OnEvent_RacesWinnerBall(std::optional<E::RacesWinnerBall> value) {
  (void)value;
}

}  // namespace Game
