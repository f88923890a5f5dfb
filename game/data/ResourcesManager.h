// ResourcesManager: the game's shared assets, loaded once by label at the start of the game
// scene and afterwards looked up by name without loading (ball templates, interface sprites,
// materials, audio clips).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/async/QuarnTask.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Sprite.h"
#include "engine/system/Delegate.h"
#include "engine/system/Type.h"
#include "framework/core/Singleton.h"

namespace Game {

// Keys compare exactly; the first asset stored under a name stays; nothing is removed or
// released (the cache owns what it holds for the whole run). A miss logs an error and gives
// null. Main thread.
class ResourcesManager : public TansyFrameWork::Singleton<ResourcesManager> {
  SYSTEM_TYPE(ResourcesManager, "Game.ResourcesManager", .NonPublicConstructor())
  ResourcesManager() = default;

 public:
  // The preload by label (CommonUI, RacesUI, Materials, the unlocked themes' skins, AudioClips,
  // Balls), reporting the loading bar from 0.3 to 0.4 through `progress` (the loading screen's
  // bar; may be null). A waited label that fails fails the task.
  QuarnEngine::QuarnTask<> InitResources(System::Action<float> progress = {});

  QuarnEngine::Ref<QuarnEngine::GameObject> GetBallPrefab(std::string_view name) const;
  QuarnEngine::Ref<QuarnEngine::Sprite> GetSprite(std::string_view name) const;
  // The sprite "icon_" + the ball row's Name (an unknown ball id throws KeyNotFoundException).
  QuarnEngine::Ref<QuarnEngine::Sprite> GetSpriteByBall(int32_t ballId) const;
  QuarnEngine::Ref<QuarnEngine::Material> GetMaterial(std::string_view name) const;
  QuarnEngine::Ref<QuarnEngine::AudioClip> GetAudioClip(std::string_view name) const;

  // The clip of `name` for the audio kit's loader: a cached clip goes to `callback` before
  // this returns; otherwise the clip at the address `path` is loaded, cached under `name` (an
  // entry stored meanwhile stays) and given to `callback`. A failed load gives null and is
  // not remembered, so a later request tries again.
  void GetAudioClipAsync(const std::string& name, const std::string& path,
                         System::Action<QuarnEngine::Ref<QuarnEngine::AudioClip>> callback);
  // The clip at `address`, cached under the address; a failed load fails the task.
  QuarnEngine::QuarnTask<QuarnEngine::Ref<QuarnEngine::AudioClip>> GetAudioClipAsync(
      std::string address);

  void AddSprite(const QuarnEngine::Ref<QuarnEngine::Sprite>& sprite);
  void AddMaterial(const QuarnEngine::Ref<QuarnEngine::Material>& material);

  std::unordered_map<std::string, QuarnEngine::Ref<QuarnEngine::GameObject>> cacheBalls;
  std::unordered_map<std::string, QuarnEngine::Ref<QuarnEngine::Sprite>> cacheSprites;
  std::unordered_map<std::string, QuarnEngine::Ref<QuarnEngine::Material>> cacheMaterials;
  std::unordered_map<std::string, QuarnEngine::Ref<QuarnEngine::AudioClip>> cacheAudioClips;
};

}  // namespace Game
