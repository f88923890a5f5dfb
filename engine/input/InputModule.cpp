// InputModule: hook registration of the input module.
#include "engine/input/InputModule.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace QuarnEngine::InputInternal {

// Adds the input module's frame and reset hooks on the first call; the static local's initializer
// runs once, so later calls from any entry point change nothing.
void EnsureInstalled() {
  static const bool installed = [] {
    Engine::AddHook(FramePhase::Input, [] {
      Input::UpdateFrame();
      UpdateDevicesAndActions();
    });
    Engine::AddResetHook([] {
      Input::ResetState();
      ResetDevicesAndActions();
    });
    return true;
  }();
  (void)installed;
}

}  // namespace QuarnEngine::InputInternal
