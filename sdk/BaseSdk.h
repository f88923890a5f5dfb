// BaseSdk: the contract every store adapter fulfils, one overridable operation per platform
// feature. Each default logs and answers as a store without the feature would (nothing happens,
// a flag is false, or the failure callback runs), so an adapter overrides only what its store
// offers. DemoSdk is the stand-by adapter of development builds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "sdk/SdkRecords.h"
#include "sdk/XHttpClient.h"

namespace Plover {

// A declaration is enough here because the header holds the listener through a shared_ptr and does
// not look inside it. Code that calls the listener needs its full definition.
class BaskSdkListener;
// The cloud archive results appear only as const references in callback signatures, so a
// declaration serves. A caller whose callback reads the fields must include their definitions
// itself.
struct CloudArchiveGetKeysResult;
struct CloudArchiveGetDateResult;

// A game-club button of the mini-game platforms.
class IWeChatClubBtn {
 public:
  // Virtual, so that deleting a button through this interface runs the destructor of the
  // platform's own class.
  virtual ~IWeChatClubBtn() = default;
  virtual void Hide() = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

// The stand-by button handed out where the platform has none: every operation does nothing.
class SimpleWeChatClubBtn : public IWeChatClubBtn {
 public:
  // The empty bodies let a caller use a button the same way on every platform, with no test for
  // whether one exists.
  void Hide() override {}
  void Show() override {}
  void Destroy() override {}
  // Not part of IWeChatClubBtn: code holding the interface pointer that CreateWeChatClubButton
  // returns cannot reach it. The parameters have no names because nothing reads them.
  void SetShareStyle(const std::string&, const std::string&, const std::string&) {}
};

// Values of a share request, by key.
using ShareDictionary = std::map<std::string, SdkValue>;

// Game code works through a BaseSdk pointer or reference. OnCreate() and InitSdk are the two pure
// operations, so an adapter cannot be instantiated until it supplies both. Default arguments of
// virtual functions come from the static type of the call and not from the override that runs, so
// an override should repeat the defaults given here. Reference and pointer arguments are sure to
// live only for the duration of the call; an override that finishes its work later has to copy
// what it needs.
class BaseSdk {
 public:
  BaseSdk() = default;
  // Virtual because adapters are handled as BaseSdk and may be destroyed through a pointer to it.
  virtual ~BaseSdk();
  // Copying is off, so the listener slot and HTTP client stay with one adapter object. Declaring
  // these two also suppresses the implicit moves, so adapters are passed around by pointer or
  // reference.
  BaseSdk(const BaseSdk&) = delete;
  BaseSdk& operator=(const BaseSdk&) = delete;

  // Empty until OnCreate(sdkListener) has run. Ownership is shared, so the listener lives at least
  // as long as the adapter keeps it here.
  std::shared_ptr<BaskSdkListener> SdkListener;
  // The entry point for starting an adapter: it stores the listener and then runs the adapter's
  // own hook. A second call replaces the listener and runs the hook again. An adapter that
  // overrides OnCreate() hides this overload in its own class, so call it through a BaseSdk
  // pointer or reference.
  void OnCreate(std::shared_ptr<BaskSdkListener> sdkListener) {
    SdkListener = std::move(sdkListener);
    // The listener must be stored before this call, since an override may already use SdkListener.
    // Having no argument, the call picks the virtual overload.
    OnCreate();
  }
  // The adapter's own HTTP client, created on first use.
  XHttpClient& HttpClient();

  // The adapter's start-up hook. Called directly, without the overload above, it runs with
  // whatever SdkListener holds at that moment, possibly nothing.
  virtual void OnCreate() = 0;
  // Callers may leave out fail, so an implementation has to test it before running it.
  virtual void InitSdk(Action success, Action fail = nullptr) = 0;
  // Success receives two strings, while a failure carries no reason. Both callbacks may be empty.
  virtual void LoginGoogle(Callback<const std::string&, const std::string&> success = nullptr,
                           Action fail = nullptr);
  virtual void Login(Action success = nullptr, Action fail = nullptr);
  // Ads.
  virtual void ShowVideo(const std::string& sceneName, Action success, Action fail = nullptr);
  virtual bool HasVideo();
  virtual bool IsClickTriggerVideo();
  virtual bool HasInters();
  // A caller that names no scene is recorded under "unknown" as the scene argument. An empty
  // onClose means that nobody waits for the ad to close.
  virtual void ShowInters(const std::string& scene = "unknown", Action onClose = nullptr);
  // Differs from ShowInters in that the scene and onShow must be given; only onClose may be left
  // out.
  virtual void ShowInterstitial(const std::string& sceneName, Action onShow,
                                Action onClose = nullptr);
  virtual void ShowBanner(BannerType bannerType);
  virtual void HideBanner();
  virtual bool HasBigNative();
  virtual void HideBigNative();
  virtual void ShowBigNative(const std::string& scene);
  virtual bool HasNative();
  virtual void ShowNativeAd(const std::string& scene);
  virtual void HideNative();
  virtual void ShowFloatIconAd(float posX, float posY);
  virtual void HideFloatIcon();
  virtual bool GetTemplateAdFlag();
  virtual void ShowTemplateAd(const std::string& scene);
  virtual void HideTemplateAd();
  virtual bool GetNativeIconFlag();
  virtual void ShowNativeIcon(const std::string& scene, float spx, float spy);
  virtual void HideNativeIcon();
  virtual bool GetNativeIcon2Flag();
  virtual void ShowNativeIcon2(const std::string& scene, float spx, float spy);
  virtual void HideNativeIcon2();
  virtual bool GetBlockFlag();
  virtual void ShowBlock(const std::string& scene);
  virtual void HideBlock();
  virtual bool GetPatchAdFlag();
  virtual void ShowPatchAd(const std::string& scene, PatchAdType type, float xNormalize,
                           float yNormalize, float widthNormalize, float heightNormalize);
  virtual void HidePatchAd();
  virtual bool IsSupportExitRetention();
  virtual void PopUpExitRetention();
  virtual bool HasExit();
  virtual void Exit();
  // The result is a number, in spite of the name.
  virtual int GetChannelName();
  virtual bool HasGameCounsel();
  virtual void OpenReview();
  virtual void OpenNativeReview();
  virtual void OpenStore(const std::string& pkm);
  virtual std::string GetNetWorkCountryIso();
  virtual DeviceType GetDeviceType();
  virtual NetworkType GetNetworkType();
  virtual std::string GetSDKUserID();
  virtual std::string GetSdkUID();
  virtual std::string GetSDKUserPicUrl();
  virtual std::string GetDeviceUniqueID();
  virtual QuarnEngine::Vector2 GetMiniGameScreenSize();
  // Screen recording and sharing.
  virtual bool CanRecord();
  virtual bool StartRecord();
  virtual bool StopRecord();
  virtual int GetRecordDuration();
  virtual bool CanShareRecord();
  // Three separate callbacks keep a cancelled share apart from a failed one, and only the failure
  // carries a text. A caller waiting for the end of the share has to handle all three.
  virtual void ShareRecord(Action success, Callback<const std::string&> fail, Action cancel,
                           const std::string& title, const std::vector<std::string>& topics);
  virtual void ClearRecord();
  // Customer service, shortcuts.
  virtual void OpenCustomerServiceConversation(Action success = nullptr, Action fail = nullptr);
  virtual bool HasCustomerServiceConversation();
  virtual void OpenCustomerService(Action success = nullptr, Action fail = nullptr);
  virtual bool HasCustomerService();
  virtual bool IsSupportShortcut();
  virtual void CreateShortcut(Action success, Action fail = nullptr);
  virtual bool IsSupportCommonUse();
  virtual void AddCommonUse(Action success, Action fail = nullptr);
  // Purchases.
  virtual void Pay(int price, const std::string& productId, const std::string& productName,
                   const std::string& productDesc);
  // Unlike Pay, which returns nothing and takes no callback, this reports to its caller, with a
  // text on failure.
  virtual void RestoreCompletedPayInfo(Action success = nullptr,
                                       Callback<const std::string&> fail = nullptr);
  virtual void RequestProductInfo(RequestProductInfoResult complete);
  virtual void RequestSubscribeStates(RequestSubscribeStatesResult complete,
                                      bool requestNew = true);
  virtual void Gift(const std::string& giftCode);
  virtual bool CanGift();
  // Analytics.
  virtual void DotEvent(const std::string& eventName, const std::string& field,
                        const std::string& value = "", EventLevel level = EventLevel::Level_0);
  // Overload resolution picks the value's type: the literal 3 comes here, "3" goes to the string
  // overload, and a call without a value can only match the string one.
  virtual void DotEvent(const std::string& eventName, const std::string& field, int value,
                        EventLevel level = EventLevel::Level_0);
  // The argument has to be a float: 1.5f comes here, but the double 1.5 converts equally well to
  // int and to float, so the call is ambiguous and does not compile.
  virtual void DotEvent(const std::string& eventName, const std::string& field, float value,
                        EventLevel level = EventLevel::Level_0);
  // The level stands before the values here, whereas the KVItems overload of DoEventMultiple takes
  // it last and optionally.
  virtual void DoEventMultipleWithLevel(const std::string& eventName, EventLevel level,
                                        const std::vector<SdkValue>& keyValues);
  virtual void DoEventMultiple(const std::string& eventName,
                               const std::vector<SdkValue>& keyValues);
  // The type of the second argument selects the overload: KVItems comes here, a vector of SdkValue
  // goes to the one above, which has no level parameter.
  virtual void DoEventMultiple(const std::string& eventName, const KVItems& items,
                               EventLevel level = EventLevel::Level_0);
  virtual void SetUserProperty(const std::vector<SdkValue>& data);
  virtual void SetUserProperty(const KVItems& items);
  virtual void TrackUserProperty(const KVItems& items);
  virtual void Track(const std::string& eventName, const KVItems& items,
                     EventLevel level = EventLevel::Level_0);
  // Items are passed by pointer, so null can stand for an event without any. Track takes a
  // reference and therefore needs an object, even an empty one. An override must test the pointer
  // before reading it.
  virtual void TrackSpecial(SpecialEventName eventName, const KVItems* items = nullptr,
                            EventLevel level = EventLevel::Level_0);
  // Sharing, the game club, share tasks and rankings.
  virtual void Share(const ShareDictionary* dictionary, Action success,
                     Callback<int, const std::string&> fail);
  // The callback has no parameter, so it cannot tell the caller how the share ended.
  virtual void ShareApp(const std::string& title, const std::string& imageUrl,
                        const std::string& imageUrlId, Action result);
  virtual void SetShareStyle(const std::string& title, const std::string& imageUrl,
                             const std::string& imageUrlId);
  // There is no failure callback, so a caller must not hold up its flow until success runs.
  virtual void ShareAppWithQuery(const std::string& title, const std::string& imageUrl,
                                 const std::string& imageUrlId, const std::string& query,
                                 Action success);
  virtual void ShareAppWithTask(const std::string& title, const std::string& imageUrl,
                                const std::string& imageUrlId, const std::string& taskId,
                                const std::string& ext, Action success);
  // The caller receives shared ownership through the interface, so it can hide, show and destroy
  // the button without knowing which class is behind it.
  virtual std::shared_ptr<IWeChatClubBtn> CreateWeChatClubButton(
      int left, int top, int width, int height,
      const std::string& imageUrl = "images/game_club_btn.png");
  // Success receives the list by pointer, which can be null, so a receiver tests it first. The
  // task and ranking queries below pass their lists by reference, where the equivalent is an empty
  // list.
  virtual void GetWeChatClubData(
      const std::vector<std::pair<std::int64_t, std::string>>& dataTypeList,
      Callback<const std::vector<GameClubDataByType>*> success, Callback<const std::string&> fail);
  // A missing ext is null.
  virtual void UploadShareTask(const std::string& taskId, const std::string& fromUid,
                               const std::string* ext, Action success,
                               Callback<const std::string&> fail);
  virtual void GetShareTaskDetail(const std::string& taskId,
                                  Callback<const std::vector<ShareTaskDetailInfo>&> success,
                                  Callback<const std::string&> fail);
  virtual void GetRankData(const RankData& rankData,
                           Callback<const std::vector<RankResponseInfo>&> success,
                           Callback<const std::string&> fail);
  virtual void UploadUserRankData(const UpScore& upScore, Action success,
                                  Callback<const std::string&> fail);
  // One callback takes the configuration as plain text, and no second one reports a failure.
  virtual void RequestRemoteConfig(Callback<const std::string&> complete);
  // HTTP, toast, probes.
  virtual void HttpPost(const std::string& url, const std::string& data,
                        Callback<const HttpPostSuccessResult&> success,
                        Callback<const std::string&> fail, const HttpHeader* header = nullptr,
                        int timeOut = 60);
  // A null header means that the caller supplies none. The pointer transfers no ownership, so a
  // request that outlives the call must copy the header first.
  virtual void HttpGet(const std::string& url, Callback<const HttpGetSuccessResult&> success,
                       Callback<const std::string&> fail, const HttpHeader* header = nullptr,
                       int timeOut = 60);
  virtual int ShowToast(const std::string& text, bool blocksRaycasts = false,
                        float duration = 1.5f);
  // Cloud archive.
  virtual void CloudArchive_Initialize(Action success, Callback<const std::string&> fail);
  virtual void CloudArchive_GetKeys(Callback<const CloudArchiveGetKeysResult&> success,
                                    Callback<const std::string&> fail);
  virtual void CloudArchive_GetData(const std::string& key,
                                    Callback<const CloudArchiveGetDateResult&> success,
                                    Callback<const std::string&> fail);
  // Storing returns nothing and has no callback, so the caller learns no outcome from it. The same
  // holds for CloudArchive_UploadSync.
  virtual void CloudArchive_SetData(const std::string& key, std::int64_t version,
                                    const std::string& content);
  virtual void CloudArchive_UploadSync();
  virtual bool IsSeaApp();
  virtual void GetNTP(Callback<std::int64_t> success, Callback<const std::string&> fail);
  virtual void GetIp(Callback<const std::string&> success, Callback<const std::string&> fail);
  // More games, the sidebar.
  virtual bool HasMoreGame();
  virtual void OpenMoreGame();
  virtual bool GetSpecialGameSwitch();
  virtual bool IsEnterFromSidebar();
  virtual bool IsSupportSidebar();
  virtual void NavigateToSidebar(Action success, Callback<const std::string&> fail);
  virtual void SkipSubscribePage();
  virtual std::vector<std::string> GetAAAndroidBundleFiles();
  virtual std::vector<std::string> GetAndroidAssetsFiles(const std::string& dir);
  virtual void ShowPrivacy();
  virtual bool IsEURegion();
  virtual void GetGameJson(const std::string& matchVersion,
                           Callback<const std::string&> onDataReceived);
  virtual bool IsSupportPrivacyBtn();
  virtual void OpenWifiSettings();
  virtual void OpenPhoneSettings();
  virtual void PhoneVibrate(const std::string& type);
  virtual void GetFeatureWhitelist(Callback<const std::vector<std::string>&> success, Action fail);
  // A flag and a text in one callback take the place of separate success and failure callbacks, as
  // in ShowImRankList.
  virtual void SetImRankData(const ImRankData& imRankData,
                             Callback<bool, const std::string&> action);
  virtual void ShowImRankList(const ImRankListInfo& imRankListInfo,
                              Callback<bool, const std::string&> action);
  // The callback takes two strings, the same shape that BremGoogleCallback::OnPadResult fills with
  // a code and its data.
  virtual void RequestAssetDelivery(const std::string& packName,
                                    Callback<const std::string&, const std::string&> action);
  virtual std::string GetAssetPath(const std::string& packName);
  virtual void RemovePack(const std::string& packName);
  virtual void CancelPack(const std::string& packName);
  virtual DeviceInfo GetDeviceInfo();
  virtual void GetSubsidyInfo(Callback<const SubsidyInfoResult&> success,
                              Callback<const std::string&> fail);
  // The screen's safe area in pixels.
  virtual QuarnEngine::Rect GetSafeArea();
  virtual void ShowRewardInters(const std::string& sceneName, Action success,
                                Action fail = nullptr);
  virtual bool HasRewardInters();
  // Games services.
  virtual void LoginGooglePlayGame(Callback<const LoginGooglePlayGameResult&> callback);
  // With one callback and no separate one for failure, an unsuccessful load can reach the caller
  // only inside the record. SaveSnapshot works the same way.
  virtual void LoadSnapshot(Callback<const LoadSnapshotResult&> callback);
  virtual void SaveSnapshot(const std::string& data, Callback<const SaveSnapshotResult&> callback);
  virtual void SubmitScore(const std::string& leaderboardId, std::int64_t score);
  virtual void ShowLeaderboard(const std::string& leaderboardId);
  virtual bool IsRequirePushPermission();
  virtual void OpenPush();
  // The default key differs from that of GetCrossRewardMessage, so calls without an argument ask
  // for two different messages.
  virtual std::string GetPushRewardMessage(const std::string& key = "REWARD_PUSH_DATA");
  virtual std::vector<CrossInfo> GetCrossList(const std::string& type, int count);
  virtual void CrossAction(CrossActionType action, const CrossInfo& crossInfo,
                           const std::string& sceneId);
  virtual std::string GetCrossRewardMessage(const std::string& key = "REWARD_CROSS_DATA");
  virtual bool IsAvailableNewVersion();
  virtual void StartUpdateNewVersion();
  // Success receives a map of strings; failure receives a number with a text, the same pair that
  // Share uses.
  virtual void RequestSubscribeMessage(const std::vector<std::string>& tmplIds,
                                       Callback<const std::map<std::string, std::string>&> success,
                                       Callback<int, const std::string&> fail);

 protected:
  // Static and protected: adapters can log without an object, while code outside the hierarchy
  // cannot call it.
  static void Log(const std::string& text);

 private:
  // Empty until HttpClient() first needs it. It is private so that adapters go through that method
  // and do not meet the empty state.
  QuarnEngine::Ref<XHttpClient> httpClient_;
};

// The device's unique identifier: made once and kept in the settings store.
std::string DeviceUniqueIdentifier();

// It overrides the two pure operations and both logins; everything else keeps the answers of
// BaseSdk.
class DemoSdk : public BaseSdk {
 public:
  // Nothing is left to do, because the overload in BaseSdk has stored the listener by now. The
  // override must still exist, or the class would stay abstract.
  void OnCreate() override {}
  // The default for fail is repeated so that a call through DemoSdk accepts the same arguments as
  // one through BaseSdk.
  void InitSdk(Action success, Action fail = nullptr) override;
  void LoginGoogle(Callback<const std::string&, const std::string&> success = nullptr,
                   Action fail = nullptr) override;
  void Login(Action success = nullptr, Action fail = nullptr) override;

  // The demo login's user id and token come from the development configuration (resource
  // "PloverQuarnTool_DemoLogin", keys "userId" and "token"); empty when there is none.
  static std::pair<std::string, std::string> DemoLogin();
};

}  // namespace Plover
