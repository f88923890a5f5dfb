// SDKTool: the game's one way to ads, analytics and remote configuration, over a backend
// (IPluginAD) whose game implementation (PloverImpl) forwards to the SDK layer's facade
// (Plover::PloverSdk); and the builders of the game's three analytics events "load", "ue" and
// "sub_game".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/async/QuarnTask.h"
#include "engine/system/Delegate.h"
#include "game/data/RemoteConfig.h"
#include "sdk/SdkRecords.h"

namespace Game {

// The SDK layer's types, as the game names them.
using BannerType = Plover::BannerType;
using NetworkType = Plover::NetworkType;
using EventLevel = Plover::EventLevel;
using KVItems = Plover::KVItems;
using SdkValue = Plover::SdkValue;

class IPluginAD {
 public:
  virtual ~IPluginAD() = default;
  virtual QuarnEngine::QuarnTask<std::string> RequestRemoteConfig() = 0;
  virtual Game::NetworkType NetworkType() = 0;
  // One entry `key` = `value` (no value counts as the integer 1).
  virtual void Track(std::string_view eventName, std::string_view key, const SdkValue& value) = 0;
  virtual void Track(std::string_view eventName, const KVItems& dict) = 0;
  virtual void ShowBanner(BannerType bannerType) = 0;
  virtual bool GetVideoFlag() = 0;
  // True when the video was started.
  virtual bool ShowVideo(std::string_view viewName, System::Action<> success,
                         System::Action<> failed) = 0;
  virtual bool GetIntersFlag() = 0;
  virtual void ShowInters(std::string_view viewName, System::Action<> onClose) = 0;
  virtual void ShowNative(std::string_view viewName) = 0;
  virtual void HideBanner() = 0;
};

// Forwards to Plover::PloverSdk::Instance(), taken on every call; events go at level 0. No
// state.
class PloverImpl final : public IPluginAD {
 public:
  // Waits (once per frame) for the SDK's one answer; the SDK times out after 8 s of game time.
  QuarnEngine::QuarnTask<std::string> RequestRemoteConfig() override;
  Game::NetworkType NetworkType() override;
  void Track(std::string_view eventName, std::string_view key, const SdkValue& value) override;
  void Track(std::string_view eventName, const KVItems& dict) override;
  void ShowBanner(BannerType bannerType) override;
  bool GetVideoFlag() override;
  // Shows a video only while the SDK says one is available; the result is that flag.
  bool ShowVideo(std::string_view viewName, System::Action<> success,
                 System::Action<> failed) override;
  bool GetIntersFlag() override;
  void ShowInters(std::string_view viewName, System::Action<> onClose) override;
  void ShowNative(std::string_view viewName) override;
  void HideBanner() override;
};

// Main thread.
class SDKTool {
 public:
  enum class VideoType : int32_t { Condition = 0, Sdk = 1 };

  // The backend, a PloverImpl made at first use.
  static IPluginAD& Impl();
  // The remote configuration of the process; absent until the loading screen sets it.
  static const std::shared_ptr<Game::RemoteConfig>& RemoteConfig();
  static void SetRemoteConfig(std::shared_ptr<Game::RemoteConfig> config);

  static Game::NetworkType NetworkType();
  static void ShowBanner(BannerType bannerType);
  static void HideBanner();
  // The remote text (a failure of the request reaches the awaiting caller).
  static QuarnEngine::QuarnTask<std::string> RequestRemoteConfig();
  static void Track(std::string_view eventName, std::string_view key, const SdkValue& value);
  static void Track(std::string_view eventName, const KVItems& dict);
  // Shows an interstitial when one may be shown; otherwise runs `onClose` before returning.
  // Either way `onClose` runs once.
  static void ShowInters(std::string_view viewName, System::Action<> onClose);
  static bool GetVideoFlag();
  // A true `condition` grants the reward at once: success(Condition), true, and no SDK call.
  // Otherwise a video is asked for: false when none can be shown (no callback will ever run),
  // else success(Sdk) on the reward or `failed` (may be null) when it closed without one.
  static bool ShowVideo(const System::Func<bool>& condition, std::string_view viewName,
                        System::Action<VideoType> success, System::Action<> failed);
  static void ShowNative(std::string_view viewName);

  // Tests replace the backend; null restores a PloverImpl.
  static void SetImplForTesting(std::shared_ptr<IPluginAD> impl);
};

// "load": one pair (stepName, stepValue).
struct LoadEvent {
  static void Track(std::string_view stepName, std::string_view stepValue);
};

// "ue": "ue_action" = ueAction, or one caller-chosen pair.
struct UeEvent {
  static void Track(std::string_view ueAction);
  static void Track(std::string_view ue_action, std::string_view ue_Value);
};

// "sub_game": one pair eventName = eventValue.
struct GameEvent {
  static void Track(std::string_view eventName, std::string_view eventValue);
  static void TrackAction(std::string_view game_action);
  static void TrackId(std::string_view game_id);
  static void TrackState(std::string_view game_state);
};

}  // namespace Game
