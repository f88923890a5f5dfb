// InputModule: installs the input module's frame and reset hooks with the engine (internal).
#pragma once

namespace QuarnEngine::InputInternal {

// Registers, once per process, the input-phase hook (polling state, then devices and actions)
// and the reset hook. Every entry point that makes input state calls it, so a program that
// never touches input pays nothing.
void EnsureInstalled();

// Implemented by the action package (InputSystem.cpp): the per-frame device and action update
// and its reset. Declared here so the polling side needs no knowledge of devices.
void UpdateDevicesAndActions();
void ResetDevicesAndActions();

}  // namespace QuarnEngine::InputInternal
