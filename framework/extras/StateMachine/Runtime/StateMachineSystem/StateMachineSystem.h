// StateMachineSystem: the process-wide driver of the state managers. Every enabled manager is
// registered; each frame the system starts the inactive cores and updates all of them, and runs
// their physics-step and after-update hooks.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "framework/core/SingletonMono.h"

namespace TansyFrameWork::Machine {

class StateManager;

// An exception from a core ends that pass: the cores and managers after it run at the next
// pass. Managers destroyed but not yet unregistered are skipped. Main thread only.
class StateMachineSystem final : public SingletonMono<StateMachineSystem> {
  SYSTEM_TYPE(StateMachineSystem, "TansyFrameWork.Machine.StateMachineSystem")

 public:
  StateMachineSystem() = default;

  // Appends (a repeat is not checked). Remove takes out the first occurrence.
  void AddStateManager(StateManager* manager);
  void RemoveStateManager(StateManager* manager);
  const std::vector<QuarnEngine::Ref<StateManager>>& Managers() const {
    return runtime_All_StateManagers;
  }

  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  template <class Step>
  void Walk(Step step);

  std::vector<QuarnEngine::Ref<StateManager>> runtime_All_StateManagers;
};

}  // namespace TansyFrameWork::Machine
