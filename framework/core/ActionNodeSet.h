// ActionNodeSet<TNode, TController>: the executors' running set, keyed by node, visited in
// insertion order except that an entry added after removals takes the most recently freed place.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/IActionNode.h"

namespace TansyFrameWork {

// Slots live in one vector; freed slots form a stack (the last freed is reused first), which
// gives the visiting order the executors promise. A node finds its slot through its own
// ExecutorSlot(), so lookups and insertions allocate nothing once the vector has grown.
// The set never changes while it is visited: executors queue additions and defer removals.
template <typename TNode, typename TController>
class ActionNodeSet {
 public:
  struct Entry {
    std::shared_ptr<TNode> node;  // empty for a free slot
    TController controller;
    int32_t nextFree = -1;
  };

  explicit ActionNodeSet(const void* owner) : owner_(owner) {}
  ActionNodeSet(const ActionNodeSet&) = delete;
  ActionNodeSet& operator=(const ActionNodeSet&) = delete;
  ~ActionNodeSet() { Clear(); }

  // Adds the node, or only replaces the controller of a node already in the set.
  void Set(const std::shared_ptr<TNode>& node, const TController& controller) {
    ActionNodeSlot& slot = node->ExecutorSlot();
    if (slot.owner == owner_ && slot.index >= 0 &&
        slot.index < static_cast<int32_t>(entries_.size()) && entries_[slot.index].node == node) {
      entries_[slot.index].controller = controller;
      return;
    }
    int32_t index;
    if (freeHead_ >= 0) {
      index = freeHead_;
      freeHead_ = entries_[index].nextFree;
      entries_[index].node = node;
      entries_[index].controller = controller;
      entries_[index].nextFree = -1;
    } else {
      index = static_cast<int32_t>(entries_.size());
      entries_.push_back(Entry{node, controller, -1});
    }
    slot.owner = owner_;
    slot.index = index;
    slot.foundDone = false;
    ++count_;
  }

  bool Contains(const TNode& node) const {
    const ActionNodeSlot& slot = const_cast<TNode&>(node).ExecutorSlot();
    return slot.owner == owner_ && slot.index >= 0 &&
           slot.index < static_cast<int32_t>(entries_.size()) &&
           entries_[slot.index].node.get() == &node;
  }

  // Removes the node; false when it is not in the set.
  bool Remove(TNode& node) {
    if (!Contains(node)) return false;
    ActionNodeSlot& slot = node.ExecutorSlot();
    const int32_t index = slot.index;
    slot.owner = nullptr;
    slot.index = -1;
    entries_[index].node.reset();
    entries_[index].controller = TController{};
    entries_[index].nextFree = freeHead_;
    freeHead_ = index;
    --count_;
    return true;
  }

  // Drops every entry (their slots are released).
  void Clear() {
    for (Entry& e : entries_) {
      if (e.node) {
        e.node->ExecutorSlot() = ActionNodeSlot{};
        e.node.reset();
      }
    }
    entries_.clear();
    freeHead_ = -1;
    count_ = 0;
  }

  int32_t Count() const noexcept { return count_; }

  // Visits every live entry in slot order. `visit(node)` may remove entries or clear the set
  // (later entries that are gone are skipped) but must not add any.
  template <typename F>
  void ForEach(F&& visit) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (!entries_[i].node) continue;
      std::shared_ptr<TNode> node = entries_[i].node;
      visit(node);
    }
  }

  // The nodes in visiting order (a copy).
  std::vector<std::shared_ptr<TNode>> Nodes() const {
    std::vector<std::shared_ptr<TNode>> out;
    ForEach([&](const std::shared_ptr<TNode>& n) { out.push_back(n); });
    return out;
  }

  const TController* ControllerOf(const TNode& node) const {
    return Contains(node) ? &entries_[const_cast<TNode&>(node).ExecutorSlot().index].controller
                          : nullptr;
  }

 private:
  const void* owner_;
  std::vector<Entry> entries_;
  int32_t freeHead_ = -1;
  int32_t count_ = 0;
};

}  // namespace TansyFrameWork
