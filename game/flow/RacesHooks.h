// What the race flow needs of the modules above it: the computer ball's controller, added to a
// computer rigid body when a race is built, and the developer window's test-track switch.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/GameObject.h"

namespace Game {

class IBallController;

struct RacesHooks {
  // Adds the race computer ball's controller to `ball` and returns it. The controller is also
  // the ball's navigation service (TansyFrameWork::AI::IAIServices) and a component of `ball`.
  using AddAIBall = std::function<IBallController*(QuarnEngine::GameObject& ball)>;
  static AddAIBall& AddAIBallController();
  // The last mid of the test track while the developer window's switch is on, else nothing.
  using TestLevel = std::function<std::optional<int32_t>()>;
  static TestLevel& TestRacesLevel();
};

}  // namespace Game
