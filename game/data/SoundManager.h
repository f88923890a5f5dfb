// SoundManager: the game's audio group names and the audio kit's clip loader over the
// preloaded asset cache.
#pragma once

#include <memory>
#include <string_view>

#include "kits/audio/AudioLoaders.h"

namespace Game {

class SoundManager {
 public:
  static constexpr int MAX_SOUNDS = 8;
  static constexpr const char* GroupUI = "GroupUI";
  static constexpr const char* GroupGameUI = "GroupGameUI";
  static constexpr const char* GroupGameWin = "GroupGameWin";
  static constexpr const char* GroupRollFloor = "GroupRollFloor";
  static constexpr const char* GroupRollPipe = "GroupRollPipe";
  static constexpr const char* GroupNormal = "GroupNormal";
  static constexpr const char* GroupProp = "GroupProp";
  static constexpr const char* GroupTrap = "GroupTrap";
  static constexpr const char* GroupDropBall = "GroupDropBall";
  static constexpr const char* GroupSafeBox = "GroupSafeBox";
  static constexpr const char* GroupCircus = "GroupCircus";
  static constexpr const char* GroupRevive = "GroupRevive";
  static constexpr const char* GroupSnow = "GroupSnow";

  // One clip name at a time, fetched through ResourcesManager from the address
  // "Assets/AppData/AudioClip/WAV/" + name + ".wav". The cache owns the clips, so UnLoad
  // releases nothing: a clip the cache still hands out is never released under it.
  class SoundLoader final : public TansyFrameWork::Audio::IAudioLoader,
                            public std::enable_shared_from_this<SoundLoader> {
   public:
    TansyFrameWork::Audio::ClipRef Clip() const override { return audioClip; }
    // Refused: audio is loaded asynchronously only (System::NotImplementedException).
    TansyFrameWork::Audio::ClipRef LoadClip(std::string_view path) override;
    void LoadClipAsync(std::string_view path,
                       System::Action<TansyFrameWork::Audio::ClipRef> completedLoad) override;
    void UnLoad() override;

    TansyFrameWork::Audio::ClipRef audioClip;
  };

  class SoundLoaderPools final : public TansyFrameWork::Audio::IAudioLoaderPools {
   public:
    std::shared_ptr<TansyFrameWork::Audio::IAudioLoader> CreateAudioLoader() override {
      return std::make_shared<SoundLoader>();
    }
  };
};

}  // namespace Game
