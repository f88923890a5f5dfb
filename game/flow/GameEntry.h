// GameEntry: the boot scene's component that fills the loading bar over two seconds and then
// replaces the boot scene with the game scene "Game".
#pragma once

#include "engine/async/QuarnTask.h"
#include "engine/core/Component.h"

namespace Game {

class ILoadingProgress;

class GameEntry : public QuarnEngine::MonoBehaviour {
 public:
  void Awake() override;
  void Start() override;

  QuarnEngine::QuarnTask<> LoadLocalDataAsync() { co_return; }
  // Fire-and-forget: loads "Game" in single mode.
  void LoadGameSceneAsync();

  // The boot scene's first enabled loading screen, found when the component is created.
  ILoadingProgress* loadingView = nullptr;

 private:
  QuarnEngine::QuarnTask<> Run();
  QuarnEngine::QuarnTask<> running_;
};

}  // namespace Game
