// The main thread's synchronization context and the main thread's identity.
#include "engine/system/SynchronizationContext.h"

#include <atomic>
#include <cstdio>

namespace System::Threading {
namespace {

// Queues callables from any thread and runs them in batches when the queue is drained. The main
// thread's id lives in one atomic slot, created on first use so that other static initialisers can
// already read it; the main context compares against that slot, other contexts against the id
// taken when they were built. A mutex guards each context's queue and handler, while queued work
// runs outside it. SetMain belongs before the first post of a run, since it empties the main
// queue.
std::atomic<std::thread::id>& MainThreadSlot() {
  static std::atomic<std::thread::id> slot{std::this_thread::get_id()};
  return slot;
}
// Touch the slot during static initialisation so that the default is the initialising thread.
[[maybe_unused]] const bool mainThreadCaptured = (MainThreadSlot(), true);

// Not owned; each thread sees its own value and starts with null.
thread_local SynchronizationContext* currentContext = nullptr;

void DefaultExceptionHandler(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "SynchronizationContext: posted work threw: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "SynchronizationContext: posted work threw a non-standard exception\n");
  }
}

}  // namespace

std::thread::id MainThreadId() {
  return MainThreadSlot().load(std::memory_order_acquire);
}

void SetMainThreadId(std::thread::id id) {
  MainThreadSlot().store(id, std::memory_order_release);
}

SynchronizationContext::SynchronizationContext() : owner_(std::this_thread::get_id()) {}

// owner_ stays unset here: IsCurrent asks for the main thread's id on each call, so a later
// SetMainThreadId takes effect at once.
SynchronizationContext::SynchronizationContext(MainTag) : isMain_(true) {}

void SynchronizationContext::Post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(std::move(work));
}

void SynchronizationContext::PostOrRun(std::function<void()> work) {
  if (!work) return;
  // Work run here jumps ahead of items already queued, and its exception reaches the caller
  // instead of the handler.
  if (IsCurrent())
    work();
  else
    Post(std::move(work));
}

bool SynchronizationContext::IsCurrent() const {
  return std::this_thread::get_id() == (isMain_ ? MainThreadId() : owner_);
}

std::size_t SynchronizationContext::Drain() {
  std::vector<std::function<void()>> batch;
  std::function<void(std::exception_ptr)> handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The swap lets the items run after the lock is released, so they can call Post without
    // deadlocking on mutex_.
    batch.swap(pending_);
    // A copy, so a handler replaced during the drain applies from the next one.
    handler = exceptionHandler_;
  }
  for (auto& work : batch) {
    try {
      work();
    } catch (...) {
      if (handler)
        handler(std::current_exception());
      else
        DefaultExceptionHandler(std::current_exception());
    }
  }
  return batch.size();
}

void SynchronizationContext::Clear() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(pending_);
  }
  // Destroyed outside the lock: a captured object's destructor may post again.
}

std::size_t SynchronizationContext::PendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.size();
}

void SynchronizationContext::SetExceptionHandler(std::function<void(std::exception_ptr)> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  exceptionHandler_ = std::move(handler);
}

SynchronizationContext& SynchronizationContext::Main() {
  // Never destroyed: worker threads may still post while the process shuts down.
  static SynchronizationContext* main = new SynchronizationContext(MainTag{});
  return *main;
}

void SynchronizationContext::SetMain() {
  SetMainThreadId(std::this_thread::get_id());
  Main().Clear();
}

std::size_t SynchronizationContext::RunPending() {
  return Main().Drain();
}

SynchronizationContext* SynchronizationContext::Current() {
  if (currentContext != nullptr) return currentContext;
  return IsMainThread() ? &Main() : nullptr;
}

void SynchronizationContext::SetCurrent(SynchronizationContext* context) {
  currentContext = context;
}

}  // namespace System::Threading
