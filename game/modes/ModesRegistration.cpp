/*
 * Puts the side games' components into the component registry under their type names, then fills
 * two function hooks through which the race flow makes computer ball controllers and reads the
 * test-track switch. All of it runs inside the initializer of one static local, so a second call
 * registers nothing again and gives back the stored true.
 */
#include "game/modes/ModesRegistration.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/flow/RacesHooks.h"
#include "game/modes/Debugger.h"
#include "game/modes/DropBallPieces.h"
#include "game/modes/MiniGameDropBall.h"
#include "game/modes/RacesAIBall.h"
#include "game/modes/RacesSpawn.h"

namespace Game::Modes {

bool RegisterFileTypes() {
  static const bool done = [] {
    using QuarnEngine::ComponentRegistry;
    using QuarnEngine::Field;
    ComponentRegistry::Register<MiniGame_DropBall>(
        "MiniGame_DropBall", Field("ballPrefab", &MiniGame_DropBall::ballPrefab),
        Field("ballCount", &MiniGame_DropBall::ballCount));
    ComponentRegistry::Register<MiniGame_DropBall_Pig>("MiniGame_DropBall_Pig");
    ComponentRegistry::Register<MiniGame_DropBall_BouncingBall>("MiniGame_DropBall_BouncingBall");
    ComponentRegistry::Register<MiniGame_DropBall_ChangeColor>(
        "MiniGame_DropBall_ChangeColor",
        Field("materialIndex", &MiniGame_DropBall_ChangeColor::materialIndex),
        Field("startColor", &MiniGame_DropBall_ChangeColor::startColor));
    ComponentRegistry::Register<RacesSpawn>("RacesSpawn");
    ComponentRegistry::Register<AIBallController>("AIBallController");
    // The race flow adds the computer balls' controllers and reads the test-track switch here.
    RacesHooks::AddAIBallController() = [](QuarnEngine::GameObject& ball) -> IBallController* {
      return ball.AddComponent<AIBallController>().Get();
    };
    RacesHooks::TestRacesLevel() = []() -> std::optional<int32_t> {
      const auto& debugger = Debugger::Instance();
      // An empty optional means that no test track is chosen, so a track number of 0 still counts
      // as a choice.
      if (!debugger.testRacesLevelOn) return std::nullopt;
      return debugger.testRacesLevel;
    };
    return true;
  }();
  return done;
}

}  // namespace Game::Modes
