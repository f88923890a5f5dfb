// InputActionRebindingOperation: matching offered buttons against cancel and exclusion paths.
#include "engine/input/InputActionRebindingOperation.h"

#include "engine/input/ControlPath.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputRegistry.h"

namespace QuarnEngine {

// Turns one pressed button into a binding override. Start registers the operation with the input
// system, which then passes pressed buttons to Offer; Offer skips the button, cancels, or applies
// the override. Cancel and both endings in Offer go through Finish, which unregisters before it
// runs the matching handler. Dispose ends without a handler and for good, since Start refuses a
// disposed operation.
InputActionRebindingOperation::InputActionRebindingOperation(InputAction* action, int bindingIndex)
    : action_(action), bindingIndex_(bindingIndex) {}

InputActionRebindingOperation::~InputActionRebindingOperation() = default;

InputActionRebindingOperation& InputActionRebindingOperation::WithCancelingThrough(
    std::string path) {
  cancelPaths_.push_back(std::move(path));
  return *this;
}

InputActionRebindingOperation& InputActionRebindingOperation::WithControlsExcluding(
    std::string path) {
  excludedPaths_.push_back(std::move(path));
  return *this;
}

// A later call replaces the handler, whereas the path setters above add to their lists.
InputActionRebindingOperation& InputActionRebindingOperation::OnComplete(Handler handler) {
  onComplete_ = std::move(handler);
  return *this;
}

InputActionRebindingOperation& InputActionRebindingOperation::OnCancel(Handler handler) {
  onCancel_ = std::move(handler);
  return *this;
}

InputActionRebindingOperation& InputActionRebindingOperation::Start() {
  if (disposed_ || started_) return *this;
  started_ = true;
  // Clearing the last result lets an ended operation be started again.
  completed_ = canceled_ = false;
  selected_ = nullptr;
  // The object must already be owned by a shared_ptr, or shared_from_this throws.
  InputInternal::RegisterOperation(shared_from_this());
  return *this;
}

void InputActionRebindingOperation::Cancel() {
  if (!started_ || disposed_) return;
  Finish(false);
}

void InputActionRebindingOperation::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  started_ = false;
  InputInternal::UnregisterOperation(this);
  onComplete_ = nullptr;
  onCancel_ = nullptr;
}

bool InputActionRebindingOperation::Offer(InputControl& control) {
  if (!started_ || disposed_) return false;
  // Cancel paths are tried first, so a button matching both lists cancels.
  for (const auto& p : cancelPaths_) {
    if (InputInternal::PathMatches(p, control)) {
      Finish(false);
      return true;
    }
  }
  for (const auto& p : excludedPaths_) {
    if (InputInternal::PathMatches(p, control)) return false;
  }
  selected_ = &control;
  // Applied before Finish so that the completion handler finds the override in place.
  action_->ApplyBindingOverride(bindingIndex_, InputInternal::LayoutPathOf(control));
  Finish(true);
  return true;
}

void InputActionRebindingOperation::Finish(bool complete) {
  auto self = shared_from_this();  // a handler may drop the last outside reference
  started_ = false;
  completed_ = complete;
  canceled_ = !complete;
  InputInternal::UnregisterOperation(this);
  // A copy, because the handler may call Dispose, which empties both members while it is still
  // running.
  Handler handler = complete ? onComplete_ : onCancel_;
  if (handler) handler(*this);
}

}  // namespace QuarnEngine
