// AtomicHandlerList<Handler>: an immutable ordered handler list replaced whole by
// compare-and-swap, so adds and removes from any thread never lose one another.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace TansyFrameWork {

// Adding appends without a duplicate check; removing takes out the most recently added equal
// handler (the handler's operator==), nothing when there is none. Each change builds the new
// list from the one it read and installs it with a compare-and-swap, retrying when another
// change came in between. Readers (a send) take the list once and walk that snapshot, so
// changes made during a send take effect from the next one. Any thread.
template <typename Handler>
class AtomicHandlerList {
 public:
  using List = std::vector<Handler>;

  void Add(Handler handler) {
    std::shared_ptr<const List> seen = list_.load(std::memory_order_acquire);
    for (;;) {
      auto next = std::make_shared<List>();
      if (seen) {
        next->reserve(seen->size() + 1);
        next->insert(next->end(), seen->begin(), seen->end());
      }
      next->push_back(handler);
      std::shared_ptr<const List> install = std::move(next);
      // On failure `seen` holds the list installed meanwhile: build again from it.
      if (list_.compare_exchange_weak(seen, install, std::memory_order_acq_rel,
                                      std::memory_order_acquire))
        return;
    }
  }

  void Remove(const Handler& handler) {
    std::shared_ptr<const List> seen = list_.load(std::memory_order_acquire);
    for (;;) {
      if (!seen) return;
      size_t at = seen->size();
      for (size_t i = seen->size(); i-- > 0;) {
        if ((*seen)[i] == handler) {
          at = i;
          break;
        }
      }
      if (at == seen->size()) return;
      std::shared_ptr<const List> install;
      if (seen->size() > 1) {
        auto next = std::make_shared<List>();
        next->reserve(seen->size() - 1);
        next->insert(next->end(), seen->begin(), seen->begin() + static_cast<std::ptrdiff_t>(at));
        next->insert(next->end(), seen->begin() + static_cast<std::ptrdiff_t>(at) + 1, seen->end());
        install = std::move(next);
      }
      if (list_.compare_exchange_weak(seen, install, std::memory_order_acq_rel,
                                      std::memory_order_acquire))
        return;
    }
  }

  // The current list (null when empty).
  std::shared_ptr<const List> Read() const { return list_.load(std::memory_order_acquire); }
  void Clear() { list_.store(nullptr, std::memory_order_release); }
  size_t Count() const {
    auto list = Read();
    return list ? list->size() : 0;
  }
  bool Empty() const { return Count() == 0; }

  // Calls every handler of the list as read now, in order; an exception ends the pass and
  // reaches the caller.
  template <typename... Args>
  void Invoke(const Args&... args) const {
    std::shared_ptr<const List> list = Read();
    if (!list) return;
    for (const Handler& handler : *list) {
      if (handler) handler(args...);
    }
  }

 private:
  std::atomic<std::shared_ptr<const List>> list_;
};

}  // namespace TansyFrameWork
