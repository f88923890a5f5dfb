// ActionUpdateCondition: conditions of update-phase nodes.
#include "framework/tasks/ActionUpdateCondition.h"

#include "engine/system/Exceptions.h"
#include "framework/tasks/LeafActionNodes.h"

namespace TansyFrameWork {

// Builds chains of conditions on one update-phase node: Where wraps a predicate in a Condition
// node, CallAction appends it, and the returned records are handles that share the node.
std::shared_ptr<IActionUpdateCondition> ActionUpdateCondition::Where(
    System::Func<bool> condition) const {
  return CallAction(Condition::Get(std::move(condition)));
}

std::shared_ptr<IActionUpdateCondition> ActionUpdateCondition::CallAction(
    ActionNodePtr node) const {
  // The node itself changes, so the condition stays even if the returned record is dropped.
  action_->AddNode(std::move(node));
  return std::make_shared<ActionUpdateCondition>(action_);
}

std::shared_ptr<IActionUpdateCondition> BindMonoUpdateExecuteExtension::Where(
    const ActionUpdateNodePtr& node, System::Func<bool> condition) {
  // Only a type test, which a null node fails too.
  if (!std::dynamic_pointer_cast<ActionUpdateNode>(node)) {
    throw System::InvalidCastException(
        "Where needs the kit's ActionUpdateNode: no node to add conditions to");
  }
  return ActionUpdateCondition(node).Where(std::move(condition));
}

}  // namespace TansyFrameWork
