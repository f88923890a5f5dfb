// The in-house simple player: one looping music channel and up to five effect channels on one
// process-wide object "AudioKit", clips loaded by path through a replaceable provider (the
// engine's resources folder by default), volumes read once from the settings store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/system/Delegate.h"

namespace Brace::Audio {

using ClipRef = QuarnEngine::Ref<QuarnEngine::AudioClip>;
// A clip load's answer: the clip (null when none) or, on failure, the error's text.
using ClipResult = System::Action<ClipRef, std::string>;

class IAudioClipProvider {
 public:
  virtual ~IAudioClipProvider() = default;
  // Calls back once, on the main thread, with the clip or with the failure's text.
  virtual void LoadClipAsync(const std::string& path, ClipResult completed) = 0;
  virtual void ReleaseClip(const ClipRef& clip) = 0;
};

// Loads from the engine's resources folder.
class ResourcesAudioClipProvider : public IAudioClipProvider {
 public:
  ClipRef LoadClip(const std::string& path);
  // Fails with "Failed to load AudioClip from the path : " + path when nothing loads.
  void LoadClipAsync(const std::string& path, ClipResult completed) override;
  void ReleaseClip(const ClipRef& clip) override;
};

// The simple player's configuration asset ("AudioKitSetting" in the resources folder).
class AudioKitSetting : public QuarnEngine::ScriptableObject {
 public:
  std::string basePath = "Audio/";
  // Loaded once; logs "BraceAudioSetting asset not found in Resources folder." while missing.
  static QuarnEngine::Ref<AudioKitSetting> Default();
  static void Register();
};

class AudioImpl final : public QuarnEngine::MonoBehaviour {
 public:
  static constexpr int32_t MaxSfxSources = 5;
  static constexpr const char* MusicVolumeKey = "MusicVolume";
  static constexpr const char* SoundVolumeKey = "SfxVolume";

  static QuarnEngine::Ref<AudioImpl> Instance();

  // Stops the music, then plays the clip at the path, looping. Only the latest request's clip
  // starts (an earlier load finishing later is dropped).
  void PlayMusic(const std::string& path);
  void StopMusic();
  // Plays the clip once on an idle effect channel, chosen when the clip arrives, so two
  // requests never share one channel; with every channel busy it logs a warning.
  void PlaySound(const std::string& path);
  void SetClipProvider(std::shared_ptr<IAudioClipProvider> provider);
  IAudioClipProvider& Provider();

  float MusicVolume = 1;
  float SoundVolume = 1;

  const QuarnEngine::Ref<QuarnEngine::AudioSource>& musicSource() const { return _musicSource; }
  const std::vector<QuarnEngine::Ref<QuarnEngine::AudioSource>>& soundSources() const {
    return _soundSources;
  }

 private:
  void Init();
  QuarnEngine::Ref<QuarnEngine::AudioSource> IdleChannel();

  QuarnEngine::Ref<QuarnEngine::AudioSource> _musicSource;
  std::vector<QuarnEngine::Ref<QuarnEngine::AudioSource>> _soundSources;
  std::shared_ptr<IAudioClipProvider> _provider;
  uint64_t musicRequest_ = 0;
};

}  // namespace Brace::Audio
