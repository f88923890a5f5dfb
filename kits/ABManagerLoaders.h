// The kits' loaders over the asset-bundle manager: audio clips (ABManagerAudioLoaderPools and
// ABManagerAudioLoader), navigation agent configurations (ABManagerServicesLoader) and sign-in
// configurations (ABManagerSignLoader), each loading from one bundle project. The kits install
// them with their Init(projectName) forms.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/core/IResLoader.h"
#include "kits/ai/AIServicesConfig.h"
#include "kits/audio/AudioLoaders.h"
#include "kits/sign/SignData.h"

namespace TansyFrameWork {

namespace Audio {

// Holds one clip at a time. The asynchronous load calls back with null when the manager has no
// such clip.
class ABManagerAudioLoader : public IAudioLoader {
 public:
  explicit ABManagerAudioLoader(std::string projectName) : projectName(std::move(projectName)) {}
  ClipRef Clip() const override { return _clip; }
  // The held clip, or the clip loaded now (the name is not looked at while one is held).
  ClipRef LoadClip(std::string_view name) override;
  void LoadClipAsync(std::string_view name, System::Action<ClipRef> completedLoad) override;
  // Gives the held clip back to the manager.
  void UnLoad() override;

 private:
  ClipRef _clip;
  std::string projectName;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class ABManagerAudioLoaderPools : public IAudioLoaderPools {
 public:
  explicit ABManagerAudioLoaderPools(std::string projectName)
      : projectName(std::move(projectName)) {}
  std::shared_ptr<IAudioLoader> CreateAudioLoader() override {
    return std::make_shared<ABManagerAudioLoader>(projectName);
  }

 private:
  std::string projectName;
};

}  // namespace Audio

// A configuration loader over a bundle project. A load that fails calls onCompleted with null,
// so that a waiting kit routine or build ends.
template <class T>
class ABManagerConfigLoader : public IResLoader<T> {
 public:
  explicit ABManagerConfigLoader(std::string projectName) : projectName(std::move(projectName)) {}
  QuarnEngine::Ref<T> Load(std::string_view name) override;
  void LoadAsync(std::string_view name, System::Action<QuarnEngine::Ref<T>> onCompleted) override;
  void UnLoad(const QuarnEngine::Ref<T>& config) override;

 private:
  std::string projectName;
};

namespace AI {
class ABManagerServicesLoader : public ABManagerConfigLoader<AIServicesConfig> {
 public:
  using ABManagerConfigLoader::ABManagerConfigLoader;
};
}  // namespace AI

namespace Sign {
class ABManagerSignLoader : public ABManagerConfigLoader<SignConfigDataBase> {
 public:
  using ABManagerConfigLoader::ABManagerConfigLoader;
};
}  // namespace Sign

}  // namespace TansyFrameWork
