// IActionNode: the timed-action node contract, the composite contracts (sequence, parallel,
// repeat), the update-phase node contract with UpdateStatus, and the controller interfaces.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "engine/core/Routine.h"
#include "engine/system/Delegate.h"

namespace TansyFrameWork {

class IActionNode;
using ActionNodePtr = std::shared_ptr<IActionNode>;

// A node's own first-in first-out queue of nodes. An entry may be the node itself (the node
// kinds list themselves so that starting them runs them); such a self entry does not own the
// node (no reference cycle). Whoever keeps an entry beyond the queue's life takes an owning
// pointer with entry->shared_from_this().
using ActionNodeQueue = std::deque<ActionNodePtr>;

// Where an executor keeps a node in its running set. Executors own this bookkeeping; a node
// runs in at most one executor at a time (starting it on two is outside the contract).
struct ActionNodeSlot {
  const void* owner = nullptr;
  int32_t index = -1;
  bool foundDone = false;  // found done in a pass and waiting to be finished
};

// The action-node contract. Nodes are shared objects (std::shared_ptr); a pooled node returns to
// its kind's pool in OnFinish(), after which the caller's pointer may see it reused: keep the
// controller a start function returns (it carries the node's generation) to test or cancel.
// Main thread only.
class IActionNode : public std::enable_shared_from_this<IActionNode> {
 public:
  virtual ~IActionNode() = default;

  // The node's child queue, in the order added.
  virtual ActionNodeQueue& actions() = 0;
  // One pass; true when the node is done.
  virtual bool OnExecute(float delta) = 0;
  virtual bool IsInit() const = 0;
  virtual bool IsPaused() const = 0;
  virtual void SetIsPaused(bool value) = 0;
  virtual bool IsCompleted() const = 0;
  // Enqueues `node` into actions() and returns this node.
  virtual ActionNodePtr AddNode(ActionNodePtr node) = 0;
  virtual void OnInit() = 0;
  // Resets the node and returns it to its pool: nothing may use the node afterwards.
  virtual void OnFinish() = 0;
  // Marks the node completed.
  virtual void Cancel() = 0;
  // The node's frame-stepped form: a routine that runs the node to its end.
  virtual QuarnEngine::Routine ToCoroutine() = 0;

  // Incremented each time the node is finished (returned to its pool), so a controller taken
  // at start can tell that the node now serves somebody else.
  uint32_t Generation() const noexcept { return generation_; }

  // Executor bookkeeping (see ActionNodeSlot); not for callers.
  ActionNodeSlot& ExecutorSlot() noexcept { return slot_; }

 protected:
  void BumpGeneration() noexcept { ++generation_; }

 private:
  uint32_t generation_ = 1;
  ActionNodeSlot slot_;
};

class ISequence : public virtual IActionNode {
 public:
  virtual std::shared_ptr<ISequence> AddSequence(ActionNodePtr node) = 0;
};

class IParallel : public virtual IActionNode {
 public:
  virtual std::shared_ptr<IParallel> AddParallel(ActionNodePtr node) = 0;
};

class IRepeat : public virtual IActionNode {
 public:
  // Repetitions left; -1 for endless.
  virtual int32_t CurrentCount() const = 0;
  virtual ActionNodePtr ActionNode() const = 0;
  virtual void SetActionNode(ActionNodePtr node) = 0;
};

// The phase of an update-phase node; used as single values, never combined.
enum class UpdateStatus : int32_t { OnUpdate = 1, OnFixedUpdate = 2, OnLateUpdate = 4 };

class IActionUpdateNode;
using ActionUpdateNodePtr = std::shared_ptr<IActionUpdateNode>;

class IActionUpdateNode : public virtual IActionNode {
 public:
  virtual TansyFrameWork::UpdateStatus UpdateStatus() const = 0;
  // Sets the handler (replacing an earlier one) and returns the node.
  virtual ActionUpdateNodePtr Register(System::Action<float> onEvent) = 0;
};

// The record a start function hands back: Action() is the started node.
class IActionNodeController {
 public:
  virtual ~IActionNodeController() = default;
  virtual ActionNodePtr Action() const = 0;
};

class IActionUpdateNodeController : public IActionNodeController {};

}  // namespace TansyFrameWork
