// The snowball race's event handlers.
#include "engine/core/Debug.h"
#include "game/flow/GameManager.h"

namespace Game {

void GameManager::OnEvent_ResetSnowBall(std::optional<E::ResetSnowLifeBall> value) {
  (void)value;
  PlayRespawnSound();
  ResetBallPos();
  ResetCameraPos();
}
void GameManager::OnEvent_SnowGameEnter(std::optional<E::SnowGameEnter> value) {
  (void)value;
}
void GameManager::OnEvent_SnowGameExit(std::optional<E::SnowGameExit> value) {
  (void)value;
}
void GameManager::OnEvent_SnowWinnerBall(std::optional<E::SnowWinnerBall> value) {
  (void)value;
}
void GameManager::OnEvent_ResetSnowAIBall(std::optional<E::ResetSnowAILifeBall> value) {
  if (!value) QuarnEngine::Debug::LogError("丢失球");
}

}  // namespace Game
