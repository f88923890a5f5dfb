// InputAction: bindings, composites, evaluation and phases, overrides as JSON, rebinding.
#include "engine/input/InputAction.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/input/ControlPath.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputActionRebindingOperation.h"
#include "engine/input/InputRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

namespace {

using InputInternal::EqualsIgnoreCase;

// Strongest actuated control among those a path resolves to (value along x for scalars).
void Strongest(const std::string& path, float& bestMagnitude, Vector2& bestValue,
               InputControl*& bestControl) {
  // The best values are both input and output: a control replaces them only if it beats what the
  // caller already has, so one set can be passed through several bindings. The caller starts the
  // magnitude at 0.
  for (InputControl* c : InputInternal::ResolvePath(path)) {
    const float m = c->EvaluateMagnitude();
    // Strictly greater, so on a tie the earlier control stays, and a control at rest is never
    // chosen.
    if (m > bestMagnitude) {
      bestMagnitude = m;
      bestValue = c->RawValue();
      bestControl = c;
    }
  }
}

// Any composite kind not matched here is read as a one-dimensional axis by Read.
bool IsVectorComposite(const std::string& kind) {
  return EqualsIgnoreCase(kind, "2DVector") || EqualsIgnoreCase(kind, "Dpad");
}

// Gives "Map/Action" when the action belongs to a named map, otherwise just the action name. Saved
// overrides carry this form.
std::string QualifiedName(const InputAction& a) {
  return a.actionMap() && !a.actionMap()->name().empty() ? a.actionMap()->name() + "/" + a.name()
                                                         : a.name();
}

}  // namespace

InputAction::InputAction(std::string name, InputActionType type, std::string binding)
    : name_(std::move(name)), type_(type) {
  if (!binding.empty()) AddBinding(std::move(binding));
}

InputAction::~InputAction() {
  // The input system holds plain pointers to enabled actions, so this one must be withdrawn before
  // the memory goes away. No canceled callback is raised here.
  InputInternal::UnregisterAction(this);
  InputInternal::DisposeOperationsOf(this);
}

// ---- Bindings ----

int InputAction::AddBinding(std::string path, std::string interactions, std::string processors,
                            std::string groups) {
  InputBinding b;
  b.path = std::move(path);
  b.interactions = std::move(interactions);
  b.processors = std::move(processors);
  b.groups = std::move(groups);
  b.action = name_;
  // The id is the action name plus the position at insertion: the first two bindings of "Jump" are
  // "Jump/0" and "Jump/1". Saved overrides are matched by this id, so adding bindings in another
  // order makes old saves apply to different bindings.
  b.id = name_ + "/" + std::to_string(bindings_.size());
  bindings_.push_back(std::move(b));
  return static_cast<int>(bindings_.size()) - 1;
}

InputAction::CompositeSyntax InputAction::AddCompositeBinding(std::string composite) {
  InputBinding b;
  // Copied before the next line moves the string away. A composite's path holds its kind, such as
  // "2DVector", not a control path.
  b.name = composite;
  b.path = std::move(composite);
  b.isComposite = true;
  b.action = name_;
  b.id = name_ + "/" + std::to_string(bindings_.size());
  bindings_.push_back(std::move(b));
  return CompositeSyntax(this, static_cast<int>(bindings_.size()) - 1);
}

// Always appends at the end of the action's list. A part belongs to the nearest composite before
// it in an unbroken run of parts, so add all parts before adding another binding to the action.
InputAction::CompositeSyntax& InputAction::CompositeSyntax::With(std::string part, std::string path,
                                                                 std::string groups) {
  InputBinding b;
  b.name = std::move(part);
  b.path = std::move(path);
  b.groups = std::move(groups);
  b.isPartOfComposite = true;
  b.action = action_->name_;
  b.id = action_->name_ + "/" + std::to_string(action_->bindings_.size());
  // Parts follow their composite; a later composite's parts go after it.
  action_->bindings_.push_back(std::move(b));
  return *this;
}

void InputAction::CheckIndex(int bindingIndex) const {
  if (bindingIndex < 0 || bindingIndex >= static_cast<int>(bindings_.size())) {
    throw System::ArgumentOutOfRangeException("bindingIndex",
                                              "Binding index " + std::to_string(bindingIndex) +
                                                  " is out of range for action '" + name_ + "'.");
  }
}

void InputAction::ApplyBindingOverride(int bindingIndex, std::string path) {
  CheckIndex(bindingIndex);
  // The original path is left untouched, so removing the override brings it back.
  bindings_[static_cast<size_t>(bindingIndex)].overridePath = std::move(path);
}

void InputAction::RemoveBindingOverride(int bindingIndex) {
  CheckIndex(bindingIndex);
  bindings_[static_cast<size_t>(bindingIndex)].overridePath.clear();
}

void InputAction::RemoveAllBindingOverrides() {
  for (auto& b : bindings_) b.overridePath.clear();
}

namespace {
// Lists only bindings that have overrides. The interactions and processors written are the
// binding's own; loading reads back just action, id and path.
nlohmann::ordered_json OverrideEntries(const InputAction& a) {
  auto list = nlohmann::ordered_json::array();
  for (const auto& b : a.bindings()) {
    if (!b.hasOverrides()) continue;
    list.push_back({{"action", QualifiedName(a)},
                    {"id", b.id},
                    {"path", b.overridePath},
                    {"interactions", b.interactions},
                    {"processors", b.processors}});
  }
  return list;
}

// Parses an overrides document into (action, id, path) triples; throws ArgumentException.
struct OverrideEntry {
  std::string action;
  std::string id;
  std::string path;
};
std::vector<OverrideEntry> ParseOverrides(std::string_view text) {
  // With exceptions turned off, malformed text yields a discarded value, which the next check
  // turns into the same ArgumentException as a wrong structure.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("bindings") ||
      !doc["bindings"].is_array()) {
    throw System::ArgumentException(
        "Binding overrides must be a JSON object with a \"bindings\" array.", "json");
  }
  std::vector<OverrideEntry> entries;
  for (const auto& e : doc["bindings"]) {
    if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("path") ||
        !e["path"].is_string()) {
      throw System::ArgumentException(
          "Each binding override needs the text fields \"id\" and \"path\".", "json");
    }
    OverrideEntry o;
    o.id = e["id"].get<std::string>();
    o.path = e["path"].get<std::string>();
    // The action name is optional. Left empty, the entry is matched by binding id alone.
    if (e.contains("action") && e["action"].is_string()) o.action = e["action"].get<std::string>();
    entries.push_back(std::move(o));
  }
  return entries;
}
}  // namespace

std::string InputAction::SaveBindingOverridesAsJson() const {
  nlohmann::ordered_json doc;
  doc["bindings"] = OverrideEntries(*this);
  return doc.dump();
}

void InputAction::LoadBindingOverridesFromJson(std::string_view json, bool removeExisting) {
  const auto entries = ParseOverrides(json);  // throws before anything changes
  if (removeExisting) RemoveAllBindingOverrides();
  const std::string qualified = QualifiedName(*this);
  for (const auto& e : entries) {
    // Entries name the action as saved ("Map/Action" from a map, "Action" alone); an action
    // outside a map also takes entries saved from a map for an action of its name.
    const size_t slash = e.action.rfind('/');
    // For an action "Jump" outside any map, "Player/Jump" has its last slash at 6, and the text
    // from 7 on is "Jump", so the entry applies. Inside the map "Player", an entry for "Menu/Jump"
    // is skipped.
    const bool sameName =
        e.action.empty() || e.action == qualified || e.action == name_ ||
        (!map_ && slash != std::string::npos && e.action.substr(slash + 1) == name_);
    if (!sameName) continue;
    for (auto& b : bindings_) {
      // Ids that match no binding are ignored, and if an id occurs twice the later entry wins.
      if (b.id == e.id) b.overridePath = e.path;
    }
  }
}

std::string InputAction::GetBindingDisplayString(int bindingIndex) const {
  if (bindingIndex < 0) {
    std::string all;
    for (size_t i = 0; i < bindings_.size(); ++i) {
      // Parts are skipped because their composite already shows them, joined with "/", through the
      // recursive call.
      if (bindings_[i].isPartOfComposite) continue;
      if (!all.empty()) all += " | ";
      all += GetBindingDisplayString(static_cast<int>(i));
    }
    return all;
  }
  CheckIndex(bindingIndex);
  const auto& b = bindings_[static_cast<size_t>(bindingIndex)];
  if (!b.isComposite) return b.ToDisplayString();
  std::string joined;
  for (size_t i = static_cast<size_t>(bindingIndex) + 1;
       i < bindings_.size() && bindings_[i].isPartOfComposite; ++i) {
    if (!joined.empty()) joined += "/";
    joined += bindings_[i].ToDisplayString();
  }
  return joined;
}

std::string InputBinding::ToDisplayString() const {
  // A composite's path is its kind and resolves to no control, so it is returned as it stands.
  if (isComposite) return path;
  return InputInternal::DisplayNameOfPath(effectivePath());
}

// ---- Enabling ----

void InputAction::Enable() {
  // Enabling twice changes nothing; in particular it does not take a new starting state while a
  // control is held.
  if (enabled_) return;
  enabled_ = true;
  phase_ = InputActionPhase::Waiting;
  InputInternal::RegisterAction(this);
  // Buttons and pass-through actions start from the current state: a button already held when
  // the action is enabled does not trigger until pressed again. Value actions start from zero,
  // so a control already actuated reports at the next update.
  if (type_ == InputActionType::Value) {
    value_ = Vector2::zero();
    magnitude_ = 0.0f;
    pressed_ = false;
    activeControl_ = nullptr;
  } else {
    // Storing the current reading makes it the baseline for the first Evaluate: a held button
    // shows no press edge, and a pass-through action performs only once its value differs from
    // this one.
    Read(value_, magnitude_, activeControl_);
    pressed_ = magnitude_ >= ButtonControl::kPressPoint;
  }
}

void InputAction::Disable() {
  if (!enabled_) return;
  InputInternal::UnregisterAction(this);
  enabled_ = false;
  // Tests the phase before it is set to Disabled. The callback runs with enabled_ already false
  // and a zero value, but activeControl_ is cleared only afterwards, so the context still names
  // the control that drove the action.
  if (inProgress()) {
    value_ = Vector2::zero();
    Raise(canceled, InputActionPhase::Canceled, 0.0);
  }
  phase_ = InputActionPhase::Disabled;
  value_ = Vector2::zero();
  magnitude_ = 0.0f;
  pressed_ = false;
  activeControl_ = nullptr;
}

// Leaves the same resting state as Disable, but an action in progress ends silently.
void InputAction::DisableWithoutCallbacks() {
  InputInternal::UnregisterAction(this);
  enabled_ = false;
  phase_ = InputActionPhase::Disabled;
  value_ = Vector2::zero();
  magnitude_ = 0.0f;
  pressed_ = false;
  activeControl_ = nullptr;
}

void InputAction::Dispose() {
  // Disabling comes before the callbacks are cleared, so listeners still hear the cancellation of
  // an action in progress.
  Disable();
  started.Clear();
  performed.Clear();
  canceled.Clear();
}

// ---- Reading ----

bool InputAction::IsPressed() const noexcept {
  return enabled_ && pressed_;
}

bool InputAction::WasPressedThisFrame() const noexcept {
  // Evaluate stamps the number of the update in which the press happened. The answer turns false
  // by itself when the count moves on, so nothing has to be cleared per frame; -1 means it has not
  // happened yet.
  return enabled_ && pressedUpdate_ == InputSystem::updateCount();
}
bool InputAction::WasReleasedThisFrame() const noexcept {
  return enabled_ && releasedUpdate_ == InputSystem::updateCount();
}
bool InputAction::WasPerformedThisFrame() const noexcept {
  return enabled_ && performedUpdate_ == InputSystem::updateCount();
}

std::vector<InputControl*> InputAction::controls() const {
  std::vector<InputControl*> result;
  for (const auto& b : bindings_) {
    if (b.isComposite) continue;
    for (InputControl* c : InputInternal::ResolvePath(b.effectivePath())) {
      // A control reached through several bindings is listed once, at its first position in
      // binding order.
      if (std::find(result.begin(), result.end(), c) == result.end()) result.push_back(c);
    }
  }
  return result;
}

// Reduces all bindings to the one with the largest magnitude. Plain bindings compete control by
// control, while each composite is first combined into one vector that competes as a whole. With
// nothing actuated the result is zero and a null control.
void InputAction::Read(Vector2& value, float& magnitude, InputControl*& control) const {
  value = Vector2::zero();
  magnitude = 0.0f;
  control = nullptr;
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const auto& b = bindings_[i];
    // Parts are consumed by the inner loop of their composite and must not compete as bindings of
    // their own.
    if (b.isPartOfComposite) continue;
    if (!b.isComposite) {
      Strongest(b.effectivePath(), magnitude, value, control);
      continue;
    }
    // Composite: combine its parts into one candidate value.
    float up = 0, down = 0, left = 0, right = 0, neg = 0, pos = 0;
    // Tracks the strongest single part, which stands for the whole composite as the driving
    // control.
    float partBest = 0.0f;
    InputControl* partControl = nullptr;
    for (size_t j = i + 1; j < bindings_.size() && bindings_[j].isPartOfComposite; ++j) {
      float m = 0.0f;
      Vector2 v;
      InputControl* c = nullptr;
      Strongest(bindings_[j].effectivePath(), m, v, c);
      const std::string& part = bindings_[j].name;
      float* slot = nullptr;
      if (EqualsIgnoreCase(part, "up"))
        slot = &up;
      else if (EqualsIgnoreCase(part, "down"))
        slot = &down;
      else if (EqualsIgnoreCase(part, "left"))
        slot = &left;
      else if (EqualsIgnoreCase(part, "right"))
        slot = &right;
      else if (EqualsIgnoreCase(part, "negative"))
        slot = &neg;
      else if (EqualsIgnoreCase(part, "positive"))
        slot = &pos;
      // Several bindings may feed the same part, for example W and the up arrow. The stronger one
      // counts, so pressing both does not add up to 2.
      if (slot) *slot = std::max(*slot, m);
      if (m > partBest) {
        partBest = m;
        partControl = c;
      }
    }
    Vector2 v;
    if (IsVectorComposite(b.path)) {
      // Opposite parts cancel out. Right and up at 1 give (1, 1) with length 1.41, scaled to about
      // (0.71, 0.71); a half-pressed (0.5, 0) is within length 1 and stays as it is.
      v = Vector2(right - left, up - down);
      if (v.magnitude() > 1.0f) v = v.normalized();  // diagonals have length 1
    } else {
      // Positive at 1 with negative at 0.25 gives 0.75; both fully pressed give 0, and the
      // composite then cannot win.
      v = Vector2(pos - neg, 0.0f);
    }
    const float m = v.magnitude();
    // Strictly greater, so on equal magnitude the earlier binding keeps driving the action.
    if (m > magnitude) {
      magnitude = m;
      value = v;
      control = partControl;
    }
  }
}

void InputAction::Raise(Callback& callback, InputActionPhase phase, double time) {
  // Phase and performed stamp are set before the callback runs, so a listener that polls the
  // action sees the same state as its context.
  phase_ = phase;
  if (phase == InputActionPhase::Performed) performedUpdate_ = InputSystem::updateCount();
  CallbackContext ctx;
  ctx.action = this;
  ctx.control = activeControl_;
  ctx.phase = phase;
  ctx.time = time;
  ctx.value = value_;
  callback.Invoke(ctx);
}

// Compares a fresh reading with the stored one and raises the phase callbacks for the difference.
// The old state is captured first and the new state is stored before any callback, because
// callbacks may read the action or disable it.
void InputAction::Evaluate(int updateCount, double time) {
  Vector2 value;
  float magnitude = 0.0f;
  InputControl* control = nullptr;
  Read(value, magnitude, control);

  const bool wasPressed = pressed_;
  const bool pressedNow = magnitude >= ButtonControl::kPressPoint;
  const bool wasActuated = magnitude_ > 0.0f;
  const bool changed = value != value_;
  if (pressedNow && !wasPressed) pressedUpdate_ = updateCount;
  if (!pressedNow && wasPressed) releasedUpdate_ = updateCount;
  pressed_ = pressedNow;
  value_ = value;
  magnitude_ = magnitude;
  // Not cleared when nothing is actuated, so the canceled callback can still tell which control
  // was let go.
  if (control) activeControl_ = control;

  switch (type_) {
    case InputActionType::Button:
      // Only crossings of the press point count. With the point at 0.5, magnitudes 0.3, 0.6, 0.8,
      // 0.4 raise nothing, then started and performed, then nothing, then canceled.
      if (pressedNow && !wasPressed) {
        Raise(started, InputActionPhase::Started, time);
        // The started callback may have disabled the action; performing it afterwards would report
        // an action that is already off.
        if (enabled_) Raise(performed, InputActionPhase::Performed, time);
      } else if (!pressedNow && wasPressed) {
        Raise(canceled, InputActionPhase::Canceled, time);
        if (enabled_) phase_ = InputActionPhase::Waiting;
      }
      break;
    case InputActionType::Value:
      // Any actuation above zero starts a value action, without regard to the press point. Going
      // 0, 0.2, 0.2, 0.7, 0 raises started and performed, nothing, performed, then canceled.
      if (magnitude > 0.0f && !wasActuated) {
        Raise(started, InputActionPhase::Started, time);
        if (enabled_) Raise(performed, InputActionPhase::Performed, time);
      } else if (magnitude > 0.0f && changed) {
        Raise(performed, InputActionPhase::Performed, time);
      } else if (magnitude <= 0.0f && wasActuated) {
        Raise(canceled, InputActionPhase::Canceled, time);
        // Back to Waiting after the callback, unless a listener disabled the action, so Canceled
        // lasts only while listeners run.
        if (enabled_) phase_ = InputActionPhase::Waiting;
      }
      break;
    case InputActionType::PassThrough:
      // A return to zero is a change too and is performed like any other. This type raises neither
      // started nor canceled here, so its phase stays Performed, and a later Disable raises
      // canceled.
      if (changed) Raise(performed, InputActionPhase::Performed, time);
      break;
  }
  if (!enabled_) phase_ = InputActionPhase::Disabled;  // a callback disabled the action
}

// ---- Rebinding ----

std::shared_ptr<InputActionRebindingOperation> InputAction::PerformInteractiveRebinding(
    int bindingIndex) {
  // Checked before the index, so an enabled action fails this way even when the index is invalid
  // as well.
  if (enabled_) {
    throw System::InvalidOperationException("Cannot rebind action '" + name_ +
                                            "' while it is enabled; disable it first.");
  }
  if (bindingIndex < 0) {
    // If there is no binding other than composites, the index stays negative and CheckIndex
    // throws.
    for (size_t i = 0; i < bindings_.size(); ++i) {
      if (!bindings_[i].isComposite) {
        bindingIndex = static_cast<int>(i);
        break;
      }
    }
  }
  CheckIndex(bindingIndex);
  // A composite has no control path of its own to replace; only its parts are bound to controls.
  if (bindings_[static_cast<size_t>(bindingIndex)].isComposite) {
    throw System::InvalidOperationException("Binding " + std::to_string(bindingIndex) +
                                            " of action '" + name_ +
                                            "' is a composite; rebind one of its parts instead.");
  }
  // The operation receives a plain pointer to this action, which is why the destructor disposes of
  // the action's operations.
  return std::make_shared<InputActionRebindingOperation>(this, bindingIndex);
}

}  // namespace QuarnEngine
