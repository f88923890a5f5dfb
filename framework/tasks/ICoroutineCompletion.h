// ICoroutineCompletion: the interface every task form implements (the routine that works for
// it, its cancellation token, completion, and stopping of the routines it watches).
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Coroutine.h"

namespace TansyFrameWork {

class CoroutineToken;

// Handle of a routine started on the frame hub; never reused within the process.
using RoutineHandle = std::shared_ptr<QuarnEngine::Coroutine>;

class ICoroutineCompletion {
 public:
  virtual ~ICoroutineCompletion() = default;
  // The routine that works for this task (the one the binders stop); empty until stored.
  virtual RoutineHandle Coroutine() const = 0;
  virtual void SetCoroutine(RoutineHandle handle) = 0;
  virtual std::shared_ptr<CoroutineToken> Token() const = 0;
  virtual void SetToken(std::shared_ptr<CoroutineToken> token) = 0;
  virtual bool IsCompleted() const = 0;
  // Stops the routines of the tasks this task watches (the combinators' watchers).
  virtual void StopAllTask() = 0;
  // Registers the one continuation (asserts: none registered yet, task pending).
  virtual void OnCompleted(std::function<void()> continuation) = 0;
  virtual void UnsafeOnCompleted(std::function<void()> continuation) = 0;
  // Drops the registered continuation without running it, so that a waiter that can never be
  // resumed (its task was cancelled) is freed. The task stays pending.
  virtual void Abandon() = 0;
};

}  // namespace TansyFrameWork
