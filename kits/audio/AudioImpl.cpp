// The simple player, its resources clip provider and its configuration asset.
#include "kits/audio/AudioImpl.h"

#include <fmt/format.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/assets/DataAssetJson.h"
#include "engine/assets/ResourceRequest.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/storage/PlayerPrefs.h"

namespace Brace::Audio {

using QuarnEngine::Ref;

// ------------------------------------------------------------------ resources provider

ClipRef ResourcesAudioClipProvider::LoadClip(const std::string& path) {
  // Plays one looping music track and non-looping sounds over a limited set of channels, with
  // clips coming from an exchangeable provider. A play call starts an asynchronous load, and its
  // callback sets clip and volume on a source and starts it. The default provider reads from
  // Resources and turns load failures into an error text. Volumes are read from PlayerPrefs when
  // the shared instance is set up, which happens on the first call to Instance.
  return QuarnEngine::Resources::Load<QuarnEngine::AudioClip>(path);
}

void ResourcesAudioClipProvider::LoadClipAsync(const std::string& path, ClipResult completed) {
  auto request = QuarnEngine::Resources::LoadAsync<QuarnEngine::AudioClip>(path);
  request->AddCompleted(QuarnEngine::AsyncOperation::CompletedHandler(
      [request, path, completed](QuarnEngine::AsyncOperation&) {
        ClipRef clip;
        std::string error;
        // An exception is turned into text here, so the caller learns of it through the same
        // callback as a missing clip.
        try {
          clip = request->assetAs<QuarnEngine::AudioClip>();
          if (!clip) error = "Failed to load AudioClip from the path : " + path;
        } catch (const std::exception& e) {
          error = e.what();
        }
        if (completed) completed(clip, error);
      }));
}

void ResourcesAudioClipProvider::ReleaseClip(const ClipRef& clip) {
  if (clip) clip->UnloadAudioData();
}

// ------------------------------------------------------------------ configuration asset

void from_json(const nlohmann::json& j, AudioKitSetting& s) {
  s.basePath = j.value("basePath", std::string("Audio/"));
}

void AudioKitSetting::Register() {
  static std::once_flag once;
  std::call_once(once, [] { QuarnEngine::RegisterDataAsset<AudioKitSetting>("AudioKitSetting"); });
}

QuarnEngine::Ref<AudioKitSetting> AudioKitSetting::Default() {
  static Ref<AudioKitSetting> cached;
  // A failed load leaves the reference empty, so the next call tries again and logs again.
  if (!cached) {
    // Registered before the load so the data-asset readers know the type by its name.
    Register();
    cached = QuarnEngine::Resources::Load<AudioKitSetting>("AudioKitSetting");
    if (!cached)
      QuarnEngine::Debug::LogError("BraceAudioSetting asset not found in Resources folder.");
  }
  return cached;
}

// ------------------------------------------------------------------ the player

Ref<AudioImpl> AudioImpl::Instance() {
  static Ref<AudioImpl> instance;
  if (!instance) {
    auto go = QuarnEngine::GameObject::Create("AudioKit");
    instance = go->AddComponent<AudioImpl>();
    // Init runs before the instance is handed out, so no caller sees it without its sources.
    instance->Init();
    QuarnEngine::Object::DontDestroyOnLoad(go);
  }
  return instance;
}

// Adds sources on each call, so it must run once per instance.
void AudioImpl::Init() {
  MusicVolume = QuarnEngine::PlayerPrefs::GetFloat(MusicVolumeKey, 1.0f);
  SoundVolume = QuarnEngine::PlayerPrefs::GetFloat(SoundVolumeKey, 1.0f);
  _musicSource = gameObject()->AddComponent<QuarnEngine::AudioSource>();
  for (int i = 0; i < MaxSfxSources; ++i)
    _soundSources.push_back(gameObject()->AddComponent<QuarnEngine::AudioSource>());
}

IAudioClipProvider& AudioImpl::Provider() {
  // Created on first use, and again after SetClipProvider was given null.
  if (!_provider) _provider = std::make_shared<ResourcesAudioClipProvider>();
  return *_provider;
}

void AudioImpl::SetClipProvider(std::shared_ptr<IAudioClipProvider> provider) {
  _provider = std::move(provider);
}

void AudioImpl::StopMusic() {
  if (!_musicSource) return;
  // Playback ends before the clip is released, and the source is emptied last because its clip is
  // still needed for the release.
  _musicSource->Stop();
  if (_musicSource->clip()) Provider().ReleaseClip(_musicSource->clip());
  _musicSource->SetClip(nullptr);
}

void AudioImpl::PlayMusic(const std::string& path) {
  // The old track stops at once, so there is silence while the new one loads.
  StopMusic();
  // Numbers the requests so that a slow load cannot replace a newer one: if track A takes 1 and B
  // takes 2, A's callback finds 2 in musicRequest_ and returns.
  const uint64_t request = ++musicRequest_;
  // Lets the callback notice that the player was destroyed during the load.
  Ref<AudioImpl> self = QuarnEngine::RefOf(this);
  Provider().LoadClipAsync(path, ClipResult([self, request, path](ClipRef clip, std::string error) {
                             if (!self) return;
                             if (!error.empty()) {
                               QuarnEngine::Debug::LogError(fmt::format(
                                   "加载音乐片段时出现异常：{0}, 异常：{1}", path, error));
                               return;
                             }
                             if (request != self->musicRequest_)
                               return;  // a later PlayMusic or StopMusic won
                             if (!clip) {
                               QuarnEngine::Debug::LogError("无法从路径加载音乐片段: " + path);
                               return;
                             }
                             self->_musicSource->SetClip(clip);
                             // Read now, so a volume changed during the load applies.
                             self->_musicSource->SetVolume(self->MusicVolume);
                             self->_musicSource->SetLoop(true);
                             self->_musicSource->Play();
                           }));
}

Ref<QuarnEngine::AudioSource> AudioImpl::IdleChannel() {
  for (const auto& source : _soundSources)
    if (source && !source->isPlaying()) return source;
  if (static_cast<int32_t>(_soundSources.size()) < MaxSfxSources) {
    _soundSources.push_back(gameObject()->AddComponent<QuarnEngine::AudioSource>());
    return _soundSources.back();
  }
  return nullptr;
}

void AudioImpl::PlaySound(const std::string& path) {
  // Only a probe that saves a useless load; the channel is not reserved. With one channel free,
  // two quick calls can both pass.
  if (!IdleChannel()) {
    QuarnEngine::Debug::LogWarning("没有可用的音频播放器来播放音效");
    return;
  }
  Ref<AudioImpl> self = QuarnEngine::RefOf(this);
  Provider().LoadClipAsync(path, ClipResult([self, path](ClipRef clip, std::string error) {
                             if (!self) return;
                             if (!error.empty()) {
                               QuarnEngine::Debug::LogError(fmt::format(
                                   "加载音效片段时出现异常：{0}, 异常：{1}", path, error));
                               return;
                             }
                             // The channel is taken now, when the clip is here, so a second sound
                             // cannot replace it.
                             const auto channel = self->IdleChannel();
                             // All channels may have become busy during the load; the sound is
                             // then dropped.
                             if (!channel) {
                               QuarnEngine::Debug::LogWarning("没有可用的音频播放器来播放音效");
                               return;
                             }
                             channel->SetVolume(self->SoundVolume);
                             channel->SetClip(clip);
                             channel->SetLoop(false);
                             channel->Play();
                           }));
}

}  // namespace Brace::Audio
