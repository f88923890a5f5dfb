// The SDK facade as the game's ads, analytics and remote-configuration facade uses it: the
// contract (IPloverSdk), its value types, and the process-wide instance. The SDK layer installs
// its implementation at start-up; until then, or when the sales channel has no adapter, the
// built-in one behaves as an SDK without adapter.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/system/Delegate.h"
#include "sdk/SdkRecords.h"

namespace Game {

// The SDK layer's own enumerations, shared rather than repeated.
using BannerType = Plover::BannerType;
using NetworkType = Plover::NetworkType;
using EventLevel = Plover::EventLevel;

// The analytics key-value record: text to value.
using KVItems = std::map<std::string, std::any>;

// Callbacks arrive on the main thread.
class IPloverSdk {
 public:
  virtual ~IPloverSdk() = default;
  // A rewarded video can be shown now.
  virtual bool GetVideoFlag() = 0;
  // Shows a rewarded video: `success` when the reward is earned, `fail` when it closed without.
  virtual void ShowVideo(std::string_view sceneName, System::Action<> success,
                         System::Action<> fail) = 0;
  virtual bool GetIntersFlag() = 0;
  // Shows an interstitial; `onClose` when it closes.
  virtual void ShowInters(std::string_view sceneName, System::Action<> onClose) = 0;
  virtual void ShowBanner(BannerType bannerType) = 0;
  virtual void HideBanner() = 0;
  virtual void ShowNativeAd(std::string_view scene) = 0;
  virtual Game::NetworkType GetNetworkType() = 0;
  // One entry `field` = `value` (an empty value counts as the integer 1).
  virtual void Track(std::string_view eventName, std::string_view field, const std::any& value,
                     EventLevel level) = 0;
  // `items` may be null.
  virtual void Track(std::string_view eventName, const KVItems* items, EventLevel level) = 0;
  // Answers `complete` exactly once: the remote text, or the empty text after `timeOut`
  // seconds of game time (at once without an adapter).
  virtual void RequestRemoteConfig(System::Action<std::string> complete, float timeOut) = 0;
};

class PloverSdk {
 public:
  // The installed SDK, or the one without adapter.
  static IPloverSdk& Instance();
  // Installs the SDK (null goes back to the one without adapter). Main thread.
  static void Install(std::shared_ptr<IPloverSdk> sdk);
};

}  // namespace Game
