// InputActionMap: a named, ordered set of input actions enabled, disabled and saved together.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"

namespace QuarnEngine {

// Owns its actions (shared with callers). Main thread only.
class InputActionMap {
 public:
  explicit InputActionMap(std::string name = {});
  ~InputActionMap();
  InputActionMap(const InputActionMap&) = delete;
  InputActionMap& operator=(const InputActionMap&) = delete;

  const std::string& name() const noexcept { return name_; }
  // A new action in this map; a name already in the map throws System::InvalidOperationException.
  std::shared_ptr<InputAction> AddAction(std::string name,
                                         InputActionType type = InputActionType::Value,
                                         std::string binding = {});
  // The action of that name (case-insensitive), or null.
  std::shared_ptr<InputAction> FindAction(std::string_view name) const;
  const std::vector<std::shared_ptr<InputAction>>& actions() const noexcept { return actions_; }

  void Enable();
  void Disable();
  bool enabled() const;

  // The overrides of every action in one document (entries carry "map/action" names).
  std::string SaveBindingOverridesAsJson() const;
  // Throws System::ArgumentException for text that is not such JSON; nothing changes then.
  void LoadBindingOverridesFromJson(std::string_view json, bool removeExisting = true);
  void RemoveAllBindingOverrides();

 private:
  std::string name_;
  std::vector<std::shared_ptr<InputAction>> actions_;
};

}  // namespace QuarnEngine
