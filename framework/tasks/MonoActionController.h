// MonoActionController<T>: the record of an engine-message hook started on a MonoExecute; its
// Action is not an action node.
#pragma once

#include <memory>

#include "engine/system/Exceptions.h"
#include "framework/core/IActionNode.h"
#include "framework/core/IMonoActionNode.h"

namespace TansyFrameWork {

template <class T>
class MonoActionController : public IActionNodeController {
 public:
  MonoActionController() = default;
  explicit MonoActionController(std::shared_ptr<MonoAction<T>> mono) : mono(std::move(mono)) {}

  // Throws System::InvalidCastException: hooks are not managed as action nodes.
  ActionNodePtr Action() const override {
    throw System::InvalidCastException("Mono拓展不由IActionNode管理，请解除对该属性的调用");
  }

  std::shared_ptr<MonoAction<T>> mono;
};

}  // namespace TansyFrameWork
