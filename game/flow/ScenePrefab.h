// ScenePrefab: a scene object that becomes a copy of an addressable template at its creation
// (the game scene takes its user-interface root this way, before the scene controller starts).
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace Game {

class ScenePrefab : public QuarnEngine::MonoBehaviour {
 public:
  // The template's address ("UI/UIRoot").
  std::string address;

  // Instantiates the template at once (blocking) as a root of this object's scene, keeping
  // its own placement; a failed load is logged and nothing is made.
  void Awake() override;
};

}  // namespace Game
