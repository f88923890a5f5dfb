// BremGoogleSdk: the store adapter of the Google Play channel. Each operation becomes a call on
// the phone's Java side (activity or ad bridge) and each Java answer the callbacks the facade
// expects. Ad outcomes are one-shot per showing and decided at the close.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ActionHandler.h"
#include "sdk/BaseSdk.h"
#include "sdk/BremBridge.h"

namespace Plover {

class BremGoogleSdk : public BaseSdk {
 public:
  static void Log(const std::string& content) { PloverSdk::Log("[BremGoogleSdk] " + content); }

  void OnCreate() override;
  void InitSdk(Action success, Action fail = nullptr) override;
  BremAdBridge& AdBridge();

  // Ads.
  void ShowBanner(BannerType bannerType) override;
  void HideBanner() override;
  bool HasInters() override;
  void ShowInters(const std::string& sceneName = "unknown", Action onClose = nullptr) override;
  void ShowInterstitial(const std::string& sceneName, Action onShow,
                        Action onClose = nullptr) override;
  bool HasVideo() override;
  void ShowVideo(const std::string& sceneName, Action success, Action fail = nullptr) override;
  bool HasRewardInters() override;
  void ShowRewardInters(const std::string& sceneName, Action success,
                        Action fail = nullptr) override;
  bool GetTemplateAdFlag() override;
  void ShowTemplateAd(const std::string& scene) override;
  void HideTemplateAd() override;
  bool HasBigNative() override;
  bool HasNative() override;
  void ShowBigNative(const std::string& scene) override;
  void ShowNativeAd(const std::string& scene) override;
  void HideBigNative() override;
  void HideNative() override;
  bool GetPatchAdFlag() override;
  void ShowPatchAd(const std::string& scene, PatchAdType type, float xNormalize, float yNormalize,
                   float widthNormalize, float heightNormalize) override;
  void HidePatchAd() override;
  void OnAdResult(const BremAdResult& result);

  // Analytics and configuration.
  void Track(const std::string& eventName, const KVItems& items,
             EventLevel level = EventLevel::Level_0) override;
  void TrackUserProperty(const KVItems& items) override;
  NetworkType GetNetworkType() override;
  void RequestRemoteConfig(Callback<const std::string&> callback) override;
  void OnRemoteConfigResult(const std::string& config);
  // The event JSON sent with "track".
  static std::string TrackJson(const std::string& eventName, const KVItems& items,
                               EventLevel level);

  // Accounts.
  void LoginGoogle(Callback<const std::string&, const std::string&> success = nullptr,
                   Action fail = nullptr) override;
  void Login(Action success = nullptr, Action fail = nullptr) override;
  void OnLoginResult(const BremLoginResult* result);
  std::string GetSDKUserID() override;
  std::string GetSdkUID() override;
  std::string GetSDKUserPicUrl() override;

  // Games service.
  void LoginGooglePlayGame(Callback<const LoginGooglePlayGameResult&> callback) override;
  void LoadSnapshot(Callback<const LoadSnapshotResult&> callback) override;
  void SaveSnapshot(const std::string& data, Callback<const SaveSnapshotResult&> callback) override;
  void OnSnapshotResult(const BremSnapshotResult& result);
  void SubmitScore(const std::string& leaderboardId, std::int64_t score) override;
  void ShowLeaderboard(const std::string& leaderboardId) override;

  // Device services (the guarded ones answer their defaults on a Java failure).
  bool IsRequirePushPermission() override;
  void OpenPush() override;
  std::string GetPushRewardMessage(const std::string& key = "REWARD_PUSH_DATA") override;
  std::string GetCrossRewardMessage(const std::string& key = "REWARD_CROSS_DATA") override;
  std::vector<CrossInfo> GetCrossList(const std::string& type, int count) override;
  void CrossAction(CrossActionType action, const CrossInfo& crossInfo,
                   const std::string& sceneId) override;
  bool IsAvailableNewVersion() override;
  void StartUpdateNewVersion() override;
  void ShowPrivacy() override;
  bool IsEURegion() override;
  bool IsSupportPrivacyBtn() override;
  void OpenReview() override;
  void OpenNativeReview() override;
  void OpenStore(const std::string& pkm) override;
  void OpenWifiSettings() override;
  void OpenPhoneSettings() override;
  DeviceInfo GetDeviceInfo() override;
  void PhoneVibrate(const std::string& type) override;

  // Asset packs.
  static std::string ChangePackName(const std::string& packName);
  // Pack names are "pad_" + [a-z0-9_]; anything else is refused ("" is passed through).
  static bool IsValidPackName(const std::string& normalised);
  void RequestAssetDelivery(const std::string& packName,
                            Callback<const std::string&, const std::string&> action) override;
  std::string GetAssetPath(const std::string& packName) override;
  void RemovePack(const std::string& packName) override;
  void CancelPack(const std::string& packName) override;
  void OnFetchPadResult(const std::string& code, const std::string& data);
  // Mirrors `from` (a pack folder) into `to`: targets keep their path relative to the pack's
  // "assets" folder, are confined to `to`, symlinks are skipped, equal files are not copied.
  static void CopyFolderIfNoExistsOrMD5NoMatch(const std::string& from, const std::string& to);
  static bool PadFileIsMatch(const std::string& path1, const std::string& path2);
  // Delivered-asset root (persistent data folder + "/pad_assets").
  static std::string RuntimePathRoot();

  // Purchases.
  void Pay(int price, const std::string& productId, const std::string& productName,
           const std::string& productDesc) override;
  void OnPayResult(const BremPayResult& result);
  void RequestProductInfo(RequestProductInfoResult infoResult) override;
  void OnProductInfoResult(bool success);
  void RequestSubscribeStates(RequestSubscribeStatesResult complete, bool reqNew = true) override;
  void OnReqSubStateResult(bool flag);
  void SkipSubscribePage() override;
  std::vector<ProductInfo> GetProductInfoArray();
  std::optional<std::vector<SubscribeState>> GetSubscribeStates();

  // The pay JSON; the currency is the product's own (from the product list), "CNY" only when the
  // product is unknown.
  std::string PayJson(int price, const std::string& productId, const std::string& productName,
                      const std::string& productDesc) const;

  std::unique_ptr<AndroidQuarnPlayerInstance> QuarnPlayerJava;
  QuarnEngine::Ref<BremGoogleCallback> _callback;

 private:
  template <class R>
  R Guarded(const char* what, R fallback, const std::function<R()>& body);

  // One showing's outcome: the callbacks run at most once.
  struct Showing {
    Action success, fail;
    bool decided = false;
    bool rewarded = false;
  };

  std::shared_ptr<Showing> _video;
  std::shared_ptr<Showing> _rewardInters;
  std::unique_ptr<BremAdBridge> _bremAdBridge;
  Callback<const std::string&> _remoteConfigResult;
  IADResultHandlerInvoker* _bannerInvoker = nullptr;
  IADResultHandlerInvoker* _intersInvoker = nullptr;
  IADResultHandlerInvoker* _videoInvoker = nullptr;
  IADResultHandlerInvoker* _bigNativeInvoker = nullptr;
  Action _intersShowDelegate;
  Action _intersCloseDelegate;
  // An interstitial close callback runs once per showing.
  bool _intersShowing = false;

  bool _isCallGoogleLogin = false;
  Callback<const std::string&, const std::string&> _loginGoogleSuccess;
  Action _loginGoogleFail;
  bool _isCallLogin = false;
  Action _loginSuccess, _loginFail;
  RequestProductInfoResult _requestProductInfoResult;
  RequestSubscribeStatesResult _requestSubscribeStatesResult;
  std::optional<std::string> _userId, _userPicUrl;
  std::optional<std::vector<ProductInfo>> _cacheProducts;
  std::optional<std::vector<SubscribeState>> _cacheSubscribeState;
  Callback<const LoginGooglePlayGameResult&> _loginGooglePlayGameCallback;
  Callback<const LoadSnapshotResult&> _loadSnapshotCallback;
  Callback<const SaveSnapshotResult&> _saveSnapshotCallback;
  Callback<const std::string&, const std::string&> _requestAssetDeliveryResult;
};

// Registers the adapter and the listeners by full name (called by the facade before binding).
void RegisterSdkClasses();

}  // namespace Plover
