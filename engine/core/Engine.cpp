// Engine: start-up and shut-down, the frame loop in the engine's phase order, module hooks,
// reset hooks, focus and pause notifications.
#include "engine/core/Engine.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/TimeControl.h"

#include "engine/system/SynchronizationContext.h"

namespace QuarnEngine {
namespace {

// Serves both hook lists; `phase` has no meaning for a reset hook.
struct Hook {
  Engine::HookId id;
  FramePhase phase;
  std::function<void()> fn;
};

using HookList = std::vector<Hook>;

// The hook lists are replaced as a whole, never edited, so a running pass keeps the list it
// started with. There is no lock: this state belongs to the main thread. `nextHookId` serves both
// lists, so an id names at most one hook across them.
struct EngineState {
  bool initialized = false;
  bool paused = false;
  bool focused = true;
  int phase = -1;
  int nextHookId = 1;
  std::shared_ptr<const HookList> hooks = std::make_shared<HookList>();
  std::shared_ptr<const HookList> resetHooks = std::make_shared<HookList>();
  EngineOptions options;
  std::string runFolder;  // made for options without folders; removed when replaced
};

EngineState& E() {
  static EngineState state;
  return state;
}

void RunHooks(FramePhase phase) {
  // The value stays until the next RunHooks or the end of Step. During Update, for example,
  // CurrentPhase still reports Input, or AfterFixedStep if the frame ran a fixed step.
  E().phase = static_cast<int>(phase);
  // The snapshot also keeps a hook's function alive while that hook removes itself; a hook removed
  // by an earlier one in the same pass still runs this once.
  auto hooks = E().hooks;  // hooks added during the phase run from the next one
  for (const auto& h : *hooks) {
    if (h.phase == phase) ObjectLifecycle::Guarded(h.fn);
  }
}

void RunResetHooks() {
  auto hooks = E().resetHooks;
  for (const auto& h : *hooks) ObjectLifecycle::Guarded(h.fn);
}

// Only makes the name; the folders are created later by EnsureFolder. The counter keeps names
// apart within a process: process 4120 gets "quarn-4120-0", then "quarn-4120-1".
std::string MakeRunFolder() {
  static std::atomic<int> counter{0};
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  const fs::path dir =
      base / ("quarn-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  return dir.string();
}

void EnsureFolder(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // A folder that cannot be made is only warned about, and start-up goes on.
  if (ec) Debug::LogWarning("Could not create the folder '" + path + "': " + ec.message());
}

// Deletes recursively, so `runFolder` must only ever hold a name from MakeRunFolder, not a folder
// given in the options. Errors are ignored.
void RemoveRunFolder(EngineState& e) {
  if (e.runFolder.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(e.runFolder, ec);
  e.runFolder.clear();
}

void ApplyOptions(const EngineOptions& options) {
  // Must come before `runFolder` is overwritten below, or the name of the old folder would be lost
  // and the folder left behind.
  RemoveRunFolder(E());
  Application::Settings settings;
  std::string run;
  auto folder = [&](const std::string& given, const char* leaf) {
    if (!given.empty()) return given;
    // Made at the first empty option and shared by the rest. If all four folders are given, `run`
    // stays empty and there is nothing to remove later.
    if (run.empty()) run = MakeRunFolder();
    return (std::filesystem::path(run) / leaf).string();
  };
  settings.persistentDataPath = folder(options.persistentDataPath, "persistent");
  settings.temporaryCachePath = folder(options.temporaryCachePath, "cache");
  settings.dataPath = folder(options.dataPath, "data");
  settings.streamingAssetsPath = folder(options.streamingAssetsPath, "data/StreamingAssets");
  settings.version = options.version;
  EnsureFolder(settings.persistentDataPath);
  EnsureFolder(settings.temporaryCachePath);
  EnsureFolder(settings.dataPath);
  E().runFolder = run;
  Application::Configure(settings);
}

// Drops every object, scene, routine and list; clocks restart; modules reset.
void ResetCore(const EngineOptions& options) {
  RoutineScheduler::Main().Reset();
  // Leaves no initial scene during the teardown; the one asked for is made at the end of this
  // function.
  SceneManager::ResetState("");
  ObjectLifecycle::DestroyAssets();
  ObjectLifecycle::Reset();
  AsyncOperation::ResetAll();
  RunResetHooks();
  ObjectLifecycle::ReleaseDestroyed();  // whatever the modules' hooks destroyed
  Time::ResetClocks();
  // Set after the clocks are reset, from the options, so that values changed at run time do not
  // carry over.
  Time::SetFixedDeltaTime(options.fixedDeltaTime);
  Time::SetMaximumDeltaTime(options.maximumDeltaTime);
  Application::ResetState();
  Screen::ResetState();
  QualitySettings::ResetState();
  E().paused = false;
  E().focused = true;
  // Comes last so that the new scene starts after the reset hooks have run and the clocks have
  // restarted. Shutdown passes an empty name and gets no scene.
  SceneManager::ResetState(options.initialSceneName);
}

}  // namespace

// Calling it again drops all current state and replaces the temporary folders; registered hooks
// stay.
void Engine::Initialize(const EngineOptions& options) {
  auto& e = E();
  e.options = options;
  ApplyOptions(options);
  ResetCore(options);
  System::Threading::SynchronizationContext::SetMain();
  System::Threading::SynchronizationContext::Main().SetExceptionHandler(
      [](std::exception_ptr e) { Debug::LogException(e); });
  // ResetCore resets the scheduler, so the clock is chosen after it, here and in Reset.
  RoutineScheduler::Main().UseEngineClock();
  Application::SetPlaying(true);
  e.initialized = true;
}

bool Engine::IsInitialized() {
  return E().initialized;
}

void Engine::Step(float deltaTime) {
  auto& e = E();
  TimeControl::BeginFrame(deltaTime);
  e.phase = -1;
  // Guarded so that an exception from posted work does not cost the rest of the frame.
  ObjectLifecycle::Guarded([] { System::Threading::SynchronizationContext::RunPending(); });
  AsyncOperation::TickAll();
  ObjectLifecycle::Guarded([] { SceneManager::Tick(); });

  RunHooks(FramePhase::Input);
  ObjectLifecycle::RunStarts();

  // Runs zero, one or several times per frame: with the default step of 0.02 s, many frames of
  // 0.005 s run none.
  while (TimeControl::NextFixedStep()) {
    TimeControl::SetInFixedStep(true);
    ObjectLifecycle::RunFixedUpdate();
    RunHooks(FramePhase::FixedStep);
    // A separate pass, so every simulation hook has finished before the first contact callback
    // hook runs.
    RunHooks(FramePhase::AfterFixedStep);
    RoutineScheduler::Main().RunFixedStep();
    TimeControl::SetInFixedStep(false);
  }

  ObjectLifecycle::RunUpdate();
  ObjectLifecycle::RunInvokes();
  RoutineScheduler::Main().RunUpdate();
  RunHooks(FramePhase::PreLateUpdate);
  ObjectLifecycle::RunLateUpdate();
  RunHooks(FramePhase::Render);
  RunHooks(FramePhase::BeforeGUI);
  ObjectLifecycle::RunOnGUI();
  RunHooks(FramePhase::AfterGUI);
  RoutineScheduler::Main().RunEndOfFrame();
  RunHooks(FramePhase::EndOfFrame);
  // Deferred destroys come first, and memory is released last, because handlers may still use an
  // object destroyed earlier in the frame.
  ObjectLifecycle::ProcessDeferredDestroys();
  ObjectLifecycle::Compact();
  ObjectLifecycle::ReleaseDestroyed();
  e.phase = -1;
}

void Engine::Shutdown() {
  auto& e = E();
  // Makes a second Shutdown, or one before Initialize, do nothing.
  if (!e.initialized) return;
  // Quit messages and the quitting event go out while all objects still exist.
  ObjectLifecycle::ForEachActiveBehaviour([](MonoBehaviour& b) { b.OnApplicationQuit(); });
  Application::quitting().Invoke();
  // Every object goes with its callbacks (OnDisable, OnDestroy), scene by scene.
  for (SceneData* scene : SceneRegistry::All(true)) {
    // Copied because destroying a root, or a callback it triggers, can change the scene's list
    // during the loop.
    const auto roots = scene->roots;
    for (const auto& root : roots) ObjectLifecycle::DestroyNow(*root);
  }
  EngineOptions closing = E().options;
  // Only the copy loses its scene name; the stored options keep it for a later Reset.
  closing.initialSceneName.clear();
  ResetCore(closing);
  // After ResetCore, so the reset hooks still find the folder in place.
  RemoveRunFolder(e);
  Application::SetPlaying(false);
  e.initialized = false;
}

void Engine::Reset() {
  // The options are those of the last Initialize, or the defaults if there was none.
  auto options = E().options;
  ApplyOptions(options);  // default folders are made afresh: nothing leaks between tests
  ResetCore(options);
  // Drops work posted earlier, which would otherwise run in the first Step after the reset.
  System::Threading::SynchronizationContext::Main().Clear();
  RoutineScheduler::Main().UseEngineClock();
  // A Reset before Initialize or after Shutdown leaves the application not playing.
  Application::SetPlaying(E().initialized);
}

Engine::HookId Engine::AddHook(FramePhase phase, std::function<void()> hook) {
  auto& e = E();
  // Copying the list lets a hook add or remove hooks while RunHooks walks the old one.
  auto next = std::make_shared<HookList>(*e.hooks);
  const HookId id = e.nextHookId++;
  next->push_back(Hook{id, phase, std::move(hook)});
  e.hooks = std::move(next);
  return id;
}

void Engine::RemoveHook(HookId id) {
  auto& e = E();
  auto next = std::make_shared<HookList>(*e.hooks);
  std::erase_if(*next, [id](const Hook& h) { return h.id == id; });
  e.hooks = std::move(next);
}

Engine::HookId Engine::AddResetHook(std::function<void()> hook) {
  auto& e = E();
  auto next = std::make_shared<HookList>(*e.resetHooks);
  const HookId id = e.nextHookId++;
  // Input is only a filler here: RunResetHooks runs every entry whatever its phase.
  next->push_back(Hook{id, FramePhase::Input, std::move(hook)});
  e.resetHooks = std::move(next);
  return id;
}

void Engine::RemoveResetHook(HookId id) {
  auto& e = E();
  auto next = std::make_shared<HookList>(*e.resetHooks);
  std::erase_if(*next, [id](const Hook& h) { return h.id == id; });
  e.resetHooks = std::move(next);
}

void Engine::SetFocus(bool hasFocus) {
  auto& e = E();
  if (e.focused == hasFocus) return;
  // Stored before the callbacks, so a handler that sets the same focus again returns at the check
  // above. The state starts as focused, so a first SetFocus(true) notifies nobody; ResetCore
  // restores it without notifying.
  e.focused = hasFocus;
  Application::SetFocused(hasFocus);
  ObjectLifecycle::ForEachActiveBehaviour(
      [&](MonoBehaviour& b) { b.OnApplicationFocus(hasFocus); });
  Application::focusChanged().Invoke(hasFocus);
}

// Records and announces the pause only: Step does not read the flag, so whoever drives the loop
// decides whether to keep stepping.
void Engine::SetPause(bool paused) {
  auto& e = E();
  if (e.paused == paused) return;
  e.paused = paused;
  ObjectLifecycle::ForEachActiveBehaviour([&](MonoBehaviour& b) { b.OnApplicationPause(paused); });
  Application::pauseChanged().Invoke(paused);
}

bool Engine::IsPaused() {
  return E().paused;
}

// The integer value of a FramePhase, such as 1 in a FixedStep hook.
int Engine::CurrentPhase() {
  return E().phase;
}

}  // namespace QuarnEngine
