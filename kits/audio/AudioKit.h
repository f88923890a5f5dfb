// The framework's audio kit: groups of music, voice and sound players identified by play type
// and name (AudioGroup), the players that play one clip each on an engine audio source
// (AudioPlayer), their persisted settings, the audio manager that pools players and sweeps idle
// loaders, and the static facade AudioKit.
//
// Sections: types | AudioPlayer | settings | AudioGroup | AudioKit | AudioManager
//
// The volume heard is the global factor x the group's setting volume x the play type's factor x
// the group's factor, each kept in the settings store. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/system/Delegate.h"
#include "framework/core/BindablePropertyPlayerPrefs.h"
#include "framework/core/SimpleObjectPools.h"
#include "framework/core/SingletonMono.h"
#include "framework/tasks/YieldExtension.h"
#include "framework/tasks/YieldTask.h"
#include "kits/audio/AudioLoaders.h"

namespace TansyFrameWork::Audio {

class AudioGroup;
class AudioInfo;

// ==================================================================================== types

enum class AudioPlayType : int32_t { Music = 0, Voice = 1, Sound = 2 };
// "Music", "Voice", "Sound" (they appear inside settings keys); the number for other values.
std::string PlayTypeName(AudioPlayType type);

using TimeCallback = System::Action<float>;

// Audio source settings applied at a play's start.
struct AudioSourceSoundSetting {
  int32_t Priority = 128;
  float Pitch = 1;
  float StereoPan = 0;
  float SpatitalBlend = 0;
  float ReverbZoneMix = 1;
  float DopplerLevel = 1;
  int32_t Spread = 0;
  QuarnEngine::AudioRolloffMode VolumeRolloff = QuarnEngine::AudioRolloffMode::Logarithmic;
  float MinDistance = 1;
  float MaxDistance = 500;
};

// The play request a player carries. A build fills the clip fields and keeps the rest, so
// setters called before Play add to this play's request; only Cancel clears it.
struct AudioGroupInfo {
  std::string nameOrPath;
  bool loop = false;
  bool isRealTime = false;
  std::vector<TimeCallback> onStartCallBack;
  std::vector<TimeCallback> onEndCallBack;
  QuarnEngine::Ref<QuarnEngine::Transform> parent;
  std::optional<AudioSourceSoundSetting> soundSetting;
  ClipRef audioClip;
  std::shared_ptr<IAudioLoader> loader;
  bool interval = false;

  void Reset() { *this = AudioGroupInfo(); }
};

// ============================================================================== AudioPlayer

// Plays one clip at a time on an audio source it attaches to its request's parent object.
// Free after creation and after Cancel; busy from the start of a play until Stop or Cancel.
class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
 public:
  AudioPlayer() = default;
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  const QuarnEngine::Ref<QuarnEngine::AudioSource>& AudioSource() const noexcept {
    return mAudioSource;
  }
  bool IsAudioSource() const { return static_cast<bool>(mAudioSource); }
  // The name of the clip on the live source; empty without one.
  std::string ClipName() const;
  // Read and write the source's volume and mute (0 / false and no effect without a live source).
  float Volume() const;
  void SetVolume(float volume);
  bool Mute() const;
  void SetMute(bool mute);
  bool IsAudioFree() const noexcept { return isAudioFree_; }
  AudioGroupInfo& Info() noexcept { return audioGroupInfo; }
  std::shared_ptr<AudioGroup> Group() const { return audioGroup_.lock(); }

  // Fluent setters of the request.
  AudioPlayer& Parent(const QuarnEngine::Ref<QuarnEngine::Transform>& parent);
  AudioPlayer& Loop();
  AudioPlayer& Interval();
  AudioPlayer& IsRealTime();
  AudioPlayer& AudioSourceSoundSetting(const Audio::AudioSourceSoundSetting& setting);
  AudioPlayer& SetNameOrPath(std::string name);
  AudioPlayer& Clip(const ClipRef& clip);
  AudioPlayer& SetLoader(std::shared_ptr<IAudioLoader> loader);
  AudioPlayer& OnStartCallBack(TimeCallback callback);
  AudioPlayer& OnEndCallBack(TimeCallback callback);
  AudioPlayer& SetAudioGroup(const std::shared_ptr<AudioGroup>& group);

  // Plays the request (after the sound admission rules). A request without a clip is refused
  // with the log "丢失音频无法播放" and leaves the player free; a player no group has chosen since
  // its last Cancel is refused with an error log.
  AudioPlayer& Play();
  void Pause();
  void Resume();
  // Runs the end callbacks once (timed plays and looping plays), then cancels.
  void Stop();
  // Stops the source, removes its clip, resets the request and frees the player.
  void Cancel();

 private:
  friend class AudioGroup;
  void PlayInternal(const ClipRef& clip, const std::shared_ptr<IAudioLoader>& loader);
  void SetAudio();
  void StartTimer(float length, bool realTime);
  void StopFromTimer(uint64_t run);
  void CancelTimer();
  void OnVolumeChanged(float value);
  void OnIsOnChanged(bool isOn);
  void BindSettingHandlers(const std::shared_ptr<AudioGroup>& group);
  void UnbindSettingHandlers();
  void WatchParent(const QuarnEngine::Ref<QuarnEngine::Transform>& parent);
  void ForgetParentWatch();
  float Now() const;

  QuarnEngine::Ref<QuarnEngine::AudioSource> mAudioSource;
  std::vector<TimeCallback> onEndCallback;
  std::shared_ptr<IYieldExtension> audioTimer;
  uint64_t timerRun_ = 0;
  bool isRealTime = false;
  std::shared_ptr<IAudioLoader> loader;
  AudioGroupInfo audioGroupInfo;
  bool isAudioFree_ = true;
  std::weak_ptr<AudioGroup> audioGroup_;

  // This player's own handlers on its group's setting (never the setting's whole event).
  std::weak_ptr<AudioGroup> handlersGroup_;
  bool volumeBound_ = false;
  bool isOnBound_ = false;
  // The parent object whose destruction removes this player's handlers.
  QuarnEngine::Ref<QuarnEngine::GameObject> watchedParent_;
  System::Action<> parentFinish_;
};

using PlayerPtr = std::shared_ptr<AudioPlayer>;
using PlayerCallback = System::Action<PlayerPtr>;

// ================================================================================= settings

class IAudioGroupSetting {
 public:
  virtual ~IAudioGroupSetting() = default;
  virtual BindablePropertyPlayerPrefsByFloat& Volume() = 0;
  virtual BindablePropertyPlayerPrefsByBoolan& IsOn() = 0;
  virtual void Create(const AudioGroup& group) = 0;
};

// Volume under "{group}_{type}_PLAYERPREFS_VOLUME_KEY" (default 1) and the switch under
// "{group}_{type}_PLAYERPREFS_ON_KEY" (default true).
class DefaultAudioGroupSetting : public IAudioGroupSetting {
 public:
  static constexpr const char* PLAYERPREFS_VOLUME_KEY = "PLAYERPREFS_VOLUME_KEY";
  static constexpr const char* PLAYERPREFS_ON_KEY = "PLAYERPREFS_ON_KEY";

  BindablePropertyPlayerPrefsByFloat& Volume() override { return *volume_; }
  BindablePropertyPlayerPrefsByBoolan& IsOn() override { return *isOn_; }
  void Create(const AudioGroup& group) override;
  AudioPlayType audioPlayType = AudioPlayType::Music;

 private:
  std::unique_ptr<BindablePropertyPlayerPrefsByFloat> volume_;
  std::unique_ptr<BindablePropertyPlayerPrefsByBoolan> isOn_;
};

// Seven stored switches and volumes offered to callers (the kit itself does not read them).
// Setting IsAudioOn sets the music, voice and sound switches, in that order.
class AudioSetting {
 public:
  AudioSetting();
  BindablePropertyPlayerPrefsByBoolan& IsMusicOn() { return isMusicOn_; }
  BindablePropertyPlayerPrefsByBoolan& IsVoiceOn() { return isVoiceOn_; }
  BindablePropertyPlayerPrefsByBoolan& IsSoundOn() { return isSoundOn_; }
  BindablePropertyPlayerPrefsByBoolan& IsAudioOn() { return isAudioOn_; }
  BindablePropertyPlayerPrefsByFloat& MusicVolume() { return musicVolume_; }
  BindablePropertyPlayerPrefsByFloat& VoiceVolume() { return voiceVolume_; }
  BindablePropertyPlayerPrefsByFloat& SoundVolume() { return soundVolume_; }

 private:
  void OnAudioOnChanged(bool value);
  BindablePropertyPlayerPrefsByBoolan isMusicOn_, isVoiceOn_, isSoundOn_, isAudioOn_;
  BindablePropertyPlayerPrefsByFloat musicVolume_, voiceVolume_, soundVolume_;
};

// =============================================================================== AudioGroup

// A music or voice group owns one player (a new clip replaces the old); a sound group keeps
// players per clip name, so effects overlap. Groups live until AudioKit::Release.
class AudioGroup : public std::enable_shared_from_this<AudioGroup> {
 public:
  AudioGroup(std::string name, AudioPlayType type);
  virtual ~AudioGroup() = default;

  const std::string GroupName;
  const AudioPlayType audioPlayType;
  std::shared_ptr<IAudioGroupSetting> Setting;
  const PlayerPtr& AudioPlayer() const noexcept { return audioPlayer; }
  BindablePropertyPlayerPrefsByFloat& AudioGroupVolumeScale() { return *groupVolumeScale_; }

  // Loads synchronously and prepares a player, not playing (null for an empty name).
  PlayerPtr Build(std::string_view name);
  PlayerPtr Build(const ClipRef& clip);
  PlayerPtr Build(AudioInfo& info);
  // Prepares a player once the clip is there (now when its loader holds one).
  void BuildAsync(std::string_view name, PlayerCallback callback);
  // The task form; an empty name completes with no player.
  YieldTask<PlayerPtr> BuildAsync(std::string_view name);
  PlayerPtr Play(std::string_view name);
  PlayerPtr Play(const ClipRef& clip);
  void PlayAsync(std::string_view name, PlayerCallback callback);
  YieldTask<PlayerPtr> PlayAsync(std::string_view name);

  void Stop();
  void Pause();
  void Resume();
  // Sound groups only; other groups throw InvalidCastException with the kit's text.
  void Stop(std::string_view name);
  void Pause(std::string_view name);
  void Resume(std::string_view name);
  virtual void Dispose();

  bool IsAudioGroupFree() const;
  bool IsMusicFree() const;
  bool IsVoiceFree() const;
  bool IsSoundFree() const;
  // The stored factor of this group's play type.
  BindablePropertyPlayerPrefsByFloat& BindAudioGroupVolumeScale() const;
  // Chooses the player for a request of that clip name.
  PlayerPtr FindPlayerByGroup(std::string_view name);
  // A free player of that clip name in a sound group, or null.
  PlayerPtr SoundActivitiesExist(std::string_view name) const;
  // The interval test: false when a player of the name is still sounding.
  bool CheckPlaySounding(std::string_view name) const;

  // ---- class-wide
  static std::shared_ptr<AudioGroup> GetOrAddAudioGroup(AudioPlayType type,
                                                        const std::string& name);
  static std::vector<std::shared_ptr<AudioGroup>> Groups(AudioPlayType type);
  static BindablePropertyPlayerPrefsByFloat& TypeVolumeScale(AudioPlayType type);
  // The same-sound window test (all sound groups).
  static bool CheckPlaySound(const std::string& name);
  static void StopAll(AudioPlayType type);
  static void Release();

 private:
  using PlayerList = std::vector<PlayerPtr>;
  PlayerList* ListFor(std::string_view name);
  const PlayerList* ListFor(std::string_view name) const;
  template <typename F>
  void ForEachPlayer(F&& f) const;
  void RequireSound(const char* message) const;

  PlayerPtr audioPlayer;
  // Clip name to players, in the order names were first played.
  std::vector<std::pair<std::string, PlayerList>> soundActivities;
  std::unique_ptr<BindablePropertyPlayerPrefsByFloat> groupVolumeScale_;
};

// ================================================================================= AudioKit

struct AudioConfig {
  std::shared_ptr<AudioLoaderPools> LoaderPools;
};

class AudioKit {
 public:
  enum class PlaySoundModes : int32_t { EveryOne = 0, IgnoreSameSoundInSoundFrames = 1 };

  static constexpr int32_t UNLOAD_CACHESECOUND = 300;
  static constexpr int32_t DETECTION_INTERVAL = 60;
  static constexpr const char* DEFAULT_MUSIC_GROUP_NAME = "DEFAULT_MUSIC_GROUP_NAME";
  static constexpr const char* DEFAULT_VOICE_GROUP_NAME = "DEFAULT_VOICE_GROUP_NAME";
  static constexpr const char* DEFAULT_SOUND_GROUP_NAME = "DEFAULT_SOUND_GROUP_NAME";

  AudioKit() = delete;

  // Installs the loader pool once; a second call returns false and changes nothing.
  static bool Init(std::shared_ptr<IAudioLoaderPools> loaderFactory);
  // Init with a loader factory over a bundle project of the asset-bundle manager.
  static bool Init(const std::string& projectName);
  static std::shared_ptr<AudioGroup> Music(std::string_view name = {});
  static std::shared_ptr<AudioGroup> Voice(std::string_view name = {});
  static std::shared_ptr<AudioGroup> Sound(std::string_view name = {});
  static std::shared_ptr<AudioGroup> GetOrCreateAudioGroup(AudioPlayType type,
                                                           const std::string& name);
  // Throws NullReferenceException "分组类型标记丢失! AudioPlayType:" for an unknown type.
  static std::vector<std::shared_ptr<AudioGroup>> FindGroups(AudioPlayType type);
  static void ForEachGroup(AudioPlayType type,
                           const System::Action<std::shared_ptr<AudioGroup>>& action);
  static void StopAllMusic() { AudioGroup::StopAll(AudioPlayType::Music); }
  static void StopAllVoice() { AudioGroup::StopAll(AudioPlayType::Voice); }
  static void StopAllSound() { AudioGroup::StopAll(AudioPlayType::Sound); }
  static BindablePropertyPlayerPrefsByFloat& MusicVolumeScale();
  static BindablePropertyPlayerPrefsByFloat& VoiceVolumeScale();
  static BindablePropertyPlayerPrefsByFloat& SoundVolumeScale();
  // The global factor, under "AUDIOKIT_ALLAUDIOVOLUME_SCALE".
  static BindablePropertyPlayerPrefsByFloat& AudioVolumeScale();
  static PlaySoundModes PlaySoundMode();
  static void SetPlaySoundMode(PlaySoundModes mode);
  static int32_t SoundFrameCountForIgnoreSameSound();
  static void SetSoundFrameCountForIgnoreSameSound(int32_t frames);
  static std::shared_ptr<IAudioLoader> GetAudioLoader(std::string_view name);
  static std::shared_ptr<IAudioLoader> GetOrAddAudioLoader(std::string_view name);
  // Disposes every group and gives every loader back to the pool.
  static void Release();
  static AudioConfig& Config();
  static bool IsInit();

  // Retired entry points: each throws with the text that names the group form to use.
  [[noreturn]] static void PlayMusic();
  [[noreturn]] static void PlayVoice();
  [[noreturn]] static void PlaySound();
  [[noreturn]] static void PlayMusicAsync() { PlayMusic(); }
  [[noreturn]] static void PlayVoiceAsync() { PlayVoice(); }
  [[noreturn]] static void PlaySoundAsync() { PlaySound(); }

  // The loader held for a clip name, or an empty name (the sweep's reverse look-up).
  static std::string NameOfLoader(const std::shared_ptr<IAudioLoader>& loader);
  static void RemoveLoaderName(const std::string& name);
};

// ============================================================================= AudioManager

// The scene singleton that pools players (10 made, 200 kept), is the default parent of sources,
// keeps an audio listener in the scene and sweeps idle loaders every 60 s.
class AudioManager : public SingletonMono<AudioManager> {
  SYSTEM_TYPE(AudioManager, "TansyFrameWork.Audio.AudioManager")

 public:
  struct AudioCache {
    std::string clipName;
    float cacheLoadingTime = 0;
    std::shared_ptr<IAudioLoader> loader;
  };

  void OnInit() override;
  void OnDestroy() override;

  PlayerPtr GetAudio();
  void Release(const PlayerPtr& player);
  void AddLoaderCacheTime(const std::shared_ptr<IAudioLoader>& loader);
  void CheckLoaderCache(const std::shared_ptr<IAudioLoader>& loader);
  void CheckAudioListener();
  // One sweep pass (the routine runs it every 60 s of scaled time).
  void SweepIdleLoaders();

  const QuarnEngine::Ref<QuarnEngine::AudioListener>& audioListener() const noexcept {
    return audioListener_;
  }
  int32_t IdlePlayers() const;
  size_t CachedLoaders() const noexcept { return idle_->cacheLoaderPools.size(); }

 private:
  // The idle cache and the sweep's scratch list, shared with the sweep routine, which outlives
  // the manager.
  struct IdleLoaders {
    std::vector<AudioCache> cacheLoaderPools;
    std::vector<AudioCache> releaseCache;
  };
  static void Sweep(IdleLoaders& idle);

  QuarnEngine::Ref<QuarnEngine::AudioListener> audioListener_;
  std::unique_ptr<Pools::SimpleObjectPools<PlayerPtr>> audioPools;
  std::shared_ptr<IdleLoaders> idle_ = std::make_shared<IdleLoaders>();
};

}  // namespace TansyFrameWork::Audio
