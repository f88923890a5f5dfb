// The kits' loaders over the asset-bundle manager.
#include "kits/ABManagerLoaders.h"

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/CustomAsyncOperationExtension.h"
#include "engine/audio/AudioClip.h"
#include "kits/ai/AIServicesKit.h"
#include "kits/audio/AudioKit.h"
#include "kits/sign/SignKit.h"

namespace TansyFrameWork {

using KilnABManager::AssetBundleManager;

namespace {

// Awaits the manager's asynchronous load of `name` as a T and calls back with the asset (null
// when the load failed or gave nothing).
template <class T>
void LoadThenCall(const std::string& project, std::string_view name,
                  System::Action<QuarnEngine::Ref<T>> onCompleted) {
  auto request = AssetBundleManager::LoadAssetAsync<T>(project, std::string(name));
  // With no request there is nothing to await, so the callback gets its null at once, before this
  // function returns.
  if (!request) {
    if (onCompleted) onCompleted(nullptr);
    return;
  }
  auto task = KilnABManager::CustomAsyncOperationExtension::GetAwaiter(request);
  // The continuation holds its own copies of the task and the callback, because this function has
  // returned by the time a pending load ends.
  task.GetAwaiter().OnCompleted([task, onCompleted]() mutable {
    if (onCompleted) onCompleted(task.GetResult());
  });
}

}  // namespace

template <class T>
QuarnEngine::Ref<T> ABManagerConfigLoader<T>::Load(std::string_view name) {
  return AssetBundleManager::LoadAsset<T>(projectName, std::string(name));
}

template <class T>
void ABManagerConfigLoader<T>::LoadAsync(std::string_view name,
                                         System::Action<QuarnEngine::Ref<T>> onCompleted) {
  LoadThenCall<T>(projectName, name, std::move(onCompleted));
}

template <class T>
void ABManagerConfigLoader<T>::UnLoad(const QuarnEngine::Ref<T>& config) {
  AssetBundleManager::UnloadAsset(config);
}

// The member templates are defined in this source file, so other sources can link only against the
// types instantiated here. A loader for another configuration type needs its own line.
template class ABManagerConfigLoader<AI::AIServicesConfig>;
template class ABManagerConfigLoader<Sign::SignConfigDataBase>;

namespace Audio {

ClipRef ABManagerAudioLoader::LoadClip(std::string_view name) {
  // A failed load leaves _clip null, so the next call tries the manager again.
  if (!_clip)
    _clip = AssetBundleManager::LoadAsset<QuarnEngine::AudioClip>(projectName, std::string(name));
  return _clip;
}

void ABManagerAudioLoader::LoadClipAsync(std::string_view name,
                                         System::Action<ClipRef> completedLoad) {
  // With a clip held, the callback runs inside this call and the name is ignored, so callers must
  // be ready for it before the call returns.
  if (_clip) {
    if (completedLoad) completedLoad(_clip);
    return;
  }
  // alive_ is owned by the loader alone, so the weak pointer expires with it and tells the
  // continuation whether this may still be touched. The callback gets the clip in either case.
  std::weak_ptr<bool> alive = alive_;
  LoadThenCall<QuarnEngine::AudioClip>(
      projectName, name, System::Action<ClipRef>([this, alive, completedLoad](ClipRef clip) {
        if (alive.lock()) _clip = clip;  // the loader may be gone by now
        if (completedLoad) completedLoad(clip);
      }));
}

bool AudioKit::Init(const std::string& projectName) {
  return Init(std::make_shared<ABManagerAudioLoaderPools>(projectName));
}

void ABManagerAudioLoader::UnLoad() {
  AssetBundleManager::UnloadAsset(_clip);
  // Clearing the reference lets the next LoadClip look at its name and load again.
  _clip = nullptr;
}

}  // namespace Audio

namespace AI {

void AIServicesKit::Init(const std::string& projectName) {
  // Converting to the interface pointer first selects the Init overload that takes a loader.
  Init(std::shared_ptr<IAIServicesLoader>(std::make_shared<ABManagerServicesLoader>(projectName)));
}

}  // namespace AI

namespace Sign {

void SignKit::Init(const std::string& projectName) {
  Init(std::shared_ptr<ISignLoader>(std::make_shared<ABManagerSignLoader>(projectName)));
}

}  // namespace Sign

}  // namespace TansyFrameWork
