// The label preload with its loading-bar steps, the lookups and the audio kit's clip fetch.
#include "game/data/ResourcesManager.h"

#include <cctype>

#include <fmt/format.h>

#include "engine/addressables/Addressables.h"
#include "engine/core/Debug.h"
#include "game/data/Archive.h"
#include "game/data/Tables.h"

namespace Game {

using QuarnEngine::Addressables;
using QuarnEngine::AudioClip;
using QuarnEngine::Debug;
using QuarnEngine::GameObject;
using QuarnEngine::Material;
using QuarnEngine::Ref;
using QuarnEngine::Sprite;

namespace {

// Fills name-keyed caches from labelled asset loads and answers lookups from them. InitResources
// starts the loads in a fixed order and waits only for what the current level needs; the remaining
// callbacks fill the same maps later, so a lookup made before then misses. Audio clips can also be
// fetched singly, and those share one map with the preloaded clips, keyed by asset name, requested
// name or address.
template <class T>
Ref<T> Lookup(const std::unordered_map<std::string, Ref<T>>& cache, std::string_view name,
              const char* kind) {
  const auto it = cache.find(std::string(name));
  if (it != cache.end()) return it->second;
  Debug::LogError(fmt::format("资源没有提前加载! {}不存在:{}", kind, name));
  return nullptr;
}

// emplace leaves an existing entry untouched, so loading a label twice does not swap an asset
// already in use.
template <class T>
void AddFirst(std::unordered_map<std::string, Ref<T>>& cache, std::string key,
              const Ref<T>& asset) {
  if (asset) cache.emplace(std::move(key), asset);
}

}  // namespace

QuarnEngine::QuarnTask<> ResourcesManager::InitResources(System::Action<float> progress) {
  auto report = [progress](float value) {
    if (progress) progress(value);
  };
  // These callbacks hold `this` and can still run after the task has finished, for the loads it
  // does not wait for.
  auto addSprite = [this](const Ref<Sprite>& sprite) { AddSprite(sprite); };
  auto addMaterial = [this](const Ref<Material>& material) { AddMaterial(material); };

  report(0.3f);
  auto common = Addressables::LoadAssetsAsync<Sprite>("CommonUI", addSprite);
  co_await common;
  report(0.32f);

  // The load starts at any level, but only a level index above 10 holds up the loading bar for it.
  // At index 10 or lower the sprites arrive in the cache whenever the load completes.
  auto races = Addressables::LoadAssetsAsync<Sprite>("RacesUI", addSprite);
  if (Archive::Default().currentLevelIndex > 10) co_await races;

  auto materials = Addressables::LoadAssetsAsync<Material>("Materials", addMaterial);
  co_await materials;
  report(0.34f);

  // Skins of the themes reached by now are waited for; the others fill in during play. The
  // list is copied: the archive may change while a load is awaited.
  const auto themes = Archive::Default().RuntimeSkyBoxes;
  for (const auto& theme : themes) {
    // The comparison is strict: at level index 12 a theme with UnlockLevel 11 is waited for here,
    // while one with 12 is left to the second loop.
    if (theme.UnlockLevel >= Archive::Default().currentLevelIndex) continue;
    // Labels count from 1 and theme ids from 0, so theme 0 loads "Skin01".
    auto skins =
        Addressables::LoadAssetsAsync<Material>(fmt::format("Skin0{}", theme.Id + 1), addMaterial);
    co_await skins;
  }
  for (const auto& theme : themes) {
    if (theme.UnlockLevel < Archive::Default().currentLevelIndex) continue;
    const auto label = fmt::format("Skin0{}", theme.Id + 1);
    // The handle is not awaited, so this task neither waits for these materials nor sees how their
    // load ends.
    Addressables::LoadAssetsAsync<Material>(label, addMaterial);
    Debug::Log("需要后台加载的材质:" + label);
  }

  report(0.36f);
  auto clips =
      Addressables::LoadAssetsAsync<AudioClip>("AudioClips", [this](const Ref<AudioClip>& clip) {
        // The null check must come before the call, because clip->name() is evaluated before
        // AddFirst can test the asset.
        if (clip) AddFirst(cacheAudioClips, clip->name(), clip);
      });
  co_await clips;

  report(0.38f);
  auto balls =
      Addressables::LoadAssetsAsync<GameObject>("Balls", [this](const Ref<GameObject>& ball) {
        if (!ball) return;
        std::string key = ball->name();
        // Ball keys start with a capital, so a prefab named "star" is found only as "Star". The
        // cast to unsigned char is needed because toupper is undefined for negative char values.
        if (!key.empty())
          key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
        AddFirst(cacheBalls, std::move(key), ball);
      });
  co_await balls;
  report(0.4f);
}

Ref<GameObject> ResourcesManager::GetBallPrefab(std::string_view name) const {
  return Lookup(cacheBalls, name, "Ball");
}

Ref<Sprite> ResourcesManager::GetSprite(std::string_view name) const {
  return Lookup(cacheSprites, name, "Sprite");
}

Ref<Sprite> ResourcesManager::GetSpriteByBall(int32_t ballId) const {
  return GetSprite("icon_" + TableManager::Instance().TbBall()[ballId].Name);
}

Ref<Material> ResourcesManager::GetMaterial(std::string_view name) const {
  return Lookup(cacheMaterials, name, "Material");
}

Ref<AudioClip> ResourcesManager::GetAudioClip(std::string_view name) const {
  return Lookup(cacheAudioClips, name, "AudioClip");
}

void ResourcesManager::GetAudioClipAsync(const std::string& name, const std::string& path,
                                         System::Action<Ref<AudioClip>> callback) {
  if (const auto it = cacheAudioClips.find(name); it != cacheAudioClips.end()) {
    if (callback) callback(it->second);
    return;
  }
  auto handle = Addressables::LoadAssetAsync<AudioClip>(path);
  using Handle = QuarnEngine::AsyncOperationHandle<Ref<AudioClip>>;
  // The name and callback are captured by copy, since the caller's references may be gone when the
  // load completes.
  handle.AddCompleted(Handle::Handler([this, name, callback](Handle done) {
    Ref<AudioClip> clip =
        done.Status() == QuarnEngine::AsyncOperationStatus::Succeeded ? done.Result() : nullptr;
    // If another request stored this name first, its clip stays cached, yet the callback still
    // receives the clip loaded here.
    if (clip) cacheAudioClips.emplace(name, clip);
    if (callback) callback(clip);
  }));
}

// The address is taken by value so that the coroutine owns it across the wait; it is needed again
// as the cache key.
QuarnEngine::QuarnTask<Ref<AudioClip>> ResourcesManager::GetAudioClipAsync(std::string address) {
  if (const auto it = cacheAudioClips.find(address); it != cacheAudioClips.end())
    co_return it->second;
  auto handle = Addressables::LoadAssetAsync<AudioClip>(address);
  Ref<AudioClip> clip = co_await handle;
  cacheAudioClips.emplace(address, clip);
  co_return clip;
}

void ResourcesManager::AddSprite(const Ref<Sprite>& sprite) {
  if (sprite) AddFirst(cacheSprites, sprite->name(), sprite);
}

void ResourcesManager::AddMaterial(const Ref<Material>& material) {
  if (material) AddFirst(cacheMaterials, material->name(), material);
}

}  // namespace Game
