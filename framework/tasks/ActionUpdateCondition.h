// IActionUpdateCondition and ActionUpdateCondition: the chainable record that adds condition
// nodes to an update-phase node (Where), and the Where entry point.
#pragma once

#include <memory>

#include "engine/system/Delegate.h"
#include "framework/core/ActionUpdateNode.h"
#include "framework/core/IActionNode.h"

namespace TansyFrameWork {

class IActionUpdateCondition {
 public:
  virtual ~IActionUpdateCondition() = default;
  virtual ActionUpdateNodePtr Action() const = 0;
  virtual ActionUpdateNodePtr Register(System::Action<float> onEvent) const = 0;
  virtual std::shared_ptr<IActionUpdateCondition> Where(System::Func<bool> condition) const = 0;
  virtual std::shared_ptr<IActionUpdateCondition> CallAction(ActionNodePtr node) const = 0;
};

// Every condition is evaluated on every pass; the last one alone decides the pause.
class ActionUpdateCondition final : public IActionUpdateCondition {
 public:
  explicit ActionUpdateCondition(ActionUpdateNodePtr action) : action_(std::move(action)) {}

  ActionUpdateNodePtr Action() const override { return action_; }
  ActionUpdateNodePtr Register(System::Action<float> onEvent) const override {
    return action_->Register(std::move(onEvent));
  }
  // Adds a Condition node of the predicate.
  std::shared_ptr<IActionUpdateCondition> Where(System::Func<bool> condition) const override;
  // Appends the node to the update node's conditions; a new record over the same node.
  std::shared_ptr<IActionUpdateCondition> CallAction(ActionNodePtr node) const override;

 private:
  ActionUpdateNodePtr action_;
};

struct BindMonoUpdateExecuteExtension {
  // The node must be the kit's ActionUpdateNode (else System::InvalidCastException).
  static std::shared_ptr<IActionUpdateCondition> Where(const ActionUpdateNodePtr& node,
                                                       System::Func<bool> condition);
};

}  // namespace TansyFrameWork
