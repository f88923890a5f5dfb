// AudioInfo: a scene component that plays a configured clip (single or picked at random, from
// resources, a bundle project or a clip set in the scene) through an audio-kit group, at
// creation or when enabled, without AudioKit::Init.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "kits/audio/AudioKit.h"

namespace TansyFrameWork::Audio {

class AudioInfo : public QuarnEngine::MonoBehaviour {
 public:
  enum class LoadType : int32_t { KilnABManager = 0, Resources = 1, Clip = 2 };
  enum class AudioType : int32_t { Single = 0, Random = 1 };
  enum class Position : int32_t { IgnorePosition = 0, AudioManager = 1 };

  static constexpr const char* info = "使用AudioInfo进行音频加载无需执行AudioKit的Init方法!";

  AudioPlayType playType = AudioPlayType::Sound;
  std::string GroupName;
  bool PlayOnAwake = false;
  bool PlayOnEnable = false;
  bool Loop = false;
  bool IsRealTime = false;  // kept for the scene file; plays do not read it
  LoadType loadType = LoadType::Resources;
  AudioType audioType = AudioType::Single;
  std::string resourcesPath;
  std::string projectName;
  std::string assetName;
  std::vector<std::string> assetOrResName;
  ClipRef clip;
  AudioSourceSoundSetting SoundSetting;
  std::vector<ClipRef> Clips;
  Position position = Position::IgnorePosition;
  std::string currentClipName;

  // Inspector display conditions.
  bool s() const { return loadType == LoadType::Clip && audioType == AudioType::Single; }
  bool cs() const { return loadType == LoadType::Clip && audioType == AudioType::Random; }
  bool res() const { return loadType != LoadType::Clip && audioType == AudioType::Random; }
  bool abSingle() const {
    return loadType == LoadType::KilnABManager && audioType == AudioType::Single;
  }
  bool resSingle() const {
    return loadType == LoadType::Resources && audioType == AudioType::Single;
  }

  // The clip to play now: the single clip, or one of Clips picked with the engine's generator.
  ClipRef Clip() const;
  // Plays through the configured group; no clip to play throws "丢失音频无法播放".
  void Play();
  void Stop();
  void Pause();
  void Resume();

  void Awake() override;
  void OnEnable() override;

 private:
  std::shared_ptr<AudioGroup> Group() const;
};

}  // namespace TansyFrameWork::Audio
