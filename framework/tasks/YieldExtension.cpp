// YieldExtension: runs of the pooled pausable wrapper, their end, object binding and awaiting.
#include "framework/tasks/YieldExtension.h"

#include "engine/core/Application.h"
#include "engine/system/Exceptions.h"
#include "framework/core/FrameHubAccess.h"
#include "framework/core/OnGameObjectTrigger.h"
#include "framework/tasks/YieldTaskExtension.h"

namespace TansyFrameWork {

// Wraps a routine in a pooled object that can be paused, cancelled and awaited. Get takes a
// wrapper from the pool and Init starts Drive on the frame hub, which steps the wrapped routine
// until it ends, throws or is cancelled. Each of these endings goes through Cancel, which runs the
// end callbacks and gives the wrapper back to the pool. Since wrappers are reused, run_ tells a
// live run from a stale one.
YieldExtensionCore::YieldExtensionCore() = default;
YieldExtensionCore::~YieldExtensionCore() = default;

YieldExtensionCore::Pool& YieldExtensionCore::simpleObjectPools() {
  static Pool pool([] { return std::make_shared<YieldExtensionCore>(); }, 10, 200);
  return pool;
}

std::shared_ptr<YieldExtensionCore> YieldExtensionCore::Get(QuarnEngine::Routine routine) {
  if (!QuarnEngine::Application::isPlaying())
    throw System::Exception("IYieldExtension cannot be used in Editor!");
  auto wrapper = simpleObjectPools().Get();
  wrapper->Init(std::move(routine));
  return wrapper;
}

void YieldExtensionCore::Init(QuarnEngine::Routine routine) {
  isRunning_ = true;
  isRelease_ = false;
  isPause_ = false;
  enumerator_ = std::move(routine);
  current_ = QuarnEngine::YieldInstruction();
  // Init and Cancel both raise the number: a new wrapper's first run is 1, its Cancel makes it 2
  // and the next Init 3, so a driver still holding 1 fails its check.
  ++run_;
  // A fresh flag for each run: resetting a shared one would make waits on an earlier, finished run
  // start waiting again.
  runEnded_ = std::make_shared<bool>(false);
  const uint64_t run = run_;
  auto handle = FrameHub::Start(Drive(shared_from_this(), run));
  // The run may already be over (the routine ended in its first step).
  if (run_ == run && !isRelease_) root_ = std::move(handle);
}

QuarnEngine::Routine YieldExtensionCore::Drive(std::shared_ptr<YieldExtensionCore> self,
                                               uint64_t run) {
  while (self->run_ == run && self->isRunning_) {
    // The pause is tested only between steps, so an instruction already yielded to the scheduler
    // still runs its course.
    if (self->isPause_) {
      co_yield nullptr;
      continue;
    }
    bool advanced = false;
    if (self->enumerator_) {
      try {
        advanced = self->enumerator_.MoveNext();
      } catch (...) {
        // The failure ends the run for its waiters, then goes to the scheduler's log.
        if (self->run_ == run) self->Cancel();
        throw;
      }
    }
    if (advanced) {
      self->current_ = self->enumerator_.Current();
      co_yield self->current_;
      continue;
    }
    self->isRunning_ = false;
    self->Cancel();
    co_return;
  }
}

std::shared_ptr<YieldExtensionCore> YieldExtensionCore::ExecuteAsync(System::Action<> callback) {
  // An empty callback is accepted here and skipped when the run ends.
  if (isRelease_) {
    if (callback) callback();
  } else {
    queueEvent_.push_back(std::move(callback));
  }
  return shared_from_this();
}

QuarnEngine::WaitUntil YieldExtensionCore::Request() const {
  // A wrapper that was never started has no flag, so its wait is over at once. The wait holds the
  // flag and not the wrapper.
  std::shared_ptr<bool> ended = runEnded_ ? runEnded_ : std::make_shared<bool>(true);
  return QuarnEngine::WaitUntil([ended] { return *ended; });
}

void YieldExtensionCore::Cancel() {
  if (isRelease_) return;
  auto self = shared_from_this();  // the pool may drop us below
  // The list is moved out first, so a callback that itself calls Cancel finds it empty and none
  // runs twice.
  auto callbacks = std::move(queueEvent_);
  queueEvent_.clear();
  for (const auto& callback : callbacks) {
    if (callback) callback();
  }
  if (isRelease_) return;  // a callback cancelled this run already
  isRunning_ = false;
  if (runEnded_) *runEnded_ = true;
  // Kept in a local because root_ must be empty before the wrapper enters the pool, while the stop
  // comes last.
  RoutineHandle root = std::move(root_);
  root_ = nullptr;
  enumerator_ = QuarnEngine::Routine();
  isRelease_ = true;
  ++run_;  // the driving routine of this run stops acting on the wrapper
  simpleObjectPools().Release(self);
  if (root) FrameHub::Stop(root);
}

void YieldExtensionCore::BindDestroy(const QuarnEngine::Component& component) {
  auto trigger = OnGameObjectTrigger::GetOrAdd(component);
  if (!trigger) throw System::NullReferenceException("the component is missing or destroyed");
  // A weak reference, so the trigger does not keep the wrapper alive. A binding made in run 1 does
  // nothing if the object dies during run 3.
  std::weak_ptr<YieldExtensionCore> weak = weak_from_this();
  const uint64_t run = run_;
  trigger->PushFinishEvent(System::Action<>([weak, run] {
    if (auto w = weak.lock(); w && w->run_ == run && !w->isRelease_) w->Cancel();
  }));
}

std::shared_ptr<IYieldExtension> YieldExtension::Start(QuarnEngine::Routine routine) {
  return YieldExtensionCore::Get(std::move(routine));
}

std::shared_ptr<IYieldExtension> YieldExtension::Request(
    const std::shared_ptr<IYieldExtension>& wrapper, System::Action<> callback) {
  auto core = std::dynamic_pointer_cast<YieldExtensionCore>(wrapper);
  // A null wrapper also ends up here, since casting it gives null.
  if (!core) throw System::InvalidCastException("the wrapper is not a YieldExtensionCore");
  core->ExecuteAsync(std::move(callback));
  return wrapper;
}

std::shared_ptr<IYieldExtension> YieldExtension::CancelWaitGameObjectDestroy(
    const std::shared_ptr<IYieldExtension>& wrapper, const QuarnEngine::Component* component) {
  auto core = std::dynamic_pointer_cast<YieldExtensionCore>(wrapper);
  if (!core) throw System::InvalidCastException("the wrapper is not a YieldExtensionCore");
  if (component == nullptr) throw System::NullReferenceException("the component is missing");
  core->BindDestroy(*component);
  return wrapper;
}

YieldTask<> YieldExtension::ToSingleTask(const std::shared_ptr<IYieldExtension>& wrapper) {
  return YieldTaskExtension::GetAwaiter(wrapper);
}

// Takes no pooled wrapper, so this routine has no pause, Cancel or end callbacks.
YieldTask<> YieldExtension::ToSingleTask(QuarnEngine::Routine routine) {
  return YieldTaskExtension::GetAwaiterReturnVoid(QuarnEngine::YieldInstruction(routine));
}

YieldTask<> YieldTaskExtension::GetAwaiter(const std::shared_ptr<IYieldExtension>& wrapper) {
  // Request captures the flag of the run current at this call, so later reuse of the wrapper does
  // not prolong the wait.
  return GetAwaiterReturnVoid(QuarnEngine::YieldInstruction(wrapper->Request()));
}

}  // namespace TansyFrameWork
