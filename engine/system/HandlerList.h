// HandlerList<H, Threads, Throws>: the copy-on-write handler list behind every multicast event
// of the engine and the framework.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace System {

// Thread policies.
//  SingleThread: adds, removes and sends of one list stay on one thread; a send costs no atomic
//                operation.
//  AnyThread:    adds, removes and sends may come from any thread at once; a short lock guards
//                the list pointer (never held while handlers run), and the sequence count is
//                atomic.
struct SingleThread {
  using Count = uint32_t;
  struct Lock {
    void lock() noexcept {}
    void unlock() noexcept {}
  };
};
struct AnyThread {
  using Count = std::atomic<uint32_t>;
  using Lock = std::mutex;
};

// Call policies: how one handler is called during a send, and so what a throwing handler does.
//  PropagateThrows: an exception ends the send at once and reaches the sender.
//  Another policy (for example one that logs and goes on, or one that skips empty handlers) is
//  any type with
//      template <class H, class... A> static void Call(const H& handler, A&... args);
struct PropagateThrows {
  template <class H, class... A>
  static void Call(const H& handler, A&... args) {
    handler(args...);
  }
};

// An ordered handler list. Adding appends (no duplicate check); Remove takes out the most
// recently added handler equal to the given one (operator==). Every change builds a new
// immutable sequence and replaces the old one whole, so a send walks the sequence as it was
// when the send began: handlers added or removed during a send take effect from the next send.
// A send allocates nothing and copies no handler, and calls every handler (an empty one is the
// call policy's business: keep them out, or skip them in the policy). An empty list holds no
// sequence at all. Copying a list shares its sequence.
template <class H, class Threads = SingleThread, class Throws = PropagateThrows>
class HandlerList {
  struct Sequence {
    std::vector<H> items;
    typename Threads::Count refs{1};
  };

  static void Retain(Sequence* s) noexcept {
    if (s != nullptr) {
      if constexpr (std::is_same_v<typename Threads::Count, uint32_t>)
        ++s->refs;
      else
        s->refs.fetch_add(1, std::memory_order_relaxed);
    }
  }
  static void Release(Sequence* s) noexcept {
    if (s == nullptr) return;
    if constexpr (std::is_same_v<typename Threads::Count, uint32_t>) {
      if (--s->refs == 0) delete s;
    } else {
      if (s->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete s;
    }
  }

 public:
  using Handler = H;

  // The sequence as it was when taken; keep it for the length of a send.
  class Snapshot {
   public:
    Snapshot() noexcept = default;
    Snapshot(const Snapshot& other) noexcept : seq_(other.seq_) { Retain(seq_); }
    Snapshot(Snapshot&& other) noexcept : seq_(std::exchange(other.seq_, nullptr)) {}
    Snapshot& operator=(Snapshot other) noexcept {
      std::swap(seq_, other.seq_);
      return *this;
    }
    ~Snapshot() { Release(seq_); }

    explicit operator bool() const noexcept { return seq_ != nullptr; }
    size_t size() const noexcept { return seq_ ? seq_->items.size() : 0; }
    const H* begin() const noexcept { return seq_ ? seq_->items.data() : nullptr; }
    const H* end() const noexcept {
      return seq_ ? seq_->items.data() + seq_->items.size() : nullptr;
    }

   private:
    friend class HandlerList;
    explicit Snapshot(Sequence* adopt) noexcept : seq_(adopt) {}
    Sequence* Detach() noexcept { return std::exchange(seq_, nullptr); }
    Sequence* seq_ = nullptr;
  };

  HandlerList() noexcept = default;
  HandlerList(const HandlerList& other) noexcept : seq_(other.Take().Detach()) {}
  HandlerList& operator=(const HandlerList& other) noexcept {
    if (this != &other) Install(other.Take().Detach());
    return *this;
  }
  ~HandlerList() { Release(seq_); }

  void Add(H handler) {
    Sequence* old = nullptr;
    {
      std::lock_guard<typename Threads::Lock> hold(lock_);
      auto next = std::make_unique<Sequence>();
      if (seq_ != nullptr) {
        next->items.reserve(seq_->items.size() + 1);
        next->items.insert(next->items.end(), seq_->items.begin(), seq_->items.end());
      }
      next->items.push_back(std::move(handler));
      old = std::exchange(seq_, next.release());
    }
    // Released after the lock: freeing handlers runs their destructors.
    Release(old);
  }

  // Removes the most recently added handler equal to `handler`; false when there is none.
  bool Remove(const H& handler) {
    Sequence* old = nullptr;
    {
      std::lock_guard<typename Threads::Lock> hold(lock_);
      if (seq_ == nullptr) return false;
      const auto& items = seq_->items;
      size_t at = items.size();
      for (size_t i = items.size(); i-- > 0;) {
        if (items[i] == handler) {
          at = i;
          break;
        }
      }
      if (at == items.size()) return false;
      std::unique_ptr<Sequence> next;
      if (items.size() > 1) {
        next = std::make_unique<Sequence>();
        next->items.reserve(items.size() - 1);
        const auto cut = items.begin() + static_cast<std::ptrdiff_t>(at);
        next->items.insert(next->items.end(), items.begin(), cut);
        next->items.insert(next->items.end(), cut + 1, items.end());
      }
      old = std::exchange(seq_, next.release());
    }
    Release(old);
    return true;
  }

  void Clear() noexcept { Install(nullptr); }

  // Number of handlers (duplicates and empty ones counted).
  size_t Count() const noexcept { return Take().size(); }
  bool Empty() const noexcept { return Count() == 0; }

  // The sequence as it is now.
  Snapshot Take() const noexcept {
    std::lock_guard<typename Threads::Lock> hold(lock_);
    Retain(seq_);
    return Snapshot(seq_);
  }

  // Calls every handler of the sequence as it is now, in order, through the call policy.
  // Every handler receives the same arguments (they are never moved from).
  template <class... A>
  void Invoke(A&&... args) const {
    const Snapshot snapshot = Take();
    for (const H& handler : snapshot) {
      Throws::Call(handler, args...);
    }
  }

 private:
  // Hands a retained sequence over to the list, releasing the one it held (outside the lock).
  void Install(Sequence* adopt) noexcept {
    {
      std::lock_guard<typename Threads::Lock> hold(lock_);
      std::swap(seq_, adopt);
    }
    Release(adopt);
  }
  Sequence* seq_ = nullptr;
  [[no_unique_address]] mutable typename Threads::Lock lock_;
};

}  // namespace System
