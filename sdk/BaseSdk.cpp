/*
 * Provides the fallback behaviour of an SDK adapter: ad, sharing, recording, ranking and similar
 * calls log their arguments and usually give a negative answer, as a return value or by running a
 * failure callback before returning. A smaller group does real work: HTTP calls through one lazily
 * created client, NTP and IP lookups, toasts, the Android asset listing, quitting, and the stored
 * device identifier that several getters share. DemoSdk, at the end, answers initialisation and
 * login with immediate success and takes its Google login data from an optional text asset.
 */
#include "sdk/BaseSdk.h"

#include <random>
#include <set>

#include "engine/android/Java.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/AppConfig.h"
#include "sdk/HttpApi.h"
#include "sdk/LocalHostCloudArchiveServer.h"
#include "sdk/PloverSdk.h"
#include "sdk/ToastGUI.h"
#include "sdk/XHttpClient.h"
#include "sdk/XJson.h"

namespace Plover {

using QuarnEngine::Application;
using QuarnEngine::RuntimePlatform;

namespace {
// Lets callers pass an empty action; invoking an empty std::function would throw
// std::bad_function_call. Callbacks with arguments are tested in place instead.
void Call(const Action& action) {
  if (action) action();
}
std::string TextsJson(const std::vector<std::string>& texts) {
  // Starting from array() keeps an empty list an array; a default-constructed value would be null.
  XJson::Json json = XJson::Json::array();
  for (const auto& text : texts) json.push_back(text);
  return XJson::ToJson(json);
}
// Like TextsJson, but each element goes through XJson::ValueToJson first, because SdkValue is not
// plain text.
std::string ListJson(const std::vector<SdkValue>& values) {
  XJson::Json json = XJson::Json::array();
  for (const auto& value : values) json.push_back(XJson::ValueToJson(value));
  return XJson::ToJson(json);
}
}  // namespace

// Returns an identifier that is generated once and then read back from PlayerPrefs. It identifies
// the stored preferences rather than the hardware: once the entry is gone, the next call makes a
// different one.
std::string DeviceUniqueIdentifier() {
  static constexpr const char* kKey = "PLOVER_SDK_DEVICE_UNIQUE_ID";
  std::string id = QuarnEngine::PlayerPrefs::GetString(kKey);
  if (!id.empty()) return id;
  std::random_device random;
  static const char* hex = "0123456789abcdef";
  // Builds 32 hex digits, which is 128 random bits. The generator covers the whole unsigned range,
  // a multiple of 16, so the remainder favours no digit.
  for (int i = 0; i < 32; ++i) id += hex[random() % 16];
  QuarnEngine::PlayerPrefs::SetString(kKey, id);
  // Written out at once, so that a process ending early does not come back with another
  // identifier.
  QuarnEngine::PlayerPrefs::Save();
  return id;
}

// Defaulted here rather than in the class, so the members are destroyed where XHttpClient.h is
// included and the client's full type is known.
BaseSdk::~BaseSdk() = default;

void BaseSdk::Log(const std::string& text) {
  PloverSdk::Log("[BaseSdk] " + text);
}

// Creates the client on the first HTTP call and reuses it afterwards, so an adapter that makes no
// request through it never builds one. The reference stays tied to httpClient_ and must not
// outlive this object.
XHttpClient& BaseSdk::HttpClient() {
  if (!httpClient_) httpClient_ = XHttpClient::CreateInstance(true);
  return *httpClient_;
}

void BaseSdk::LoginGoogle(Callback<const std::string&, const std::string&>, Action) {
  Log("LoginGoogle 空实现！");
}
void BaseSdk::Login(Action, Action) {
  Log("Login 空实现！");
}

// The success action is left unnamed because no video can finish here. The failure action runs
// before the method returns, so a caller must have its own state ready before calling.
void BaseSdk::ShowVideo(const std::string& sceneName, Action, Action fail) {
  Log("ShowVideo 空实现！sceneName：" + sceneName + " 触发失败回调");
  Call(fail);
}
// Agrees with ShowVideo, which can only fail here. An adapter that implements one of the two needs
// to implement the other as well.
bool BaseSdk::HasVideo() {
  Log("HasVideo 默认返回:false");
  return false;
}
bool BaseSdk::IsClickTriggerVideo() {
  Log("IsClickTriggerVideo 默认返回:false");
  return false;
}
bool BaseSdk::HasInters() {
  Log("HasInters 默认返回:false");
  return false;
}
// Reports the ad as closed at once, so a game flow that waits for the close goes on although
// nothing was shown.
void BaseSdk::ShowInters(const std::string& scene, Action onClose) {
  Log("ShowInters  空实现！ sceneName：" + scene);
  Log("ShowInters  触发onclose");
  Call(onClose);
}
void BaseSdk::ShowInterstitial(const std::string& sceneName, Action onShow, Action onClose) {
  Log("ShowInterstitial  空实现！ sceneName：" + sceneName);
  Log("ShowInterstitial  触发onShow");
  Log("ShowInterstitial  触发onclose");
  // Show comes before close, as with a displayed ad. A caller that pauses its sound in onShow and
  // resumes it in onClose therefore ends up resumed; the reverse order would leave it paused.
  Call(onShow);
  Call(onClose);
}
void BaseSdk::ShowBanner(BannerType bannerType) {
  Log(std::string("ShowBanner  空实现！ bannerType：") + BannerTypeName(bannerType));
}
void BaseSdk::HideBanner() {
  Log("HideBanner  空实现！");
}
bool BaseSdk::HasBigNative() {
  Log("HasBigNative 默认返回:false");
  return false;
}
void BaseSdk::HideBigNative() {
  Log("HideBigNative 空实现！");
}
void BaseSdk::ShowBigNative(const std::string& scene) {
  Log("ShowBigNative 空实现！ scene：" + scene);
}
bool BaseSdk::HasNative() {
  Log("HasNative 默认返回:false");
  return false;
}
void BaseSdk::ShowNativeAd(const std::string& scene) {
  Log("showNative 空实现！ scene：" + scene);
}
void BaseSdk::HideNative() {
  Log("HideNative 空实现！");
}
void BaseSdk::ShowFloatIconAd(float posX, float posY) {
  Log("ShowFloatIconAd 空实现！ posX：" + ValueText(posX) + " posY：" + ValueText(posY));
}
void BaseSdk::HideFloatIcon() {
  Log("HideFloatIcon 空实现！");
}
// The flag queries below answer false to match the Show methods beside them, which only log.
bool BaseSdk::GetTemplateAdFlag() {
  Log("GetTemplateAdFlag 默认返回:false");
  return false;
}
void BaseSdk::ShowTemplateAd(const std::string& scene) {
  Log("ShowTemplateAd 空实现！ scene：" + scene);
}
void BaseSdk::HideTemplateAd() {
  Log("HideTemplateAd 空实现！");
}
bool BaseSdk::GetNativeIconFlag() {
  Log("GetNativeIconFlag 默认返回:false");
  return false;
}
void BaseSdk::ShowNativeIcon(const std::string& scene, float spx, float spy) {
  Log("ShowNativeIcon 空实现！ scene：" + scene + " spx：" + ValueText(spx) + " spy：" +
      ValueText(spy));
}
void BaseSdk::HideNativeIcon() {
  Log("HideNativeIcon 空实现！");
}
bool BaseSdk::GetNativeIcon2Flag() {
  Log("GetNativeIcon2Flag 默认返回:false");
  return false;
}
void BaseSdk::ShowNativeIcon2(const std::string& scene, float spx, float spy) {
  Log("ShowNativeIcon2 空实现！ scene：" + scene + " spx：" + ValueText(spx) + " spy：" +
      ValueText(spy));
}
void BaseSdk::HideNativeIcon2() {
  Log("HideNativeIcon2 空实现！");
}
bool BaseSdk::GetBlockFlag() {
  Log("GetBlockFlag 默认返回:false");
  return false;
}
void BaseSdk::ShowBlock(const std::string& scene) {
  Log("ShowBlock 空实现！ scene：" + scene);
}
void BaseSdk::HideBlock() {
  Log("HideBlock 空实现！");
}
bool BaseSdk::GetPatchAdFlag() {
  Log("GetPatchAdFlag 默认返回:false");
  return false;
}
// The four unnamed floats are neither used nor logged, and the type appears in the log as its
// number.
void BaseSdk::ShowPatchAd(const std::string& scene, PatchAdType type, float, float, float, float) {
  Log("ShowPatchAd 空实现！ scene：" + scene + " type：" + std::to_string(static_cast<int>(type)));
}
void BaseSdk::HidePatchAd() {
  Log("HidePatchAd 空实现！");
}
bool BaseSdk::IsSupportExitRetention() {
  Log("IsSupportExitRetention 默认返回:false");
  return false;
}
void BaseSdk::PopUpExitRetention() {
  Log("PopUpExitRetention 空实现！");
}
// Answers true because Exit below has a working default, unlike the queries around it whose
// features do nothing here.
bool BaseSdk::HasExit() {
  Log("HasExit 默认返回:true");
  return true;
}
// Ends the application without asking, so any confirmation has to be finished before the call.
void BaseSdk::Exit() {
  Log("Exit 退出应用");
  Application::Quit();
}
// CommonTool::IsSeaApp compares this number with ChannelName::HuaWei_Sea on channels 1 and 22, so
// the answer of the bound adapter decides the overseas test there.
int BaseSdk::GetChannelName() {
  Log("GetChannelName 默认返回:-1");
  return static_cast<int>(ChannelName::Unknown);
}
bool BaseSdk::HasGameCounsel() {
  Log("HasGameCounsel 默认返回:false");
  return false;
}
void BaseSdk::OpenReview() {
  Log("OpenReview 空实现！");
}
void BaseSdk::OpenNativeReview() {
  Log("OpenNativeReview 空实现！");
}
void BaseSdk::OpenStore(const std::string& pkm) {
  Log("OpenStore 空实现！ pkm：" + pkm);
}
std::string BaseSdk::GetNetWorkCountryIso() {
  Log("GetNetWorkCountryIso 默认返回:unknown");
  return "unknown";
}
DeviceType BaseSdk::GetDeviceType() {
  // Stays UnKnown on every platform other than the two tested below, desktop systems included.
  DeviceType type = DeviceType::UnKnown;
  if (Application::platform() == RuntimePlatform::IPhonePlayer) type = DeviceType::Ios;
  if (Application::platform() == RuntimePlatform::Android) type = DeviceType::Android;
  // Indexed by the numeric value of DeviceType, so the order must follow the enumeration. A new
  // enumerator needs its text here, or the lookup reads past the end.
  static const char* names[] = {"UnKnown", "Window", "Android", "Ios", "Mac", "Devtools"};
  // The std::string wrapper is needed because two character pointers cannot be added.
  Log(std::string("GetDeviceType result：") + names[static_cast<int>(type)]);
  return type;
}
// Only the absence of a connection is recognised, and that case returns before the log line. A
// reachable network is reported as UnKnown, whatever its kind.
NetworkType BaseSdk::GetNetworkType() {
  if (Application::internetReachability() == QuarnEngine::NetworkReachability::NotReachable)
    return NetworkType::NO;
  Log("GetNetworkType result：UnKnown");
  return NetworkType::UnKnown;
}
// Gives the same value as GetSdkUID and GetDeviceUniqueID, since the three read one stored
// identifier. It names an installation, not an account, so it does not follow a player to another
// device.
std::string BaseSdk::GetSDKUserID() {
  Log("GetSDKUserID 默认返回设备标识");
  return DeviceUniqueIdentifier();
}
std::string BaseSdk::GetSdkUID() {
  Log("GetSdkUID 默认返回设备标识");
  return DeviceUniqueIdentifier();
}
// An empty string means that there is no picture, so callers have to test for it before loading.
std::string BaseSdk::GetSDKUserPicUrl() {
  Log("GetSDKUserPicUrl 默认返回空");
  return {};
}
std::string BaseSdk::GetDeviceUniqueID() {
  Log("GetDeviceUniqueID 默认返回设备标识");
  return DeviceUniqueIdentifier();
}
// Takes the size of the whole screen, the same source that GetSafeArea uses, so the two agree
// unless an adapter replaces one of them.
QuarnEngine::Vector2 BaseSdk::GetMiniGameScreenSize() {
  Log("GetMiniGameScreenSize 默认返回屏幕尺寸");
  return {static_cast<float>(QuarnEngine::Screen::width()),
          static_cast<float>(QuarnEngine::Screen::height())};
}
bool BaseSdk::CanRecord() {
  Log("CanRecord 默认返回:false");
  return false;
}
// The false result is the only sign that recording did not start; there is no callback to wait
// for.
bool BaseSdk::StartRecord() {
  Log("StartRecord 不支持！ 默认返回:false");
  return false;
}
bool BaseSdk::StopRecord() {
  Log("StopRecord 不支持！ 默认返回:false");
  return false;
}
int BaseSdk::GetRecordDuration() {
  Log("GetRecordDuration 默认返回:0");
  return 0;
}
bool BaseSdk::CanShareRecord() {
  Log("CanShareRecord 默认返回:false");
  return false;
}
// Of the three callbacks only the failure one is run; the two unnamed actions are dropped. The
// topics are logged as a JSON array, which keeps a topic containing a comma distinguishable from
// two topics.
void BaseSdk::ShareRecord(Action, Callback<const std::string&> fail, Action,
                          const std::string& title, const std::vector<std::string>& topics) {
  Log("ShareRecord 不支持！ title：" + title + " topics：" + TextsJson(topics) + " 触发失败回调");
  if (fail) fail("no support");
}
void BaseSdk::ClearRecord() {
  Log("ClearRecord 空实现！");
}
void BaseSdk::OpenCustomerServiceConversation(Action, Action fail) {
  Log("OpenCustomerServiceConversation 不支持！ 触发失败回调");
  Call(fail);
}
bool BaseSdk::HasCustomerServiceConversation() {
  Log("HasCustomerServiceConversation 默认返回:false");
  return false;
}
// Fails in the same way as OpenCustomerServiceConversation, and HasCustomerService tells callers
// so in advance.
void BaseSdk::OpenCustomerService(Action, Action fail) {
  Log("OpenCustomerService 不支持！ 触发失败回调");
  Call(fail);
}
bool BaseSdk::HasCustomerService() {
  Log("HasCustomerService 默认返回:false");
  return false;
}
bool BaseSdk::IsSupportShortcut() {
  Log("IsSupportShortcut 默认返回:false");
  return false;
}
// The failure action runs inside the call, so a caller that disables its button beforehand can
// enable it again there.
void BaseSdk::CreateShortcut(Action, Action fail) {
  Log("CreateShortcut 不支持！ 触发失败回调");
  Call(fail);
}
bool BaseSdk::IsSupportCommonUse() {
  Log("IsSupportCommonUse 默认返回:false");
  return false;
}
void BaseSdk::AddCommonUse(Action, Action fail) {
  Log("AddCommonUse 不支持！ 触发失败回调");
  Call(fail);
}
void BaseSdk::Pay(int, const std::string& productId, const std::string& productName,
                  const std::string& productDesc) {
  Log("Pay 未实现！ 模拟购买失败 productId：" + productId + " productName：" + productName +
      " productDesc：" + productDesc);
}
// The failure text goes to the caller as a plain string, so no error code can be tested here.
void BaseSdk::RestoreCompletedPayInfo(Action, Callback<const std::string&> fail) {
  Log("RestoreCompletedPayInfo 不支持！ 触发失败回调");
  if (fail) fail("no support in  current app channel");
}
// Completes once with false and an empty product list. The flag has to be read first, because an
// empty list alone does not tell failure from having no products.
void BaseSdk::RequestProductInfo(RequestProductInfoResult complete) {
  Log("RequestProductInfo 不支持！ 触发失败回调");
  if (complete) complete(false, {});
}
// Uses the same shape as RequestProductInfo: false with empty states. The unnamed bool has no
// influence.
void BaseSdk::RequestSubscribeStates(RequestSubscribeStatesResult complete, bool) {
  Log("RequestSubscribeStates 不支持！ 触发失败回调");
  if (complete) complete(false, {});
}
void BaseSdk::Gift(const std::string& giftCode) {
  Log("Gift 空实现！ giftCode：" + giftCode);
}
bool BaseSdk::CanGift() {
  Log("CanGift 默认返回:false");
  return false;
}
// The text form is the one that the int and float overloads end in, so a change to its log line
// shows for all three.
void BaseSdk::DotEvent(const std::string& eventName, const std::string& field,
                       const std::string& value, EventLevel level) {
  Log("DotEvent 未实现！ eventName：" + eventName + " field：" + field + " value：" + value +
      " level：" + EventLevelName(level));
}
// A value of 5 is passed on as "5". The explicit conversion also selects the text overload;
// handing on the int itself would call this method again without end.
void BaseSdk::DotEvent(const std::string& eventName, const std::string& field, int value,
                       EventLevel level) {
  DotEvent(eventName, field, std::to_string(value), level);
}
void BaseSdk::DotEvent(const std::string& eventName, const std::string& field, float value,
                       EventLevel level) {
  // ValueText is used as for the other floats logged here; std::to_string would print 1.5 as
  // 1.500000.
  DotEvent(eventName, field, ValueText(value), level);
}
// Takes keys and values as one flat list, which is logged as a single JSON array in the given
// order.
void BaseSdk::DoEventMultipleWithLevel(const std::string& eventName, EventLevel level,
                                       const std::vector<SdkValue>& keyValues) {
  Log("DoEventMultipleWithLevel 未实现！ eventName：" + eventName + " level：" +
      EventLevelName(level) + " keyValues：" + ListJson(keyValues));
}
void BaseSdk::DoEventMultiple(const std::string& eventName,
                              const std::vector<SdkValue>& keyValues) {
  Log("DoEventMultiple 未实现！ eventName：" + eventName + " keyValues：" + ListJson(keyValues));
}
// This overload takes key-value items instead of the flat list, and carries the level as its last
// argument.
void BaseSdk::DoEventMultiple(const std::string& eventName, const KVItems& items,
                              EventLevel level) {
  Log("DoEventMultiple 未实现！ eventName：" + eventName + " items：" + KVItemsJson(items) +
      " level：" + EventLevelName(level));
}
void BaseSdk::SetUserProperty(const std::vector<SdkValue>& data) {
  Log("SetUserProperty 未实现！ data：" + ListJson(data));
}
void BaseSdk::SetUserProperty(const KVItems& items) {
  Log("SetUserProperty 未实现！ items：" + KVItemsJson(items));
}
void BaseSdk::TrackUserProperty(const KVItems& items) {
  Log("TrackUserProperty 未实现！ items：" + KVItemsJson(items));
}
void BaseSdk::Track(const std::string& eventName, const KVItems& items, EventLevel level) {
  Log("Track  未实现！ eventName：" + eventName + " items：" + KVItemsJson(items) + " level：" +
      EventLevelName(level));
}
// The items are optional here, hence a pointer. Null is logged as the word null, which keeps it
// apart from an empty set.
void BaseSdk::TrackSpecial(SpecialEventName eventName, const KVItems* items, EventLevel level) {
  Log(std::string("TrackSpecial  未实现！ eventName：") + SpecialEventNameText(eventName) +
      " items：" + (items ? KVItemsJson(*items) : "null") + " level：" + EventLevelName(level));
}
void BaseSdk::Share(const ShareDictionary* dictionary, Action,
                    Callback<int, const std::string&> fail) {
  // Starting from object() makes an empty dictionary an object rather than null, so the log can
  // tell it from a null pointer.
  XJson::Json json = XJson::Json::object();
  if (dictionary)
    for (const auto& [key, value] : *dictionary) json[key] = XJson::ValueToJson(value);
  // The parentheses around the conditional are required: + binds tighter than ?:, so without them
  // the joined text would become the condition.
  Log("Share 不支持！ dictionary：" + (dictionary ? XJson::ToJson(json) : "null") +
      " 触发失败回调");
  // The code is fixed at -1 and the text is in Chinese, so callers should branch on the fact of
  // failure rather than on the message.
  if (fail) fail(-1, "不支持分享");
}
void BaseSdk::ShareApp(const std::string& title, const std::string& imageUrl,
                       const std::string& imageUrlId, Action) {
  Log("ShareApp 空实现！ title：" + title + " imageUrl：" + imageUrl + " imageUrlId：" +
      imageUrlId);
}
void BaseSdk::SetShareStyle(const std::string& title, const std::string& imageUrl,
                            const std::string& imageUrlId) {
  Log("SetShareStyle 空实现！ title：" + title + " imageUrl：" + imageUrl + " imageUrlId：" +
      imageUrlId);
}
void BaseSdk::ShareAppWithQuery(const std::string& title, const std::string& imageUrl,
                                const std::string& imageUrlId, const std::string& query, Action) {
  Log("ShareAppWithQuery 空实现！ title：" + title + " imageUrl：" + imageUrl + " imageUrlId：" +
      imageUrlId + " query：" + query);
}
void BaseSdk::ShareAppWithTask(const std::string& title, const std::string& imageUrl,
                               const std::string& imageUrlId, const std::string& taskId,
                               const std::string& ext, Action) {
  Log("ShareAppWithTask 空实现！ title：" + title + " imageUrl：" + imageUrl + " imageUrlId：" +
      imageUrlId + " taskId：" + taskId + " ext：" + ext);
}
std::shared_ptr<IWeChatClubBtn> BaseSdk::CreateWeChatClubButton(int left, int top, int width,
                                                                int height,
                                                                const std::string& imageUrl) {
  Log("CreateWeChatClubButton 空实现！ left：" + std::to_string(left) + " top：" +
      std::to_string(top) + " width：" + std::to_string(width) + " height：" +
      std::to_string(height) + " imageUrl：" + imageUrl);
  // Returns an object rather than null, so a caller can keep and use the button through the
  // interface without a special case for this adapter.
  return std::make_shared<SimpleWeChatClubBtn>();
}
// Only the failure callback is run, so code that reads the data pointer in the success callback is
// not entered.
void BaseSdk::GetWeChatClubData(const std::vector<std::pair<std::int64_t, std::string>>&,
                                Callback<const std::vector<GameClubDataByType>*>,
                                Callback<const std::string&> fail) {
  Log("GetWeChatClubData 不支持！ 触发失败回调");
  if (fail) fail("no support");
}
// The extra text is optional. Null is logged as empty, so in the log it looks the same as an empty
// string, unlike in TrackSpecial, where null is spelled out.
void BaseSdk::UploadShareTask(const std::string& taskId, const std::string& fromUid,
                              const std::string* ext, Action, Callback<const std::string&> fail) {
  Log("UploadShareTask 不支持！ taskId：" + taskId + " fromUid：" + fromUid + " ext：" +
      (ext ? *ext : std::string()) + " 触发失败回调");
  if (fail) fail("not support");
}
void BaseSdk::GetShareTaskDetail(const std::string& taskId,
                                 Callback<const std::vector<ShareTaskDetailInfo>&>,
                                 Callback<const std::string&> fail) {
  Log("GetShareTaskDetail 不支持！ taskId：" + taskId + " 触发失败回调");
  if (fail) fail("not support");
}
// Of the request only the rank id reaches the log.
void BaseSdk::GetRankData(const RankData& rankData, Callback<const std::vector<RankResponseInfo>&>,
                          Callback<const std::string&> fail) {
  Log("GetRankData 不支持！ rankId：" + rankData.rankId + " 触发失败回调");
  if (fail) fail("no support");
}
// Nothing is kept: the score is written to the log and the failure callback runs at once.
void BaseSdk::UploadUserRankData(const UpScore& upScore, Action,
                                 Callback<const std::string&> fail) {
  Log("UploadUserRankData 不支持！ rankId：" + upScore.rankId + " score：" +
      std::to_string(upScore.score) + " 触发失败回调");
  if (fail) fail("no support");
}
// There is no failure callback, so the empty string is the only signal. Callers must treat it as
// having no configuration and keep their own defaults instead of parsing it.
void BaseSdk::RequestRemoteConfig(Callback<const std::string&> complete) {
  Log("RequestRemoteConfig  不支持！ 返回空");
  if (complete) complete("");
}
// Unlike most defaults, this sends a request. Only the address is logged, not the body. The
// callbacks are moved into the client, so they must not be used here after the call; header and
// timeOut pass through unchanged.
void BaseSdk::HttpPost(const std::string& url, const std::string& data,
                       Callback<const HttpPostSuccessResult&> success,
                       Callback<const std::string&> fail, const HttpHeader* header, int timeOut) {
  Log("HttpPost url：" + url);
  HttpClient().Post(url, data, std::move(success), std::move(fail), header, timeOut);
}
// Shares the client with HttpPost, and likewise leaves answering both callbacks to it.
void BaseSdk::HttpGet(const std::string& url, Callback<const HttpGetSuccessResult&> success,
                      Callback<const std::string&> fail, const HttpHeader* header, int timeOut) {
  Log("HttpGet url：" + url);
  HttpClient().Get(url, std::move(success), std::move(fail), header, timeOut);
}
// The unnamed bool is ignored. The number returned is the one ToastGUI gives, passed on unchanged.
int BaseSdk::ShowToast(const std::string& text, bool, float duration) {
  Log("ShowToast text：" + text);
  return ToastGUI::Instance()->ShowToast(text, duration);
}
// Initialisation succeeds although GetKeys and GetData below fail. A caller that initialises and
// then reads thus gets success first and "no support" from the read, and has to handle failure at
// that second step.
void BaseSdk::CloudArchive_Initialize(Action success, Callback<const std::string&>) {
  Log("CloudArchive_Initialize 空实现！ 直接成功");
  Call(success);
}
void BaseSdk::CloudArchive_GetKeys(Callback<const CloudArchiveGetKeysResult&>,
                                   Callback<const std::string&> fail) {
  Log("CloudArchive_GetKeys 不支持！ 触发失败回调");
  if (fail) fail("no support");
}
void BaseSdk::CloudArchive_GetData(const std::string& key,
                                   Callback<const CloudArchiveGetDateResult&>,
                                   Callback<const std::string&> fail) {
  Log("CloudArchive_GetData 不支持！ key：" + key + " 触发失败回调");
  if (fail) fail("no support");
}
// Stores nothing and gives no result. The data argument stays unnamed and is left out of the log;
// only key and version appear.
void BaseSdk::CloudArchive_SetData(const std::string& key, std::int64_t version,
                                   const std::string&) {
  Log("CloudArchive_SetData 空实现！ key：" + key + " version：" + std::to_string(version));
}
void BaseSdk::CloudArchive_UploadSync() {
  Log("CloudArchive_UploadSync 空实现！");
}
// On channels 1 and 22 the shared test asks the bound adapter for GetChannelName. An adapter's
// GetChannelName must therefore not call IsSeaApp, or the two would call each other without end.
bool BaseSdk::IsSeaApp() {
  const bool flag = CommonTool::IsSeaApp();
  Log(std::string("IsSeaApp 默认返回:") + (flag ? "True" : "False"));
  return flag;
}
// Hands both callbacks to HttpApi; nothing is answered from here, so the result may not be there
// when the method returns.
void BaseSdk::GetNTP(Callback<std::int64_t> success, Callback<const std::string&> fail) {
  Log("GetNTP");
  HttpApi::GetNTP(std::move(success), std::move(fail));
}
void BaseSdk::GetIp(Callback<const std::string&> success, Callback<const std::string&> fail) {
  Log("GetIp");
  // An unknown address stays "" (unknown) instead of pretending to be the loopback address.
  HttpApi::GetIp(std::move(success), std::move(fail));
}
bool BaseSdk::HasMoreGame() {
  Log("HasMoreGame 默认返回:false");
  return false;
}
void BaseSdk::OpenMoreGame() {
  Log("OpenMoreGame 空实现！");
}
bool BaseSdk::GetSpecialGameSwitch() {
  Log("GetSpecialGameSwitch 默认返回:false");
  return false;
}
bool BaseSdk::IsEnterFromSidebar() {
  Log("IsEnterFromSidebar 默认返回:false");
  return false;
}
bool BaseSdk::IsSupportSidebar() {
  Log("IsSupportSidebar 默认返回:false");
  return false;
}
void BaseSdk::NavigateToSidebar(Action, Callback<const std::string&> fail) {
  Log("NavigateToSidebar 不支持！ 触发失败回调");
  if (fail) fail("not support");
}
void BaseSdk::SkipSubscribePage() {
  Log("SkipSubscribePage 空实现！");
}

// Lists bundle file names without their folders. The set drops duplicates and sorts, so two
// folders holding the same file name yield one entry, and the result does not depend on the
// listing order.
std::vector<std::string> BaseSdk::GetAAAndroidBundleFiles() {
  std::set<std::string> names;
  std::vector<std::string> result;
  for (const std::string& path : GetAndroidAssetsFiles("aa/Android")) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
    // With one, "aa/Android/ui.bundle" becomes "ui.bundle".
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // The length test must come first, because size() - 7 is unsigned and would wrap for shorter
    // names. For "ui.bundle", 9 characters long, the comparison starts at 2 and matches. It is
    // case-sensitive.
    if (name.size() >= 7 && name.compare(name.size() - 7, 7, ".bundle") == 0) names.insert(name);
  }
  result.assign(names.begin(), names.end());
  return result;
}

// On other platforms the list is empty and the Android call is not reached, so
// GetAAAndroidBundleFiles returns an empty list there too.
std::vector<std::string> BaseSdk::GetAndroidAssetsFiles(const std::string& dir) {
  if (Application::platform() != RuntimePlatform::Android) return {};
  return QuarnEngine::Android::ListAssets(dir);
}

void BaseSdk::ShowPrivacy() {
  Log("ShowPrivacy 空实现！");
}
bool BaseSdk::IsEURegion() {
  Log("IsEURegion 默认返回:false");
  return false;
}
void BaseSdk::GetGameJson(const std::string& matchVersion, Callback<const std::string&>) {
  Log("GetGameJson 空实现！ matchVersion：" + matchVersion);
}
bool BaseSdk::IsSupportPrivacyBtn() {
  Log("IsSupportPrivacyBtn 默认返回:false");
  return false;
}
void BaseSdk::OpenWifiSettings() {
  Log("OpenWifiSettings 空实现！");
}
void BaseSdk::OpenPhoneSettings() {
  Log("OpenPhoneSettings 空实现！");
}
void BaseSdk::PhoneVibrate(const std::string& type) {
  Log("PhoneVibrate 空实现！ type：" + type);
}
// The failure action carries no text, so callers learn only that there is no list.
void BaseSdk::GetFeatureWhitelist(Callback<const std::vector<std::string>&>, Action fail) {
  Log("GetFeatureWhitelist 不支持！ 触发失败回调");
  Call(fail);
}
// One callback serves both outcomes, with false marking the failure and the text naming the
// method.
void BaseSdk::SetImRankData(const ImRankData& imRankData,
                            Callback<bool, const std::string&> action) {
  Log("SetImRankData 空实现！ dataType：" + std::to_string(imRankData.dataType) + " value：" +
      imRankData.value);
  if (action) action(false, "SetImRankData 空实现!");
}
void BaseSdk::ShowImRankList(const ImRankListInfo& imRankListInfo,
                             Callback<bool, const std::string&> action) {
  Log("ShowImRankList 空实现！ rankType：" + imRankListInfo.rankType);
  if (action) action(false, "ShowImRankList 空实现!");
}
// Answers with two empty strings instead of an error, in line with GetAssetPath, which returns an
// empty path. Callers must test for empty before using either as a location.
void BaseSdk::RequestAssetDelivery(const std::string& packName,
                                   Callback<const std::string&, const std::string&> action) {
  Log("RequestAssetDelivery 空实现！ packName：" + packName);
  if (action) action("", "");
}
std::string BaseSdk::GetAssetPath(const std::string& packName) {
  Log("GetAssetPath 空实现！ packName：" + packName);
  return {};
}
void BaseSdk::RemovePack(const std::string& packName) {
  Log("RemovePack 空实现！ packName：" + packName);
}
void BaseSdk::CancelPack(const std::string& packName) {
  Log("CancelPack 空实现！ packName：" + packName);
}
DeviceInfo BaseSdk::GetDeviceInfo() {
  DeviceInfo info;
  // Both spellings of the field get the stored identifier, so readers of either one agree. The
  // other fields keep the defaults of DeviceInfo.
  info.GAID = info.gaid = DeviceUniqueIdentifier();
  return info;
}
void BaseSdk::GetSubsidyInfo(Callback<const SubsidyInfoResult&>,
                             Callback<const std::string&> fail) {
  Log("GetSubsidyInfo 不支持！ 触发失败回调");
  if (fail) fail("not support");
}
QuarnEngine::Rect BaseSdk::GetSafeArea() {
  // The desktop and the stand-in device have no cut-outs: the whole screen is safe.
  const QuarnEngine::Rect area(0.0f, 0.0f, static_cast<float>(QuarnEngine::Screen::width()),
                               static_cast<float>(QuarnEngine::Screen::height()));
  // The area is logged as x, y, width, height, so the last two are sizes and not the far corner.
  Log("GetSafeArea result：(" + ValueText(area.x()) + ", " + ValueText(area.y()) + ", " +
      ValueText(area.width()) + ", " + ValueText(area.height()) + ")");
  return area;
}
// Behaves like ShowVideo: the success action is dropped and failure is reported before returning,
// so no reward is granted from here.
void BaseSdk::ShowRewardInters(const std::string& sceneName, Action, Action fail) {
  Log("ShowRewardInters 空实现！sceneName：" + sceneName + " 触发失败回调");
  Call(fail);
}
bool BaseSdk::HasRewardInters() {
  Log("HasRewardInters 默认返回:false");
  return false;
}
// The callback runs even though login is unavailable, so a caller waiting for it can continue.
// Only failMsg is set; the other fields keep the defaults of the result type.
void BaseSdk::LoginGooglePlayGame(Callback<const LoginGooglePlayGameResult&> callback) {
  Log("LoginGooglePlayGame 不支持！");
  LoginGooglePlayGameResult result;
  result.failMsg = "login no pass";
  if (callback) callback(result);
}
// Answers in the same way as the login above, so a caller can treat both results by their failMsg.
void BaseSdk::LoadSnapshot(Callback<const LoadSnapshotResult&> callback) {
  Log("LoadSnapshot 不支持！");
  LoadSnapshotResult result;
  result.failMsg = "login no pass";
  if (callback) callback(result);
}
// The snapshot content is unnamed and not kept, so a later LoadSnapshot cannot return it.
void BaseSdk::SaveSnapshot(const std::string&, Callback<const SaveSnapshotResult&> callback) {
  Log("SaveSnapshot 不支持！");
  SaveSnapshotResult result;
  result.failMsg = "login no pass";
  if (callback) callback(result);
}
void BaseSdk::SubmitScore(const std::string& leaderboardId, std::int64_t score) {
  Log("SubmitScore 空实现！ leaderboardId：" + leaderboardId + " score：" + std::to_string(score));
}
void BaseSdk::ShowLeaderboard(const std::string& leaderboardId) {
  Log("ShowLeaderboard 空实现！ leaderboardId：" + leaderboardId);
}
bool BaseSdk::IsRequirePushPermission() {
  Log("IsRequirePushPermission 默认返回:false");
  return false;
}
void BaseSdk::OpenPush() {
  Log("OpenPush 空实现！");
}
// An empty string stands for having no reward message; the key is only logged.
std::string BaseSdk::GetPushRewardMessage(const std::string& key) {
  Log("GetPushRewardMessage 默认返回空 key：" + key);
  return {};
}
// The requested count is only logged. The result is an empty list, so callers must not index it on
// the strength of the count they asked for.
std::vector<CrossInfo> BaseSdk::GetCrossList(const std::string& type, int count) {
  Log("GetCrossList 默认返回空 type：" + type + " count：" + std::to_string(count));
  return {};
}
// The action is logged as its number, and of the cross-promotion entry only the package is
// written.
void BaseSdk::CrossAction(CrossActionType action, const CrossInfo& crossInfo,
                          const std::string& sceneId) {
  Log("CrossAction 空实现！ action：" + std::to_string(static_cast<int>(action)) + " package：" +
      crossInfo.package + " sceneId：" + sceneId);
}
std::string BaseSdk::GetCrossRewardMessage(const std::string& key) {
  Log("GetCrossRewardMessage 默认返回空 key：" + key);
  return {};
}
bool BaseSdk::IsAvailableNewVersion() {
  Log("IsAvailableNewVersion 默认返回:false");
  return false;
}
void BaseSdk::StartUpdateNewVersion() {
  Log("StartUpdateNewVersion 空实现！");
}
void BaseSdk::RequestSubscribeMessage(const std::vector<std::string>& tmplIds,
                                      Callback<const std::map<std::string, std::string>&>,
                                      Callback<int, const std::string&>) {
  Log("RequestSubscribeMessage 空实现！ tmplIds：" + TextsJson(tmplIds));
}

// ---- DemoSdk

std::pair<std::string, std::string> DemoSdk::DemoLogin() {
  // Development settings only: the shipped configuration carries no login or token.
  auto asset = QuarnEngine::Resources::Load<QuarnEngine::TextAsset>("PloverQuarnTool_DemoLogin");
  // Without the asset both strings are empty, and LoginGoogle still reports success with them.
  if (!asset) return {};
  // The false argument turns parse exceptions off: malformed text gives a discarded value, which
  // is_object() rejects on the next line together with arrays and plain values.
  auto json = XJson::Json::parse(asset->text(), nullptr, false);
  if (!json.is_object()) return {};
  // An absent key gives an empty string, so a file holding only userId yields that id with an
  // empty token.
  return {json.value("userId", std::string()), json.value("token", std::string())};
}

// Runs the success action before returning, so whatever it touches must be set up before InitSdk
// is called. The failure action is unused.
void DemoSdk::InitSdk(Action success, Action) {
  PloverSdk::Log("[DEMO_SDK] InitSdk 直接成功");
  Call(success);
}
void DemoSdk::LoginGoogle(Callback<const std::string&, const std::string&> success, Action) {
  PloverSdk::Log("[DEMO_SDK] Login 直接成功");
  // The asset is read again at every login, so the values are not cached between calls.
  auto [userId, token] = DemoLogin();
  if (success) success(userId, token);
}
// Reports success without reading DemoLogin, as this form has no arguments to carry a user id or
// token.
void DemoSdk::Login(Action success, Action) {
  PloverSdk::Log("[DEMO_SDK] Login 直接成功");
  Call(success);
}

}  // namespace Plover
