// The routine starter, the delayed call and the guarded request routines.
#include "assetbundles/RequestTools.h"

#include <exception>

#include "engine/core/WaitInstructions.h"
#include "framework/core/MonoHelper.h"

namespace KilnABManager {

// Runs routines on the framework's hub and completes a request whose routine fails to do so.
// RunRequest wraps the routine in Guard, which steps it by hand and turns an exception into a
// failure text, while CompleteOnExit covers the other ways the guard's frame can end. Both hold
// the request weakly, so the guard itself does not keep it alive.
std::shared_ptr<QuarnEngine::Coroutine> CoroutineStarter::Start(QuarnEngine::Routine routine) {
  if (routine.IsEmpty()) return nullptr;
  return TansyFrameWork::MonoHelper::Start(std::move(routine));
}

void CoroutineStarter::Stop(const std::shared_ptr<QuarnEngine::Coroutine>& handle) {
  if (handle) TansyFrameWork::MonoHelper::Stop(handle);
}

namespace {

QuarnEngine::Routine Delay(std::function<void()> action, float delay) {
  co_yield QuarnEngine::WaitForSeconds(delay);
  if (action) action();
}

// Completes a still-running request when the guard's frame goes away (routine ended, stopped,
// or failed inside a nested wait the scheduler ran).
struct CompleteOnExit {
  std::weak_ptr<AsyncRequest> request;
  ~CompleteOnExit() {
    // Runs after a success or a reported failure too, so it depends on the first completion of a
    // request being the one that counts.
    if (auto r = request.lock()) r->Fail(kRequestRoutineEnded);
  }
};

std::string Describe(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

QuarnEngine::Routine Guard(std::weak_ptr<AsyncRequest> weak, QuarnEngine::Routine inner) {
  CompleteOnExit exit{weak};
  while (true) {
    bool more = false;
    try {
      more = inner.MoveNext();
    } catch (...) {
      if (auto r = weak.lock()) r->Fail(kRequestRoutineFailed + Describe(std::current_exception()));
      co_return;
    }
    if (!more) co_return;
    // Hands the inner routine's wait on to the scheduler, so the guarded routine pauses just as it
    // would unguarded.
    QuarnEngine::YieldInstruction next = inner.Current();
    co_yield next;
  }
}

}  // namespace

void TimerManager::DelayInvoke(std::function<void()> action, float delay) {
  CoroutineStarter::Start(Delay(std::move(action), delay));
}

std::shared_ptr<QuarnEngine::Coroutine> RunRequest(const std::shared_ptr<AsyncRequest>& request,
                                                   QuarnEngine::Routine routine) {
  auto handle = CoroutineStarter::Start(Guard(request, std::move(routine)));
  // The exit object exists only once the guard's body has begun, so a guard that never started
  // needs this call.
  if (!handle && request) request->Fail(kRequestRoutineEnded);
  return handle;
}

QuarnEngine::Routine WaitCustomYieldInstruction(std::shared_ptr<AsyncRequest> waitable,
                                                std::function<void()> onFinish) {
  // A null waitable skips the wait, and onFinish still runs.
  if (waitable) co_yield waitable;
  if (onFinish) onFinish();
}

}  // namespace KilnABManager
