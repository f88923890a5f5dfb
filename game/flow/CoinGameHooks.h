// The hook through which the ball module adds the coin-run ball's controller to the player's
// physics ball when the coin run starts (the flow cannot name the ball classes).
#pragma once

#include "game/flow/IBallController.h"

namespace Game {

struct CoinGameHooks {
  // Adds the coin-run controller to `ball` and returns it; without a hook the run keeps the
  // ball without a controller.
  static PlayerBallHooks::AddController& AddBallController();
};

}  // namespace Game
