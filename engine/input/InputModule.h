// InputModule: installs the input module's frame and reset hooks with the engine.
#pragma once

namespace QuarnEngine::InputInternal {

// Registers, once per process, the input-phase hook (polling state, then devices and actions)
// and the reset hook. Every entry point that makes input state calls it, so a program that
// never touches input pays nothing. Modules above input that add their own input-phase hook
// (pointer events) call it first: hooks of a phase run in the order added, so theirs then run
// after the input state of the frame is made.
void EnsureInstalled();

// Implemented by the action package (InputSystem.cpp): the per-frame device and action update
// and its reset. Declared here so the polling side needs no knowledge of devices.
void UpdateDevicesAndActions();
void ResetDevicesAndActions();

}  // namespace QuarnEngine::InputInternal
