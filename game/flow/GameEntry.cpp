// The boot entry: input and frame rate, the two-second loading bar, then the game scene.
#include "game/flow/GameEntry.h"

#include "engine/addressables/Addressables.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "game/flow/GameViews.h"

namespace Game {

using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

// Takes the program from the boot scene to the game scene. Awake stores a loading screen in
// loadingView, Start launches the Run coroutine, and Run starts a timer whose ticks move the bar
// and whose end calls LoadGameSceneAsync. Awake has to come first, because Run copies loadingView
// for the callbacks. If no loading screen is found the pointer stays null: the bar is skipped, but
// the scene still loads.
void GameEntry::Awake() {
  // The first enabled loading screen in the loaded scenes.
  for (const auto& behaviour : QuarnEngine::Object::FindObjectsOfType<QuarnEngine::Behaviour>()) {
    if (!behaviour || !behaviour->isActiveAndEnabled()) continue;
    if (auto* view = dynamic_cast<ILoadingProgress*>(behaviour.Get())) {
      loadingView = view;
      return;
    }
  }
}

void GameEntry::Start() {
  // The task is kept in a member, so its handle lives as long as the component.
  running_ = Run();
  running_.Forget();
}

QuarnEngine::QuarnTask<> GameEntry::Run() {
  QuarnEngine::Input::SetMultiTouchEnabled(false);
  QuarnEngine::Application::SetTargetFrameRate(60);
  {
    auto pending = LoadLocalDataAsync();
    co_await pending;
  }
  ILoadingProgress* view = loadingView;
  // Both callbacks test this reference before use, because the component may be gone by the time
  // they fire.
  auto self = QuarnEngine::RefOf(this);
  auto lerp = TansyFrameWork::ActionKit::Lerp01(2.0f, System::Action<float>([self, view](float t) {
                                                  if (self && view) view->UpdateProgress(t);
                                                }),
                                                System::Action<>([self] {
                                                  // The scene load replaces the boot scene with
                                                  // this component.
                                                  if (self) self->LoadGameSceneAsync();
                                                }));
  TansyFrameWork::BindGameObjectExtension::StartGlobal(lerp);
}

void GameEntry::LoadGameSceneAsync() {
  auto handle = QuarnEngine::Addressables::LoadSceneAsync(
      "Game", QuarnEngine::LoadSceneMode::Single, true, 100);
  (void)handle;
}

}  // namespace Game
