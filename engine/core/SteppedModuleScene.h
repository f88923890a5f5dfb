// SteppedModuleScene<Scene>: the one lazily made instance of a module's simulated scene and the
// frame hooks that step it, shared by the 3D and 2D physics scenes.
#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace QuarnEngine::Detail {

// Holds the process's single `Scene` and drives it from the frame loop. `Scene` has
//   void Step(float dt)         run in every FixedStep with the fixed delta;
//   void DispatchMessages()     run in AfterFixedStep to raise the step's messages;
//   void Clear()                run by the engine reset to empty the scene.
// The hooks are registered once per process, on the first Get, and stay registered; they look the
// scene up each time, so they do nothing while there is none. Main thread only.
template <class Scene>
class SteppedModuleScene {
 public:
  // The scene, made with `make()` (returning a new Scene*, owned from then on) when there is none
  // yet. Taking the maker lets a scene keep its constructor private.
  template <class Make>
  static Scene& Get(Make&& make) {
    auto& instance = Instance();
    if (!instance) {
      instance.reset(make());
      static bool hooked = false;
      if (!hooked) {
        hooked = true;
        Engine::AddHook(FramePhase::FixedStep, [] {
          if (Scene* s = Find()) s->Step(Time::fixedDeltaTime());
        });
        Engine::AddHook(FramePhase::AfterFixedStep, [] {
          if (Scene* s = Find()) s->DispatchMessages();
        });
        Engine::AddResetHook([] {
          if (Scene* s = Find()) s->Clear();
        });
      }
    }
    return *instance;
  }

  // The scene if one has been made, else null; never makes one.
  static Scene* Find() { return Instance().get(); }

 private:
  static std::unique_ptr<Scene>& Instance() {
    static std::unique_ptr<Scene> instance;
    return instance;
  }
};

}  // namespace QuarnEngine::Detail
