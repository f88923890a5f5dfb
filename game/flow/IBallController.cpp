// Finding a ball controller on an object, and the controller hook's storage.
#include "game/flow/IBallController.h"

namespace Game {

using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

IBallController* FindBallController(const QuarnEngine::GameObject* object) {
  if (!object) return nullptr;
  for (const auto& component : object->GetComponents<QuarnEngine::Component>()) {
    // A controller destroyed this frame (a mode swapping the ball's controller) no longer counts.
    if (!component) continue;
    if (auto* controller = dynamic_cast<IBallController*>(component.Get())) return controller;
  }
  return nullptr;
}

PlayerBallHooks::AddController& PlayerBallHooks::AddBallController() {
  static AddController hook;
  return hook;
}

PickupHooks::AddPickup& PickupHooks::AddLifeBall() {
  static AddPickup hook;
  return hook;
}

PickupHooks::AddPickup& PickupHooks::AddRacesTicket() {
  static AddPickup hook;
  return hook;
}

PickupHooks::FindProp& PickupHooks::FirstActiveProp() {
  static FindProp hook;
  return hook;
}

}  // namespace Game
