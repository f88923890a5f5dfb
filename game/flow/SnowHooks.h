// The snowball race's balls as the game scene reaches them: the player's and the computer
// balls' snowball set-up, and the hooks through which the ball module adds their controllers
// and hands the balls named in the race's events back as components.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/flow/GameEvents.h"
#include "game/flow/IBallController.h"
#include "game/flow/ModeInfos.h"

namespace Game {

// The player's snowball controller: arms the ball with `snowBall` (a copy of the template under
// the ball's skin).
class ISnowPlayerBall {
 public:
  virtual ~ISnowPlayerBall() = default;
  virtual void SetSnowBall(const QuarnEngine::Ref<QuarnEngine::GameObject>& snowBall) = 0;
};

// A computer snowball: its snowball, its race record and the course's roads of its colour.
class ISnowAIBall {
 public:
  virtual ~ISnowAIBall() = default;
  virtual void SetSnowBall(const QuarnEngine::Ref<QuarnEngine::GameObject>& snowBall,
                           std::shared_ptr<SnowAIInfo> info,
                           std::vector<QuarnEngine::Ref<QuarnEngine::Transform>> roadAiRoot) = 0;
};

struct SnowBallHooks {
  using AddController = PlayerBallHooks::AddController;
  using ComponentRef = QuarnEngine::Ref<QuarnEngine::Component>;
  // Adds the player's snowball controller to the player ball.
  static AddController& AddPlayerController();
  // Adds a computer snowball's controller to one of the bodies under "SnowAIRoot".
  static AddController& AddAIController();
  // The ball of E::SnowWinnerBall and of E::ResetSnowAILifeBall as a component (null when gone).
  static std::function<ComponentRef(const QuarnEngine::Ref<BaseBallController>&)>& BallOf();
  static std::function<ComponentRef(const QuarnEngine::Ref<SnowAIBallController>&)>& AIBallOf();
};

}  // namespace Game
