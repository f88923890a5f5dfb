// PooledActionNode<D>: the pool and set-up helpers every timed-action node kind shares (one
// SimpleObjectPools per kind: 10 made up front, at most 200 kept, recycle empties the queue).
#pragma once

#include <memory>

#include "framework/core/ActionNode.h"
#include "framework/core/SimpleObjectPools.h"

namespace TansyFrameWork {

template <class D>
class PooledActionNode : public ActionNode {
 public:
  using Pool = Pools::SimpleObjectPools<std::shared_ptr<D>>;

  // The kind's pool, made on the kind's first use.
  static Pool& simpleObjectPools() {
    static Pool pool([] { return std::make_shared<D>(); },
                     [](const std::shared_ptr<D>& node) { node->ClearActions(); }, 10, 200);
    return pool;
  }

 protected:
  std::shared_ptr<D> Self() {
    return std::shared_ptr<D>(shared_from_this(), static_cast<D*>(this));
  }

  // Set-up for a new use: flags cleared (a completed node that was never initialised can then
  // only be one its caller cancelled), queue emptied, the node listed in its own queue when
  // starting it should run it.
  void BeginSetUp(bool listSelf) {
    CancelPendingRelease();
    isInit_ = false;
    isCompleted_ = false;
    isPaused_ = false;
    ClearActions();
    if (listSelf) EnqueueSelf();
  }

  // The end of every kind's OnFinish: a new generation (stale controllers lose their grip) and
  // back to the pool, which may refuse it (then it ends with its last reference).
  void ReturnToPool() {
    MarkReturned();
    ReleaseWhenIdle();
  }

 private:
  void ReleaseToPool() override {
    auto self = Self();
    simpleObjectPools().Release(self);
    ClearActions();
  }

 protected:
  static std::shared_ptr<D> Take() { return simpleObjectPools().Get(); }
};

}  // namespace TansyFrameWork
