// The facade's decisions (condition-paid videos, interstitials that always continue), the
// forwarding backend and the analytics event builders.
#include "game/data/SDKTool.h"

#include "engine/async/Async.h"
#include "sdk/PloverSdk.h"

namespace Game {

// ------------------------------------------------------------------ PloverImpl

namespace {
// Routes ads, analytics and remote configuration through one replaceable backend. SDKTool's static
// methods fetch the backend from a process-wide slot and forward to it, and PloverImpl passes the
// calls on to the SDK, converting strings and callbacks on the way. Decisions that spare an SDK
// call, such as a reward granted by condition or an interstitial that is skipped, are taken in
// SDKTool. The event builders at the end all go out through SDKTool::Track.
Plover::PloverSdk& Sdk() {
  return *Plover::PloverSdk::Instance();
}
}  // namespace

QuarnEngine::QuarnTask<std::string> PloverImpl::RequestRemoteConfig() {
  struct Pending {
    std::string result;
    bool completed = false;
  };
  // The state is shared by the SDK's callback and the waiting coroutine, so a late answer still
  // has somewhere to write if the coroutine is already gone.
  auto pending = std::make_shared<Pending>();
  Sdk().RequestRemoteConfig(
      [pending](const std::string& text) {
        // The text is stored before the flag is raised, because the flag is what ends the wait.
        pending->result = text;
        pending->completed = true;
      },
      8.0f);
  auto wait = QuarnEngine::Async::WaitUntil([pending] { return pending->completed; });
  co_await wait;
  co_return pending->result;
}

Game::NetworkType PloverImpl::NetworkType() {
  return Sdk().GetNetworkType();
}

void PloverImpl::Track(std::string_view eventName, std::string_view key, const SdkValue& value) {
  Sdk().Track(std::string(eventName), std::string(key), value, EventLevel::Level_0);
}

void PloverImpl::Track(std::string_view eventName, const KVItems& dict) {
  Sdk().Track(std::string(eventName), dict, EventLevel::Level_0);
}

void PloverImpl::ShowBanner(BannerType bannerType) {
  Sdk().ShowBanner(bannerType);
}

bool PloverImpl::GetVideoFlag() {
  return Sdk().GetVideoFlag();
}

bool PloverImpl::ShowVideo(std::string_view viewName, System::Action<> success,
                           System::Action<> failed) {
  Plover::PloverSdk& sdk = Sdk();
  // Returning here means neither callback will run, so the caller has to act on the false result.
  if (!sdk.GetVideoFlag()) return false;
  // A missing callback stays missing (the SDK skips it).
  Plover::Action onSuccess, onFail;
  // Wrapping an empty action unconditionally would give the SDK a callback that looks present but
  // calls nothing, so the wrapper is made only for a real one.
  if (success) onSuccess = [success] { success(); };
  if (failed) onFail = [failed] { failed(); };
  sdk.ShowVideo(std::string(viewName), std::move(onSuccess), std::move(onFail));
  return true;
}

bool PloverImpl::GetIntersFlag() {
  return Sdk().GetIntersFlag();
}

// Unlike ShowVideo, this does not test availability; SDKTool::ShowInters asks GetIntersFlag first.
void PloverImpl::ShowInters(std::string_view viewName, System::Action<> onClose) {
  Plover::Action close;
  if (onClose) close = [onClose] { onClose(); };
  Sdk().ShowInters(std::string(viewName), std::move(close));
}

void PloverImpl::ShowNative(std::string_view viewName) {
  Sdk().ShowNativeAd(std::string(viewName));
}

void PloverImpl::HideBanner() {
  Sdk().HideBanner();
}

// ------------------------------------------------------------------ SDKTool

namespace {

// A function-local static is built at the first call, so no backend exists until something asks
// for one.
std::shared_ptr<IPluginAD>& ImplSlot() {
  static std::shared_ptr<IPluginAD> impl = std::make_shared<PloverImpl>();
  return impl;
}

std::shared_ptr<RemoteConfig>& RemoteConfigSlot() {
  static std::shared_ptr<RemoteConfig> config;
  return config;
}

}  // namespace

// The reference holds only until SetImplForTesting replaces the backend, so fetch it anew for each
// call instead of keeping it.
IPluginAD& SDKTool::Impl() {
  return *ImplSlot();
}

void SDKTool::SetImplForTesting(std::shared_ptr<IPluginAD> impl) {
  ImplSlot() = impl ? std::move(impl) : std::make_shared<PloverImpl>();
}

// This returns the slot itself, not a copy: a kept reference shows a later SetRemoteConfig. The
// pointer is null before the first one.
const std::shared_ptr<RemoteConfig>& SDKTool::RemoteConfig() {
  return RemoteConfigSlot();
}

// Inside the class the plain name RemoteConfig means the method above, so the type needs its
// Game:: prefix.
void SDKTool::SetRemoteConfig(std::shared_ptr<Game::RemoteConfig> config) {
  RemoteConfigSlot() = std::move(config);
}

Game::NetworkType SDKTool::NetworkType() {
  return Impl().NetworkType();
}

void SDKTool::ShowBanner(BannerType bannerType) {
  Impl().ShowBanner(bannerType);
}

void SDKTool::HideBanner() {
  Impl().HideBanner();
}

QuarnEngine::QuarnTask<std::string> SDKTool::RequestRemoteConfig() {
  auto request = Impl().RequestRemoteConfig();
  co_return co_await request;
}

void SDKTool::Track(std::string_view eventName, std::string_view key, const SdkValue& value) {
  Impl().Track(eventName, key, value);
}

void SDKTool::Track(std::string_view eventName, const KVItems& dict) {
  Impl().Track(eventName, dict);
}

void SDKTool::ShowInters(std::string_view viewName, System::Action<> onClose) {
  if (Impl().GetIntersFlag()) {
    Impl().ShowInters(viewName, std::move(onClose));
    return;
  }
  // onClose is moved only in the branch that returns, so it is still intact here and the caller's
  // flow continues without an ad.
  if (onClose) onClose();
}

bool SDKTool::GetVideoFlag() {
  return Impl().GetVideoFlag();
}

bool SDKTool::ShowVideo(const System::Func<bool>& condition, std::string_view viewName,
                        System::Action<VideoType> success, System::Action<> failed) {
  // The condition is evaluated once, and a true result returns true even when there is no success
  // callback.
  if (condition && condition()) {
    if (success) success(VideoType::Condition);
    return true;
  }
  // The wrapper adds the video type the backend does not know about. It is never empty itself, so
  // the test for a missing success callback sits inside it.
  System::Action<> rewarded([success] {
    if (success) success(VideoType::Sdk);
  });
  return Impl().ShowVideo(viewName, std::move(rewarded), std::move(failed));
}

void SDKTool::ShowNative(std::string_view viewName) {
  Impl().ShowNative(viewName);
}

// ------------------------------------------------------------------ analytics events

void LoadEvent::Track(std::string_view stepName, std::string_view stepValue) {
  SDKTool::Track("load", stepName, std::string(stepValue));
}

// Here the argument is the value: Track("tap") sends "ue_action" = "tap".
void UeEvent::Track(std::string_view ueAction) {
  KVItems items;
  items.Add("ue_action", std::string(ueAction));
  SDKTool::Track("ue", items);
}

// Here the first argument is the key: Track("tap", "play") sends "tap" = "play", with no
// "ue_action" entry.
void UeEvent::Track(std::string_view ue_action, std::string_view ue_Value) {
  SDKTool::Track("ue", ue_action, std::string(ue_Value));
}

// The first argument becomes the key inside "sub_game", not the name of the event. TrackAction,
// TrackId and TrackState each fix that key.
void GameEvent::Track(std::string_view eventName, std::string_view eventValue) {
  KVItems items;
  items.Add(std::string(eventName), std::string(eventValue));
  SDKTool::Track("sub_game", items);
}

void GameEvent::TrackAction(std::string_view game_action) {
  Track("game_action", game_action);
}

void GameEvent::TrackId(std::string_view game_id) {
  Track("game_id", game_id);
}

void GameEvent::TrackState(std::string_view game_state) {
  Track("game_state", game_state);
}

}  // namespace Game
