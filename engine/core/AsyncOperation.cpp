// AsyncOperation: completion, the completed event and the per-frame tick of tracked operations.
#include "engine/core/AsyncOperation.h"

#include <algorithm>
#include <vector>

#include "engine/core/ObjectLifecycle.h"

namespace QuarnEngine {
namespace {

std::vector<std::shared_ptr<AsyncOperation>>& Tracked() {
  static std::vector<std::shared_ptr<AsyncOperation>> list;
  return list;
}

}  // namespace

void AsyncOperation::AddCompleted(CompletedHandler handler) {
  if (!handler) return;
  if (isDone_) {
    ObjectLifecycle::Guarded([&] { handler(*this); });
    return;
  }
  completed_.Add(std::move(handler));
}

void AsyncOperation::RemoveCompleted(const CompletedHandler& handler) {
  completed_.Remove(handler);
}

void AsyncOperation::Complete() {
  if (isDone_) return;
  progress_ = 1.0f;
  isDone_ = true;
  auto keep = weak_from_this().lock();  // a handler may drop the last outside handle
  completed_.Invoke(*this);
  completed_.Clear();
}

void AsyncOperation::Track(const std::shared_ptr<AsyncOperation>& operation) {
  if (operation && !operation->isDone_) Tracked().push_back(operation);
}

void AsyncOperation::TickAll() {
  // Operations tracked during this pass are ticked from the next frame.
  auto snapshot = Tracked();
  for (const auto& op : snapshot) {
    if (op->isDone_) continue;
    ObjectLifecycle::Guarded([&] { op->Tick(); });
  }
  std::erase_if(Tracked(), [](const auto& op) { return op->isDone_; });
}

void AsyncOperation::ResetAll() {
  Tracked().clear();
}

}  // namespace QuarnEngine
