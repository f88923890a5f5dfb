// The audio kit: players, group settings, groups, the facade and the audio manager.
#include "kits/audio/AudioKit.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/WaitInstructions.h"
#include "engine/system/Exceptions.h"
#include "framework/core/MonoHelper.h"
#include "framework/core/OnGameObjectTrigger.h"
#include "kits/audio/AudioInfo.h"

namespace TansyFrameWork::Audio {

using QuarnEngine::Ref;

// ==================================================================================== state

namespace {

using FloatSetting = BindablePropertyPlayerPrefsByFloat;

// Plays clips through named groups, kept per play type in one process-wide state with the loaders
// and volume scales. A request by name goes from the group to a loader, then to a free player
// whose info is filled and which Play starts; a request with a clip skips the loader and so needs
// no Init. A Music or Voice group reuses one player, a Sound group keeps a list of players per
// name. When a play ends, Cancel blanks its player for the next request. The audio manager lends
// out the players and sweeps idle loaders back into their pools.
struct KitState {
  AudioConfig config;
  bool isInit = false;
  // Clip name to loader, in the order names were first asked for.
  std::vector<std::pair<std::string, std::shared_ptr<IAudioLoader>>> loaders;
  AudioKit::PlaySoundModes playSoundMode = AudioKit::PlaySoundModes::EveryOne;
  int32_t soundFrameCount = 10;
  // Null until AudioVolumeScale() is first asked for it; the slots of typeScales fill the same way
  // through TypeVolumeScale().
  std::unique_ptr<FloatSetting> audioVolumeScale;
  // Per play type, the groups in the order they were made.
  std::array<std::vector<std::shared_ptr<AudioGroup>>, 3> groups;
  std::array<std::unique_ptr<FloatSetting>, 3> typeScales;
  // Sound names already let through in the current frame window; untouched while the mode is
  // EveryOne.
  std::unordered_set<std::string> windowNames;
  // The frame at which the current window opened.
  int32_t globalFrameCount = 0;
};

KitState& RawState() {
  static KitState state;
  return state;
}

// The kit's state lasts until the engine is reset (the process, in the game).
KitState& State() {
  // The flag lives outside KitState, so a reset does not clear it and the hook is not added a
  // second time. The hook replaces the whole state, which ends the life of the volume scales: a
  // reference to one must not be kept across a reset.
  static const bool hooked = [] {
    QuarnEngine::Engine::AddResetHook([] { RawState() = KitState(); });
    return true;
  }();
  (void)hooked;
  return RawState();
}

// Guards the arrays with one slot per type: an enum value cast from a number such as 5 would index
// past their end.
bool ValidType(AudioPlayType type) {
  const auto v = static_cast<int32_t>(type);
  return v >= 0 && v <= 2;
}

size_t TypeIndex(AudioPlayType type) {
  return static_cast<size_t>(type);
}

}  // namespace

std::string PlayTypeName(AudioPlayType type) {
  switch (type) {
    case AudioPlayType::Music:
      return "Music";
    case AudioPlayType::Voice:
      return "Voice";
    case AudioPlayType::Sound:
      return "Sound";
  }
  // A value outside the enum appears as its number in error texts, so 7 gives "7".
  return std::to_string(static_cast<int32_t>(type));
}

// ============================================================================== AudioPlayer

AudioPlayer::~AudioPlayer() {
  // The setting handlers are bound to this object's address, so they must be removed before it
  // goes. The parent's callback holds only a weak reference and is removed so that no dead entry
  // stays behind.
  UnbindSettingHandlers();
  ForgetParentWatch();
}

// Gives the name of the clip in the audio source, not the name that was asked for. It is empty
// before the first play and after Cancel.
std::string AudioPlayer::ClipName() const {
  if (!mAudioSource || !mAudioSource->clip()) return {};
  return mAudioSource->clip()->name();
}

float AudioPlayer::Volume() const {
  return mAudioSource ? mAudioSource->volume() : 0.0f;
}
void AudioPlayer::SetVolume(float volume) {
  if (mAudioSource) mAudioSource->SetVolume(volume);
}
bool AudioPlayer::Mute() const {
  return mAudioSource ? mAudioSource->mute() : false;
}
void AudioPlayer::SetMute(bool mute) {
  if (mAudioSource) mAudioSource->SetMute(mute);
}

// The chained setters from here on only fill in the request; the audio source sees the values when
// Play runs. Cancel resets them, so they have to be set again for the next play.
AudioPlayer& AudioPlayer::Parent(const Ref<QuarnEngine::Transform>& parent) {
  audioGroupInfo.parent = parent;
  return *this;
}
AudioPlayer& AudioPlayer::Loop() {
  audioGroupInfo.loop = true;
  return *this;
}
AudioPlayer& AudioPlayer::Interval() {
  audioGroupInfo.interval = true;
  return *this;
}
AudioPlayer& AudioPlayer::IsRealTime() {
  audioGroupInfo.isRealTime = true;
  return *this;
}
AudioPlayer& AudioPlayer::AudioSourceSoundSetting(const Audio::AudioSourceSoundSetting& setting) {
  audioGroupInfo.soundSetting = setting;
  return *this;
}
AudioPlayer& AudioPlayer::SetNameOrPath(std::string name) {
  audioGroupInfo.nameOrPath = std::move(name);
  return *this;
}
AudioPlayer& AudioPlayer::Clip(const ClipRef& clip) {
  audioGroupInfo.audioClip = clip;
  return *this;
}
AudioPlayer& AudioPlayer::SetLoader(std::shared_ptr<IAudioLoader> newLoader) {
  audioGroupInfo.loader = std::move(newLoader);
  return *this;
}
AudioPlayer& AudioPlayer::OnStartCallBack(TimeCallback callback) {
  // Empty callbacks are dropped here, so the loops that call the lists need no check.
  if (callback) audioGroupInfo.onStartCallBack.push_back(std::move(callback));
  return *this;
}
AudioPlayer& AudioPlayer::OnEndCallBack(TimeCallback callback) {
  if (callback) audioGroupInfo.onEndCallBack.push_back(std::move(callback));
  return *this;
}
AudioPlayer& AudioPlayer::SetAudioGroup(const std::shared_ptr<AudioGroup>& group) {
  // Kept as a weak link, because the group owns its players and a strong link back would keep both
  // alive.
  audioGroup_ = group;
  return *this;
}

float AudioPlayer::Now() const {
  return isRealTime ? QuarnEngine::Time::realtimeSinceStartup() : QuarnEngine::Time::time();
}

// A player serves one play at a time: once it is cancelled its group link is gone, and a kept
// pointer has to be picked again through the group before Play works. A refused play leaves the
// audio source as it was.
AudioPlayer& AudioPlayer::Play() {
  const auto group = audioGroup_.lock();
  if (!group) {
    QuarnEngine::Debug::LogError(
        "AudioPlayer.Play: no audio group has chosen this player since it was cancelled; get a "
        "player from an AudioGroup's Build or Play.");
    return *this;
  }
  if (group->audioPlayType == AudioPlayType::Sound) {
    // CheckPlaySound records the name when it lets it through, so a play refused by a later check
    // still uses up that name for the window.
    if (!AudioGroup::CheckPlaySound(audioGroupInfo.nameOrPath)) return *this;
    if (audioGroupInfo.interval && !group->CheckPlaySounding(audioGroupInfo.nameOrPath))
      return *this;
  }
  if (!audioGroupInfo.parent) audioGroupInfo.parent = AudioManager::Instance()->transform();
  if (!audioGroupInfo.audioClip) {
    // Nothing could sound: refuse the play and stay free instead of staying busy for good.
    QuarnEngine::Debug::LogError("丢失音频无法播放");
    return *this;
  }
  PlayInternal(audioGroupInfo.audioClip, audioGroupInfo.loader);
  return *this;
}

void AudioPlayer::PlayInternal(const ClipRef& clip,
                               const std::shared_ptr<IAudioLoader>& clipLoader) {
  const auto group = audioGroup_.lock();
  BindSettingHandlers(group);
  WatchParent(audioGroupInfo.parent);
  // Takes the loader off the idle list, so that the sweep does not give it back to its pool while
  // its clip is playing.
  AudioManager::Instance()->CheckLoaderCache(clipLoader);
  audioGroupInfo.audioClip = clip;
  audioGroupInfo.loader = clipLoader;
  SetAudio();
  // The handler on the switch hears only later changes, so the present value is applied here. It
  // comes after SetAudio because the source may have been created there.
  if (mAudioSource && group) mAudioSource->SetMute(!group->Setting->IsOn().Value());
}

// Puts a source on the parent's object and starts the clip on it. The order is start callbacks,
// volume, clip and sound settings, play, timer, so what the callbacks change still counts for this
// play.
void AudioPlayer::SetAudio() {
  auto& info = audioGroupInfo;
  const Ref<QuarnEngine::GameObject> parentObject = info.parent->gameObject();
  // A source belongs to the object it was added to, so another parent means destroying the old
  // source and adding a new one. The new source has no clip and therefore passes the same-clip
  // check below.
  if (!mAudioSource || mAudioSource->gameObject() != parentObject) {
    if (mAudioSource) QuarnEngine::Object::Destroy(mAudioSource);
    mAudioSource = parentObject->AddComponent<QuarnEngine::AudioSource>();
  }
  // Asking again for the clip the source already holds leaves it as it is: no restart, no start
  // callbacks and no new timer. Cancel empties the source's clip, so a finished play does start
  // again from here.
  if (mAudioSource->clip() && mAudioSource->clip() == info.audioClip) {
    isRealTime = info.isRealTime;
    return;
  }
  if (info.loader) loader = info.loader;
  isRealTime = info.isRealTime;
  const float now = Now();
  // Walks a copy, since a callback may use this player and change the list.
  const auto startCallbacks = info.onStartCallBack;
  for (const auto& callback : startCallbacks) callback(now);
  // Last of the start callbacks, just before the start: this player's volume handler is
  // registered again with an immediate call, so the product of the four factors (as the
  // callbacks left them) applies from the first sample.
  if (const auto group = audioGroup_.lock()) {
    auto& volume = group->Setting->Volume();
    volume.UnRegister(System::Action<float>(this, &AudioPlayer::OnVolumeChanged));
    volume.RegisterWithInitValue(System::Action<float>(this, &AudioPlayer::OnVolumeChanged));
    volumeBound_ = true;
  }
  // Taken after the start callbacks, so an end callback added by one of them is included. Stop and
  // the timer read this copy, not the request.
  onEndCallback = info.onEndCallBack;

  mAudioSource->SetClip(info.audioClip);
  mAudioSource->SetLoop(info.loop);
  if (info.soundSetting) {
    const auto& s = *info.soundSetting;
    mAudioSource->SetSpatialBlend(s.SpatitalBlend);
    mAudioSource->SetRolloffMode(s.VolumeRolloff);
    mAudioSource->SetDopplerLevel(s.DopplerLevel);
    mAudioSource->SetPitch(s.Pitch);
    mAudioSource->SetPriority(s.Priority);
    mAudioSource->SetPanStereo(s.StereoPan);
    mAudioSource->SetReverbZoneMix(s.ReverbZoneMix);
    mAudioSource->SetSpread(static_cast<float>(s.Spread));
    mAudioSource->SetMinDistance(s.MinDistance);
    mAudioSource->SetMaxDistance(s.MaxDistance);
  }
  // Must come before the timer starts: a clip of length 0 is cancelled and freed inside
  // StartTimer, and setting the flag after that would leave the player busy with nothing to end
  // it.
  isAudioFree_ = false;
  mAudioSource->Play();
  // A Music or Voice player may still have the timer of the clip it just replaced, which would
  // stop the new clip too early.
  CancelTimer();
  // A looping clip has no end to wait for and runs until Stop or Cancel.
  if (!info.loop) StartTimer(info.audioClip->length(), info.isRealTime);
}

// Adds up frame times until they reach the clip's length, then reports the end with its run
// number. A clip of 1 second at 0.25 seconds per frame takes four steps of adding and ends on the
// fifth, because the check comes before the addition.
void AudioPlayer::StartTimer(float length, bool realTime) {
  const uint64_t run = ++timerRun_;
  // A weak reference, so a waiting timer does not keep a dropped player alive.
  std::weak_ptr<AudioPlayer> weak = weak_from_this();
  // The values come in as parameters because those are copied into the coroutine's frame. Captures
  // would live in the lambda object, which is gone once StartTimer returns while the routine goes
  // on.
  auto routine = [](std::weak_ptr<AudioPlayer> self, uint64_t run, float length,
                    bool realTime) -> QuarnEngine::Routine {
    float elapsed = 0;
    for (;;) {
      if (elapsed >= length) {
        if (auto player = self.lock()) player->StopFromTimer(run);
        co_return;
      }
      elapsed += realTime ? QuarnEngine::Time::unscaledDeltaTime() : QuarnEngine::Time::deltaTime();
      co_yield nullptr;
    }
  };
  auto timer = YieldExtension::Start(routine(weak, run, length, realTime));
  // A clip of length 0 has already been stopped by the first step, inside Start: its ended
  // (pooled) timer is not kept.
  if (run == timerRun_) audioTimer = std::move(timer);
}

void AudioPlayer::StopFromTimer(uint64_t run) {
  // An outdated number means that play was cancelled or replaced in the meantime: timer 3 does
  // nothing once timerRun_ stands at 4.
  if (run != timerRun_) return;
  // The timer's own routine is ending: let it finish by itself rather than cancel it here.
  audioTimer.reset();
  // Advanced before the callbacks run, so a StartTimer still waiting for Start to return sees that
  // its timer is over. With audioTimer already dropped, a callback that calls Stop does not set
  // off the end callbacks again.
  ++timerRun_;
  const float now = Now();
  const auto callbacks = onEndCallback;
  for (const auto& callback : callbacks) callback(now);
  // Comes after the callbacks, so they still find the clip and the info of the play that ended.
  Cancel();
}

// Detaches the timer and advances the run number before cancelling, so whatever the cancellation
// sets off already finds the player without a timer.
void AudioPlayer::CancelTimer() {
  auto timer = std::move(audioTimer);
  audioTimer.reset();
  ++timerRun_;
  if (timer && timer->IsRunning()) timer->Cancel();
}

void AudioPlayer::Pause() {
  if (mAudioSource && mAudioSource->isPlaying()) mAudioSource->Pause();
  // The timer has to halt with the source, or it would count on and end the clip during the pause.
  // Loops have no timer to halt.
  if (audioTimer && mAudioSource && !mAudioSource->loop()) audioTimer->OnPause();
}

void AudioPlayer::Resume() {
  if (mAudioSource && !mAudioSource->isPlaying()) mAudioSource->UnPause();
  if (audioTimer && mAudioSource && !mAudioSource->loop()) audioTimer->OnResume();
}

// Calls the end callbacks only if a play is under way: a running timer shows it for a timed clip,
// and a list of callbacks not yet cleared shows it for a loop. A second Stop finds neither and
// just cancels again.
void AudioPlayer::Stop() {
  const bool timed = audioTimer && audioTimer->IsRunning();
  const bool loopingWithEnd = mAudioSource && mAudioSource->loop() && !onEndCallback.empty();
  if (timed || loopingWithEnd) {
    const float now = Now();
    const auto callbacks = onEndCallback;
    for (const auto& callback : callbacks) callback(now);
  }
  Cancel();
}

// Ends the play without calling the end callbacks. The source component stays on its object, so
// the next play under the same parent does not need a new one.
void AudioPlayer::Cancel() {
  CancelTimer();
  if (mAudioSource) {
    if (mAudioSource->isPlaying() || mAudioSource->loop()) mAudioSource->Stop();
    mAudioSource->SetClip(nullptr);
  }
  loader.reset();
  onEndCallback.clear();
  audioGroupInfo.Reset();
  isAudioFree_ = true;
  UnbindSettingHandlers();
  audioGroup_.reset();
}

void AudioPlayer::OnVolumeChanged(float value) {
  const auto group = audioGroup_.lock();
  if (!group || !mAudioSource) return;
  mAudioSource->SetVolume(AudioKit::AudioVolumeScale().Value() * value *
                          AudioGroup::TypeVolumeScale(group->audioPlayType).Value() *
                          group->AudioGroupVolumeScale().Value());
}

void AudioPlayer::OnIsOnChanged(bool isOn) {
  if (mAudioSource) mAudioSource->SetMute(!isOn);
}

// The switch is registered once per group, since a second registration would handle each change
// twice. A player moving to another group leaves the old settings first. The volume handler is
// bound later, in SetAudio.
void AudioPlayer::BindSettingHandlers(const std::shared_ptr<AudioGroup>& group) {
  if (handlersGroup_.lock() != group) UnbindSettingHandlers();
  if (!group) return;
  handlersGroup_ = group;
  if (!isOnBound_) {
    group->Setting->IsOn().Register(System::Action<bool>(this, &AudioPlayer::OnIsOnChanged));
    isOnBound_ = true;
  }
}

void AudioPlayer::UnbindSettingHandlers() {
  const auto group = handlersGroup_.lock();
  if (group && group->Setting) {
    if (isOnBound_)
      group->Setting->IsOn().UnRegister(System::Action<bool>(this, &AudioPlayer::OnIsOnChanged));
    if (volumeBound_)
      group->Setting->Volume().UnRegister(
          System::Action<float>(this, &AudioPlayer::OnVolumeChanged));
  }
  // Cleared even when the group no longer exists, so that the next play registers afresh.
  isOnBound_ = volumeBound_ = false;
  handlersGroup_.reset();
}

// A destroyed parent takes this player's handlers with it (and only this player's).
void AudioPlayer::WatchParent(const Ref<QuarnEngine::Transform>& parent) {
  const Ref<QuarnEngine::GameObject> go = parent ? parent->gameObject() : nullptr;
  // This parent is already watched, and pushing again would leave two callbacks on it.
  if (go == watchedParent_) return;
  ForgetParentWatch();
  const auto manager = AudioManager::Current();
  if (!go || (manager && manager->gameObject() == go)) return;  // lives for the process
  std::weak_ptr<AudioPlayer> weak = weak_from_this();
  // Holds the player weakly, because the parent's trigger may keep this callback long after the
  // player is gone.
  parentFinish_ = System::Action<>([weak] {
    if (auto player = weak.lock()) {
      player->UnbindSettingHandlers();
      // Forgotten here so that a later ForgetParentWatch does not look for a trigger on a
      // destroyed object.
      player->watchedParent_ = nullptr;
      player->parentFinish_ = nullptr;
    }
  });
  OnGameObjectTrigger::GetOrAdd(go)->PushFinishEvent(parentFinish_);
  watchedParent_ = go;
}

// Removal needs the very callback that was pushed, which is why parentFinish_ is kept beside the
// watched object.
void AudioPlayer::ForgetParentWatch() {
  if (watchedParent_ && parentFinish_) {
    if (auto trigger = watchedParent_->GetComponent<OnGameObjectTrigger>())
      trigger->RemoveFinishEvent(parentFinish_);
  }
  watchedParent_ = nullptr;
  parentFinish_ = nullptr;
}

// ================================================================================= settings

void DefaultAudioGroupSetting::Create(const AudioGroup& group) {
  audioPlayType = group.audioPlayType;
  const std::string type = PlayTypeName(group.audioPlayType);
  volume_ = std::make_unique<BindablePropertyPlayerPrefsByFloat>(
      fmt::format("{0}_{1}_{2}", group.GroupName, type, PLAYERPREFS_VOLUME_KEY), 1.0f);
  isOn_ = std::make_unique<BindablePropertyPlayerPrefsByBoolan>(
      fmt::format("{0}_{1}_{2}", group.GroupName, type, PLAYERPREFS_ON_KEY), true);
}

AudioSetting::AudioSetting()
    : isMusicOn_("MUSICPLAYERPREFS_ON_KEY", true),
      isVoiceOn_("VOICEPLAYERPREFS_ON_KEY", true),
      isSoundOn_("SOUNDPLAYERPREFS_ON_KEY", true),
      isAudioOn_("AUDIOPLAYERPREFS_ON_KEY", true),
      musicVolume_("MUSICPLAYERPREFS_VOLUME_KEY", 1.0f),
      voiceVolume_("VOICEPLAYERPREFS_VOLUME_KEY", 1.0f),
      soundVolume_("SOUNDPLAYERPREFS_VOLUME_KEY", 1.0f) {
  // Registered without an initial call, so the three single switches keep their own values until
  // the common one changes.
  isAudioOn_.Register(System::Action<bool>(this, &AudioSetting::OnAudioOnChanged));
}

// Overwrites the single switches and does not remember them: with voice off, turning all audio off
// and on again leaves voice on.
void AudioSetting::OnAudioOnChanged(bool value) {
  isMusicOn_.SetValue(value);
  isVoiceOn_.SetValue(value);
  isSoundOn_.SetValue(value);
}

// =============================================================================== AudioGroup

AudioGroup::AudioGroup(std::string name, AudioPlayType type)
    : GroupName(std::move(name)), audioPlayType(type) {
  groupVolumeScale_ = std::make_unique<BindablePropertyPlayerPrefsByFloat>(
      fmt::format("AUDIOGROUP_DEFAULT_SCALEKEY_{0}_{1}", GroupName, PlayTypeName(type)), 1.0f);
  // These groups play one clip at a time on this player. A Sound group leaves it null and borrows
  // players from the manager.
  if (type == AudioPlayType::Music || type == AudioPlayType::Voice)
    audioPlayer = std::make_shared<Audio::AudioPlayer>();
}

// Searches in the order the names were added. The pointer leads into soundActivities, so it should
// not be kept across the adding of another name.
AudioGroup::PlayerList* AudioGroup::ListFor(std::string_view name) {
  for (auto& [clipName, list] : soundActivities)
    if (clipName == name) return &list;
  return nullptr;
}

const AudioGroup::PlayerList* AudioGroup::ListFor(std::string_view name) const {
  // The other overload only searches, so casting const away changes nothing here.
  return const_cast<AudioGroup*>(this)->ListFor(name);
}

template <typename F>
void AudioGroup::ForEachPlayer(F&& f) const {
  if (audioPlayType == AudioPlayType::Sound) {
    for (const auto& [name, list] : soundActivities) {
      // Walks a copy, because stopping a player can run an end callback that starts the same sound
      // again and adds a player to this list.
      const PlayerList snapshot = list;
      for (const auto& player : snapshot) f(*player);
    }
  } else if (audioPlayer) {
    f(*audioPlayer);
  }
}

// Music and Voice give their one player even while it sounds, so the new clip replaces the old.
// Sound gives the first free player under the name, or a new one: three overlapping plays leave
// three players in the list. A player stays free until it is played, so two picks in a row without
// a Play give the same one.
PlayerPtr AudioGroup::FindPlayerByGroup(std::string_view name) {
  PlayerPtr chosen;
  if (audioPlayType != AudioPlayType::Sound) {
    chosen = audioPlayer;
  } else {
    PlayerList* list = ListFor(name);
    if (!list) {
      soundActivities.emplace_back(std::string(name), PlayerList{});
      list = &soundActivities.back().second;
    }
    for (const auto& player : *list) {
      if (player->IsAudioFree()) {
        chosen = player;
        break;
      }
    }
    if (!chosen) {
      chosen = AudioManager::Instance()->GetAudio();
      list->push_back(chosen);
    }
  }
  // Set at each pick because Cancel drops the link. It needs the group to be owned by a
  // shared_ptr, as GetOrAddAudioGroup makes it.
  chosen->SetAudioGroup(shared_from_this());
  return chosen;
}

// Only looks: unlike FindPlayerByGroup it creates no player and links none to the group.
PlayerPtr AudioGroup::SoundActivitiesExist(std::string_view name) const {
  if (audioPlayType != AudioPlayType::Sound) return nullptr;
  if (const PlayerList* list = ListFor(name)) {
    for (const auto& player : *list)
      if (player->IsAudioFree()) return player;
  }
  return nullptr;
}

PlayerPtr AudioGroup::Build(std::string_view name) {
  if (name.empty()) return nullptr;
  const auto loader = AudioKit::GetOrAddAudioLoader(name);
  // Checked before a player is picked, so the throw leaves the group's lists and players
  // unchanged. A null clip from the loader is not an error here; Play refuses it.
  if (!loader)
    throw System::NullReferenceException("丢失加载器，请检查AudioClip是否可以正确加载 name:" +
                                         std::string(name));
  auto player = FindPlayerByGroup(name);
  player->audioGroupInfo.nameOrPath = std::string(name);
  player->audioGroupInfo.audioClip = loader->LoadClip(name);
  player->audioGroupInfo.loader = loader;
  return player;
}

PlayerPtr AudioGroup::Build(const ClipRef& clip) {
  if (!clip) throw System::NullReferenceException("丢失音频无法播放");
  // The list is keyed by the clip's own name, while a request by name uses the text it was given.
  // One clip can therefore have players in two lists, for example under "ui/click" and "click".
  auto player = FindPlayerByGroup(clip->name());
  player->audioGroupInfo.nameOrPath = clip->name();
  player->audioGroupInfo.audioClip = clip;
  return player;
}

PlayerPtr AudioGroup::Build(AudioInfo& info) {
  auto player = Build(info.Clip());
  // With the AudioManager position the source sits on the manager's object and does not go away
  // with the component; any other value puts it on the component's own object.
  player->Parent(info.position == AudioInfo::Position::AudioManager
                     ? AudioManager::Instance()->transform()
                     : info.transform());
  return player;
}

void AudioGroup::BuildAsync(std::string_view name, PlayerCallback callback) {
  if (name.empty()) return;
  const auto loader = AudioKit::GetOrAddAudioLoader(name);
  if (!loader)
    throw System::NullReferenceException("丢失加载器，请检查AudioClip是否可以正确加载 name:" +
                                         std::string(name));
  // Copied because the view may point at text that is gone by the time the load finishes.
  const std::string clipName(name);
  // Picks the player only once the clip is there, so no player is reserved or overwritten while
  // the load is under way.
  const auto fill = [clipName, loader](AudioGroup& group, const ClipRef& clip) {
    auto player = group.FindPlayerByGroup(clipName);
    player->audioGroupInfo.nameOrPath = clipName;
    player->audioGroupInfo.audioClip = clip;
    player->audioGroupInfo.loader = loader;
    return player;
  };
  // A clip the loader already holds is used at once, so the callback can run before this call
  // returns.
  if (const ClipRef held = loader->Clip()) {
    auto player = fill(*this, held);
    if (callback) callback(player);
    return;
  }
  std::weak_ptr<AudioGroup> weak = weak_from_this();
  loader->LoadClipAsync(name, System::Action<ClipRef>([weak, fill, callback](ClipRef clip) {
                          auto group = weak.lock();
                          // If the group is gone when the load finishes, no player is picked and
                          // the callback is not called.
                          if (!group) return;
                          auto player = fill(*group, clip);
                          if (callback) callback(player);
                        }));
}

YieldTask<PlayerPtr> AudioGroup::BuildAsync(std::string_view name) {
  YieldTask<PlayerPtr> task;
  if (name.empty()) {
    task.SetResult(nullptr);
    return task;
  }
  try {
    // The callback holds a copy of the task, and setting the result there completes the one
    // returned to the caller.
    BuildAsync(name, PlayerCallback([task](PlayerPtr player) {
                 if (!task.IsCompleted()) task.SetResult(std::move(player));
               }));
  } catch (...) {
    // A failure thrown while starting, such as a missing loader, reaches the caller through the
    // task instead of leaving this method.
    task.SetException(std::current_exception());
  }
  return task;
}

PlayerPtr AudioGroup::Play(std::string_view name) {
  auto player = Build(name);
  if (player) player->Play();
  return player;
}

PlayerPtr AudioGroup::Play(const ClipRef& clip) {
  auto player = Build(clip);
  // No null check is needed as in the overload by name, because Build throws when there is no
  // clip.
  player->Play();
  return player;
}

void AudioGroup::PlayAsync(std::string_view name, PlayerCallback callback) {
  if (name.empty()) return;
  BuildAsync(name, PlayerCallback([callback](PlayerPtr player) {
               // Play comes before the callback, so the callback gets a player that has already
               // started or been refused.
               player->Play();
               if (callback) callback(player);
             }));
}

YieldTask<PlayerPtr> AudioGroup::PlayAsync(std::string_view name) {
  YieldTask<PlayerPtr> task;
  if (name.empty()) {
    task.SetResult(nullptr);
    return task;
  }
  try {
    // The task completes with the player even when Play refused it, so a result alone does not
    // prove that the clip sounds.
    PlayAsync(name, PlayerCallback([task](PlayerPtr player) {
                if (!task.IsCompleted()) task.SetResult(std::move(player));
              }));
  } catch (...) {
    task.SetException(std::current_exception());
  }
  return task;
}

void AudioGroup::Stop() {
  ForEachPlayer([](Audio::AudioPlayer& p) { p.Stop(); });
}
void AudioGroup::Pause() {
  ForEachPlayer([](Audio::AudioPlayer& p) { p.Pause(); });
}
void AudioGroup::Resume() {
  ForEachPlayer([](Audio::AudioPlayer& p) { p.Resume(); });
}

// Called before any player is touched, so a call by name on a Music or Voice group throws and
// changes nothing.
void AudioGroup::RequireSound(const char* message) const {
  if (audioPlayType != AudioPlayType::Sound) throw System::InvalidCastException(message);
}

void AudioGroup::Stop(std::string_view name) {
  RequireSound("调用暂停方法所属的音频分组不为Sound层，无法进行精确暂停,请调用无参Stop重载!");
  ForEachPlayer([name](Audio::AudioPlayer& p) {
    // Compares with the clip's own name, not the requested path: a sound asked for as "ui/click"
    // whose clip is called "click" is stopped with "click". Pause and Resume by name match the
    // same way.
    if (p.ClipName() == name) p.Stop();
  });
}
void AudioGroup::Pause(std::string_view name) {
  RequireSound("调用暂停方法所属的音频分组不为Sound层，无法进行精确暂停,请调用无参Pause重载!");
  ForEachPlayer([name](Audio::AudioPlayer& p) {
    if (p.ClipName() == name) p.Pause();
  });
}
void AudioGroup::Resume(std::string_view name) {
  RequireSound("调用暂停方法所属的音频分组不为Sound层，无法进行精确暂停,请调用无参Resume重载!");
  ForEachPlayer([name](Audio::AudioPlayer& p) {
    if (p.ClipName() == name) p.Resume();
  });
}

// Cancels without end callbacks. Sound players are blanked first and then go back to the manager's
// pool; a Music or Voice group keeps its player and can be used again.
void AudioGroup::Dispose() {
  if (audioPlayType == AudioPlayType::Sound) {
    const auto manager = AudioManager::Current();
    for (auto& [name, list] : soundActivities) {
      for (const auto& player : list) {
        player->Cancel();
        // When no manager exists the players are just dropped with the list.
        if (manager) manager->Release(player);
      }
      list.clear();
    }
    soundActivities.clear();
  } else if (audioPlayer) {
    audioPlayer->Cancel();
  }
}

// A Sound group is free when none of its players is busy, so one that has not played anything
// counts as free.
bool AudioGroup::IsAudioGroupFree() const {
  switch (audioPlayType) {
    case AudioPlayType::Sound: {
      bool free = true;
      ForEachPlayer([&](Audio::AudioPlayer& p) { free = free && p.IsAudioFree(); });
      return free;
    }
    case AudioPlayType::Music:
    case AudioPlayType::Voice:
      return audioPlayer->IsAudioFree();
  }
  return true;
}
// Does not look at the type: a Voice group answers for its player too, and a Sound group gives
// false because it has no single player.
bool AudioGroup::IsMusicFree() const {
  return audioPlayer && audioPlayer->IsAudioFree();
}
bool AudioGroup::IsVoiceFree() const {
  return audioPlayer && audioPlayer->IsAudioFree();
}
// Music and Voice groups have no lists, so for them the answer is true.
bool AudioGroup::IsSoundFree() const {
  bool free = true;
  for (const auto& [name, list] : soundActivities)
    for (const auto& p : list) free = free && p->IsAudioFree();
  return free;
}

BindablePropertyPlayerPrefsByFloat& AudioGroup::BindAudioGroupVolumeScale() const {
  if (!ValidType(audioPlayType)) throw System::Exception("未知分组");
  return TypeVolumeScale(audioPlayType);
}

// False makes Play skip a sound that was built with Interval(). A player counts as sounding while
// it is busy and its source holds a clip.
bool AudioGroup::CheckPlaySounding(std::string_view name) const {
  if (const PlayerList* list = ListFor(name)) {
    for (const auto& p : *list) {
      if (!p->IsAudioFree() && p->AudioSource() && p->AudioSource()->clip()) return false;
    }
  }
  return true;
}

std::shared_ptr<AudioGroup> AudioGroup::GetOrAddAudioGroup(AudioPlayType type,
                                                           const std::string& name) {
  if (!ValidType(type))
    throw System::NullReferenceException(
        fmt::format("初始化AudioKit失败,无法访问音频组类型:{0}，请检查是否调用AudioKit."
                    "Init进行对音频管理套件的初始化!",
                    PlayTypeName(type)));
  auto& groups = State().groups[TypeIndex(type)];
  for (const auto& group : groups)
    if (group->GroupName == name) return group;
  auto group = std::make_shared<AudioGroup>(name, type);
  // The setting builds its keys from the group's name and type, so the group must exist first. It
  // joins the list only after its setting is in place, because players use Setting without a
  // check.
  auto setting = std::make_shared<DefaultAudioGroupSetting>();
  setting->Create(*group);
  group->Setting = std::move(setting);
  groups.push_back(group);
  return group;
}

// Returns a copy, so the caller can create or release groups while walking it.
std::vector<std::shared_ptr<AudioGroup>> AudioGroup::Groups(AudioPlayType type) {
  if (!ValidType(type)) return {};
  return State().groups[TypeIndex(type)];
}

BindablePropertyPlayerPrefsByFloat& AudioGroup::TypeVolumeScale(AudioPlayType type) {
  if (!ValidType(type)) throw System::Exception("未知分组");
  // Made on first use and left in place by Release, so the reference holds until the state is
  // reset.
  auto& slot = State().typeScales[TypeIndex(type)];
  if (!slot)
    slot = std::make_unique<FloatSetting>(
        "AUDIOKIT_" + PlayTypeName(type) + "_GROUPVOLUMESCALE_SETTING", 1.0f);
  return *slot;
}

// Outside EveryOne a name passes once per window, and all Sound groups share the window. With a
// length of 10 and a window opened at frame 100, a name played at 100 is refused at 105 and at
// 110, and passes at 111, where a new window opens. A name first played at 109 passes again at 111
// too.
bool AudioGroup::CheckPlaySound(const std::string& name) {
  auto& state = State();
  if (state.playSoundMode == AudioKit::PlaySoundModes::EveryOne) return true;
  const int32_t frame = QuarnEngine::Time::frameCount();
  if (frame - state.globalFrameCount > state.soundFrameCount) {
    state.globalFrameCount = frame;
    state.windowNames.clear();
    state.windowNames.insert(name);
    return true;
  }
  return state.windowNames.insert(name).second;
}

void AudioGroup::StopAll(AudioPlayType type) {
  for (const auto& group : Groups(type)) group->Stop();
}

// A group still held by a caller lives on but is no longer found by name; the next request for
// that name makes a new one.
void AudioGroup::Release() {
  for (auto& groups : State().groups) {
    const auto snapshot = groups;
    for (const auto& group : snapshot) group->Dispose();
    groups.clear();
  }
}

// ================================================================================= AudioKit

bool AudioKit::Init(std::shared_ptr<IAudioLoaderPools> loaderFactory) {
  auto& state = State();
  // Already initialised: the info-level log of the framework discards this notice.
  if (state.isInit) return false;
  state.isInit = true;
  state.config.LoaderPools = std::make_shared<AudioLoaderPools>(std::move(loaderFactory));
  return true;
}

bool AudioKit::IsInit() {
  return State().isInit;
}

std::shared_ptr<AudioGroup> AudioKit::Music(std::string_view name) {
  return AudioGroup::GetOrAddAudioGroup(
      AudioPlayType::Music, name.empty() ? DEFAULT_MUSIC_GROUP_NAME : std::string(name));
}
std::shared_ptr<AudioGroup> AudioKit::Voice(std::string_view name) {
  return AudioGroup::GetOrAddAudioGroup(
      AudioPlayType::Voice, name.empty() ? DEFAULT_VOICE_GROUP_NAME : std::string(name));
}
std::shared_ptr<AudioGroup> AudioKit::Sound(std::string_view name) {
  return AudioGroup::GetOrAddAudioGroup(
      AudioPlayType::Sound, name.empty() ? DEFAULT_SOUND_GROUP_NAME : std::string(name));
}
// Takes an empty name as it is, where Music, Voice and Sound replace it with the default group's
// name.
std::shared_ptr<AudioGroup> AudioKit::GetOrCreateAudioGroup(AudioPlayType type,
                                                            const std::string& name) {
  return AudioGroup::GetOrAddAudioGroup(type, name);
}

// Throws on an invalid type, where AudioGroup::Groups returns an empty list.
std::vector<std::shared_ptr<AudioGroup>> AudioKit::FindGroups(AudioPlayType type) {
  if (!ValidType(type))
    throw System::NullReferenceException("分组类型标记丢失! AudioPlayType:" + PlayTypeName(type));
  return AudioGroup::Groups(type);
}

void AudioKit::ForEachGroup(AudioPlayType type,
                            const System::Action<std::shared_ptr<AudioGroup>>& action) {
  for (const auto& group : FindGroups(type))
    if (action) action(group);
}

BindablePropertyPlayerPrefsByFloat& AudioKit::MusicVolumeScale() {
  return AudioGroup::TypeVolumeScale(AudioPlayType::Music);
}
BindablePropertyPlayerPrefsByFloat& AudioKit::VoiceVolumeScale() {
  return AudioGroup::TypeVolumeScale(AudioPlayType::Voice);
}
BindablePropertyPlayerPrefsByFloat& AudioKit::SoundVolumeScale() {
  return AudioGroup::TypeVolumeScale(AudioPlayType::Sound);
}
BindablePropertyPlayerPrefsByFloat& AudioKit::AudioVolumeScale() {
  auto& slot = State().audioVolumeScale;
  if (!slot) slot = std::make_unique<FloatSetting>("AUDIOKIT_ALLAUDIOVOLUME_SCALE", 1.0f);
  return *slot;
}

AudioKit::PlaySoundModes AudioKit::PlaySoundMode() {
  return State().playSoundMode;
}
void AudioKit::SetPlaySoundMode(PlaySoundModes mode) {
  State().playSoundMode = mode;
}
int32_t AudioKit::SoundFrameCountForIgnoreSameSound() {
  return State().soundFrameCount;
}
void AudioKit::SetSoundFrameCountForIgnoreSameSound(int32_t frames) {
  State().soundFrameCount = frames;
}

std::shared_ptr<IAudioLoader> AudioKit::GetAudioLoader(std::string_view name) {
  for (const auto& [clipName, loader] : State().loaders)
    if (clipName == name) return loader;
  return nullptr;
}

// Keeps one loader per requested name, so repeated requests share it and the clip it holds.
std::shared_ptr<IAudioLoader> AudioKit::GetOrAddAudioLoader(std::string_view name) {
  if (auto loader = GetAudioLoader(name)) return loader;
  auto& state = State();
  if (!state.config.LoaderPools)
    throw System::NullReferenceException(
        "加载没有对AudioKit进行初始化！请调用一次AudioKit.Init()方法才可以获取Loader！Config."
        "LoaderPools "
        "is Null!");
  auto loader = state.config.LoaderPools->Get();
  // A null loader is not recorded, so the next request asks the pools again.
  if (loader) state.loaders.emplace_back(std::string(name), loader);
  return loader;
}

// The reverse lookup for the sweep, which knows the loader but not the name it was requested
// under. An unknown loader gives an empty name.
std::string AudioKit::NameOfLoader(const std::shared_ptr<IAudioLoader>& loader) {
  for (const auto& [clipName, held] : State().loaders)
    if (held == loader) return clipName;
  return {};
}

void AudioKit::RemoveLoaderName(const std::string& name) {
  auto& loaders = State().loaders;
  std::erase_if(loaders, [&](const auto& entry) { return entry.first == name; });
}

void AudioKit::Release() {
  // Groups go first, so their players have let go of their loaders before these return to the
  // pools.
  AudioGroup::Release();
  auto& state = State();
  for (const auto& [name, loader] : state.loaders)
    if (state.config.LoaderPools) state.config.LoaderPools->Release(loader);
  state.loaders.clear();
  // Allows another Init. The pools object, the volume scales and the play mode stay as they are
  // until then.
  state.isInit = false;
}

AudioConfig& AudioKit::Config() {
  return State().config;
}

void AudioKit::PlayMusic() {
  throw System::Exception("PlayMusic方法已不再支持实现,请调用AudioKit.Music()方法!");
}
void AudioKit::PlayVoice() {
  throw System::Exception("PlayVoice方法已不再支持实现,请调用AudioKit.Voice()方法!");
}
void AudioKit::PlaySound() {
  throw System::Exception("PlaySound方法已不再支持实现,请调用AudioKit.Sound()方法!");
}

// ============================================================================= AudioManager

void AudioManager::OnInit() {
  audioPools = std::make_unique<Pools::SimpleObjectPools<PlayerPtr>>(
      [] { return std::make_shared<Audio::AudioPlayer>(); }, 10, 200);
  CheckAudioListener();
  // The sweep lives on the frame hub and keeps its cache: a destroyed manager's idle loaders
  // are still given back.
  auto sweep = [](std::shared_ptr<IdleLoaders> idle) -> QuarnEngine::Routine {
    for (;;) {
      Sweep(*idle);
      co_yield QuarnEngine::WaitForSeconds(static_cast<float>(AudioKit::DETECTION_INTERVAL));
    }
  };
  MonoHelper::Start(sweep(idle_));
}

void AudioManager::OnDestroy() {
  audioListener_ = nullptr;
  SingletonMono<AudioManager>::OnDestroy();
}

// Needs OnInit to have made the pool, while Release and IdlePlayers accept a missing one.
PlayerPtr AudioManager::GetAudio() {
  return audioPools->Get();
}

void AudioManager::Release(const PlayerPtr& player) {
  if (audioPools && player) audioPools->Release(player);
}

int32_t AudioManager::IdlePlayers() const {
  return audioPools ? audioPools->Count() : 0;
}

void AudioManager::AddLoaderCacheTime(const std::shared_ptr<IAudioLoader>& loader) {
  if (!loader || !loader->Clip()) return;
  const std::string name = loader->Clip()->name();
  auto& entries = idle_->cacheLoaderPools;
  // Adding a clip that is already listed replaces its entry, so its idle time starts again from
  // now.
  std::erase_if(entries, [&](const AudioCache& c) { return c.clipName == name; });
  entries.push_back({name, QuarnEngine::Time::time(), loader});
}

void AudioManager::CheckLoaderCache(const std::shared_ptr<IAudioLoader>& loader) {
  if (!loader || !loader->Clip()) return;
  const std::string name = loader->Clip()->name();
  std::erase_if(idle_->cacheLoaderPools, [&](const AudioCache& c) { return c.clipName == name; });
}

void AudioManager::CheckAudioListener() {
  // An existing listener in the scene is used first; the manager adds one to its own object only
  // when none is found.
  if (audioListener_) return;
  audioListener_ = QuarnEngine::Object::FindObjectOfType<QuarnEngine::AudioListener>();
  if (!audioListener_) audioListener_ = gameObject()->AddComponent<QuarnEngine::AudioListener>();
}

void AudioManager::SweepIdleLoaders() {
  Sweep(*idle_);
}

void AudioManager::Sweep(IdleLoaders& idle) {
  const float now = QuarnEngine::Time::time();
  auto& entries = idle.cacheLoaderPools;
  // Entries that are due are copied out first, because the second loop erases from this list and
  // that would break a walk over it.
  for (const auto& entry : entries)
    if (now - entry.cacheLoadingTime >= static_cast<float>(AudioKit::UNLOAD_CACHESECOUND))
      idle.releaseCache.push_back(entry);
  for (const auto& entry : idle.releaseCache) {
    // Read before the pool gets the loader back, which may empty it. The recorded name stands in
    // when the loader has no clip any more.
    const std::string clipName =
        entry.loader && entry.loader->Clip() ? entry.loader->Clip()->name() : entry.clipName;
    std::erase_if(entries, [&](const AudioCache& c) { return c.clipName == clipName; });
    if (const auto& pools = AudioKit::Config().LoaderPools) pools->Release(entry.loader);
    // The loader is registered under the requested name, which can differ from the clip's, hence
    // the lookup by loader. Once it is forgotten, the next request takes a loader from the pools
    // instead of using the released one.
    const std::string key = AudioKit::NameOfLoader(entry.loader);
    if (!key.empty()) AudioKit::RemoveLoaderName(key);
  }
  idle.releaseCache.clear();
}

}  // namespace TansyFrameWork::Audio
