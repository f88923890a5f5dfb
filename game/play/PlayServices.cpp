// The play components' seams to the tips screen, the UI camera, the pool and the audio kit.
#include "game/play/PlayServices.h"

#include <exception>

#include "engine/core/Debug.h"
#include "assetbundles/pool/GameObjectLoader.h"
#include "engine/core/Object.h"
#include "game/ui/UIManager.h"

namespace Game::PlayServices {

using QuarnEngine::Debug;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;

// A function-local static is built at first use, so a screen may install its handler at any point
// of start-up. Assigning an empty function takes the handler out again.
std::function<void(const std::string&)>& TextTipHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

void PlayTextTip(const std::string& text) {
  if (auto& handler = TextTipHandler()) {
    handler(text);
  } else {
    Debug::Log("Tip: " + text);
  }
}

std::function<void(const std::string&)>& OpenViewHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

// An installed handler wins over the view manager, which is then not asked at all.
void OpenView(const std::string& viewName) {
  if (auto& handler = OpenViewHandler()) {
    handler(viewName);
  } else if (auto views = UIManager::Instance()) {
    views->Open(viewName);
  } else {
    Debug::LogWarning("No view manager to open " + viewName);
  }
}

std::function<Ref<QuarnEngine::Camera>()>& UICameraProvider() {
  static std::function<Ref<QuarnEngine::Camera>()> provider;
  return provider;
}

// An installed provider has the last word: when it returns null, that null is the answer and the
// view manager is not tried.
Ref<QuarnEngine::Camera> UICamera() {
  if (auto& provider = UICameraProvider()) return provider();
  auto views = UIManager::Instance();
  return views ? views->uiCamera() : Ref<QuarnEngine::Camera>();
}

Ref<GameObject> LoadPooled(const Ref<GameObject>& prefab,
                           const Ref<QuarnEngine::Transform>& parent) {
  return KilnABManager::GameObjectLoader::Load(prefab, parent);
}

void UnloadPooled(const Ref<GameObject>& object) { KilnABManager::GameObjectLoader::UnLoad(object); }

// Looks up the group by name and passes on to the overload below. The try is here for a lookup
// that throws; the overload catches its own failures.
void BuildSound(std::string_view group, std::string_view clip,
                std::function<void(PlayerPtr)> then) {
  try {
    BuildSound(TansyFrameWork::Audio::AudioKit::Sound(group), clip, std::move(then));
  } catch (const std::exception& e) {
    Debug::LogWarning(std::string("Sound ") + std::string(clip) + " not played: " + e.what());
  }
}

void BuildSound(const std::shared_ptr<TansyFrameWork::Audio::AudioGroup>& group,
                std::string_view clip, std::function<void(PlayerPtr)> then) {
  if (!group) return;
  try {
    // The callback is moved into the closure because the clip may finish loading after this call
    // has returned. The surrounding try covers what BuildAsync throws during the call, not what
    // happens in a later callback.
    group->BuildAsync(clip, [then = std::move(then)](PlayerPtr player) {
      // This check lets callers use the player without testing it, as PlaySnowSound does.
      if (player && then) then(player);
    });
  } catch (const std::exception& e) {
    Debug::LogWarning(std::string("Sound ") + std::string(clip) + " not played: " + e.what());
  }
}

void PlaySound(std::string_view group, std::string_view clip, std::function<void(PlayerPtr)> then) {
  try {
    auto sounds = TansyFrameWork::Audio::AudioKit::Sound(group);
    // A missing group is skipped without a log line, unlike an exception.
    if (!sounds) return;
    sounds->PlayAsync(clip, [then = std::move(then)](PlayerPtr player) {
      if (player && then) then(player);
    });
  } catch (const std::exception& e) {
    Debug::LogWarning(std::string("Sound ") + std::string(clip) + " not played: " + e.what());
  }
}

TansyFrameWork::Audio::AudioSourceSoundSetting LinearSetting(float maxDistance) {
  TansyFrameWork::Audio::AudioSourceSoundSetting setting;
  setting.VolumeRolloff = QuarnEngine::AudioRolloffMode::Linear;
  setting.SpatitalBlend = 1;
  setting.MaxDistance = maxDistance;
  return setting;
}

}  // namespace Game::PlayServices
