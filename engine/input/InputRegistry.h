// InputRegistry: the input system's lists of enabled actions and started rebinding operations
// (internal to the input module).
#pragma once

#include <memory>

namespace QuarnEngine {
class InputAction;
class InputActionRebindingOperation;

namespace InputInternal {

void RegisterAction(InputAction* action);
void UnregisterAction(InputAction* action);
// The system keeps a started operation alive until it ends or is disposed.
void RegisterOperation(std::shared_ptr<InputActionRebindingOperation> operation);
void UnregisterOperation(const InputActionRebindingOperation* operation);
// Disposes the started operations that rebind `action` (the action is going away).
void DisposeOperationsOf(const InputAction* action);

}  // namespace InputInternal
}  // namespace QuarnEngine
