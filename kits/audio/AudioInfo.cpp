// AudioInfo: loading at creation, clip choice and playing through its group.
#include "kits/audio/AudioInfo.h"

#include "assetbundles/AssetBundleManager.h"
#include "engine/assets/Resources.h"
#include "engine/core/Random.h"

namespace TansyFrameWork::Audio {

namespace {

// Loads the configured clips when the component is created and plays them through the audio-kit
// group that its play type and group name select. Awake fills clip or Clips, Clip() only chooses
// among what is already there, and Play hands the choice to the group and stores the name of the
// chosen clip. Stop, Pause and Resume pass that name to a Sound group, where it reaches the
// group's players holding that clip; Music and Voice groups have a single player and get the call
// without a name.
ClipRef LoadFromBundle(const std::string& project, const std::string& asset) {
  return KilnABManager::AssetBundleManager::LoadAsset<QuarnEngine::AudioClip>(project, asset);
}

}  // namespace

void AudioInfo::Awake() {
  if (audioType == AudioType::Single) {
    if (loadType == LoadType::Resources)
      clip = QuarnEngine::Resources::Load<QuarnEngine::AudioClip>(resourcesPath);
    else if (loadType == LoadType::KilnABManager)
      clip = LoadFromBundle(projectName, assetName);
  } else if (loadType != LoadType::Clip) {
    if (assetOrResName.empty()) return;  // nothing to load, nothing plays
    Clips.assign(assetOrResName.size(), nullptr);
    for (size_t i = 0; i < assetOrResName.size(); ++i) {
      Clips[i] = loadType == LoadType::Resources
                     ? QuarnEngine::Resources::Load<QuarnEngine::AudioClip>(assetOrResName[i])
                     : LoadFromBundle(projectName, assetOrResName[i]);
    }
  }
  if (PlayOnAwake) Play();
}

void AudioInfo::OnEnable() {
  if (PlayOnEnable) Play();
}

ClipRef AudioInfo::Clip() const {
  if (audioType == AudioType::Single) return clip;
  if (Clips.empty()) return nullptr;
  // The draw is used directly as an index, so it relies on Range leaving out its upper bound: 3
  // clips must give 0, 1 or 2.
  return Clips[static_cast<size_t>(QuarnEngine::Random::Range(0, static_cast<int>(Clips.size())))];
}

std::shared_ptr<AudioGroup> AudioInfo::Group() const {
  switch (playType) {
    case AudioPlayType::Sound:
      return AudioKit::Sound(GroupName);
    case AudioPlayType::Voice:
      return AudioKit::Voice(GroupName);
    case AudioPlayType::Music:
      return AudioKit::Music(GroupName);
  }
  return nullptr;
}

void AudioInfo::Play() {
  const auto group = Group();
  if (!group) return;
  auto player = group->Build(*this);
  player->AudioSourceSoundSetting(SoundSetting);
  if (Loop) player->Loop();
  // Read before Play, because a clip of length 0 is already cancelled inside Play and its info
  // reset.
  currentClipName = player->Info().nameOrPath;
  player->Play();
}

void AudioInfo::Stop() {
  if (const auto group = Group()) {
    if (playType == AudioPlayType::Sound)
      group->Stop(currentClipName);
    else
      group->Stop();
  }
}

void AudioInfo::Pause() {
  if (const auto group = Group()) {
    if (playType == AudioPlayType::Sound)
      group->Pause(currentClipName);
    else
      group->Pause();
  }
}

void AudioInfo::Resume() {
  if (const auto group = Group()) {
    if (playType == AudioPlayType::Sound)
      group->Resume(currentClipName);
    else
      group->Resume();
  }
}

}  // namespace TansyFrameWork::Audio
