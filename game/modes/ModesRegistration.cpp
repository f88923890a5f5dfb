#include "game/modes/ModesRegistration.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/modes/DropBallPieces.h"
#include "game/modes/MiniGameDropBall.h"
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
    return true;
  }();
  return done;
}

}  // namespace Game::Modes
