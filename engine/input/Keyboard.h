// Keyboard: a device with one key control per Key.
#pragma once

#include <memory>
#include <vector>

#include "engine/input/InputDevice.h"

namespace QuarnEngine {

class Keyboard final : public InputDevice {
 public:
  Keyboard();

  const char* layout() const override { return "Keyboard"; }
  // The key's control; throws System::ArgumentOutOfRangeException for None or unknown values.
  KeyControl& operator[](Key key) const;
  // Null for None or unknown values.
  KeyControl* TryGetKey(Key key) const;
  const std::vector<KeyControl*>& allKeys() const noexcept { return keys_; }
  // True while some key is held.
  bool anyKeyPressed() const;

  // The most recently added or used keyboard; null when none is added.
  static std::shared_ptr<Keyboard> current();
  void MakeCurrent() override;

 protected:
  void OnRemoved() override;

 private:
  std::vector<KeyControl*> keys_;  // index = value - 1
};

}  // namespace QuarnEngine
