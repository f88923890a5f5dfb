// InputActionRebindingOperation: an interactive rebinding of one action binding: waits for the
// next pressed button (minus exclusions), binds it as an override, or is canceled.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QuarnEngine {

class InputAction;
class InputControl;

// Made by InputAction::PerformInteractiveRebinding. Configure, then Start(); while started the
// input system offers it every button pressed during each update (devices in order, controls in
// device order). The first pressed button matching a canceling path cancels the operation; one
// matching an excluded path is skipped; any other completes it: the binding gets the override
// "<Layout>/<control path>" and the completion callback runs. Callbacks run on the main thread
// inside InputSystem::Update; the operation stays alive meanwhile. A disposed operation does
// nothing. The action must outlive the operation while it is started.
class InputActionRebindingOperation
    : public std::enable_shared_from_this<InputActionRebindingOperation> {
 public:
  using Handler = std::function<void(InputActionRebindingOperation&)>;

  InputActionRebindingOperation(InputAction* action, int bindingIndex);
  ~InputActionRebindingOperation();
  InputActionRebindingOperation(const InputActionRebindingOperation&) = delete;
  InputActionRebindingOperation& operator=(const InputActionRebindingOperation&) = delete;

  InputActionRebindingOperation& WithCancelingThrough(std::string path);
  InputActionRebindingOperation& WithControlsExcluding(std::string path);
  InputActionRebindingOperation& OnComplete(Handler handler);
  InputActionRebindingOperation& OnCancel(Handler handler);

  InputActionRebindingOperation& Start();
  // Cancels a started operation (the cancel callback runs); nothing otherwise.
  void Cancel();
  // Stops without callbacks and releases the handlers.
  void Dispose();

  InputAction* action() const noexcept { return action_; }
  int bindingIndex() const noexcept { return bindingIndex_; }
  bool started() const noexcept { return started_; }
  bool completed() const noexcept { return completed_; }
  bool canceled() const noexcept { return canceled_; }
  bool disposed() const noexcept { return disposed_; }
  InputControl* selectedControl() const noexcept { return selected_; }

  // Input system use: offers a button pressed this update; true when the operation ended.
  bool Offer(InputControl& control);

 private:
  void Finish(bool complete);

  InputAction* action_;
  int bindingIndex_;
  std::vector<std::string> cancelPaths_;
  std::vector<std::string> excludedPaths_;
  Handler onComplete_;
  Handler onCancel_;
  InputControl* selected_ = nullptr;
  bool started_ = false;
  bool completed_ = false;
  bool canceled_ = false;
  bool disposed_ = false;
};

}  // namespace QuarnEngine
