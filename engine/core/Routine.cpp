// Routine and YieldInstruction out-of-line parts: the coroutine body enumerator that owns the
// coroutine frame, stepping, and the pointer conversions of YieldInstruction.
#include "engine/core/Routine.h"

#include "engine/system/Exceptions.h"

namespace QuarnEngine {

namespace {

const YieldInstruction& NullInstruction() {
  static const YieldInstruction null;
  return null;
}

// The enumerator behind a coroutine body. Owns the coroutine frame and destroys it with itself,
// which runs the destructors of the body's locals even when it never reached its end.
class CoroutineBody final : public IEnumerator {
 public:
  using Handle = std::coroutine_handle<Routine::promise_type>;
  explicit CoroutineBody(Handle h) noexcept : handle_(h) {}
  ~CoroutineBody() override {
    if (handle_) handle_.destroy();
  }
  CoroutineBody(const CoroutineBody&) = delete;
  CoroutineBody& operator=(const CoroutineBody&) = delete;

  bool MoveNext() override {
    if (ended_) return false;
    if (running_) {
      throw System::InvalidOperationException(
          "A routine cannot be advanced from inside its own step; yield instead.");
    }
    running_ = true;
    handle_.resume();
    running_ = false;
    if (handle_.done()) {
      ended_ = true;
      if (auto e = std::exchange(handle_.promise().exception, nullptr)) std::rethrow_exception(e);
      return false;
    }
    if (handle_.promise().current.Enumerator().get() == this) {
      // Keeping it would make the frame own itself (never freed) and wait for itself for ever.
      handle_.promise().current = YieldInstruction();
      throw System::InvalidOperationException("A routine cannot yield itself.");
    }
    return true;
  }
  const YieldInstruction& Current() const override { return handle_.promise().current; }
  void Reset() override {
    throw System::NotSupportedException("A routine body cannot be restarted; create a new one.");
  }
  bool ended() const noexcept { return ended_; }

 private:
  Handle handle_;
  bool ended_ = false;
  bool running_ = false;
};

}  // namespace

YieldInstruction::YieldInstruction(std::shared_ptr<QuarnEngine::AsyncOperation> op) {
  if (op) v_ = std::move(op);
}
YieldInstruction::YieldInstruction(std::shared_ptr<QuarnEngine::Coroutine> handle) {
  if (handle) v_ = std::move(handle);
}
YieldInstruction::YieldInstruction(std::shared_ptr<IEnumerator> enumerator) {
  if (enumerator) v_ = std::move(enumerator);
}
YieldInstruction::YieldInstruction(const Routine& routine) {
  if (routine.Enumerator()) v_ = routine.Enumerator();
}

std::shared_ptr<IEnumerator> YieldInstruction::Enumerator() const noexcept {
  const auto* p = std::get_if<std::shared_ptr<IEnumerator>>(&v_);
  return p ? *p : nullptr;
}
std::shared_ptr<QuarnEngine::AsyncOperation> YieldInstruction::AsyncOperation() const noexcept {
  const auto* p = std::get_if<std::shared_ptr<QuarnEngine::AsyncOperation>>(&v_);
  return p ? *p : nullptr;
}
std::shared_ptr<QuarnEngine::Coroutine> YieldInstruction::Coroutine() const noexcept {
  const auto* p = std::get_if<std::shared_ptr<QuarnEngine::Coroutine>>(&v_);
  return p ? *p : nullptr;
}

void IEnumerator::Reset() {
  throw System::NotSupportedException("This enumerator cannot be reset.");
}

const YieldInstruction& CustomYieldInstruction::Current() const {
  return NullInstruction();
}

Routine Routine::promise_type::get_return_object() {
  return Routine(BodyTag{}, std::make_shared<CoroutineBody>(
                                std::coroutine_handle<promise_type>::from_promise(*this)));
}

Routine::Routine(std::shared_ptr<IEnumerator> enumerator) : enumerator_(std::move(enumerator)) {
  // A body already tracks its end; wrapping one again (from a YieldInstruction) must not add a
  // second, disagreeing flag.
  if (enumerator_ && !dynamic_cast<CoroutineBody*>(enumerator_.get())) {
    ended_ = std::make_shared<bool>(false);
  }
}

bool Routine::MoveNext() {
  if (!enumerator_) return false;
  auto* body = dynamic_cast<CoroutineBody*>(enumerator_.get());
  if (body) return body->MoveNext();
  if (*ended_) return false;
  const bool more = enumerator_->MoveNext();
  if (!more) *ended_ = true;
  return more;
}

const YieldInstruction& Routine::Current() const {
  return enumerator_ ? enumerator_->Current() : NullInstruction();
}

bool Routine::IsDone() const noexcept {
  if (!enumerator_) return true;
  if (auto* body = dynamic_cast<const CoroutineBody*>(enumerator_.get())) return body->ended();
  return ended_ && *ended_;
}

void Routine::Reset() {
  if (!enumerator_) return;
  enumerator_->Reset();
  if (ended_) *ended_ = false;
}

}  // namespace QuarnEngine
