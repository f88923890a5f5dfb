// The audio kit's clip-loader seam: one loader per clip name (IAudioLoader), the factory the
// kit's user hands to AudioKit::Init (IAudioLoaderPools), and the pool built over it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/system/Delegate.h"
#include "framework/core/AbstarctPools.h"

namespace TansyFrameWork::Audio {

using ClipRef = QuarnEngine::Ref<QuarnEngine::AudioClip>;

// Serves one clip name: the kit never asks a loader for a second name while it holds a clip.
class IAudioLoader {
 public:
  virtual ~IAudioLoader() = default;
  virtual ClipRef Clip() const = 0;
  // Loads synchronously and holds the clip (may throw when the source refuses).
  virtual ClipRef LoadClip(std::string_view name) = 0;
  // Loads and calls back with the clip (at once when one is held).
  virtual void LoadClipAsync(std::string_view name, System::Action<ClipRef> completedLoad) = 0;
  virtual void UnLoad() = 0;
};

class IAudioLoaderPools {
 public:
  virtual ~IAudioLoaderPools() = default;
  virtual std::shared_ptr<IAudioLoader> CreateAudioLoader() = 0;
};

// Idle loaders over a factory: 10 made (and unloaded) at construction, at most 200 kept.
class AudioLoaderPools : public Pools::AbstarctPools<std::shared_ptr<IAudioLoader>> {
 public:
  explicit AudioLoaderPools(std::shared_ptr<IAudioLoaderPools> factory);
  // Unloads the loader, then keeps it when there is room (a loader released twice stands twice).
  bool Release(std::shared_ptr<IAudioLoader> loader) override;
};

}  // namespace TansyFrameWork::Audio
