// InputActionMap: owning list of actions; enabling and overrides over all of them.
#include "engine/input/InputActionMap.h"

#include <nlohmann/json.hpp>

#include "engine/input/ControlPath.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

// Groups actions under one name and forwards enabling, disabling and override work to them in the
// order they were added. AddAction shares ownership with the caller and sets a raw pointer back to
// the map, which the destructor clears. Saving merges the actions' separate JSON documents into
// one; loading hands the whole document to each action in turn.
InputActionMap::InputActionMap(std::string name) : name_(std::move(name)) {}

InputActionMap::~InputActionMap() {
  // Callers may still hold an action after the map is gone; clearing the pointer keeps it from
  // dangling.
  for (const auto& a : actions_) a->map_ = nullptr;
}

std::shared_ptr<InputAction> InputActionMap::AddAction(std::string name, InputActionType type,
                                                       std::string binding) {
  // FindAction ignores case, so "jump" is refused when "Jump" exists.
  if (FindAction(name)) {
    throw System::InvalidOperationException("Action map '" + name_ +
                                            "' already has an action named '" + name + "'.");
  }
  auto action = std::make_shared<InputAction>(std::move(name), type, std::move(binding));
  action->map_ = this;
  actions_.push_back(action);
  return action;
}

std::shared_ptr<InputAction> InputActionMap::FindAction(std::string_view name) const {
  for (const auto& a : actions_) {
    if (InputInternal::EqualsIgnoreCase(a->name(), name)) return a;
  }
  return nullptr;
}

void InputActionMap::Enable() {
  for (const auto& a : actions_) a->Enable();
}

void InputActionMap::Disable() {
  for (const auto& a : actions_) a->Disable();
}

// One enabled action is enough, so a partly enabled map counts as enabled; an empty one does not.
bool InputActionMap::enabled() const {
  for (const auto& a : actions_) {
    if (a->enabled()) return true;
  }
  return false;
}

std::string InputActionMap::SaveBindingOverridesAsJson() const {
  // Two actions with 2 and 1 entries give one array of 3; a map without actions gives an empty
  // array.
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (const auto& a : actions_) {
    auto one = nlohmann::ordered_json::parse(a->SaveBindingOverridesAsJson());
    for (auto& e : one["bindings"]) all.push_back(std::move(e));
  }
  nlohmann::ordered_json doc;
  doc["bindings"] = std::move(all);
  return doc.dump();
}

void InputActionMap::LoadBindingOverridesFromJson(std::string_view json, bool removeExisting) {
  // Each action validates the whole text before touching its overrides; check once up front so
  // that a bad text leaves every action as it was.
  auto doc = nlohmann::json::parse(json, nullptr, false);
  // Tested before the empty-map return, so malformed text throws even when there are no actions.
  if (doc.is_discarded()) {
    throw System::ArgumentException(
        "Binding overrides must be a JSON object with a \"bindings\" array.", "json");
  }
  if (actions_.empty()) return;
  // A throw here leaves the loop below unreached, so the later actions keep their overrides.
  actions_.front()->LoadBindingOverridesFromJson(json, removeExisting);  // full validation
  for (size_t i = 1; i < actions_.size(); ++i)
    actions_[i]->LoadBindingOverridesFromJson(json, removeExisting);
}

void InputActionMap::RemoveAllBindingOverrides() {
  for (const auto& a : actions_) a->RemoveAllBindingOverrides();
}

}  // namespace QuarnEngine
