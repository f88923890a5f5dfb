// PloverSdk: the single entry point of the platform layer. A process-wide component on the
// scene object "PloverSdk" holding the one store adapter bound from the build channel; every
// platform operation forwards to the adapter, or answers a fixed default without one. It also
// owns the SDK log switch, the last video and interstitial callbacks, the remote-configuration
// time-out, the version text, loose key/value conversion and cloud-archive routing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "sdk/AppConfig.h"
#include "sdk/BaseSdk.h"
#include "sdk/LocalHostCloudArchiveServer.h"
#include "sdk/PayListeners.h"
#include "sdk/SdkRecords.h"
#include "sdk/XHttpClient.h"

namespace Plover {

// The groups below are sorted by what happens while _sdk is null: group A does nothing, group B
// answers false, group C has a default per method and group D needs a bound adapter. A new
// operation belongs in the group whose null behaviour it shares, because callers rely on that
// grouping to know what an answer means.
class PloverSdk : public QuarnEngine::MonoBehaviour {
 public:
  // There is no default constructor, so an entry must be built with its three values, and a map of
  // these cannot be filled or read with operator[].
  struct SDKBindingItem {
    // The strings are taken by value and moved into the fields, so a temporary is moved without a
    // copy and a named string costs one copy.
    SDKBindingItem(std::string className, bool supportCloudArchive, std::string abbreviation)
        : ClassFullName(std::move(className)),
          IsSupportCloudArchive(supportCloudArchive),
          Abbreviation(std::move(abbreviation)) {}
    std::string ClassFullName;
    bool IsSupportCloudArchive;
    std::string Abbreviation;
  };

  // Plain character pointers, so compare them by content, for example through std::string; ==
  // between two const char* compares addresses.
  static constexpr const char* PAY_RESULT_CLASS_NAME = "Plover.PloverSdkPayResult";
  static constexpr const char* GIFT_RESULT_CLASS_NAME = "Plover.PloverSdkGiftResult";
  // The map is returned const, so look a channel up with find when it may be absent; at throws on
  // a missing key.
  static const std::map<int, SDKBindingItem>& _SdkBindings();

  // The events are static and are not destroyed with a component. A listener that subscribes does
  // not need an instance for it.
  static QuarnEngine::EngineEvent<> OnVideoRewardSuccessEvent;
  static QuarnEngine::EngineEvent<bool> OnIOSPauseGameEvent;
  // Begin and end carry no payload and are raised by two independent calls, so whoever raises them
  // has to keep them paired.
  static QuarnEngine::EngineEvent<> OnCloudArchiveSyncBeginEvent;
  static QuarnEngine::EngineEvent<> OnCloudArchiveSyncEndEvent;
  // Static, so logging can be switched before an instance exists; Log and TryOpenDebugMode are
  // static for the same use.
  static bool LOG_MODE;
  static bool UserPropertyIsEnable;

  // Creates the facade on first use (under a lock; the instance is set before Init runs).
  static PloverSdk* Instance();
  static bool HasInstance();
  static void SetInstanceNull();
  static int Channel() { return AppConfig::CHANNEL(); }
  // Fixed at false, so a branch guarded by it does not run on any channel.
  bool IsDevelopment() const { return false; }

  // "[PLOVER_QUARN] " + text to the engine log, only while LOG_MODE is on.
  static void Log(const std::string& text);

  // The bound adapter, or null.
  BaseSdk* Adapter() const { return _sdk.get(); }
  static bool UseLocalHostCloudArchiveServer();
  std::string GetVersionCode();

  // --- operations the game calls
  bool GetVideoFlag();
  // There is one stored slot per outcome (_videoSuccess, _videoFail), so the callbacks of an
  // earlier request cannot be kept beside those of a later one. Start a new video only once the
  // previous result is no longer needed.
  void ShowVideo(const std::string& sceneName, Action success, Action fail = nullptr);
  bool GetIntersFlag();
  // A lone callback here means onClose, and passing it requires naming the scene first.
  // ShowInterstitial orders its callbacks differently.
  void ShowInters(const std::string& sceneName = "unknown", Action onClose = nullptr);
  void ShowBanner(BannerType bannerType);
  void HideBanner();
  void ShowNativeAd(const std::string& scene);
  NetworkType GetNetworkType();
  // The level comes after the value, so raising it without a value still needs a placeholder:
  // Track(name, field, {}, level).
  void Track(const std::string& eventName, const std::string& field, SdkValue value = {},
             EventLevel level = EventLevel::Level_0);
  void Track(const std::string& eventName, const KVItems& items,
             EventLevel level = EventLevel::Level_0);
  // The callback has no success flag and there is no failure callback, so the caller can judge the
  // outcome only from the string it receives.
  void RequestRemoteConfig(Callback<const std::string&> complete, float timeOut = 8.0f);

  // --- group A: forward, nothing without an adapter
  void InitSdk(Action success, Action fail = nullptr);
  void LoginGoogle(Callback<const std::string&, const std::string&> success = nullptr,
                   Action fail = nullptr);
  void Login(Action success = nullptr, Action fail = nullptr);
  // The first callback is onShow and has no default, so moving a call from ShowInters and keeping
  // its single callback would run the close handler when the ad appears.
  void ShowInterstitial(const std::string& sceneName, Action onShow, Action onClose = nullptr);
  void PhoneVibrate(const std::string& type);
  void HideNative();
  void ShowBigNative(const std::string& scene = "unknown");
  void HideBigNative();
  void ShowFloatIconAd(float posX, float posY);
  void HideFloatIcon();
  void ShowTemplateAd(const std::string& scene);
  void HideTemplateAd();
  // Position comes before size and the four values are all floats, so swapped arguments compile
  // without a warning.
  void ShowPatchAd(const std::string& scene, PatchAdType type, float xNormalize, float yNormalize,
                   float widthNormalize, float heightNormalize);
  void HidePatchAd();
  void Exit();
  void PopUpExitRetention();
  void OpenReview();
  void OpenNativeReview();
  void OpenStore(const std::string& pkm);
  // Returns nothing and takes no callback, so the call itself does not tell the game whether the
  // payment went through; do not grant goods right after it. Gift works the same way.
  void Pay(int price, const std::string& productId, const std::string& productName,
           const std::string& productDesc);
  void Gift(const std::string& giftCode);
  // The items are a pointer so that null can mean none, whereas Track takes its items by
  // reference.
  void TrackSpecial(SpecialEventName eventName, const KVItems* items = nullptr,
                    EventLevel level = EventLevel::Level_0);
  void SkipSubscribePage();
  void ShowPrivacy();
  void ShowNativeIcon(const std::string& scene, float spx, float spy);
  void HideNativeIcon();
  void ShowNativeIcon2(const std::string& scene, float spx, float spy);
  void HideNativeIcon2();
  void ShowBlock(const std::string& scene);
  void HideBlock();
  // Cancelling is a third outcome apart from fail, so any state set before sharing, such as a
  // paused game, has to be restored in all three callbacks.
  void ShareRecord(Action success, Callback<const std::string&> fail, Action cancel,
                   const std::string& title, const std::vector<std::string>& topics);
  void ClearRecord();
  void CreateShortcut(Action success, Action fail = nullptr);
  void AddCommonUse(Action success, Action fail = nullptr);
  void Share(Action success, Callback<int, const std::string&> fail);
  void Share(const ShareDictionary& dictionary, Action success,
             Callback<int, const std::string&> fail);
  void ShareApp(const std::string& title, const std::string& imageUrl, Action success);
  // The argument count picks the overload. Here the last callback is called result and carries no
  // argument, so it cannot tell the caller whether the share succeeded.
  void ShareApp(const std::string& title, const std::string& imageUrl,
                const std::string& imageUrlId, Action result);
  void SetShareStyle(const std::string& title, const std::string& imageUrl,
                     const std::string& imageUrlId);
  void ShareAppWithQuery(const std::string& title, const std::string& imageUrl,
                         const std::string& imageUrlId, const std::string& query, Action success);
  // Five strings stand side by side, so the compiler cannot catch a swapped taskId and ext; check
  // the order at each call.
  void ShareAppWithTask(const std::string& title, const std::string& imageUrl,
                        const std::string& imageUrlId, const std::string& taskId,
                        const std::string& ext, Action success);
  void OpenMoreGame();
  void NavigateToSidebar(Action success, Callback<const std::string&> fail);
  // The list arrives by reference, so copy whatever must outlive the callback.
  void GetRankData(const RankData& rankData, Callback<const std::vector<RankResponseInfo>&> success,
                   Callback<const std::string&> fail);
  void UploadUserRankData(const UpScore& upScore, Action success,
                          Callback<const std::string&> fail);

  // --- group B: false without an adapter
  bool IsClickTriggerVideo();
  bool GetNativeFlag();
  bool GetBigNativeFlag();
  bool GetTemplateAdFlag();
  bool GetPatchAdFlag();
  bool HasExit();
  bool IsSupportExitRetention();
  bool CanGift();
  bool IsEURegion();
  bool IsSupportPrivacyBtn();
  bool GetNativeIconFlag();
  bool GetNativeIcon2Flag();
  bool GetBlockFlag();
  bool HasGameCounsel();
  bool CanRecord();
  // Without an adapter this answers false while StopRecord answers true, so a true from StopRecord
  // does not prove that a recording was running.
  bool StartRecord();
  bool CanShareRecord();
  bool HasCustomerServiceConversation();
  bool HasCustomerService();
  bool IsSupportShortcut();
  bool IsSupportCommonUse();
  bool HasMoreGame();
  bool GetSpecialGameSwitch();
  bool IsEnterFromSidebar();
  bool IsSupportSidebar();
  bool HasVideo();
  bool HasInters();
  bool HasBigNative();

  // --- group C: forward with a default of their own
  int GetChannelName();
  DeviceType GetDeviceType();
  std::string GetNetWorkCountryIso();
  // This, GetSdkUID and GetDeviceUniqueID are separate queries. Data stored under one of them
  // should not be looked up under another.
  std::string GetSDKUserID();
  std::string GetSdkUID();
  std::string GetDeviceUniqueID();
  std::string GetSDKUserPicUrl();
  QuarnEngine::Vector2 GetMiniGameScreenSize();
  // True without an adapter (unlike StartRecord).
  bool StopRecord();
  int GetRecordDuration();
  void OpenCustomerServiceConversation(Action success = nullptr, Action fail = nullptr);
  void OpenCustomerService(Action success = nullptr, Action fail = nullptr);
  std::shared_ptr<IWeChatClubBtn> CreateWeChatClubButton(
      int left, int top, int width, int height,
      const std::string& imageUrl = "images/game_club_btn.png");
  // Success receives a pointer, which can be null, unlike the reference used by
  // GetShareTaskDetail; test it before reading the list.
  void GetWeChatClubData(const std::vector<std::pair<std::int64_t, std::string>>& dataTypeList,
                         Callback<const std::vector<GameClubDataByType>*> success,
                         Callback<const std::string&> fail);
  // A null ext means no value and stays distinct from an empty string; ShareAppWithTask takes its
  // ext by reference and has no such case.
  void UploadShareTask(const std::string& taskId, const std::string& fromUid,
                       const std::string* ext, Action success, Callback<const std::string&> fail);
  void GetShareTaskDetail(const std::string& taskId,
                          Callback<const std::vector<ShareTaskDetailInfo>&> success,
                          Callback<const std::string&> fail);
  // Success carries no data, so the restored purchases have to reach the game by another way than
  // this callback.
  void RestoreCompletedPayInfo(Action success = nullptr,
                               Callback<const std::string&> fail = nullptr);
  // Without an adapter these answer (false, empty list): nothing was fetched.
  void RequestProductInfo(RequestProductInfoResult complete);
  // Read the flag before the list: an empty list that comes with false says nothing about what the
  // player is subscribed to.
  void RequestSubscribeStates(RequestSubscribeStatesResult complete, bool requestNew = true);
  // The time-out follows the optional header, so changing it alone needs a null in between:
  // HttpGet(url, ok, fail, nullptr, 10).
  void HttpGet(const std::string& url, Callback<const HttpGetSuccessResult&> success,
               Callback<const std::string&> fail, const HttpHeader* header = nullptr,
               int timeOut = 60);
  void HttpPost(const std::string& url, const std::string& data,
                Callback<const HttpPostSuccessResult&> success, Callback<const std::string&> fail,
                const HttpHeader* header = nullptr, int timeOut = 60);
  // Duration is the third argument. ShowToast(text, 3.0f) compiles, but 3.0f converts to true for
  // blocksRaycasts and the duration stays 1.5.
  int ShowToast(const std::string& text, bool blocksRaycasts = false, float duration = 1.5f);
  bool IsSeaApp();
  void GetNTP(Callback<std::int64_t> success, Callback<const std::string&> fail);
  // An unknown address answers "" (unknown).
  void GetIp(Callback<const std::string&> success, Callback<const std::string&> fail);
  std::vector<std::string> GetAAAndroidBundleFiles();
  std::vector<std::string> GetAndroidAssetsFiles(const std::string& dir);
  DeviceInfo GetDeviceInfo();
  void CloudArchive_Initialize(Action success, Callback<const std::string&> fail);
  void CloudArchive_GetKeys(Callback<const CloudArchiveGetKeysResult&> success,
                            Callback<const std::string&> fail);
  void CloudArchive_GetData(const std::string& key,
                            Callback<const CloudArchiveGetDateResult&> success,
                            Callback<const std::string&> fail);
  // No callback and no return value, so a caller cannot learn from this call whether the write was
  // accepted. The version is supplied by the caller together with the content.
  void CloudArchive_SetData(const std::string& key, std::int64_t version,
                            const std::string& content);
  void CloudArchive_UploadSync();
  void InvokeIOSPauseEvent(bool isPause) { OnIOSPauseGameEvent.Invoke(isPause); }
  void InvokeOnCloudArchiveSyncBegin() { OnCloudArchiveSyncBeginEvent.Invoke(); }
  void InvokeOnCloudArchiveSyncEnd() { OnCloudArchiveSyncEndEvent.Invoke(); }

  // --- group D: an adapter must be bound (without one they do nothing or answer empty)
  void OpenWifiSettings();
  void OpenPhoneSettings();
  void RequestAssetDelivery(const std::string& packName,
                            Callback<const std::string&, const std::string&> action);
  // Empty without an adapter, so test it before joining a file name: an empty path plus "/a.png"
  // would point at the file system root.
  std::string GetAssetPath(const std::string& packName);
  void RemovePack(const std::string& packName);
  void CancelPack(const std::string& packName);
  void ShowRewardInters(const std::string& sceneName, Action success, Action fail = nullptr);
  bool GetRewardIntersFlag();
  bool HasRewardInters();
  void LoginGooglePlayGame(Callback<const LoginGooglePlayGameResult&> callback);
  void LoadSnapshot(Callback<const LoadSnapshotResult&> callback);
  void SaveSnapshot(const std::string& data, Callback<const SaveSnapshotResult&> callback);
  void SubmitScore(const std::string& leaderboardId, std::int64_t score);
  void ShowLeaderboard(const std::string& leaderboardId = "");
  bool IsRequirePushPermission();
  void OpenPush();
  std::string GetPushRewardMessage(const std::string& key = "REWARD_PUSH_DATA");
  // Loop over the size of the result, not over count: asking for 5 without an adapter gives an
  // empty list.
  std::vector<CrossInfo> GetCrossList(const std::string& type, int count);
  void CrossAction(CrossActionType action, const CrossInfo& crossInfo, const std::string& sceneId);
  std::string GetCrossRewardMessage(const std::string& key = "REWARD_CROSS_DATA");
  bool IsAvailableNewVersion();
  void StartUpdateNewVersion();
  void GetGameJson(const std::string& matchVersion, Callback<const std::string&> onDataReceived);
  void GetFeatureWhitelist(Callback<const std::vector<std::string>&> success, Action fail);
  void SetImRankData(const ImRankData& imRankData, Callback<bool, const std::string&> action);
  void ShowImRankList(const ImRankListInfo& imRankListInfo,
                      Callback<bool, const std::string&> action);
  void GetSubsidyInfo(Callback<const SubsidyInfoResult&> success,
                      Callback<const std::string&> fail);
  // Without an adapter: the whole screen.
  QuarnEngine::Rect GetSafeArea();
  // The answer map is const, so operator[] does not compile on it; use find, which also covers a
  // template id that has no entry.
  void RequestSubscribeMessage(const std::vector<std::string>& tmplIds,
                               Callback<const std::map<std::string, std::string>&> success,
                               Callback<int, const std::string&> fail);

  // --- game-club queries: the value of one data type (join time 1, likes 4, posts 6)
  void GetWeChatClubDataJoinTime(Callback<std::int64_t> success, Callback<const std::string&> fail);
  void GetWeChatClubDataPostLikeNumber(Callback<std::int64_t> success,
                                       Callback<const std::string&> fail);
  void GetWeChatClubDataPostPublishNumber(Callback<std::int64_t> success,
                                          Callback<const std::string&> fail);
  // Input and output have the same type and the input is const, so the conversion shows only in
  // the returned list; ignoring the result loses it.
  static std::vector<RankResponseInfo> ConvertToRankData(
      const std::vector<RankResponseInfo>& responseInfos);

  // --- analytics family
  void DotEvent(const std::string& eventName, const std::string& field,
                const std::string& value = "", EventLevel level = EventLevel::Level_0);
  // A bool argument is promoted to int and lands here, so true is sent as 1.
  void DotEvent(const std::string& eventName, const std::string& field, int value,
                EventLevel level = EventLevel::Level_0);
  // Write 1.5f, not 1.5: a double converts equally well to int and to float, so the call would be
  // ambiguous and fail to compile.
  void DotEvent(const std::string& eventName, const std::string& field, float value,
                EventLevel level = EventLevel::Level_0);
  // Takes a pointer so that a missing list can be passed as null, and needs no instance.
  static KVItems ObjectsToKvItems(const std::vector<SdkValue>* keyValues);
  // The level sits before the list here. The DoEventMultiple overload for loose values has no
  // level parameter, so this is the way to set one for them.
  void DoEventMultipleWithLevel(const std::string& eventName, EventLevel level,
                                const std::vector<SdkValue>& keyValues);
  void DoEventMultiple(const std::string& eventName, const std::vector<SdkValue>& keyValues);
  void DoEventMultiple(const std::string& eventName, const KVItems& items,
                       EventLevel level = EventLevel::Level_0);
  void SetUserProperty(const std::vector<SdkValue>& data);
  void SetUserProperty(const KVItems& items);
  void TrackUserProperty(const std::string& property, SdkValue value);
  void TrackUserProperty(const KVItems& items);

  // --- callback entry points
  void OnRewardVideoCallBack(bool success);
  void InvokeVideoSuccess();
  void InvokeVideoFail();
  void OnExtraCallBack(CallBackCode code, const std::string& data);

  // --- delayed callbacks (scaled time)
  void WaitTo(float time, Action callback);
  // The callback is taken by value so that the routine can keep its own copy while it waits; a
  // reference could dangle once the caller has returned.
  QuarnEngine::Routine IeWaitTo(float time, Action callback);
  void StartDelayedCallback(float delay, Action callback);

  // Called by Instance right after the component is stored.
  void Init();
  // Sets LOG_MODE when a marker file is found (Android only).
  static void TryOpenDebugMode();
  // Forgets the process-wide state (tests).
  static void ResetForTests();

 private:
  void InitializeLocalHostCloudArchiveServer();
  // Until _sdk is set it is null, and operations called in the meantime give their no-adapter
  // answers.
  void BuildSdkInstance();
  // Returns a reference, so callers need no null check; go through this instead of reading
  // _httpClient, which can be empty.
  XHttpClient& HttpClient();
  // The three game-club getters differ only in the type number, for example 4 for likes, so a
  // further single-value query needs just another number.
  void GetWeChatClubDataOfType(std::int64_t dataType, Callback<std::int64_t> success,
                               Callback<const std::string&> fail);

  // Either can be null, since ShowVideo lets fail be omitted. A callback may itself start the next
  // video, so clearing a slot after running it could wipe the new request's callback.
  Action _videoSuccess, _videoFail;
  Action _intersClose, _interOnShow;
  // Adapter() hands out the raw pointer from here, so callers must not delete it or keep it beyond
  // the life of this binding.
  std::shared_ptr<BaseSdk> _sdk;
  // Declared after _sdk, so it is released first when the component is destroyed; an adapter that
  // needs the listener in its destructor must hold its own share.
  std::shared_ptr<BaskSdkListener> _sdkListener;
  QuarnEngine::Ref<LocalHostCloudArchiveServer> _localHostCloudArchiveServer;
  QuarnEngine::Ref<XHttpClient> _httpClient;
};

}  // namespace Plover
