// The side modes' event handlers (race, snowball race, coin run). Those modes are built with
// their own flows; until then the game scene takes their events and does nothing with them.
#include "game/flow/GameManager.h"

namespace Game {

using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

void GameManager::OnEvent_ResetRacesBall(std::optional<E::ResetRacesLifeBall> value) {
  (void)value;
}
void GameManager::OnEvent_ResetSnowBall(std::optional<E::ResetSnowLifeBall> value) {
  (void)value;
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
void GameManager::OnEvent_ResetRacesAIBall(std::optional<E::ResetRacesAIBall> value) {
  (void)value;
}
void GameManager::OnEvent_RacesEnter(std::optional<E::RacesEnter> value) {
  (void)value;
}
void GameManager::OnEvent_RacesExit(std::optional<E::RacesExit> value) {
  (void)value;
}
void GameManager::OnEvent_ResetSnowAIBall(std::optional<E::ResetSnowAILifeBall> value) {
  (void)value;
}
void GameManager::OnEvent_RacesWinnerBall(std::optional<E::RacesWinnerBall> value) {
  (void)value;
}
void GameManager::OnEvent_UpdateAIIds(std::optional<E::RacesUpdateAIIds> value) {
  (void)value;
}
void GameManager::OnEvent_CoinGameEnter(std::optional<E::CoinGameEnter> value) {
  (void)value;
}

}  // namespace Game
