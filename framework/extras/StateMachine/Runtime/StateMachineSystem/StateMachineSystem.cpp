/*
 * Holds the registered managers in a list and drives their cores through one shared traversal:
 * each engine hook hands Walk the step to run on a core, and managers are visited in the order
 * they registered. The list refers to managers without assuming they still exist.
 */
#include "framework/extras/StateMachine/Runtime/StateMachineSystem/StateMachineSystem.h"

#include <algorithm>

#include "framework/extras/StateMachine/Runtime/StateMachine.h"
#include "framework/extras/StateMachine/Runtime/StateMachineSystem/StateManager.h"

namespace TansyFrameWork::Machine {

void StateMachineSystem::AddStateManager(StateManager* manager) {
  runtime_All_StateManagers.push_back(QuarnEngine::RefOf(manager));
}

void StateMachineSystem::RemoveStateManager(StateManager* manager) {
  auto found = std::find_if(runtime_All_StateManagers.begin(), runtime_All_StateManagers.end(),
                            [manager](const auto& entry) { return entry.Get() == manager; });
  if (found != runtime_All_StateManagers.end()) runtime_All_StateManagers.erase(found);
}

template <class Step>
void StateMachineSystem::Walk(Step step) {
  // Hooks may register or unregister managers: the count is read again at every step.
  for (size_t i = 0; i < runtime_All_StateManagers.size(); ++i) {
    // Copied rather than bound by reference, because a hook that registers a manager can make the
    // vector reallocate during the inner loop.
    QuarnEngine::Ref<StateManager> manager = runtime_All_StateManagers[i];
    if (!manager) continue;
    for (StateMachineCore* core : manager->Cores()) step(*core);
  }
}

void StateMachineSystem::Update() {
  Walk([](StateMachineCore& core) {
    // A core found inactive is started and gets its first update within the same pass.
    if (!core.IsActive()) core.Start();
    core.Update();
  });
}

void StateMachineSystem::FixedUpdate() {
  Walk([](StateMachineCore& core) { core.FixedUpdate(); });
}

void StateMachineSystem::LateUpdate() {
  Walk([](StateMachineCore& core) { core.LateUpdate(); });
}

}  // namespace TansyFrameWork::Machine
