/*
 * Gives the game one object for store and platform services and forwards its calls to the adapter
 * of the current channel. The first Instance() call creates the object and runs Init, which looks
 * the channel up in a fixed table and creates the adapter by class name. Most operations then go
 * straight to _sdk; when it is null they do nothing, return a neutral value or use a built-in
 * substitute, depending on the method. Cloud archive calls are routed by channel instead, to a
 * local store or to the adapter. Video and interstitial callbacks are also stored here, so that
 * the callback entry points can run them.
 */
#include "sdk/PloverSdk.h"

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/WaitInstructions.h"
#include "sdk/ActionHandler.h"
#include "sdk/BremGoogleSdk.h"
#include "sdk/HttpApi.h"
#include "sdk/PlayAssetDeliveryPaths.h"
#include "sdk/ToastGUI.h"

namespace Plover {

using QuarnEngine::Debug;

namespace {
// Instance() returns this raw pointer only while the Ref beside it still tests true, so the two
// must be set and cleared together.
PloverSdk*& InstancePointer() {
  static PloverSdk* instance = nullptr;
  return instance;
}
QuarnEngine::Ref<PloverSdk>& InstanceRef() {
  static QuarnEngine::Ref<PloverSdk> instance;
  return instance;
}
std::mutex& CreationLock() {
  static std::mutex lock;
  return lock;
}
// Lets callers leave out a callback: an empty action is skipped instead of being invoked.
void Call(const Action& action) {
  if (action) action();
}
}  // namespace

// The events and flags are static, so they outlive a single instance. SetInstanceNull leaves
// subscribers and flag values in place; ResetForTests clears them.
QuarnEngine::EngineEvent<> PloverSdk::OnVideoRewardSuccessEvent;
QuarnEngine::EngineEvent<bool> PloverSdk::OnIOSPauseGameEvent;
QuarnEngine::EngineEvent<> PloverSdk::OnCloudArchiveSyncBeginEvent;
QuarnEngine::EngineEvent<> PloverSdk::OnCloudArchiveSyncEndEvent;
bool PloverSdk::LOG_MODE = false;
bool PloverSdk::UserPropertyIsEnable = true;

// Maps a channel number to the adapter class name, the cloud archive flag and the short code used
// in the version text. The table is built once, on first use, and does not change afterwards.
const std::map<int, PloverSdk::SDKBindingItem>& PloverSdk::_SdkBindings() {
  static const std::map<int, SDKBindingItem> bindings = [] {
    std::map<int, SDKBindingItem> table;
    auto add = [&](int channel, const char* name, bool cloud, const char* code) {
      // emplace keeps the first row for a channel, so a second add with the same number would be
      // ignored without any message.
      table.emplace(channel, SDKBindingItem(name, cloud, code));
    };
    add(15, "Plover.WxStoreSdk", true, "w3");
    add(16, "Plover.VivoStoreSdk", true, "v3");
    add(17, "Plover.OppoStoreSdk", true, "o3");
    add(11, "Plover.BremGoogleSdk", false, "g2");
    add(1, "Plover.AndroidDistributorSdk", false, "a");
    add(22, "Plover.AndroidDistributorSdk2", false, "a2");
    // Two channels may share one adapter class, as 20 and 21 do here and 18 and 19 above. Only the
    // short code then tells their version texts apart.
    add(18, "Plover.DouyinStoreSdk", true, "d2");
    add(19, "Plover.DouyinStoreSdk", true, "di2");
    add(20, "Plover.IosStoreSdk", false, "icn");
    add(21, "Plover.IosStoreSdk", false, "ios");
    add(23, "Plover.KuaishouStoreSdk", true, "k");
    add(26, "Plover.KuaishouStoreSdk2", true, "k2");
    add(24, "Plover.HuaweiStoreSdk", true, "h");
    add(25, "Plover.BilibiliStoreSdk", true, "b");
    return table;
  }();
  return bindings;
}

PloverSdk* PloverSdk::Instance() {
  if (InstancePointer() && InstanceRef()) return InstancePointer();
  std::lock_guard<std::mutex> guard(CreationLock());
  // Tested again under the lock, because another thread may have created the instance while this
  // one was waiting.
  if (!InstancePointer() || !InstanceRef()) {
    auto object = QuarnEngine::GameObject::Create("PloverSdk");
    InstanceRef() = object->AddComponent<PloverSdk>();
    // Both slots must be filled before Init runs. A nested Instance() call then returns at the
    // first test, without trying to take the non-recursive mutex that this thread still holds.
    InstancePointer() = InstanceRef().Get();
    // Init may reach Instance again (the overseas test): the pointer is already set.
    try {
      InstancePointer()->Init();
    } catch (const std::exception& exception) {
      // A failed Init does not undo the creation. The instance stays in place and is returned, and
      // if the failure came before the adapter was made, the operations run with a null _sdk. Init
      // is not tried again for this instance.
      Debug::LogError(std::string("[PloverSdk] Init failed: ") + exception.what());
    }
  }
  return InstancePointer();
}

bool PloverSdk::HasInstance() {
  // Unlike Instance(), this never creates the object, so it suits code that must not start the SDK
  // by asking.
  return InstancePointer() != nullptr && InstanceRef();
}

void PloverSdk::SetInstanceNull() {
  // Only the two slots are cleared here. The next Instance() call creates a new object and runs
  // Init on it.
  InstancePointer() = nullptr;
  InstanceRef() = nullptr;
}

void PloverSdk::ResetForTests() {
  // The instance goes first and then the state that outlives it: flags, event subscribers, the
  // HttpApi state and the remembered asset paths.
  SetInstanceNull();
  LOG_MODE = false;
  UserPropertyIsEnable = true;
  OnVideoRewardSuccessEvent.Clear();
  OnIOSPauseGameEvent.Clear();
  OnCloudArchiveSyncBeginEvent.Clear();
  OnCloudArchiveSyncEndEvent.Clear();
  HttpApi::Reset();
  PlayAssetDeliveryPaths::Reset();
}

void PloverSdk::Log(const std::string& text) {
  // Silent unless LOG_MODE is on, but the caller's text is built either way. Messages that must
  // always appear go to Debug::Log directly.
  if (LOG_MODE) Debug::Log("[PLOVER_QUARN] " + text);
}

bool PloverSdk::UseLocalHostCloudArchiveServer() {
  auto it = _SdkBindings().find(AppConfig::CHANNEL());
  // An unbound channel also uses the local store. Channel 11 is bound with the flag false and
  // gives true here; channel 15 has the flag true and gives false.
  return it == _SdkBindings().end() || !it->second.IsSupportCloudArchive;
}

void PloverSdk::Init() {
  // Keeps the object across scene changes, since the adapter and the stored callbacks live on it.
  QuarnEngine::Object::DontDestroyOnLoad(gameObject());
  InitializeLocalHostCloudArchiveServer();
  Debug::Log("[PloverSdk] Channel:" + std::to_string(AppConfig::CHANNEL()));
  // The order matters: the debug file is looked for before the adapter is built, so Log output
  // during its OnCreate already follows LOG_MODE. The local archive, where the channel uses one,
  // has been started by then too.
  TryOpenDebugMode();
  BuildSdkInstance();
}

void PloverSdk::InitializeLocalHostCloudArchiveServer() {
  // This is the same test that the CloudArchive_ methods make, so the server is started for
  // exactly the channels whose calls are sent to it.
  if (!UseLocalHostCloudArchiveServer()) return;
  _localHostCloudArchiveServer = LocalHostCloudArchiveServer::Instance();
  _localHostCloudArchiveServer->StartServer(30.0f);
}

void PloverSdk::TryOpenDebugMode() {
  if (QuarnEngine::Application::platform() != QuarnEngine::RuntimePlatform::Android) return;
  namespace fs = std::filesystem;
  // The error_code overloads report a missing or unreadable path as false instead of throwing, so
  // a failed lookup cannot stop Init.
  std::error_code error;
  const fs::path persistent = QuarnEngine::Application::persistentDataPath();
  // The app's private folder counts in every build; the shared folder four levels above it only
  // in development builds, since any other app could place a file there.
  bool found = fs::is_regular_file(persistent / "ploversdk_debug.bin", error);
  if (!found && AppConfig::IsDevelopmentBuild()) {
    fs::path shared = persistent;
    // Each step drops one path part: "/s/0/Android/data/app/files" ends at "/s/0". On a shorter
    // path parent_path stays at the root, so the loop cannot go past it.
    for (int i = 0; i < 4; ++i) shared = shared.parent_path();
    found = fs::is_regular_file(shared / "ploversdk_debug.bin", error);
  }
  if (found) {
    Debug::Log("发现ploversdk_debug.bin or ploversdk_debug.txt 开启动态调试模式");
    // The file can only switch logging on. Without it LOG_MODE keeps the value it had.
    LOG_MODE = true;
  }
}

// Creates the adapter for the channel in three stages: find the table row, create the two result
// listeners, then create the adapter and hand it the listeners. An unbound channel never reaches
// the later stages: a release build is left without an adapter, and a development build gets
// DemoSdk.
void PloverSdk::BuildSdkInstance() {
  const int channel = AppConfig::CHANNEL();
  auto row = _SdkBindings().find(channel);
  if (row == _SdkBindings().end()) {
    if (!AppConfig::IsDevelopmentBuild()) {
      // A release build must name a bound channel: no stand-by adapter answers for a store.
      Debug::LogError("未绑定SDK Class Channel:" + std::to_string(channel) +
                      " 发布版本不使用默认实现");
      return;
    }
    Debug::LogError("未绑定SDK Class Channel:" + std::to_string(channel) +
                    " 采用默认实现：DemoSdk");
    _sdk = std::make_shared<DemoSdk>();
    _sdk->SdkListener = _sdkListener;
    _sdk->OnCreate();
    return;
  }
  // The program's own adapter and listener classes are known without being registered first.
  if (!ClassRegistry::Find("Plover.BremGoogleSdk")) RegisterSdkClasses();
  // Both listener classes are looked up and checked before anything is created. A class that is
  // missing or of the wrong kind throws, Instance() logs the message, and no adapter is made.
  auto payClass = ClassRegistry::Find(PAY_RESULT_CLASS_NAME);
  auto giftClass = ClassRegistry::Find(GIFT_RESULT_CLASS_NAME);
  if (!payClass) throw std::runtime_error(std::string("class not found: ") + PAY_RESULT_CLASS_NAME);
  // The class was found, but an empty factory shows that it does not derive from IOnPayResult.
  if (!payClass->asPayResult)
    throw std::runtime_error(std::string(PAY_RESULT_CLASS_NAME) +
                             " 不可转为 IOnPayResult,请检查是否引入" + PAY_RESULT_CLASS_NAME);
  if (!giftClass)
    throw std::runtime_error(std::string("class not found: ") + GIFT_RESULT_CLASS_NAME);
  if (!giftClass->asGiftResult)
    throw std::runtime_error(std::string(GIFT_RESULT_CLASS_NAME) +
                             " 不可转为 IOnGiftResult,请检查是否引入" + GIFT_RESULT_CLASS_NAME);
  _sdkListener =
      std::make_shared<BaskSdkListener>(payClass->asPayResult(), giftClass->asGiftResult());
  // This lookup does not throw. An unknown adapter class is logged with an empty name.
  auto adapterClass = ClassRegistry::Find(row->second.ClassFullName);
  Debug::Log("[PLOVER_QUARN_TOOL] 构建sdk实例 " +
             (adapterClass ? adapterClass->fullName : std::string()));
  // Leaves _sdk null when the class is unknown or is not an adapter. The game still runs, with the
  // answers given for a missing adapter.
  if (!adapterClass || !adapterClass->asSdk) return;
  _sdk = adapterClass->asSdk();
  // The listener is set before OnCreate, so the adapter can already report results from there.
  _sdk->SdkListener = _sdkListener;
  _sdk->OnCreate();
}

std::string PloverSdk::GetVersionCode() {
  auto row = _SdkBindings().find(AppConfig::CHANNEL());
  // An unbound channel is written as "unknown". On channel 11, version "1.2.0" and build time
  // "0930" give "1.2.0.0930_g2_" followed by the build type name.
  const std::string code = row == _SdkBindings().end() ? "unknown" : row->second.Abbreviation;
  const std::string text = AppConfig::VERSION() + "." + AppConfig::BUILD_DATE_TIME() + "_" + code +
                           "_" + BuildTypeLowerName(AppConfig::BUILD_TYPE());
  Log("[SDK调用成功] GetVersionCode result：" + text);
  return text;
}

XHttpClient& PloverSdk::HttpClient() {
  // Created on first use, so a game whose adapter handles its own requests need not create this
  // client at all.
  if (!_httpClient) _httpClient = XHttpClient::CreateInstance(true);
  return *_httpClient;
}

// ---- the game's operations

bool PloverSdk::GetVideoFlag() {
  // False can mean either that no video is ready or that there is no adapter. The test of _sdk
  // comes first, so a null adapter is not called.
  return _sdk && _sdk->HasVideo();
}

void PloverSdk::ShowVideo(const std::string& sceneName, Action success, Action fail) {
  // The callbacks are copied before they are moved into the adapter call, because a moved-from
  // function may be empty. The copies serve OnRewardVideoCallBack and are replaced by the next
  // ShowVideo. Without an adapter they are stored, but neither is called from here.
  _videoSuccess = success;
  _videoFail = fail;
  if (_sdk) _sdk->ShowVideo(sceneName, std::move(success), std::move(fail));
}

bool PloverSdk::GetIntersFlag() {
  return _sdk && _sdk->HasInters();
}

void PloverSdk::ShowInters(const std::string& sceneName, Action onClose) {
  _intersClose = onClose;
  // Drops the show callback left by an earlier ShowInterstitial, so that it cannot be taken as
  // belonging to this ad.
  _interOnShow = nullptr;
  if (_sdk) _sdk->ShowInters(sceneName, std::move(onClose));
}

void PloverSdk::ShowBanner(BannerType bannerType) {
  if (_sdk) _sdk->ShowBanner(bannerType);
}
void PloverSdk::HideBanner() {
  if (_sdk) _sdk->HideBanner();
}
void PloverSdk::ShowNativeAd(const std::string& scene) {
  if (_sdk) _sdk->ShowNativeAd(scene);
}
NetworkType PloverSdk::GetNetworkType() {
  return _sdk ? _sdk->GetNetworkType() : NetworkType::UnKnown;
}

void PloverSdk::Track(const std::string& eventName, const std::string& field, SdkValue value,
                      EventLevel level) {
  KVItems items;
  // An event without a value is sent with the number 1, so the field still reaches the adapter
  // with something to count. A given value, even an empty string, is passed on as it is.
  if (std::holds_alternative<std::monostate>(value)) value = std::int32_t{1};
  items.Add(field, std::move(value));
  if (_sdk) _sdk->Track(eventName, items, level);
}

void PloverSdk::Track(const std::string& eventName, const KVItems& items, EventLevel level) {
  if (_sdk) _sdk->Track(eventName, items, level);
}

void PloverSdk::RequestRemoteConfig(Callback<const std::string&> complete, float timeOut) {
  if (!_sdk) {
    // With no adapter the answer is an empty text, given at once and before this call returns.
    // Callers must be ready for the callback to run that early.
    if (complete) complete("");
    return;
  }
  // The adapter's answer and the time-out both go through this one handler. They share ownership
  // of it, so it lives until the later of the two is done with it, even when the caller has long
  // moved on.
  auto handler = std::make_shared<ActionHandler<std::string>>([complete](std::string text) {
    if (complete) complete(text);
  });
  _sdk->RequestRemoteConfig([handler](const std::string& text) { handler->Invoke(text); });
  // The time-out runs on unscaled time, so a paused game (time scale 0) still gets its answer.
  StartCoroutine([](std::shared_ptr<ActionHandler<std::string>> waiting,
                    float seconds) -> QuarnEngine::Routine {
    // The handler and the limit are parameters, not captures. Parameters are copied into the
    // coroutine's own frame, while captures would sit in the lambda object, which is gone once
    // this statement ends.
    float elapsed = 0.0f;
    while (elapsed < seconds) {
      co_yield nullptr;
      // Time is added after each resume. With a limit of 5 and frames of 0.5 seconds the loop
      // yields ten times. A limit of zero or less skips the loop.
      elapsed += QuarnEngine::Time::unscaledDeltaTime();
    }
    // The timer is not cancelled by an earlier answer: it runs to its end and calls Invoke with an
    // empty text. ActionHandler is therefore the place that decides what a second call does.
    waiting->Invoke(std::string());
  }(handler, timeOut));
}

// ---- group A

void PloverSdk::InitSdk(Action success, Action fail) {
  // From here to UploadUserRankData a call made without an adapter is dropped and neither success
  // nor fail runs, so the game must not block on an answer.
  if (_sdk) _sdk->InitSdk(std::move(success), std::move(fail));
}
void PloverSdk::LoginGoogle(Callback<const std::string&, const std::string&> success, Action fail) {
  if (_sdk) _sdk->LoginGoogle(std::move(success), std::move(fail));
}
void PloverSdk::Login(Action success, Action fail) {
  if (_sdk) _sdk->Login(std::move(success), std::move(fail));
}
void PloverSdk::ShowInterstitial(const std::string& sceneName, Action onShow, Action onClose) {
  // Copied before the moves below, as in ShowVideo. The close copy is the one that OnExtraCallBack
  // runs.
  _interOnShow = onShow;
  _intersClose = onClose;
  if (_sdk) _sdk->ShowInterstitial(sceneName, std::move(onShow), std::move(onClose));
}
void PloverSdk::PhoneVibrate(const std::string& type) {
  if (_sdk) _sdk->PhoneVibrate(type);
}
void PloverSdk::HideNative() {
  if (_sdk) _sdk->HideNative();
}
void PloverSdk::ShowBigNative(const std::string& scene) {
  if (_sdk) _sdk->ShowBigNative(scene);
}
void PloverSdk::HideBigNative() {
  if (_sdk) _sdk->HideBigNative();
}
void PloverSdk::ShowFloatIconAd(float posX, float posY) {
  if (_sdk) _sdk->ShowFloatIconAd(posX, posY);
}
void PloverSdk::HideFloatIcon() {
  if (_sdk) _sdk->HideFloatIcon();
}
void PloverSdk::ShowTemplateAd(const std::string& scene) {
  if (_sdk) _sdk->ShowTemplateAd(scene);
}
void PloverSdk::HideTemplateAd() {
  if (_sdk) _sdk->HideTemplateAd();
}
void PloverSdk::ShowPatchAd(const std::string& scene, PatchAdType type, float xNormalize,
                            float yNormalize, float widthNormalize, float heightNormalize) {
  if (_sdk) _sdk->ShowPatchAd(scene, type, xNormalize, yNormalize, widthNormalize, heightNormalize);
}
void PloverSdk::HidePatchAd() {
  if (_sdk) _sdk->HidePatchAd();
}
void PloverSdk::Exit() {
  if (_sdk) _sdk->Exit();
}
void PloverSdk::PopUpExitRetention() {
  if (_sdk) _sdk->PopUpExitRetention();
}
void PloverSdk::OpenReview() {
  if (_sdk) _sdk->OpenReview();
}
void PloverSdk::OpenNativeReview() {
  if (_sdk) _sdk->OpenNativeReview();
}
void PloverSdk::OpenStore(const std::string& pkm) {
  if (_sdk) _sdk->OpenStore(pkm);
}
void PloverSdk::Pay(int price, const std::string& productId, const std::string& productName,
                    const std::string& productDesc) {
  if (_sdk) _sdk->Pay(price, productId, productName, productDesc);
}
void PloverSdk::Gift(const std::string& giftCode) {
  if (_sdk) _sdk->Gift(giftCode);
}
void PloverSdk::TrackSpecial(SpecialEventName eventName, const KVItems* items, EventLevel level) {
  // The items pointer is passed on unchanged, null included, so an adapter has to handle a special
  // event without items.
  if (_sdk) _sdk->TrackSpecial(eventName, items, level);
}
void PloverSdk::SkipSubscribePage() {
  Log("[SDK调用成功] SkipSubscribePage");
  if (_sdk) _sdk->SkipSubscribePage();
}
void PloverSdk::ShowPrivacy() {
  if (_sdk) _sdk->ShowPrivacy();
}
void PloverSdk::ShowNativeIcon(const std::string& scene, float spx, float spy) {
  if (_sdk) _sdk->ShowNativeIcon(scene, spx, spy);
}
void PloverSdk::HideNativeIcon() {
  if (_sdk) _sdk->HideNativeIcon();
}
void PloverSdk::ShowNativeIcon2(const std::string& scene, float spx, float spy) {
  if (_sdk) _sdk->ShowNativeIcon2(scene, spx, spy);
}
void PloverSdk::HideNativeIcon2() {
  if (_sdk) _sdk->HideNativeIcon2();
}
void PloverSdk::ShowBlock(const std::string& scene) {
  if (_sdk) _sdk->ShowBlock(scene);
}
void PloverSdk::HideBlock() {
  if (_sdk) _sdk->HideBlock();
}
void PloverSdk::ShareRecord(Action success, Callback<const std::string&> fail, Action cancel,
                            const std::string& title, const std::vector<std::string>& topics) {
  if (_sdk)
    _sdk->ShareRecord(std::move(success), std::move(fail), std::move(cancel), title, topics);
}
void PloverSdk::ClearRecord() {
  if (_sdk) _sdk->ClearRecord();
}
void PloverSdk::CreateShortcut(Action success, Action fail) {
  if (_sdk) _sdk->CreateShortcut(std::move(success), std::move(fail));
}
void PloverSdk::AddCommonUse(Action success, Action fail) {
  if (_sdk) _sdk->AddCommonUse(std::move(success), std::move(fail));
}
void PloverSdk::Share(Action success, Callback<int, const std::string&> fail) {
  // The null pointer tells the adapter that no dictionary was given, which differs from giving an
  // empty one.
  if (_sdk) _sdk->Share(nullptr, std::move(success), std::move(fail));
}
void PloverSdk::Share(const ShareDictionary& dictionary, Action success,
                      Callback<int, const std::string&> fail) {
  // The adapter gets the address of the caller's dictionary. It is only sure to exist until this
  // call returns, so an adapter that finishes the share later needs its own copy.
  if (_sdk) _sdk->Share(&dictionary, std::move(success), std::move(fail));
}
void PloverSdk::ShareApp(const std::string& title, const std::string& imageUrl, Action success) {
  // This shorter form reaches the same adapter method as the next one, with an empty image id.
  if (_sdk) _sdk->ShareApp(title, imageUrl, std::string(), std::move(success));
}
void PloverSdk::ShareApp(const std::string& title, const std::string& imageUrl,
                         const std::string& imageUrlId, Action result) {
  if (_sdk) _sdk->ShareApp(title, imageUrl, imageUrlId, std::move(result));
}
void PloverSdk::SetShareStyle(const std::string& title, const std::string& imageUrl,
                              const std::string& imageUrlId) {
  if (_sdk) _sdk->SetShareStyle(title, imageUrl, imageUrlId);
}
void PloverSdk::ShareAppWithQuery(const std::string& title, const std::string& imageUrl,
                                  const std::string& imageUrlId, const std::string& query,
                                  Action success) {
  if (_sdk) _sdk->ShareAppWithQuery(title, imageUrl, imageUrlId, query, std::move(success));
}
void PloverSdk::ShareAppWithTask(const std::string& title, const std::string& imageUrl,
                                 const std::string& imageUrlId, const std::string& taskId,
                                 const std::string& ext, Action success) {
  if (_sdk) _sdk->ShareAppWithTask(title, imageUrl, imageUrlId, taskId, ext, std::move(success));
}
void PloverSdk::OpenMoreGame() {
  if (_sdk) _sdk->OpenMoreGame();
}
void PloverSdk::NavigateToSidebar(Action success, Callback<const std::string&> fail) {
  if (_sdk) _sdk->NavigateToSidebar(std::move(success), std::move(fail));
}
void PloverSdk::GetRankData(const RankData& rankData,
                            Callback<const std::vector<RankResponseInfo>&> success,
                            Callback<const std::string&> fail) {
  if (_sdk) _sdk->GetRankData(rankData, std::move(success), std::move(fail));
}
void PloverSdk::UploadUserRankData(const UpScore& upScore, Action success,
                                   Callback<const std::string&> fail) {
  if (_sdk) _sdk->UploadUserRankData(upScore, std::move(success), std::move(fail));
}

// ---- group B

bool PloverSdk::IsClickTriggerVideo() {
  // The queries of this group answer false without an adapter, so a feature reads as unavailable
  // and the game can hide its button without a separate test.
  return _sdk && _sdk->IsClickTriggerVideo();
}
bool PloverSdk::GetNativeFlag() {
  return _sdk && _sdk->HasNative();
}
bool PloverSdk::GetBigNativeFlag() {
  return _sdk && _sdk->HasBigNative();
}
bool PloverSdk::GetTemplateAdFlag() {
  return _sdk && _sdk->GetTemplateAdFlag();
}
bool PloverSdk::GetPatchAdFlag() {
  return _sdk && _sdk->GetPatchAdFlag();
}
bool PloverSdk::HasExit() {
  return _sdk && _sdk->HasExit();
}
bool PloverSdk::IsSupportExitRetention() {
  return _sdk && _sdk->IsSupportExitRetention();
}
bool PloverSdk::CanGift() {
  return _sdk && _sdk->CanGift();
}
bool PloverSdk::IsEURegion() {
  return _sdk && _sdk->IsEURegion();
}
bool PloverSdk::IsSupportPrivacyBtn() {
  return _sdk && _sdk->IsSupportPrivacyBtn();
}
bool PloverSdk::GetNativeIconFlag() {
  return _sdk && _sdk->GetNativeIconFlag();
}
bool PloverSdk::GetNativeIcon2Flag() {
  return _sdk && _sdk->GetNativeIcon2Flag();
}
bool PloverSdk::GetBlockFlag() {
  return _sdk && _sdk->GetBlockFlag();
}
bool PloverSdk::HasGameCounsel() {
  return _sdk && _sdk->HasGameCounsel();
}
bool PloverSdk::CanRecord() {
  return _sdk && _sdk->CanRecord();
}
bool PloverSdk::StartRecord() {
  // This one is an action as well as a query: the recording is requested by the same call whose
  // result is returned.
  return _sdk && _sdk->StartRecord();
}
bool PloverSdk::CanShareRecord() {
  return _sdk && _sdk->CanShareRecord();
}
bool PloverSdk::HasCustomerServiceConversation() {
  return _sdk && _sdk->HasCustomerServiceConversation();
}
bool PloverSdk::HasCustomerService() {
  return _sdk && _sdk->HasCustomerService();
}
bool PloverSdk::IsSupportShortcut() {
  return _sdk && _sdk->IsSupportShortcut();
}
bool PloverSdk::IsSupportCommonUse() {
  return _sdk && _sdk->IsSupportCommonUse();
}
bool PloverSdk::HasMoreGame() {
  return _sdk && _sdk->HasMoreGame();
}
bool PloverSdk::GetSpecialGameSwitch() {
  return _sdk && _sdk->GetSpecialGameSwitch();
}
bool PloverSdk::IsEnterFromSidebar() {
  return _sdk && _sdk->IsEnterFromSidebar();
}
bool PloverSdk::IsSupportSidebar() {
  return _sdk && _sdk->IsSupportSidebar();
}
bool PloverSdk::HasVideo() {
  // The outdated names log on each call, whatever LOG_MODE says, and then give the result of the
  // new method.
  Debug::Log("[SDK调用成功] HasVideo 已过时 请改用 GetVideoFlag");
  return GetVideoFlag();
}
bool PloverSdk::HasInters() {
  Debug::Log("[SDK调用成功] HasInters 已过时 请改用 GetIntersFlag");
  return GetIntersFlag();
}
bool PloverSdk::HasBigNative() {
  Debug::Log("[SDK调用成功] HasBigNative 已过时,请改用GetBigNativeFlag");
  return GetBigNativeFlag();
}

// ---- group C

int PloverSdk::GetChannelName() {
  // Returned as a plain int, so the fallback value of the enum has to be cast.
  return _sdk ? _sdk->GetChannelName() : static_cast<int>(ChannelName::Unknown);
}
DeviceType PloverSdk::GetDeviceType() {
  return _sdk ? _sdk->GetDeviceType() : DeviceType::UnKnown;
}
std::string PloverSdk::GetNetWorkCountryIso() {
  return _sdk ? _sdk->GetNetWorkCountryIso() : "";
}
std::string PloverSdk::GetSDKUserID() {
  std::string id = _sdk ? _sdk->GetSDKUserID() : "";
  // An empty id from the adapter is treated like a missing adapter, and the device id is returned.
  // The value may therefore change once the adapter has an id of its own, which matters to code
  // that uses it as a key for saved data. The next two methods work the same way.
  return id.empty() ? DeviceUniqueIdentifier() : id;
}
std::string PloverSdk::GetSdkUID() {
  std::string id = _sdk ? _sdk->GetSdkUID() : "";
  return id.empty() ? DeviceUniqueIdentifier() : id;
}
std::string PloverSdk::GetDeviceUniqueID() {
  std::string id = _sdk ? _sdk->GetDeviceUniqueID() : "";
  return id.empty() ? DeviceUniqueIdentifier() : id;
}
std::string PloverSdk::GetSDKUserPicUrl() {
  return _sdk ? _sdk->GetSDKUserPicUrl() : "";
}
QuarnEngine::Vector2 PloverSdk::GetMiniGameScreenSize() {
  if (_sdk) return _sdk->GetMiniGameScreenSize();
  // Falls back to the size of the whole screen, so layout code gets usable numbers without an
  // adapter.
  return {static_cast<float>(QuarnEngine::Screen::width()),
          static_cast<float>(QuarnEngine::Screen::height())};
}
bool PloverSdk::StopRecord() {
  // Stopping counts as done when there is no adapter, because nothing can be recording.
  // StartRecord answers false in the same case.
  return _sdk ? _sdk->StopRecord() : true;
}
int PloverSdk::GetRecordDuration() {
  return _sdk ? _sdk->GetRecordDuration() : 0;
}
void PloverSdk::OpenCustomerServiceConversation(Action success, Action fail) {
  // The return keeps the fallback below from running after the adapter has taken the call. Unlike
  // in group A, a missing adapter is reported here through fail.
  if (_sdk) return _sdk->OpenCustomerServiceConversation(std::move(success), std::move(fail));
  Call(fail);
}
void PloverSdk::OpenCustomerService(Action success, Action fail) {
  if (_sdk) return _sdk->OpenCustomerService(std::move(success), std::move(fail));
  Call(fail);
}
std::shared_ptr<IWeChatClubBtn> PloverSdk::CreateWeChatClubButton(int left, int top, int width,
                                                                  int height,
                                                                  const std::string& imageUrl) {
  std::shared_ptr<IWeChatClubBtn> button =
      _sdk ? _sdk->CreateWeChatClubButton(left, top, width, height, imageUrl) : nullptr;
  // The result is never null. A plain SimpleWeChatClubBtn stands in both when there is no adapter
  // and when the adapter returns no button, so callers can use the button without a test.
  return button ? button : std::make_shared<SimpleWeChatClubBtn>();
}
void PloverSdk::GetWeChatClubData(
    const std::vector<std::pair<std::int64_t, std::string>>& dataTypeList,
    Callback<const std::vector<GameClubDataByType>*> success, Callback<const std::string&> fail) {
  if (_sdk) return _sdk->GetWeChatClubData(dataTypeList, std::move(success), std::move(fail));
  // Answers before this call returns when there is no adapter. GetWeChatClubDataOfType relies on
  // this to pass the failure on to its own caller.
  if (fail) fail("no support");
}
void PloverSdk::UploadShareTask(const std::string& taskId, const std::string& fromUid,
                                const std::string* ext, Action success,
                                Callback<const std::string&> fail) {
  // ext is a pointer so that it can be left out; null goes on to the adapter as it is.
  if (_sdk) return _sdk->UploadShareTask(taskId, fromUid, ext, std::move(success), std::move(fail));
  if (fail) fail("not support");
}
void PloverSdk::GetShareTaskDetail(const std::string& taskId,
                                   Callback<const std::vector<ShareTaskDetailInfo>&> success,
                                   Callback<const std::string&> fail) {
  if (_sdk) return _sdk->GetShareTaskDetail(taskId, std::move(success), std::move(fail));
  if (fail) fail("not support");
}
void PloverSdk::RestoreCompletedPayInfo(Action success, Callback<const std::string&> fail) {
  if (_sdk) return _sdk->RestoreCompletedPayInfo(std::move(success), std::move(fail));
  if (fail) fail("no support");
}
void PloverSdk::RequestProductInfo(RequestProductInfoResult complete) {
  if (_sdk) return _sdk->RequestProductInfo(std::move(complete));
  // A failed request is reported as false with an empty result, so the callback still runs once
  // without an adapter.
  if (complete) complete(false, {});
}
void PloverSdk::RequestSubscribeStates(RequestSubscribeStatesResult complete, bool requestNew) {
  if (_sdk) return _sdk->RequestSubscribeStates(std::move(complete), requestNew);
  if (complete) complete(false, {});
}
void PloverSdk::HttpGet(const std::string& url, Callback<const HttpGetSuccessResult&> success,
                        Callback<const std::string&> fail, const HttpHeader* header, int timeOut) {
  if (_sdk) return _sdk->HttpGet(url, std::move(success), std::move(fail), header, timeOut);
  // Without an adapter the request goes through the client owned by this object, so plain web
  // requests work on an unbound channel too. HttpPost follows the same rule.
  HttpClient().Get(url, std::move(success), std::move(fail), header, timeOut);
}
void PloverSdk::HttpPost(const std::string& url, const std::string& data,
                         Callback<const HttpPostSuccessResult&> success,
                         Callback<const std::string&> fail, const HttpHeader* header, int timeOut) {
  if (_sdk) return _sdk->HttpPost(url, data, std::move(success), std::move(fail), header, timeOut);
  HttpClient().Post(url, data, std::move(success), std::move(fail), header, timeOut);
}
int PloverSdk::ShowToast(const std::string& text, bool blocksRaycasts, float duration) {
  if (_sdk) return _sdk->ShowToast(text, blocksRaycasts, duration);
  // The built-in toast takes only the text and the duration, so blocksRaycasts has an effect only
  // when an adapter shows the toast.
  return ToastGUI::Instance()->ShowToast(text, duration);
}
bool PloverSdk::IsSeaApp() {
  return _sdk ? _sdk->IsSeaApp() : CommonTool::IsSeaApp();
}
void PloverSdk::GetNTP(Callback<std::int64_t> success, Callback<const std::string&> fail) {
  if (_sdk) return _sdk->GetNTP(std::move(success), std::move(fail));
  // Network time and the address lookup below do not depend on a store, so HttpApi answers them
  // when there is no adapter.
  HttpApi::GetNTP(std::move(success), std::move(fail));
}
void PloverSdk::GetIp(Callback<const std::string&> success, Callback<const std::string&> fail) {
  if (_sdk) return _sdk->GetIp(std::move(success), std::move(fail));
  HttpApi::GetIp(std::move(success), std::move(fail));
}
std::vector<std::string> PloverSdk::GetAAAndroidBundleFiles() {
  // The listing is done by a temporary DemoSdk on every channel, and _sdk is not consulted. The
  // temporary has no listener and its OnCreate is not run, so the methods used on it must not need
  // either.
  DemoSdk lister;
  return lister.GetAAAndroidBundleFiles();
}
std::vector<std::string> PloverSdk::GetAndroidAssetsFiles(const std::string& dir) {
  DemoSdk lister;
  return lister.GetAndroidAssetsFiles(dir);
}
DeviceInfo PloverSdk::GetDeviceInfo() {
  if (_sdk) return _sdk->GetDeviceInfo();
  DeviceInfo info;
  // Both spellings of the field are filled with the device id, so readers of either one get the
  // same value. The other fields keep their defaults.
  info.GAID = info.gaid = DeviceUniqueIdentifier();
  return info;
}

void PloverSdk::CloudArchive_Initialize(Action success, Callback<const std::string&> fail) {
  // The local store was already started by Init, so success runs at once and fail is not used.
  if (UseLocalHostCloudArchiveServer()) return Call(success);
  if (_sdk) _sdk->CloudArchive_Initialize(std::move(success), std::move(fail));
}
void PloverSdk::CloudArchive_GetKeys(Callback<const CloudArchiveGetKeysResult&> success,
                                     Callback<const std::string&> fail) {
  // The five archive methods choose the store by the same channel test. They must stay in step: if
  // SetData and GetData chose differently, an entry would be written to one store and looked for
  // in the other.
  if (UseLocalHostCloudArchiveServer())
    return LocalHostCloudArchiveServer::Instance()->GetKeys(std::move(success), std::move(fail));
  if (_sdk) _sdk->CloudArchive_GetKeys(std::move(success), std::move(fail));
}
void PloverSdk::CloudArchive_GetData(const std::string& key,
                                     Callback<const CloudArchiveGetDateResult&> success,
                                     Callback<const std::string&> fail) {
  if (UseLocalHostCloudArchiveServer())
    return LocalHostCloudArchiveServer::Instance()->GetData(key, std::move(success),
                                                            std::move(fail));
  // On a channel with its own archive a missing adapter means that neither callback runs; the
  // local store does not step in for it.
  if (_sdk) _sdk->CloudArchive_GetData(key, std::move(success), std::move(fail));
}
void PloverSdk::CloudArchive_SetData(const std::string& key, std::int64_t version,
                                     const std::string& content) {
  if (UseLocalHostCloudArchiveServer())
    return LocalHostCloudArchiveServer::Instance()->SetData(key, version, content);
  // There is no callback here, so a write that is dropped for want of an adapter goes unreported
  // to the caller.
  if (_sdk) _sdk->CloudArchive_SetData(key, version, content);
}
void PloverSdk::CloudArchive_UploadSync() {
  if (UseLocalHostCloudArchiveServer())
    return LocalHostCloudArchiveServer::Instance()->UploadSync();
  if (_sdk) _sdk->CloudArchive_UploadSync();
}

// ---- group D

void PloverSdk::OpenWifiSettings() {
  if (_sdk) _sdk->OpenWifiSettings();
}
void PloverSdk::OpenPhoneSettings() {
  if (_sdk) _sdk->OpenPhoneSettings();
}
void PloverSdk::RequestAssetDelivery(const std::string& packName,
                                     Callback<const std::string&, const std::string&> action) {
  // In this group a request made without an adapter is dropped and its callback does not run, as
  // in group A.
  if (_sdk) _sdk->RequestAssetDelivery(packName, std::move(action));
}
std::string PloverSdk::GetAssetPath(const std::string& packName) {
  // An empty path means that there is no adapter, so check for it before joining a file name to
  // the result.
  return _sdk ? _sdk->GetAssetPath(packName) : "";
}
void PloverSdk::RemovePack(const std::string& packName) {
  if (_sdk) _sdk->RemovePack(packName);
}
void PloverSdk::CancelPack(const std::string& packName) {
  if (_sdk) _sdk->CancelPack(packName);
}
void PloverSdk::ShowRewardInters(const std::string& sceneName, Action success, Action fail) {
  if (_sdk) _sdk->ShowRewardInters(sceneName, std::move(success), std::move(fail));
}
bool PloverSdk::GetRewardIntersFlag() {
  return _sdk && _sdk->HasRewardInters();
}
bool PloverSdk::HasRewardInters() {
  // The same adapter query as GetRewardIntersFlag under a second name, and unlike HasInters it
  // writes no log line.
  return _sdk && _sdk->HasRewardInters();
}
void PloverSdk::LoginGooglePlayGame(Callback<const LoginGooglePlayGameResult&> callback) {
  if (_sdk) _sdk->LoginGooglePlayGame(std::move(callback));
}
void PloverSdk::LoadSnapshot(Callback<const LoadSnapshotResult&> callback) {
  if (_sdk) _sdk->LoadSnapshot(std::move(callback));
}
void PloverSdk::SaveSnapshot(const std::string& data,
                             Callback<const SaveSnapshotResult&> callback) {
  if (_sdk) _sdk->SaveSnapshot(data, std::move(callback));
}
void PloverSdk::SubmitScore(const std::string& leaderboardId, std::int64_t score) {
  if (_sdk) _sdk->SubmitScore(leaderboardId, score);
}
void PloverSdk::ShowLeaderboard(const std::string& leaderboardId) {
  if (_sdk) _sdk->ShowLeaderboard(leaderboardId);
}
bool PloverSdk::IsRequirePushPermission() {
  return _sdk && _sdk->IsRequirePushPermission();
}
void PloverSdk::OpenPush() {
  if (_sdk) _sdk->OpenPush();
}
std::string PloverSdk::GetPushRewardMessage(const std::string& key) {
  return _sdk ? _sdk->GetPushRewardMessage(key) : "";
}
std::vector<CrossInfo> PloverSdk::GetCrossList(const std::string& type, int count) {
  return _sdk ? _sdk->GetCrossList(type, count) : std::vector<CrossInfo>{};
}
void PloverSdk::CrossAction(CrossActionType action, const CrossInfo& crossInfo,
                            const std::string& sceneId) {
  if (_sdk) _sdk->CrossAction(action, crossInfo, sceneId);
}
std::string PloverSdk::GetCrossRewardMessage(const std::string& key) {
  return _sdk ? _sdk->GetCrossRewardMessage(key) : "";
}
bool PloverSdk::IsAvailableNewVersion() {
  return _sdk && _sdk->IsAvailableNewVersion();
}
void PloverSdk::StartUpdateNewVersion() {
  if (_sdk) _sdk->StartUpdateNewVersion();
}
void PloverSdk::GetGameJson(const std::string& matchVersion,
                            Callback<const std::string&> onDataReceived) {
  if (_sdk) _sdk->GetGameJson(matchVersion, std::move(onDataReceived));
}
void PloverSdk::GetFeatureWhitelist(Callback<const std::vector<std::string>&> success,
                                    Action fail) {
  if (_sdk) _sdk->GetFeatureWhitelist(std::move(success), std::move(fail));
}
void PloverSdk::SetImRankData(const ImRankData& imRankData,
                              Callback<bool, const std::string&> action) {
  if (_sdk) _sdk->SetImRankData(imRankData, std::move(action));
}
void PloverSdk::ShowImRankList(const ImRankListInfo& imRankListInfo,
                               Callback<bool, const std::string&> action) {
  if (_sdk) _sdk->ShowImRankList(imRankListInfo, std::move(action));
}
void PloverSdk::GetSubsidyInfo(Callback<const SubsidyInfoResult&> success,
                               Callback<const std::string&> fail) {
  if (_sdk) _sdk->GetSubsidyInfo(std::move(success), std::move(fail));
}
QuarnEngine::Rect PloverSdk::GetSafeArea() {
  if (_sdk) return _sdk->GetSafeArea();
  // Treats the whole screen as safe, starting at 0,0, so layout code needs no special case when
  // there is no adapter.
  return QuarnEngine::Rect(0.0f, 0.0f, static_cast<float>(QuarnEngine::Screen::width()),
                           static_cast<float>(QuarnEngine::Screen::height()));
}
void PloverSdk::RequestSubscribeMessage(const std::vector<std::string>& tmplIds,
                                        Callback<const std::map<std::string, std::string>&> success,
                                        Callback<int, const std::string&> fail) {
  if (_sdk) _sdk->RequestSubscribeMessage(tmplIds, std::move(success), std::move(fail));
}

// ---- game-club queries

void PloverSdk::GetWeChatClubDataOfType(std::int64_t dataType, Callback<std::int64_t> success,
                                        Callback<const std::string&> fail) {
  // Asks for a single data type and picks its value out of the list that comes back. The lambda
  // holds copies of both callbacks, because the answer may arrive after this method has returned.
  // A failed request goes straight to fail.
  GetWeChatClubData(
      {{dataType, std::string()}},
      [dataType, success, fail](const std::vector<GameClubDataByType>* answer) {
        // The adapter may report success with a null list, which is turned into a failure here.
        if (!answer) {
          if (fail) fail("返回数据为null");
          return;
        }
        for (const GameClubDataByType& item : *answer) {
          // The list may hold other types too. Asking for 4 and getting entries of types 1 and 4
          // skips the first and returns the value of the second.
          if (item.dataType != dataType) continue;
          if (success) success(item.value);
          // Stops at the first match, so success runs at most once for an answer and the failure
          // below is not reached.
          return;
        }
        if (fail) fail("找不到匹配数据");
      },
      fail);
}
void PloverSdk::GetWeChatClubDataJoinTime(Callback<std::int64_t> success,
                                          Callback<const std::string&> fail) {
  // The number sent is also the one looked for in the answer. The two methods below differ from
  // this one only in using 4 and 6.
  GetWeChatClubDataOfType(1, std::move(success), std::move(fail));
}
void PloverSdk::GetWeChatClubDataPostLikeNumber(Callback<std::int64_t> success,
                                                Callback<const std::string&> fail) {
  GetWeChatClubDataOfType(4, std::move(success), std::move(fail));
}
void PloverSdk::GetWeChatClubDataPostPublishNumber(Callback<std::int64_t> success,
                                                   Callback<const std::string&> fail) {
  GetWeChatClubDataOfType(6, std::move(success), std::move(fail));
}

std::vector<RankResponseInfo> PloverSdk::ConvertToRankData(
    const std::vector<RankResponseInfo>& responseInfos) {
  std::vector<RankResponseInfo> ranks;
  ranks.reserve(responseInfos.size());
  for (const RankResponseInfo& info : responseInfos)
    ranks.push_back({info.userId, info.score, info.rankId, info.extra});
  return ranks;
}

// ---- analytics family

void PloverSdk::DotEvent(const std::string& eventName, const std::string& field,
                         const std::string& value, EventLevel level) {
  Track(eventName, field, value, level);
}
void PloverSdk::DotEvent(const std::string& eventName, const std::string& field, int value,
                         EventLevel level) {
  // Names the 32-bit alternative of SdkValue outright, so the choice does not depend on overload
  // rules. A 0 is sent as 0; Track puts in 1 only when there is no value at all.
  Track(eventName, field, std::int32_t{value}, level);
}
void PloverSdk::DotEvent(const std::string& eventName, const std::string& field, float value,
                         EventLevel level) {
  Track(eventName, field, value, level);
}

// Reads a flat list as key, value, key, value. The list {"level", 3, "mode"} gives level = 3, and
// the last key is dropped because it has no value. A null list gives no items.
KVItems PloverSdk::ObjectsToKvItems(const std::vector<SdkValue>* keyValues) {
  KVItems items;
  if (!keyValues) return items;
  // Written as i + 1 < size so that an empty list ends the loop at once; size() - 1 would wrap
  // round to a huge unsigned number.
  for (std::size_t i = 0; i + 1 < keyValues->size(); i += 2) {
    const SdkValue& key = (*keyValues)[i];
    // A pair without a usable key is skipped as a whole, value included, so the pairs after it
    // stay aligned.
    if (std::holds_alternative<std::monostate>(key)) continue;
    const std::string text = ValueText(key);
    if (text.empty()) continue;
    items.Set(text, (*keyValues)[i + 1]);
  }
  return items;
}

void PloverSdk::DoEventMultipleWithLevel(const std::string& eventName, EventLevel level,
                                         const std::vector<SdkValue>& keyValues) {
  // The list is converted only when there is an adapter to receive it.
  if (_sdk) _sdk->Track(eventName, ObjectsToKvItems(&keyValues), level);
}
void PloverSdk::DoEventMultiple(const std::string& eventName,
                                const std::vector<SdkValue>& keyValues) {
  DoEventMultipleWithLevel(eventName, EventLevel::Level_0, keyValues);
}
void PloverSdk::DoEventMultiple(const std::string& eventName, const KVItems& items,
                                EventLevel level) {
  if (_sdk) _sdk->Track(eventName, items, level);
}
void PloverSdk::SetUserProperty(const std::vector<SdkValue>& data) {
  // Testing the switch here saves the conversion, and it also means that a disabled call ends
  // without the log line written by TrackUserProperty.
  if (UserPropertyIsEnable) TrackUserProperty(ObjectsToKvItems(&data));
}
void PloverSdk::SetUserProperty(const KVItems& items) {
  TrackUserProperty(items);
}
void PloverSdk::TrackUserProperty(const std::string& property, SdkValue value) {
  KVItems items;
  items.Add(property, std::move(value));
  // Goes through the overload below and not straight to the adapter, so that the switch applies to
  // single properties too.
  TrackUserProperty(items);
}
void PloverSdk::TrackUserProperty(const KVItems& items) {
  // The common gate for user properties: the other overloads end up here, so nothing passes to the
  // adapter from them while the switch is off.
  if (!UserPropertyIsEnable) {
    Log("[PloverSdk] 用户属性开关已关闭，略过上报");
    return;
  }
  if (_sdk) _sdk->TrackUserProperty(items);
}

// ---- callback entry points

void PloverSdk::OnRewardVideoCallBack(bool success) {
  // The result of a video comes back here and is matched to the callbacks stored by the latest
  // ShowVideo.
  if (success)
    InvokeVideoSuccess();
  else
    Call(_videoFail);
}
void PloverSdk::InvokeVideoSuccess() {
  // The caller's own callback runs first and the event second, so subscribers see the state after
  // the reward was handled. A failed video raises no event.
  Call(_videoSuccess);
  OnVideoRewardSuccessEvent.Invoke();
}
void PloverSdk::InvokeVideoFail() {
  Call(_videoFail);
}
void PloverSdk::OnExtraCallBack(CallBackCode code, const std::string&) {
  // Other codes are ignored here, and so is the text. An interstitial closed without a stored
  // callback does nothing.
  if (code == CallBackCode::IntersOnClose) Call(_intersClose);
}

// ---- delayed callbacks

QuarnEngine::Routine PloverSdk::IeWaitTo(float time, Action callback) {
  // A coroutine runs on after its caller has returned, so the callback is taken by value and kept
  // in the coroutine's frame. A reference parameter could be left dangling during the wait.
  co_yield QuarnEngine::WaitForSeconds(time);
  Call(callback);
}
void PloverSdk::WaitTo(float time, Action callback) {
  // An empty callback is accepted here: the wait still runs, and Call then skips it.
  StartCoroutine(IeWaitTo(time, std::move(callback)));
}
void PloverSdk::StartDelayedCallback(float delay, Action callback) {
  // Turned away before a coroutine is started, so nothing is left waiting for an empty callback.
  // The message shows only with LOG_MODE on.
  if (!callback) {
    Log("Callback is null. No action will be executed.");
    return;
  }
  StartCoroutine(IeWaitTo(delay, std::move(callback)));
}

}  // namespace Plover
