// SyncContext: the one-time capture of the main thread's context and RunOnQuarnScheduler.
#include "framework/tasks/SyncContext.h"

#include <atomic>
#include <mutex>

namespace TansyFrameWork {

namespace {

struct Captured {
  std::once_flag once;
  std::atomic<System::Threading::SynchronizationContext*> synchronization{nullptr};
  std::atomic<int32_t> threadId{-1};
};

Captured& State() {
  static Captured state;
  return state;
}

// A small number per thread, counting from 1 in the order threads first ask.
int32_t CurrentThreadNumber() {
  static std::atomic<int32_t> next{1};
  thread_local const int32_t number = next.fetch_add(1);
  return number;
}

}  // namespace

void SyncContext::Install() {
  Captured& s = State();
  std::call_once(s.once, [&s] {
    auto* current = System::Threading::SynchronizationContext::Current();
    // A thread without a context of its own (only worker threads) cannot be the main thread;
    // the main thread's context is the process-wide one.
    if (current == nullptr) current = &System::Threading::SynchronizationContext::Main();
    s.synchronization.store(current);
    s.threadId.store(CurrentThreadNumber());
  });
}

bool SyncContext::IsInstalled() {
  return State().synchronization.load() != nullptr;
}

System::Threading::SynchronizationContext* SyncContext::QuarnSynchronizationContext() {
  if (State().synchronization.load() == nullptr) Install();
  return State().synchronization.load();
}

int32_t SyncContext::QuarnThreadId() {
  if (State().threadId.load() == -1) Install();
  return State().threadId.load();
}

void RunOnQuarnScheduler(std::function<void()> action) {
  if (!action) return;
  auto* captured = SyncContext::QuarnSynchronizationContext();
  if (System::Threading::SynchronizationContext::Current() == captured) {
    action();
  } else {
    captured->Post(std::move(action));
  }
}

}  // namespace TansyFrameWork
