// The clip loader: asynchronous fetches through the preloaded asset cache.
#include "game/data/SoundManager.h"

#include <string>

#include "engine/system/Exceptions.h"
#include "game/data/ResourcesManager.h"

namespace Game {

using TansyFrameWork::Audio::ClipRef;

ClipRef SoundManager::SoundLoader::LoadClip(std::string_view) {
  throw System::NotImplementedException("Audio clips are loaded asynchronously only");
}

void SoundManager::SoundLoader::LoadClipAsync(std::string_view path,
                                              System::Action<ClipRef> completedLoad) {
  const std::string name(path);
  const std::string address = "Assets/AppData/AudioClip/WAV/" + name + ".wav";
  std::weak_ptr<SoundLoader> self = weak_from_this();
  SoundLoader* raw = this;  // a loader not owned by a shared pointer has no weak link
  const bool owned = !self.expired();
  ResourcesManager::Instance()->GetAudioClipAsync(
      name, address, System::Action<ClipRef>([self, raw, owned, completedLoad](ClipRef clip) {
        const auto alive = self.lock();
        if (owned && !alive) return;  // the kit dropped this loader meanwhile
        raw->audioClip = clip;
        if (completedLoad) completedLoad(clip);
      }));
}

void SoundManager::SoundLoader::UnLoad() {
  // ResourcesManager owns the clip and hands it to the next loader of that name; the next
  // LoadClipAsync replaces audioClip.
}

}  // namespace Game
