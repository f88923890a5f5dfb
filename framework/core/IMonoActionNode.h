// IMonoActionNode and MonoAction<T>: the pooled hook record that binds a callback to one of the
// engine's application or editor notifications forwarded by MonoExecute.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/system/Delegate.h"
#include "framework/core/SimpleObjectPools.h"

namespace TansyFrameWork {

class IMonoActionNode {
 public:
  // The notification a hook stands for (and the MonoExecute event carrying it).
  enum class Mono : int32_t {
    OnApplicationFocus = 0,    // applicationFocus (bool: the new focus state)
    OnApplicationPause = 1,    // applicationPause (bool: paused)
    OnApplicationQuit = 2,     // applicationQuit
    OnGUI = 3,                 // onGUI
    OnDrawGizmos = 4,          // onDrawGizmos
    OnDrawGizmosSelected = 5,  // onDrawGizmosSelected
    OnCanvasGroupChanged = 6,  // onCanvasGroupChange
  };
  virtual ~IMonoActionNode() = default;
};

template <class T>
class IMonoActionNodeOf : public IMonoActionNode {
 public:
  virtual void Init(T action, Mono mono) = 0;
};

// T is System::Action<> or System::Action<bool> (focus and pause). Pooled: 10 made up front, at
// most 200 kept, nothing reset on return.
template <class T>
class MonoAction final : public IMonoActionNodeOf<T>,
                         public std::enable_shared_from_this<MonoAction<T>> {
 public:
  using Pool = Pools::SimpleObjectPools<std::shared_ptr<MonoAction>>;

  static Pool& simpleObjectPools() {
    static Pool pool([] { return std::make_shared<MonoAction>(); }, 10, 200);
    return pool;
  }
  static std::shared_ptr<MonoAction> Get(T action, IMonoActionNode::Mono m) {
    auto record = simpleObjectPools().Get();
    record->Init(std::move(action), m);
    return record;
  }
  // Returns the record to its pool; the pool's answer.
  static bool Release(const std::shared_ptr<MonoAction>& record) {
    return simpleObjectPools().Release(record);
  }

  void Init(T action, IMonoActionNode::Mono m) override {
    this->action = std::move(action);
    this->m = m;
  }

  T action;
  IMonoActionNode::Mono m = IMonoActionNode::Mono::OnApplicationFocus;
};

}  // namespace TansyFrameWork
