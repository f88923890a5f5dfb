// The sign-in and navigation kits' configuration loaders: asynchronous loads by address
// through the addressable assets (synchronous loads are refused with a log).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/system/Delegate.h"
#include "kits/ai/AIServicesConfig.h"
#include "kits/sign/SignData.h"

namespace Game {

namespace Detail {
// Load: logs SyncRefusal() and gives null. LoadAsync: a fire-and-forget step that awaits the
// addressable load of `name` and calls onCompleted with the asset; a failed load ends the step
// with its error logged, and onCompleted is not called. UnLoad: releases the asset through the
// addressable system.
template <class T>
class AddressableConfigLoader : public TansyFrameWork::IResLoader<T> {
 public:
  QuarnEngine::Ref<T> Load(std::string_view name) override;
  void LoadAsync(std::string_view name, System::Action<QuarnEngine::Ref<T>> onCompleted) override;
  void UnLoad(const QuarnEngine::Ref<T>& item) override;
  using TansyFrameWork::IResLoader<T>::Load;
  using TansyFrameWork::IResLoader<T>::LoadAsync;

 protected:
  virtual const char* SyncRefusal() const = 0;
};
}  // namespace Detail

class SignLoader final
    : public Detail::AddressableConfigLoader<TansyFrameWork::Sign::SignConfigDataBase> {
 protected:
  const char* SyncRefusal() const override { return "Addressable不支持同步加载"; }
};

// The race kit's configuration loader for the navigation agents.
class RacesKit {
 public:
  class RecasLoader final
      : public Detail::AddressableConfigLoader<TansyFrameWork::AI::AIServicesConfig> {
   protected:
    const char* SyncRefusal() const override { return "同步方法不实现"; }
  };
};

}  // namespace Game
