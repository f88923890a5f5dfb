// AsyncOperation: an operation that completes over frames (scene loads, resource loads, later
// asset systems) with progress, isDone, held activation, priority and a completed event.
#pragma once

#include <memory>

#include "engine/core/EngineEvent.h"

namespace QuarnEngine {

// Shared by handle (std::shared_ptr). Main thread. A routine may yield it to wait for isDone.
// Subclasses drive it from Tick(), which the frame loop calls once per frame while the operation
// is registered with Track() and not done (at the start of the frame, after posted work).
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  using CompletedHandler = System::Action<AsyncOperation&>;

  AsyncOperation() = default;
  virtual ~AsyncOperation() = default;
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;

  // 0..1; an operation whose activation is held stays at 0.9 until allowed.
  float progress() const noexcept { return progress_; }
  bool isDone() const noexcept { return isDone_; }
  bool allowSceneActivation() const noexcept { return allowSceneActivation_; }
  void SetAllowSceneActivation(bool value) { allowSceneActivation_ = value; }
  // Among queued operations of the same kind, higher priority runs first.
  int priority() const noexcept { return priority_; }
  void SetPriority(int value) { priority_ = value; }

  // The completed event. A handler added after completion is called at once (engine rule).
  void AddCompleted(CompletedHandler handler);
  void RemoveCompleted(const CompletedHandler& handler);

  // Registers a running operation with the frame loop (Tick every frame until done).
  static void Track(const std::shared_ptr<AsyncOperation>& operation);
  // Ticks every tracked operation once (frame loop use); finished ones are dropped.
  static void TickAll();
  // Forgets every tracked operation (engine reset).
  static void ResetAll();

 protected:
  // One frame of work; the default does nothing.
  virtual void Tick() {}
  void SetProgress(float value) { progress_ = value; }
  // Marks the operation done (progress 1) and raises completed once.
  void Complete();

 private:
  float progress_ = 0.0f;
  bool isDone_ = false;
  bool allowSceneActivation_ = true;
  int priority_ = 0;
  EngineEvent<AsyncOperation&> completed_;
};

}  // namespace QuarnEngine
