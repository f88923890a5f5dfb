// StateManager: holds state machine configurations under text keys, builds one core for each and
// offers the cores, their current states and parameters; its static side keeps the process-wide
// table of parameter-name hashes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "framework/extras/architecture/ArchitectureInterfaces.h"

namespace TansyFrameWork::Machine {

class StateMachineCore;
class StateMachine;

class StateManager {
 public:
  // The hash recorded for the name, else the engine's 32-bit name hash of the text, recorded
  // from name to hash and, unless the hash is already recorded, from hash to name.
  static int StringToHash(const std::string& name);
  // The name first recorded for the hash, or the empty text.
  static std::string HashToString(int hash);

  // The name of the scene object the manager sits on.
  const std::string& ObjectName() const { return objectName; }
  void SetObjectName(std::string value) { objectName = std::move(value); }
  IArchitecture* GetArchitecture() const { return runtime_Architecture; }
  void SetArchitecture(IArchitecture* value) { runtime_Architecture = value; }

  // Raised by every machine that enters a state, with its core and itself.
  std::function<void(StateMachineCore&, StateMachine&)> onChangeState;

 private:
  std::string objectName;
  IArchitecture* runtime_Architecture = nullptr;
};

}  // namespace TansyFrameWork::Machine
