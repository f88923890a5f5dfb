// The requests of bundle loading: one bundle with its dependencies, one dependency of a bundle,
// and every bundle of a project.
#pragma once

#include <memory>
#include <string>

#include "assetbundles/AssetBundle.h"
#include "assetbundles/CustomAsyncOperation.h"
#include "engine/core/Ref.h"

namespace KilnABManager {

// The manager's routines complete their requests through these.
template <class T>
class ManagedRequest : public CustomAsyncOperation<T> {
 public:
  void Finish(const std::string& error) { this->Completed(error); }
  void Progress(float value) { this->SetProgress(value); }
};

class LoadAssetBundleRequest : public ManagedRequest<LoadAssetBundleRequest> {
 public:
  QuarnEngine::Ref<AssetBundle> assetBundle;
};

class LoadAssetBundleDependRequest : public ManagedRequest<LoadAssetBundleDependRequest> {
 public:
  // One request per "LoadAssetBundleDependRequest:{project}{bundle}{dependence}{suffix}": loads
  // the dependency `dependence` of the bundle `bundleName` (both keys) and records the bundle as
  // its dependant.
  static std::shared_ptr<LoadAssetBundleDependRequest> LoadAssetBundle(
      const std::string& projectName, const std::string& bundleName, const std::string& dependence,
      const std::string& suffix);
};

class LoadAllAssetBundlesRequest : public ManagedRequest<LoadAllAssetBundlesRequest> {};

}  // namespace KilnABManager
