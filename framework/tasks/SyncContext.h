// SyncContext: the captured main-thread synchronization context and thread id of the task
// layer, and RunOnQuarnScheduler, the dispatch of work to the main thread.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/system/SynchronizationContext.h"

namespace TansyFrameWork {

// Captured once per process, before the first scene (the task layer's start-up hook runs
// Install on the main thread; the first use of the class does the same). Later Install calls
// change nothing.
class SyncContext {
 public:
  static void Install();
  static bool IsInstalled();
  // The captured context (Install first when nothing is captured yet).
  static System::Threading::SynchronizationContext* QuarnSynchronizationContext();
  // A small per-process number of the captured thread; -1 before the capture.
  static int32_t QuarnThreadId();
};

// Runs `action` at once when the calling thread's current context is the captured one (the main
// thread), else posts it to the captured context and returns at once.
void RunOnQuarnScheduler(std::function<void()> action);

}  // namespace TansyFrameWork
