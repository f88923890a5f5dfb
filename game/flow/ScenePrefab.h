// ScenePrefab: a scene object that becomes a copy of an addressable template at its creation
// (the game scene takes its user-interface root this way, before the scene controller starts).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Game {

class ScenePrefab : public QuarnEngine::MonoBehaviour {
 public:
  // The template's address ("UI/UIRoot").
  std::string address;
  // Objects of the copy, by path below its root, shown at once (the boot scene shows the
  // loading screen of its user-interface root from its first frame).
  std::vector<std::string> show;

  // Instantiates the template at once (blocking) as a root of this object's scene, keeping
  // its own placement, and shows the objects of `show`; a failed load or a path the copy lacks
  // is logged.
  void Awake() override;
};

}  // namespace Game
