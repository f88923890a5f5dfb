// Keyboard: one key control per Key, and the current keyboard.
#include "engine/input/Keyboard.h"

#include "engine/system/Exceptions.h"

namespace QuarnEngine {

namespace {
// Builds one control per key in AllKeys order, so a key's value minus one is its index in keys_,
// and tracks the current keyboard through a weak reference that doesn't keep the device alive.
// MakeCurrent sets it; removal clears it only if it points at this keyboard.
std::weak_ptr<Keyboard>& Current() {
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static std::weak_ptr<Keyboard>* current = new std::weak_ptr<Keyboard>();
  return *current;
}
}  // namespace

Keyboard::Keyboard() {
  for (Key k : AllKeys()) keys_.push_back(&AddControl<KeyControl>(k));
}

KeyControl* Keyboard::TryGetKey(Key key) const {
  const int v = static_cast<int>(key);
  if (v < 1 || v > static_cast<int>(keys_.size())) return nullptr;
  return keys_[static_cast<size_t>(v - 1)];
}

KeyControl& Keyboard::operator[](Key key) const {
  KeyControl* c = TryGetKey(key);
  if (!c)
    throw System::ArgumentOutOfRangeException(
        "key", "Key " + ToString(key) + " has no control on a keyboard.");
  return *c;
}

bool Keyboard::anyKeyPressed() const {
  for (const KeyControl* k : keys_) {
    if (k->isPressed()) return true;
  }
  return false;
}

std::shared_ptr<Keyboard> Keyboard::current() {
  return Current().lock();
}

void Keyboard::MakeCurrent() {
  // shared_from_this needs an owning shared_ptr, so the constructor can't call this.
  Current() = std::static_pointer_cast<Keyboard>(shared_from_this());
}

void Keyboard::OnRemoved() {
  if (Current().lock().get() == this) Current().reset();
}

}  // namespace QuarnEngine
