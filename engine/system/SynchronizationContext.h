// The main thread's synchronization context: work posted from any thread runs on the main
// thread when the frame loop drains it; and the main thread's identity.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace System::Threading {

// The main thread: captured by the engine at start-up (SynchronizationContext::SetMain());
// until then the thread that ran static initialisation. Settable for tests.
std::thread::id MainThreadId();
void SetMainThreadId(std::thread::id id);

// A queue of work for one thread. Post() may be called from any thread; the work runs, in post
// order, on the owning thread when it drains the queue (the frame loop drains Main() each frame
// through RunPending()). Work posted while a drain runs waits for the next drain, so a drain
// always ends. An exception thrown by one item is handed to the exception handler (default:
// printed to stderr) and the other items still run.
class SynchronizationContext {
 public:
  // A context owned by the calling thread.
  SynchronizationContext();
  SynchronizationContext(const SynchronizationContext&) = delete;
  SynchronizationContext& operator=(const SynchronizationContext&) = delete;

  // Queues work for the owning thread. Thread-safe. Null work is ignored.
  void Post(std::function<void()> work);
  // Runs work now when called on the owning thread, else posts it (never blocks the caller).
  void PostOrRun(std::function<void()> work);
  // True when the calling thread owns this context (for Main(): is the main thread).
  bool IsCurrent() const;
  // Runs the work posted before this call; returns how many items ran. Owning thread only.
  std::size_t Drain();
  // Drops pending work without running it.
  void Clear();
  std::size_t PendingCount() const;
  // Receives exceptions escaping posted work (the engine routes them to its log).
  void SetExceptionHandler(std::function<void(std::exception_ptr)> handler);

  // ---- the main thread's context
  // The context of the main thread (lives for the whole process; its owner is MainThreadId()).
  static SynchronizationContext& Main();
  // Makes the calling thread the main thread and drops work left over from a previous run
  // (a fresh engine starts with an empty queue). Called by the engine at start-up.
  static void SetMain();
  // Drains Main(); called by the frame loop once per frame on the main thread.
  static std::size_t RunPending();
  // The context of the calling thread: the one installed with SetCurrent(), else Main() on the
  // main thread, else nullptr (worker threads have none).
  static SynchronizationContext* Current();
  // Installs a context for the calling thread (nullptr removes it). The caller keeps it alive.
  static void SetCurrent(SynchronizationContext* context);
  static bool IsMainThread() { return std::this_thread::get_id() == MainThreadId(); }

 private:
  struct MainTag {};
  explicit SynchronizationContext(MainTag);

  bool isMain_ = false;
  std::thread::id owner_;
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::function<void(std::exception_ptr)> exceptionHandler_;
};

}  // namespace System::Threading
