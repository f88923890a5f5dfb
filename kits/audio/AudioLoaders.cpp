// The clip-loader pool.
#include "kits/audio/AudioLoaders.h"

namespace TansyFrameWork::Audio {

AudioLoaderPools::AudioLoaderPools(std::shared_ptr<IAudioLoaderPools> factory) {
  maxSize = 200;
  SetFectoryPool([factory] { return factory->CreateAudioLoader(); });
  // Must follow SetFectoryPool, since the loop creates its loaders through fectoryPool.
  for (int i = 0; i < 10; ++i) Release(fectoryPool->Create());
}

bool AudioLoaderPools::Release(std::shared_ptr<IAudioLoader> loader) {
  if (!loader) return false;
  // Unloading comes before the room check, so a loader turned away at maxSize is unloaded too,
  // even though the result is false.
  loader->UnLoad();
  if (Count() >= maxSize) return false;
  cacheQueue.push_back(std::move(loader));
  return true;
}

}  // namespace TansyFrameWork::Audio
