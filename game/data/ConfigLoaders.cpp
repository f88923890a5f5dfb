// The configuration loaders' addressable loads.
#include "game/data/ConfigLoaders.h"

#include "engine/addressables/Addressables.h"
#include "engine/async/QuarnTask.h"
#include "engine/core/Debug.h"

namespace Game::Detail {

namespace {

// The address is a std::string by value because the coroutine keeps its own copy across the await,
// when the caller's text may be gone.
template <class T>
QuarnEngine::QuarnTask<> LoadStep(std::string address,
                                  System::Action<QuarnEngine::Ref<T>> onCompleted) {
  auto handle = QuarnEngine::Addressables::LoadAssetAsync<T>(address);
  QuarnEngine::Ref<T> asset = co_await handle;
  if (onCompleted) onCompleted(asset);
}

}  // namespace

template <class T>
QuarnEngine::Ref<T> AddressableConfigLoader<T>::Load(std::string_view) {
  QuarnEngine::Debug::LogError(SyncRefusal());
  return nullptr;
}

template <class T>
void AddressableConfigLoader<T>::LoadAsync(std::string_view name,
                                           System::Action<QuarnEngine::Ref<T>> onCompleted) {
  // The view is copied into a string before the step starts, and Forget() lets it run on without
  // an awaiting caller.
  LoadStep<T>(std::string(name), std::move(onCompleted)).Forget();
}

template <class T>
void AddressableConfigLoader<T>::UnLoad(const QuarnEngine::Ref<T>& item) {
  if (item) QuarnEngine::Addressables::Release(item);
}

// The template's members are defined in this .cpp, so each configuration type needs an explicit
// instantiation here, or its loader fails to link.
template class AddressableConfigLoader<TansyFrameWork::Sign::SignConfigDataBase>;
template class AddressableConfigLoader<TansyFrameWork::AI::AIServicesConfig>;

}  // namespace Game::Detail
