// The requests of asset loading: one asset (untyped and typed), a list of assets (untyped and
// typed) and one sub-asset.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assetbundles/BundleRequests.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace KilnABManager {

class LoadAssetRequest : public ManagedRequest<LoadAssetRequest> {
 public:
  QuarnEngine::Ref<QuarnEngine::Object> asset;
};

// The typed form: the same request, its asset read as a T (null when it is not one).
template <class T>
class LoadAssetRequestT : public LoadAssetRequest {
 public:
  QuarnEngine::Ref<T> typedAsset() const { return QuarnEngine::RefCast<T>(asset); }
};

class LoadAssetsRequest : public ManagedRequest<LoadAssetsRequest> {
 public:
  // Null (nullopt) until a list was loaded.
  std::optional<std::vector<QuarnEngine::Ref<QuarnEngine::Object>>> assets;
};

template <class T>
class LoadAssetsRequestT : public LoadAssetsRequest {
 public:
  // Built once on first read: each element as a T (null where it is not one).
  const std::vector<QuarnEngine::Ref<T>>& typedAssets() {
    if (!typed_) {
      typed_.emplace();
      if (assets)
        for (const auto& a : *assets) typed_->push_back(QuarnEngine::RefCast<T>(a));
    }
    return *typed_;
  }

 private:
  std::optional<std::vector<QuarnEngine::Ref<T>>> typed_;
};

class LoadSubAssetRequest : public ManagedRequest<LoadSubAssetRequest> {
 public:
  QuarnEngine::Ref<QuarnEngine::Object> asset;
};

}  // namespace KilnABManager
