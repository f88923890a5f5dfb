// Cancellation state, callbacks, linked sources and destruction-bound tokens.
#include "engine/async/CancellationToken.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

namespace Detail {

// Keeps cancellation as a one-way flag in a state shared by a source and its tokens. A source sets
// the flag through Cancel(), which also runs the registered callbacks. Tokens bound to an object
// have no source: their state watches the object through weak references, and
// PollDestroyedObjectTokens turns its destruction into a Cancel(). Until that poll,
// IsCancellationRequested can already be true while the callbacks have not run.
struct CancellationState {
  bool canceled = false;
  // Bound to an object's life: canceled once it is destroyed or freed.
  bool bound = false;
  // Weak, so that holding a token does not keep the object alive.
  std::weak_ptr<const Object> life;
  const GameObject* owner = nullptr;  // a component's object (its destruction counts too)
  // BoundObjectGone reaches the GameObject through this reference and only tests `owner` for null,
  // so a freed object is not dereferenced.
  std::weak_ptr<const Object> ownerLife;
  std::vector<std::pair<int, std::function<void()>>> callbacks;
  // Starts at 1 because Register returns 0 for "nothing to unregister".
  int nextId = 1;

  // An object can be destroyed while references still hold its memory, so both an expired
  // reference and IsDestroyed() count as gone.
  bool BoundObjectGone() const {
    if (!bound) return false;
    auto alive = life.lock();
    if (!alive || alive->IsDestroyed()) return true;
    if (owner) {
      auto go = ownerLife.lock();
      if (!go || go->IsDestroyed()) return true;
    }
    return false;
  }

  void Cancel() {
    if (canceled) return;
    // Set before the callbacks run: a nested Cancel() returns at once, and a callback that checks
    // the token sees it canceled.
    canceled = true;
    // Callbacks may call Register or Unregister, so the loop walks a list they cannot change.
    // Unregistering from inside a callback therefore no longer stops the ones still to run.
    auto list = std::move(callbacks);
    callbacks.clear();
    for (auto& [id, fn] : list) {
      try {
        if (fn) fn();
      } catch (const std::exception& e) {
        Debug::LogException(e);
      } catch (...) {
        Debug::LogError("A cancellation callback threw an exception that is not a std::exception.");
      }
    }
  }
};

namespace {

struct DestroyWatch {
  // The address serves only as a lookup key. The weak values let a state go once its last token is
  // released.
  std::unordered_map<const Object*, std::weak_ptr<CancellationState>> byObject;
};

// Never destroyed: tokens may be released during static destruction.
DestroyWatch& Watch() {
  static DestroyWatch* watch = new DestroyWatch();
  return *watch;
}

}  // namespace

void PollDestroyedObjectTokens() {
  auto& map = Watch().byObject;
  // Canceled only after the walk: a callback may ask for a new destruction token, and that
  // insertion could invalidate the iterator.
  std::vector<std::shared_ptr<CancellationState>> due;
  for (auto it = map.begin(); it != map.end();) {
    auto state = it->second.lock();
    if (!state || state->canceled) {
      it = map.erase(it);
      continue;
    }
    if (state->BoundObjectGone()) {
      due.push_back(std::move(state));
      it = map.erase(it);
      continue;
    }
    ++it;
  }
  for (auto& state : due) state->Cancel();
}

void ResetDestroyedObjectTokens() {
  // Nothing is canceled here; tokens still in use keep answering from the object's own life.
  Watch().byObject.clear();
}

}  // namespace Detail

// ---- CancellationToken ----

bool CancellationToken::IsCancellationRequested() const noexcept {
  if (!state_) return false;
  if (state_->canceled) return true;
  // Only reports; setting the flag and running the callbacks is left to Cancel().
  return state_->BoundObjectGone();
}

void CancellationToken::ThrowIfCancellationRequested() const {
  if (IsCancellationRequested())
    throw System::OperationCanceledException("The operation was canceled.");
}

int CancellationToken::Register(std::function<void()> callback) const {
  if (!state_ || !callback) return 0;
  if (IsCancellationRequested()) {
    state_->Cancel();  // a bound object's destruction noticed now
    // Callbacks registered earlier have run inside Cancel() by now, so registration order holds.
    // An exception from this one reaches the caller instead of the log.
    callback();
    return 0;
  }
  const int id = state_->nextId++;
  state_->callbacks.emplace_back(id, std::move(callback));
  return id;
}

void CancellationToken::Unregister(int id) const {
  if (!state_ || id == 0) return;
  std::erase_if(state_->callbacks, [id](const auto& entry) { return entry.first == id; });
}

// ---- CancellationTokenSource ----

CancellationTokenSource::CancellationTokenSource()
    : state_(std::make_shared<Detail::CancellationState>()) {}

void CancellationTokenSource::Cancel() {
  state_->Cancel();
}

bool CancellationTokenSource::IsCancellationRequested() const noexcept {
  // The flag is enough, since a source's state is never bound to an object.
  return state_->canceled;
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(
    const CancellationToken& a, const CancellationToken& b) {
  CancellationTokenSource linked;
  // Weak, so the callbacks left in the parents do not keep the linked state alive; once it is gone
  // they do nothing.
  std::weak_ptr<Detail::CancellationState> weak = linked.state_;
  auto forward = [weak] {
    if (auto s = weak.lock()) s->Cancel();
  };
  // If `a` is already canceled, this runs `forward` at once and the source is returned canceled.
  a.Register(forward);
  b.Register(forward);
  return linked;
}

// ---- Destruction-bound tokens ----

CancellationToken GetCancellationTokenOnDestroy(const Object* object) {
  auto state = std::make_shared<Detail::CancellationState>();
  // An object not owned by a shared_ptr, as during its constructor, cannot be watched and gets a
  // canceled token.
  if (!object || object->IsDestroyed() || object->weak_from_this().expired()) {
    state->canceled = true;
    return CancellationToken(std::move(state));
  }
  auto& map = Detail::Watch().byObject;
  if (auto it = map.find(object); it != map.end()) {
    // A new object may occupy the address of a freed one, so an entry is reused only while its own
    // object lives; otherwise the assignment below replaces it.
    if (auto existing = it->second.lock();
        existing && !existing->canceled && !existing->BoundObjectGone()) {
      return CancellationToken(std::move(existing));
    }
  }
  state->bound = true;
  state->life = object->weak_from_this();
  if (const auto* component = dynamic_cast<const Component*>(object)) {
    if (const GameObject* go = component->gameObjectPtr()) {
      state->owner = go;
      state->ownerLife = go->weak_from_this();
    }
  }
  map[object] = state;
  return CancellationToken(std::move(state));
}

CancellationToken GetCancellationTokenOnDestroy(const Ref<Object>& object) {
  return GetCancellationTokenOnDestroy(object.Get());
}

}  // namespace QuarnEngine
