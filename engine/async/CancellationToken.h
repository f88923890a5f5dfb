// CancellationTokenSource and CancellationToken: cancellation of the async-task library's
// waits, and tokens bound to the destruction of an engine object.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Ref.h"

namespace QuarnEngine {

class Object;

namespace Detail {
struct CancellationState;
}

// A token: a read-only view of a source's cancellation. A default token can never be canceled.
// Copies share the source. Main thread only.
class CancellationToken {
 public:
  CancellationToken() noexcept = default;
  static CancellationToken None() noexcept { return CancellationToken(); }

  // True once the source was canceled (or the bound object was destroyed).
  bool IsCancellationRequested() const noexcept;
  bool CanBeCanceled() const noexcept { return state_ != nullptr; }
  // Throws System::OperationCanceledException when cancellation was requested.
  void ThrowIfCancellationRequested() const;
  // Runs `callback` when the token is canceled (at once when it already is). For a token bound
  // to an object's destruction the callback runs when the frame loop notices the destruction
  // (the next async poll). Returns an id for Unregister (0 when it ran at once or the token
  // can't be canceled).
  int Register(std::function<void()> callback) const;
  void Unregister(int id) const;

  bool operator==(const CancellationToken& other) const noexcept { return state_ == other.state_; }

 private:
  friend class CancellationTokenSource;
  friend CancellationToken GetCancellationTokenOnDestroy(const Object* object);
  explicit CancellationToken(std::shared_ptr<Detail::CancellationState> state) noexcept
      : state_(std::move(state)) {}
  std::shared_ptr<Detail::CancellationState> state_;
};

// The owner side. Cancel() is idempotent; callbacks run once, in registration order, inside it.
class CancellationTokenSource {
 public:
  CancellationTokenSource();

  void Cancel();
  bool IsCancellationRequested() const noexcept;
  CancellationToken Token() const noexcept { return CancellationToken(state_); }
  // A source canceled when either token is canceled (or by its own Cancel()).
  static CancellationTokenSource CreateLinkedTokenSource(const CancellationToken& a,
                                                         const CancellationToken& b);

 private:
  std::shared_ptr<Detail::CancellationState> state_;
};

// A token canceled when `object` is destroyed (for a component: when it or its GameObject is).
// Asking again for the same live object gives the same token. A null or already destroyed
// object gives a canceled token.
CancellationToken GetCancellationTokenOnDestroy(const Object* object);
CancellationToken GetCancellationTokenOnDestroy(const Ref<Object>& object);

namespace Detail {
// Cancels the tokens of destroyed objects (the async poll calls it each frame).
void PollDestroyedObjectTokens();
// Forgets the destruction watch list (engine reset).
void ResetDestroyedObjectTokens();
}  // namespace Detail

}  // namespace QuarnEngine
