// The thread pool behind Task::Run.
#include "engine/system/Task.h"

#include <algorithm>
#include <deque>
#include <thread>
#include <vector>

namespace System::Threading {
namespace {

// Runs queued callables on a fixed set of worker threads. Push adds an item under the mutex and
// wakes one worker; each worker loops, taking an item under the lock and running it unlocked so
// that others can proceed. The pool is built on first use, and its destructor sets the stop flag,
// wakes the workers and joins them.
class Pool {
 public:
  explicit Pool(int workers) {
    threads_.reserve(static_cast<std::size_t>(workers));
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
  }

  // Joined at process exit: workers finish the item in hand; queued items are dropped.
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
      if (thread.joinable()) thread.join();
  }

  void Push(std::function<void()> work) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      queue_.push_back(std::move(work));
    }
    wake_.notify_one();
  }

  int Size() const { return static_cast<int>(threads_.size()); }

 private:
  void Work() {
    for (;;) {
      std::function<void()> work;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Tested before the queue is touched: on shutdown it is empty, and front() would be
        // undefined.
        if (stopping_) return;
        work = std::move(queue_.front());
        queue_.pop_front();
      }
      // Work wrapped by Task::Run never throws; plain work items must not either.
      try {
        work();
      } catch (...) {
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  // Declared last so that the mutex, condition variable, queue and flag exist before a worker
  // starts using them.
  std::vector<std::thread> threads_;
};

Pool& ThePool() {
  // hardware_concurrency() may return 0 when the count is unknown, which gives 2 workers; 16 gives
  // 4.
  static Pool pool(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 2, 4));
  return pool;
}

}  // namespace

void ThreadPool::QueueUserWorkItem(std::function<void()> work) {
  if (work) ThePool().Push(std::move(work));
}

int ThreadPool::WorkerCount() {
  return ThePool().Size();
}

}  // namespace System::Threading
