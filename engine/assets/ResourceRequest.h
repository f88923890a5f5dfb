// ResourceRequest: the asynchronous operation of Resources::LoadAsync, with the loaded asset.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"

namespace QuarnEngine {

// The load runs at the first frame after LoadAsync (the frame loop ticks the operation); then
// isDone is true, progress 1, asset() holds the asset (null when the path had none) and the
// completed event is raised. Main thread.
class ResourceRequest : public AsyncOperation {
 public:
  using LoadFn = std::function<Ref<Object>()>;
  explicit ResourceRequest(LoadFn load) : load_(std::move(load)) {}

  // Null until done, and for a missing asset.
  const Ref<Object>& asset() const noexcept { return asset_; }
  template <class T>
  Ref<T> assetAs() const {
    return RefCast<T>(asset_);
  }

 protected:
  void Tick() override;

 private:
  LoadFn load_;
  Ref<Object> asset_;
};

}  // namespace QuarnEngine
