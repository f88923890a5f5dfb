// The checkpoint of the race track pieces: the player's first pass moves its respawn point
// there (and lights the ray and the pad); every pass of a computer ball moves that ball's.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace QuarnEngine {
class ParticleSystem;
}

namespace Game {

class RacesSpawn : public QuarnEngine::MonoBehaviour {
 public:
  bool isTrigger = false;

  void Awake() override;
  void OnTriggerEnter(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;

 private:
  QuarnEngine::Ref<QuarnEngine::ParticleSystem> authoring_;
};

}  // namespace Game
