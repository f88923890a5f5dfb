// The coin run's event handlers.
#include "game/flow/GameManager.h"

namespace Game {

void GameManager::OnEvent_CoinGameEnter(std::optional<E::CoinGameEnter> value) {
  (void)value;
}

}  // namespace Game
