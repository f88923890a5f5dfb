// ActionNode: queue handling shared by every node kind.
#include "framework/core/ActionNode.h"

namespace TansyFrameWork {

ActionNodePtr ActionNode::AddNode(ActionNodePtr node) {
  if (node.get() == static_cast<IActionNode*>(this)) {
    // Non-owning alias: the node must not keep itself alive.
    actions_.push_back(ActionNodePtr(ActionNodePtr(), node.get()));
  } else {
    actions_.push_back(std::move(node));
  }
  return shared_from_this();
}

void ActionNode::EnqueueSelf() {
  actions_.push_back(ActionNodePtr(ActionNodePtr(), static_cast<IActionNode*>(this)));
}

}  // namespace TansyFrameWork
