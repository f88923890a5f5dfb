// The snowball race's hook storage.
#include "game/flow/SnowHooks.h"

namespace Game {

// Keeps the hook in a function-local static, so it exists from the first call whatever the order
// of static initialisation. The reference is the shared slot itself: assigning through it installs
// the hook.
SnowBallHooks::AddController& SnowBallHooks::AddPlayerController() {
  static AddController hook;
  return hook;
}

SnowBallHooks::AddController& SnowBallHooks::AddAIController() {
  static AddController hook;
  return hook;
}

// Holds an empty std::function until one is assigned; calling it while empty throws
// std::bad_function_call.
std::function<SnowBallHooks::ComponentRef(const QuarnEngine::Ref<BaseBallController>&)>&
SnowBallHooks::BallOf() {
  static std::function<ComponentRef(const QuarnEngine::Ref<BaseBallController>&)> hook;
  return hook;
}

std::function<SnowBallHooks::ComponentRef(const QuarnEngine::Ref<SnowAIBallController>&)>&
SnowBallHooks::AIBallOf() {
  static std::function<ComponentRef(const QuarnEngine::Ref<SnowAIBallController>&)> hook;
  return hook;
}

}  // namespace Game
