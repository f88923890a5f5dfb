// The process-wide SDK slot and the SDK without adapter: no ads, no events, an empty remote
// configuration at once.
#include "game/data/PloverSdk.h"

namespace Game {

namespace {

class NoAdapterSdk final : public IPloverSdk {
 public:
  bool GetVideoFlag() override { return false; }
  // Neither callback is called, so callers should ask GetVideoFlag() first, which is false here.
  void ShowVideo(std::string_view, System::Action<>, System::Action<>) override {}
  bool GetIntersFlag() override { return false; }
  void ShowInters(std::string_view, System::Action<>) override {}
  void ShowBanner(BannerType) override {}
  void HideBanner() override {}
  void ShowNativeAd(std::string_view) override {}
  Game::NetworkType GetNetworkType() override { return NetworkType::UnKnown; }
  void Track(std::string_view, std::string_view, const std::any&, EventLevel) override {}
  void Track(std::string_view, const KVItems*, EventLevel) override {}
  // The answer comes before this call returns and the time-out is ignored, so the caller's state
  // must be ready beforehand.
  void RequestRemoteConfig(System::Action<std::string> complete, float) override {
    if (complete) complete(std::string());
  }
};

// A function-local static is built on first use, so the slot already holds an SDK whenever
// Instance() is called.
std::shared_ptr<IPloverSdk>& Slot() {
  static std::shared_ptr<IPloverSdk> sdk = std::make_shared<NoAdapterSdk>();
  return sdk;
}

}  // namespace

// The slot owns the object; a reference kept across Install() may dangle.
IPloverSdk& PloverSdk::Instance() {
  return *Slot();
}

void PloverSdk::Install(std::shared_ptr<IPloverSdk> sdk) {
  Slot() = sdk ? std::move(sdk) : std::make_shared<NoAdapterSdk>();
}

}  // namespace Game
