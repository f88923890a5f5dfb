// Engine: start-up, the frame loop (one Step per frame in the engine's phase order), module
// hooks per phase, reset hooks for tests, focus/pause notifications and shut-down.
#pragma once

#include <functional>
#include <string>

namespace QuarnEngine {

// Hook phases, in frame order. Within one phase hooks run in the order they were added.
enum class FramePhase {
  Input,           // first thing of the frame: input devices, scripted input
  FixedStep,       // inside each fixed step, after FixedUpdate: physics simulation
  AfterFixedStep,  // inside each fixed step, after FixedStep: contact and trigger callbacks
  PreLateUpdate,   // after Update and routines: tweens, animations
  Render,          // after LateUpdate: drawing (windowed programs)
  BeforeGUI,       // around the OnGUI pass (immediate-mode GUI frame begin/end)
  AfterGUI,
  EndOfFrame,  // after end-of-frame routines, before deferred destruction
};

struct EngineOptions {
  // Empty folders default to folders under a fresh per-run temporary directory.
  std::string persistentDataPath;
  std::string streamingAssetsPath;
  std::string dataPath;
  std::string temporaryCachePath;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  // The empty scene made at start-up (new objects go into it); empty: none.
  std::string initialSceneName = "Untitled";
  std::string version = "1.0.0";
};

// The frame, in order (Step):
//   1. clocks advance; posted work (SynchronizationContext::RunPending); async operations and
//      pending scene loads
//   2. Input hooks
//   3. Start of behaviours awake since the last frame (and still waiting ones now enabled)
//   4. fixed steps while fixed time lags scaled time: FixedUpdate, FixedStep hooks,
//      AfterFixedStep hooks, routines waiting for the physics step
//   5. Update
//   6. routines (one frame, seconds, predicates, operations, nested)
//   7. PreLateUpdate hooks
//   8. LateUpdate
//   9. Render hooks; BeforeGUI hooks, OnGUI, AfterGUI hooks
//  10. routines waiting for the end of the frame; EndOfFrame hooks
//  11. deferred destruction (Destroy calls due this frame)
// Main thread only. Exceptions from callbacks and hooks are logged and the frame goes on.
class Engine {
 public:
  using HookId = int;

  static void Initialize(const EngineOptions& options = {});
  static bool IsInitialized();
  // One frame of `deltaTime` seconds (unscaled).
  static void Step(float deltaTime);
  // Sends OnApplicationQuit, destroys every object and scene, runs the reset hooks.
  static void Shutdown();
  // Fresh state for a test: every module's reset hook runs, scenes and objects are dropped
  // without callbacks, clocks restart. Hooks stay registered.
  static void Reset();

  // Hooks are process-wide and stay across Reset; remove them with RemoveHook.
  static HookId AddHook(FramePhase phase, std::function<void()> hook);
  static void RemoveHook(HookId id);
  // Called by Reset and Shutdown so modules drop their static state; stays registered.
  static HookId AddResetHook(std::function<void()> hook);
  static void RemoveResetHook(HookId id);

  // Focus and pause changes: OnApplicationFocus / OnApplicationPause on active behaviours, then
  // Application::focusChanged / pauseChanged. Repeating the current state does nothing.
  static void SetFocus(bool hasFocus);
  static void SetPause(bool paused);
  static bool IsPaused();

  // The phase the loop is in (for checks by modules); -1 outside Step.
  static int CurrentPhase();
};

}  // namespace QuarnEngine
