// QuarnTask shared state: completion, cancellation and fault reporting.
#include "engine/async/QuarnTask.h"

#include "engine/async/AsyncScheduler.h"
#include "engine/core/Debug.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

namespace Detail {

// Carries a task from Pending to its final status and passes the outcome to whoever awaits it. A
// fault goes through OnFinished, which runs callbacks and resumes awaiting coroutines; Cancel
// instead destroys the coroutine frame and cancels the awaiting tasks. AddContinuation covers
// awaiters that arrive after the end. The `observed` flag keeps a fault from being logged once
// someone has received it; otherwise it is logged when the task is forgotten or its state freed.
TaskStateBase::~TaskStateBase() {
  if (frame) {
    auto h = frame;
    frame = {};
    h.destroy();
  }
  if (status == QuarnTaskStatus::Faulted && !observed) LogFault();
}

void TaskStateBase::LogFault() {
  observed = true;
  if (!exception) return;
  // Rethrowing is the way to get at the type behind an exception_ptr.
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    Debug::LogException(e);
  } catch (...) {
    Debug::LogError("A task failed with an exception that is not a std::exception.");
  }
}

// Works in either order: a fault already present is logged here, a later one by OnFinished, which
// checks the flag.
void TaskStateBase::Forget() {
  forgotten = true;
  if (status == QuarnTaskStatus::Faulted && !observed) LogFault();
}

void TaskStateBase::OnFinished() {
  if (status == QuarnTaskStatus::Faulted && forgotten && !observed) LogFault();
  // Taken out of the member first, so each continuation runs at most once whatever the resumed
  // code does to this task.
  auto list = std::move(continuations);
  continuations.clear();
  for (auto& c : list) {
    if (c.callback) {
      c.callback(*this);
    } else if (c.handle) {
      // The awaiting task stays alive while it runs.
      std::shared_ptr<TaskStateBase> keep = std::move(c.owner);
      try {
        c.handle.resume();
      } catch (const std::exception& e) {
        Debug::LogException(e);
      } catch (...) {
        Debug::LogError("An awaiting coroutine threw an exception that is not a std::exception.");
      }
    }
  }
}

void TaskStateBase::Fault(std::exception_ptr error) {
  // The first outcome stands; a late fault or cancellation is ignored.
  if (status != QuarnTaskStatus::Pending) return;
  exception = std::move(error);
  status = QuarnTaskStatus::Faulted;
  OnFinished();
}

void TaskStateBase::Cancel() {
  if (status != QuarnTaskStatus::Pending) return;
  // Destroying the frame or canceling awaiters may drop the last outside reference to this state.
  // This needs a shared_ptr owner, so a pending state cannot be canceled from its own destructor.
  std::shared_ptr<TaskStateBase> self = shared_from_this();
  status = QuarnTaskStatus::Canceled;
  if (frame) {
    auto h = frame;
    // Cleared before destroy(), because destructors of the frame's locals may lead back here and
    // the frame must be destroyed only once.
    frame = {};
    h.destroy();
  }
  auto list = std::move(continuations);
  continuations.clear();
  for (auto& c : list) {
    if (c.callback) {
      c.callback(*this);
    } else if (c.owner) {
      // Cancellation climbs the await chain: if A awaits B and B awaits C, canceling C cancels B
      // and then A, and neither resumes. A coroutine without an owner is simply left suspended.
      c.owner->Cancel();
    }
  }
}

void TaskStateBase::AddContinuation(TaskContinuation continuation) {
  if (status == QuarnTaskStatus::Pending) {
    continuations.push_back(std::move(continuation));
    return;
  }
  if (status == QuarnTaskStatus::Canceled) {
    if (continuation.callback) {
      continuation.callback(*this);
    } else if (continuation.owner) {
      // The awaiting coroutine is suspending right now: cancel it once it is fully suspended.
      AsyncScheduler::CancelLater(std::move(continuation.owner));
    }
    return;
  }
  // Already finished: continue at once.
  if (continuation.callback) {
    continuation.callback(*this);
  } else if (continuation.handle) {
    std::shared_ptr<TaskStateBase> keep = std::move(continuation.owner);
    continuation.handle.resume();
  }
}

void ThrowIfNotSucceeded(TaskStateBase& state) {
  switch (state.status) {
    case QuarnTaskStatus::Succeeded:
      return;
    case QuarnTaskStatus::Faulted:
      // The caller receives the exception now, so the destructor need not log it.
      state.observed = true;
      std::rethrow_exception(state.exception);
    case QuarnTaskStatus::Canceled:
      throw System::OperationCanceledException("The task was canceled.");
    case QuarnTaskStatus::Pending:
      break;
  }
  throw System::InvalidOperationException(
      "The task has not completed yet; await it instead of reading its result.");
}

}  // namespace Detail

// Starts out finished, so no continuations need running: a later awaiter continues at once and
// gets the exception. If nobody observes it, it is logged when the state is freed.
QuarnTask<void> QuarnTask<void>::FromException(std::exception_ptr error) {
  auto state = std::make_shared<State>();
  state->exception = std::move(error);
  state->status = QuarnTaskStatus::Faulted;
  return QuarnTask(std::move(state));
}

// A task that awaits this one is canceled at the next scheduler poll, through CancelLater.
QuarnTask<void> QuarnTask<void>::FromCanceled() {
  auto state = std::make_shared<State>();
  state->status = QuarnTaskStatus::Canceled;
  return QuarnTask(std::move(state));
}

}  // namespace QuarnEngine
