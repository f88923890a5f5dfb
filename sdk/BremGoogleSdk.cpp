/*
 * Connects the game's SDK interface to Java on Google Play: requests go out through the activity
 * handle or the ad bridge, and answers come back later through the callback component. A request
 * that expects an answer stores its caller's callback in a member before making the Java call; the
 * matching result handler then parses the answer, updates cached state and runs that callback.
 * There is one slot per kind of request, so a newer request replaces the callback of an older one.
 * OnCreate has to run first, because it makes the activity handle and the receiver. Calls wrapped
 * in Guarded turn a failure into a fallback value, while the others let the exception reach the
 * caller.
 */
#include "sdk/BremGoogleSdk.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "engine/codec/Digest.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "sdk/PlayAssetDeliveryPaths.h"

namespace Plover {

using QuarnEngine::Debug;
namespace fs = std::filesystem;

// Ties each class to the text name it is registered under. The two result types take their names
// from constants in PloverSdk, so those names are changed there and not here.
void RegisterSdkClasses() {
  ClassRegistry::Register<BremGoogleSdk>("Plover.BremGoogleSdk");
  ClassRegistry::Register<PloverSdkPayResult>(PloverSdk::PAY_RESULT_CLASS_NAME);
  ClassRegistry::Register<PloverSdkGiftResult>(PloverSdk::GIFT_RESULT_CLASS_NAME);
}

namespace {
// An empty Action means nobody is listening, so callers may pass none and the code below need not
// test each callback itself.
void Call(const Action& action) {
  if (action) action();
}
// The pointer is borrowed: the handler stays owned by its shared_ptr. An empty handler, or one
// that is not an ADResultHandler, gives null, which OnAdResult checks before use.
IADResultHandlerInvoker* InvokerOf(const std::shared_ptr<IADResultHandler>& handler) {
  return dynamic_cast<ADResultHandler*>(handler.get());
}
XJson::Json TrackData(const KVItems& items) {
  // Starting from an explicit object makes an empty item list serialise as {} and not as null.
  XJson::Json data = XJson::Json::object();
  for (const auto& [key, value] : items) {
    // An item without a value is sent as 1, so a bare key "open" becomes {"open":1}. Numbers stay
    // JSON numbers, and whatever is left is sent as text.
    if (std::holds_alternative<std::monostate>(value))
      data[key] = 1;
    else if (IsNumber(value))
      data[key] = XJson::ValueToJson(value);
    else
      data[key] = ValueText(value);
  }
  return data;
}
// The characters go through unsigned char because toupper is undefined for negative values, which
// a plain char can hold.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}
}  // namespace

// Runs body and returns its result, or logs the failure and returns fallback. Only exceptions
// derived from std::exception are caught. R cannot be void, since fallback is a parameter of that
// type, so wrapped commands return a dummy true that their callers ignore.
template <class R>
R BremGoogleSdk::Guarded(const char* what, R fallback, const std::function<R()>& body) {
  try {
    return body();
  } catch (const std::exception& error) {
    std::cout << what << " error: " << error.what() << std::endl;
    Debug::LogWarning(std::string("[BremGoogleSdk] ") + what + " failed: " + error.what());
    return fallback;
  }
}

// ---- creation

void BremGoogleSdk::OnCreate() {
  Debug::Log("[BremGoogleSdk] OnCreate");
  // This comes first because its constructor throws on a Java failure; in that case no receiver
  // object has been created yet.
  QuarnPlayerJava = std::make_unique<AndroidQuarnPlayerInstance>();
  Log("create (cvsdk_callback)");
  auto object = QuarnEngine::GameObject::Create(BremGoogleCallback::kObjectName);
  // Answers can arrive long after a request, so the receiver has to survive scene changes;
  // otherwise a scene load would remove the object they are addressed to.
  QuarnEngine::Object::DontDestroyOnLoad(object);
  _callback = object->AddComponent<BremGoogleCallback>();
  // The lambdas capture this, so the adapter must outlive the component. Product info is passed
  // before subscription state, in the order that Initialize declares.
  _callback->Initialize(
      [this](const BremLoginResult* r) { OnLoginResult(r); },
      [this](const BremPayResult& r) { OnPayResult(r); },
      [this](const BremAdResult& r) { OnAdResult(r); },
      [this](const BremSnapshotResult& r) { OnSnapshotResult(r); },
      [this](const std::string& c) { OnRemoteConfigResult(c); },
      [this](bool s) { OnProductInfoResult(s); }, [this](bool s) { OnReqSubStateResult(s); },
      [this](const std::string& c, const std::string& d) { OnFetchPadResult(c, d); });
  // The handlers are read once, here. One assigned to PloverADListener later is not seen by
  // OnAdResult, which uses these stored pointers.
  _bannerInvoker = InvokerOf(PloverADListener::BannerHandler);
  _intersInvoker = InvokerOf(PloverADListener::InterHandler);
  _videoInvoker = InvokerOf(PloverADListener::VideoHandler);
  _bigNativeInvoker = InvokerOf(PloverADListener::BigNativeHandler);
  Debug::Log("[BremGoogleSdk] OnCreate Done!");
}

// Reports success at once, because the setup was already done in OnCreate. The second callback is
// unnamed and never runs.
void BremGoogleSdk::InitSdk(Action success, Action) {
  Log("InitSdk");
  Call(success);
}

// The bridge is built on first use, so its Java side is not touched until an ad method is called.
// Ad methods should go through this accessor, since _bremAdBridge is null before that.
BremAdBridge& BremGoogleSdk::AdBridge() {
  if (!_bremAdBridge) _bremAdBridge = std::make_unique<BremAdBridge>();
  return *_bremAdBridge;
}

// ---- ads

void BremGoogleSdk::ShowBanner(BannerType bannerType) {
  // The banner type goes to the log only; the Java call takes no argument.
  Log(std::string("ShowBanner bannerType:") + BannerTypeName(bannerType));
  AdBridge().Call("showBannerAd");
}
void BremGoogleSdk::HideBanner() {
  Log("HideBanner");
  AdBridge().Call("hideBannerAd");
}
bool BremGoogleSdk::HasInters() {
  const bool flag = AdBridge().CallReturnBool("isIntersFlag");
  Log(std::string("HasInters:") + (flag ? "True" : "False"));
  return flag;
}
void BremGoogleSdk::ShowInters(const std::string& sceneName, Action onClose) {
  Log("ShowInters sceneName:" + sceneName);
  // Clears a show callback left over from an earlier ShowInterstitial, which would otherwise run
  // when this ad appears.
  _intersShowDelegate = nullptr;
  _intersCloseDelegate = std::move(onClose);
  // Marks a showing as open. OnAdResult runs the close callback only while this is set and clears
  // it first, so one showing gives at most one close. It is set before the Java call so that an
  // early answer finds it.
  _intersShowing = true;
  AdBridge().Call("showInterstitialAd", {sceneName});
}
// Makes the same Java call as ShowInters but also keeps a callback for the moment the ad appears.
void BremGoogleSdk::ShowInterstitial(const std::string& sceneName, Action onShow, Action onClose) {
  Log("ShowInterstitial sceneName:" + sceneName);
  _intersCloseDelegate = std::move(onClose);
  _intersShowDelegate = std::move(onShow);
  _intersShowing = true;
  AdBridge().Call("showInterstitialAd", {sceneName});
}
bool BremGoogleSdk::HasVideo() {
  const bool flag = AdBridge().CallReturnBool("isRewardFlag");
  Log(std::string("HasVideo:") + (flag ? "True" : "False"));
  return flag;
}
void BremGoogleSdk::ShowVideo(const std::string& sceneName, Action success, Action fail) {
  Log("ShowVideo sceneName:" + sceneName);
  // Each call gets a fresh Showing, so the reward mark and the decision of an earlier video cannot
  // carry over into this one.
  _video = std::make_shared<Showing>(Showing{std::move(success), std::move(fail)});
  AdBridge().Call("showRewardAd", {sceneName});
}
bool BremGoogleSdk::HasRewardInters() {
  const bool flag = AdBridge().CallReturnBool("isRewardIntersFlag");
  Log(std::string("HasRewardInters:") + (flag ? "True" : "False"));
  return flag;
}
void BremGoogleSdk::ShowRewardInters(const std::string& sceneName, Action success, Action fail) {
  Log("ShowRewardInters sceneName:" + sceneName);
  // Kept apart from _video, although OnAdResult applies reward and close events of type "reward"
  // to both slots. A slot that is empty or already decided is left alone there.
  _rewardInters = std::make_shared<Showing>(Showing{std::move(success), std::move(fail)});
  AdBridge().Call("showRewardInterstitialAd", {sceneName});
}
bool BremGoogleSdk::GetTemplateAdFlag() {
  return AdBridge().CallReturnBool("isTemplateFlag");
}
void BremGoogleSdk::ShowTemplateAd(const std::string& scene) {
  Log("ShowTemplateAd scene:" + scene);
  AdBridge().Call("showTemplateAd", {scene});
}
void BremGoogleSdk::HideTemplateAd() {
  AdBridge().Call("hideTemplateAd");
}
// HasBigNative and HasNative read the same Java flag, and their show and hide methods also share
// calls, so HideNative also reaches an ad shown by ShowBigNative.
bool BremGoogleSdk::HasBigNative() {
  return AdBridge().CallReturnBool("isNativeFlag");
}
bool BremGoogleSdk::HasNative() {
  return AdBridge().CallReturnBool("isNativeFlag");
}
void BremGoogleSdk::ShowBigNative(const std::string& scene) {
  Log("ShowBigNative scene:" + scene);
  AdBridge().Call("showNativeAd", {scene});
}
void BremGoogleSdk::ShowNativeAd(const std::string& scene) {
  Log("ShowNativeAd scene:" + scene);
  AdBridge().Call("showNativeAd", {scene});
}
void BremGoogleSdk::HideBigNative() {
  AdBridge().Call("hideNativeAd");
}
void BremGoogleSdk::HideNative() {
  AdBridge().Call("hideNativeAd");
}
bool BremGoogleSdk::GetPatchAdFlag() {
  return AdBridge().CallReturnBool("getPatchFlag");
}
void BremGoogleSdk::ShowPatchAd(const std::string& scene, PatchAdType type, float xNormalize,
                                float yNormalize, float widthNormalize, float heightNormalize) {
  const float posx = std::clamp(xNormalize, 0.0f, 1.0f) * 100.0f;
  // The game gives the top-left corner with y growing downwards, while the SDK wants the
  // bottom-left corner in percent from the bottom. With y 0.2 and height 0.3 the lower edge lies
  // at 0.5 from the top, so posy is 50. With y 0.9 and height 0.3 the result would be -0.2 and is
  // clamped to 0. Width and height are scaled without clamping.
  const float posy = std::clamp(1.0f - (yNormalize + heightNormalize), 0.0f, 1.0f) * 100.0f;
  const float width = widthNormalize * 100.0f;
  const float height = heightNormalize * 100.0f;
  Log("ShowPatchAd 游戏端左上角位置：(" + ValueText(xNormalize) + "," + ValueText(yNormalize) +
      ") --> SDK端左下角位置(" + ValueText(posx) + "%," + ValueText(posy) + "%)");
  XJson::Json json;
  json["sceneId"] = scene;
  // Sent as the enum's number, so renumbering PatchAdType changes what Java receives. The same
  // holds for the event level in TrackJson.
  json["type"] = static_cast<int>(type);
  json["width"] = XJson::ValueToJson(width);
  json["height"] = XJson::ValueToJson(height);
  json["posx"] = XJson::ValueToJson(posx);
  json["posy"] = XJson::ValueToJson(posy);
  const std::string text = XJson::ToJson(json);
  Log("ShowPatchAd " + text + " ");
  AdBridge().Call("showPatchAd", {text});
}
void BremGoogleSdk::HidePatchAd() {
  AdBridge().Call("hidePatchAd");
}

// Turns one ad event into callbacks. The callbacks given to the show methods run first, then the
// general handler for that ad type. A rewarded video passes through show, reward and close, and
// its caller hears the outcome at the close.
void BremGoogleSdk::OnAdResult(const BremAdResult& result) {
  Log("OnAdResult：adtype:" + result.adType + ",eventType:" + result.eventType +
      ",scene:" + result.adId);
  const std::string& type = result.adType;
  const std::string& event = result.eventType;
  const bool isVideo = type == BremAdResult::AD_TYPE_VIDEO;
  const bool isInters = type == BremAdResult::AD_TYPE_INTERS;

  if (isVideo && event == BremAdResult::AD_EVENT_REWARDED) {
    // A reward marks the showing; the outcome is decided once, at its close.
    if (_video && !_video->decided) _video->rewarded = true;
    if (_rewardInters && !_rewardInters->decided) _rewardInters->rewarded = true;
  }

  // Stays null for types without a stored handler, such as "splash" or "template"; their events
  // reach no general handler.
  IADResultHandlerInvoker* invoker = nullptr;
  if (type == BremAdResult::AD_TYPE_BANNER) invoker = _bannerInvoker;
  if (isInters) invoker = _intersInvoker;
  if (isVideo) invoker = _videoInvoker;
  if (type == BremAdResult::AD_TYPE_NATIVE) invoker = _bigNativeInvoker;

  // Settles a showing at most once. decided is set before the callback runs, so a repeated close
  // or failure does nothing. showing refers to the member itself, which a callback can replace by
  // calling ShowVideo; the copy in spent keeps the running callback alive until it returns.
  auto decide = [](std::shared_ptr<Showing>& showing, bool outcome) {
    if (!showing || showing->decided) return;
    showing->decided = true;
    auto spent = showing;  // a callback may start the next showing
    Call(outcome ? spent->success : spent->fail);
  };

  if (event == BremAdResult::AD_EVENT_SHOWED) {
    if (isInters) {
      // Taken out of the member before it runs, so it fires once per showing and a callback that
      // starts another interstitial can store its own. The explicit nullptr is needed because a
      // moved-from function has no specified content.
      Action show = std::move(_intersShowDelegate);
      _intersShowDelegate = nullptr;
      Call(show);
    }
    if (invoker) invoker->InvokeOnShowSuccess();
  } else if (event == BremAdResult::AD_EVENT_CLOSED) {
    if (isVideo) {
      // The reward mark decides the outcome: a close after "onAdReward" runs success, and a close
      // without one runs fail. An empty slot gives false here and is then ignored by decide.
      decide(_video, _video && _video->rewarded);
      decide(_rewardInters, _rewardInters && _rewardInters->rewarded);
    }
    if (isInters) {
      // Used for the log line alone; true means that there is no close callback to run.
      const bool none = !_intersCloseDelegate || !_intersShowing;
      PloverSdk::Log(std::string("插页关闭回调") + (none ? "True" : "False"));
      if (_intersShowing) {
        // Cleared before the callback, because the callback may call ShowInters, which sets the
        // flag again for the next ad. The copy below keeps the running function intact when that
        // call overwrites the member.
        _intersShowing = false;
        Action close = _intersCloseDelegate;
        Call(close);
      }
    }
    if (invoker) invoker->InvokeOnAdClosed();
  } else if (event == BremAdResult::AD_EVENT_CLICK) {
    // Clicks are passed on for interstitials and videos only; those on banners and native ads stop
    // here.
    if (invoker && (isInters || isVideo)) invoker->InvokeOnAdClicked();
  } else if (event == BremAdResult::AD_EVENT_FAILED) {
    // A showing that failed ends without a reward instead of leaving its caller waiting.
    if (isVideo) decide(_video, false);
    // A failure of type "rewardInters" settles this slot alone, while one of type "reward" settles
    // both.
    if (type == BremAdResult::AD_TYPE_REWARD_INTERS || isVideo) decide(_rewardInters, false);
    // A failed interstitial still runs the close callback, so a game that waits for it can go on.
    // Without an open showing, for example when a load fails in the background, nothing is called.
    if (isInters && _intersShowing) {
      _intersShowing = false;
      _intersShowDelegate = nullptr;
      Action close = _intersCloseDelegate;
      Call(close);
    }
  }
}

// ---- analytics and configuration

std::string BremGoogleSdk::TrackJson(const std::string& eventName, const KVItems& items,
                                     EventLevel level) {
  // Builds the envelope for track, for example {"eventName":"start","data":{"stage":3},"level":0}
  // for an event with one numeric item.
  XJson::Json json;
  json["eventName"] = eventName;
  json["data"] = TrackData(items);
  json["level"] = static_cast<int>(level);
  return XJson::ToJson(json);
}

void BremGoogleSdk::Track(const std::string& eventName, const KVItems& items, EventLevel level) {
  Log("Track，eventName:" + eventName + ",items:" + KVItemsJson(items) +
      ",level:" + EventLevelName(level));
  const std::string json = TrackJson(eventName, items, level);
  // The result is discarded, so a failed track call is logged and never disturbs the game.
  // TrackUserProperty works the same way.
  Guarded<bool>("track", false, [&] {
    QuarnPlayerJava->Call("track", json);
    return true;
  });
}

void BremGoogleSdk::TrackUserProperty(const KVItems& items) {
  Log("TrackUserProperty，items:" + KVItemsJson(items));
  // User properties are sent as the bare data object, without the name and level that TrackJson
  // adds.
  const std::string json = XJson::ToJson(TrackData(items));
  Guarded<bool>("trackUserSet", false, [&] {
    QuarnPlayerJava->Call("trackUserSet", json);
    return true;
  });
}

NetworkType BremGoogleSdk::GetNetworkType() {
  const std::string answer = Guarded<std::string>("getNetworkType", "", [&] {
    return QuarnPlayerJava->CallReturn<std::string>("getNetworkType");
  });
  // Upper-casing lets "wifi" and "WiFi" both match. A failed call leaves the text empty, which
  // matches nothing and gives UnKnown; NO is a separate answer that Java has to give explicitly.
  const std::string text = Upper(answer);
  NetworkType type = NetworkType::UnKnown;
  if (text == "WIFI") type = NetworkType::WIFI;
  if (text == "5G") type = NetworkType::_5G;
  if (text == "4G") type = NetworkType::_4G;
  if (text == "3G") type = NetworkType::_3G;
  if (text == "2G") type = NetworkType::_2G;
  if (text == "NO") type = NetworkType::NO;
  Log(std::string("GetNetworkType:") + NetworkTypeName(type));
  return type;
}

void BremGoogleSdk::RequestRemoteConfig(Callback<const std::string&> callback) {
  Log("RequestRemoteConfig");
  _remoteConfigResult = std::move(callback);
  Guarded<bool>("reqRemoteConfig", false, [&] {
    QuarnPlayerJava->Call("reqRemoteConfig");
    return true;
  });
}

// The callback stays stored after it has run, so a further answer reaches it again.
void BremGoogleSdk::OnRemoteConfigResult(const std::string& config) {
  Log("OnRemoteConfigResult:" + config);
  if (_remoteConfigResult) _remoteConfigResult(config);
}

// ---- accounts

void BremGoogleSdk::LoginGoogle(Callback<const std::string&, const std::string&> success,
                                Action fail) {
  Log("LoginGoogle");
  _loginGoogleSuccess = std::move(success);
  _loginGoogleFail = std::move(fail);
  // LoginGoogle and Login send the same Java call, so the answer does not say who asked. This flag
  // and _isCallLogin record who is waiting, and one answer settles both if both are set.
  _isCallGoogleLogin = true;
  QuarnPlayerJava->Call("login");
}

void BremGoogleSdk::Login(Action success, Action fail) {
  Log("Login");
  _loginSuccess = std::move(success);
  _loginFail = std::move(fail);
  _isCallLogin = true;
  QuarnPlayerJava->Call("login");
}

// Answers whichever kinds of login are waiting. A null record fails them all, and a record counts
// as success only when it carries a usable user id. Each flag is cleared before its callback, so a
// callback may start a new attempt of its own kind and leave it waiting.
void BremGoogleSdk::OnLoginResult(const BremLoginResult* result) {
  // Identifiers and tokens stay out of the log.
  Log(std::string("OnLoginResult...") + (result ? "record" : "null"));
  if (result) {
    // The texts "test" and "null" count as no user, just like a missing or empty id.
    const bool hasUser =
        result->uid && !result->uid->empty() && *result->uid != "test" && *result->uid != "null";
    if (_isCallGoogleLogin) {
      _isCallGoogleLogin = false;
      if (hasUser) {
        // These values are what GetSDKUserID, GetSdkUID and GetSDKUserPicUrl return later. The
        // plain Login branch below does not store them.
        _userId = result->uid;
        _userPicUrl = result->userPic;
        Log("google login success");
        // The player's name is optional; without one, the callback receives the id in both
        // arguments.
        if (_loginGoogleSuccess)
          _loginGoogleSuccess(*result->uid, result->name.value_or(*result->uid));
      } else {
        Log("google login fail1");
        Call(_loginGoogleFail);
      }
    }
    if (_isCallLogin) {
      _isCallLogin = false;
      // A login is successful only with a user id.
      if (hasUser) {
        Log("login success");
        Call(_loginSuccess);
      } else {
        Log("login fail");
        Call(_loginFail);
      }
    }
    return;
  }
  if (_isCallGoogleLogin) {
    _isCallGoogleLogin = false;
    Log("google login fail");
    Call(_loginGoogleFail);
  }
  if (_isCallLogin) {
    _isCallLogin = false;
    Log("login fail");
    Call(_loginFail);
  }
}

// Gives an empty string while no id has been stored.
std::string BremGoogleSdk::GetSDKUserID() {
  return _userId.value_or("");
}
std::string BremGoogleSdk::GetSdkUID() {
  return _userId.value_or("");
}
std::string BremGoogleSdk::GetSDKUserPicUrl() {
  return _userPicUrl.value_or("");
}

// ---- games service

void BremGoogleSdk::LoginGooglePlayGame(Callback<const LoginGooglePlayGameResult&> callback) {
  Log("LoginGooglePlayGame");
  // Login, load and save each have their own slot, since all three answers come back through
  // OnSnapshotResult, which picks the slot by the type text.
  _loginGooglePlayGameCallback = std::move(callback);
  QuarnPlayerJava->Call("loginGooglePlayGame");
}
void BremGoogleSdk::LoadSnapshot(Callback<const LoadSnapshotResult&> callback) {
  Log("LoadSnapshot");
  _loadSnapshotCallback = std::move(callback);
  QuarnPlayerJava->Call("loadSnapshot");
}
void BremGoogleSdk::SaveSnapshot(const std::string& data,
                                 Callback<const SaveSnapshotResult&> callback) {
  Log("SaveSnapshot");  // the data itself is not logged
  _saveSnapshotCallback = std::move(callback);
  QuarnPlayerJava->Call("saveSnapshot", data);
}

// Parses the answer for one of the three requests and runs its callback. Errors are caught inside
// each branch, so an unreadable answer still reaches the caller, as a failed result.
void BremGoogleSdk::OnSnapshotResult(const BremSnapshotResult& result) {
  Log("OnSnapshotResult type:" + result.type + " ,code:" + result.code);
  auto readCode = [&]() -> int {
    std::size_t used = 0;
    const int code = std::stoi(result.code, &used);
    // stoi stops at the first character that does not fit, so "12abc" would pass as 12; comparing
    // the used length with the whole text rejects it. Empty and out-of-range texts already throw
    // inside stoi.
    if (used != result.code.size()) throw std::invalid_argument("code is no decimal integer");
    return code;
  };
  if (result.type == BremSnapshotResult::TYPE_LOGIN) {
    LoginGooglePlayGameResult answer;
    try {
      // The number is cast straight to the enum, so the values of GooglePlayGameCode must equal
      // the codes that Java sends.
      answer.code = static_cast<GooglePlayGameCode>(readCode());
      // data is JSON only when the login passed; with another code it is the failure text and must
      // not be parsed.
      if (answer.code == GooglePlayGameCode::LoginPass) {
        XJson::Json data = XJson::Parse(result.data);
        if (!data.is_object()) throw std::runtime_error("login data is no JSON object");
        answer.playerId = data.value("player_id", std::string());
        answer.playerName = data.value("player_name", std::string());
      } else {
        answer.failMsg = result.data;
      }
    } catch (const std::exception& error) {
      Log(std::string("OnSnapshotResult login Exception: ") + error.what());
      // Replaces the whole answer, so a LoginPass set before the data failed to parse cannot slip
      // through. LoginNot serves as the code for unreadable answers in the load and save branches
      // too.
      answer = LoginGooglePlayGameResult{GooglePlayGameCode::LoginNot, "", "", error.what()};
    }
    if (_loginGooglePlayGameCallback) _loginGooglePlayGameCallback(answer);
  } else if (result.type == BremSnapshotResult::TYPE_LOAD) {
    LoadSnapshotResult answer;
    try {
      answer.code = static_cast<GooglePlayGameCode>(readCode());
      // The same text is either the saved data or the failure message, depending on the code; one
      // of the two fields stays empty.
      if (answer.code == GooglePlayGameCode::LoadCompleted)
        answer.data = result.data;
      else
        answer.failMsg = result.data;
    } catch (const std::exception& error) {
      Log(std::string("OnSnapshotResult load Exception: ") + error.what());
      answer = LoadSnapshotResult{GooglePlayGameCode::LoginNot, error.what(), ""};
    }
    if (_loadSnapshotCallback) _loadSnapshotCallback(answer);
  } else if (result.type == BremSnapshotResult::TYPE_SAVE) {
    SaveSnapshotResult answer;
    try {
      answer.code = static_cast<GooglePlayGameCode>(readCode());
      // A completed save needs no further content, so data is copied only as the reason for a
      // failure.
      if (answer.code != GooglePlayGameCode::SaveCompleted) answer.failMsg = result.data;
    } catch (const std::exception& error) {
      Log(std::string("OnSnapshotResult save Exception: ") + error.what());
      answer = SaveSnapshotResult{GooglePlayGameCode::LoginNot, error.what()};
    }
    if (_saveSnapshotCallback) _saveSnapshotCallback(answer);
  } else {
    // An unknown type matches no slot, so no callback runs.
    Log("OnSnapshotResult 未知result.type");
  }
}

void BremGoogleSdk::SubmitScore(const std::string& leaderboardId, std::int64_t score) {
  Log("SubmitScore leaderboardId=" + leaderboardId + " ,score=" + std::to_string(score));
  // The score is sent as decimal text, so the Java method has to accept two strings.
  QuarnPlayerJava->Call("submitScore", leaderboardId, std::to_string(score));
}
void BremGoogleSdk::ShowLeaderboard(const std::string& leaderboardId) {
  Log("ShowLeaderboard " + leaderboardId);
  QuarnPlayerJava->Call("showLeaderboard", leaderboardId);
}

// ---- device services

bool BremGoogleSdk::IsRequirePushPermission() {
  // A failed call gives false, the same as a real no.
  const bool flag = Guarded<bool>("isPushPermission", false, [&] {
    return QuarnPlayerJava->CallReturn<bool>("isPushPermission");
  });
  Log(std::string("IsRequirePushPermission ") + (flag ? "True" : "False"));
  return flag;
}
void BremGoogleSdk::OpenPush() {
  Guarded<bool>("openPush", false, [&] {
    QuarnPlayerJava->Call("openPush");
    return true;
  });
}
std::string BremGoogleSdk::GetPushRewardMessage(const std::string& key) {
  return Guarded<std::string>("getRewardMessage", "", [&] {
    return QuarnPlayerJava->CallReturn<std::string>("getRewardMessage", key);
  });
}
// Push and cross-promotion messages are read by the same Java call, so the key is what tells them
// apart.
std::string BremGoogleSdk::GetCrossRewardMessage(const std::string& key) {
  return GetPushRewardMessage(key);
}

// Fetches and parses the list as a whole: one malformed entry throws, and Guarded then returns an
// empty list instead of the entries read so far.
std::vector<CrossInfo> BremGoogleSdk::GetCrossList(const std::string& type, int count) {
  return Guarded<std::vector<CrossInfo>>("getCrossList", {}, [&] {
    const std::string text = QuarnPlayerJava->CallReturn<std::string>(
        "getCrossList", type, static_cast<std::int32_t>(count));
    Log("GetCrossList type=" + type + ", count=" + std::to_string(count) + ", list=" + text);
    std::vector<CrossInfo> list;
    // Empty text means that there is no list; returning early keeps it from being reported as a
    // parse failure.
    if (text.empty()) return list;
    XJson::Json json = XJson::Parse(text);
    if (!json.is_array()) throw std::runtime_error("cross list is no JSON array");
    for (const auto& entry : json) {
      // All seven keys have to be present, but their types are not checked here. An entry with
      // "game_pic": null passes and gets an empty string from textOf, while an entry without the
      // key rejects the list.
      for (const char* key : {"game_type", "game_name", "game_package", "game_pic", "game_text",
                              "game_install", "game_weight"})
        if (!entry.is_object() || !entry.contains(key))
          throw std::runtime_error(std::string("cross entry lacks ") + key);
      auto textOf = [&](const char* key) {
        return entry[key].is_string() ? entry[key].get<std::string>() : std::string();
      };
      CrossInfo info;
      info.type = textOf("game_type");
      info.name = textOf("game_name");
      info.package = textOf("game_package");
      info.pic = textOf("game_pic");
      info.desc = textOf("game_text");
      // Only the integer 1 means installed; true or "1" gives false. A weight that is not an
      // integer, such as 2.5, becomes 0.
      info.isInstall = entry["game_install"].is_number_integer() && entry["game_install"] == 1;
      info.weight = entry["game_weight"].is_number_integer() ? entry["game_weight"].get<int>() : 0;
      list.push_back(std::move(info));
    }
    Log("返回的crossList为 " + std::to_string(list.size()) + " 项");
    return list;
  });
}

void BremGoogleSdk::CrossAction(CrossActionType action, const CrossInfo& crossInfo,
                                const std::string& sceneId) {
  Log(std::string("CrossAction action=") + (action == CrossActionType::Click ? "Click" : "Show") +
      ", package=" + crossInfo.package + ", sceneId=" + sceneId);
  // Package and type are both required, and without either nothing is sent to Java.
  if (crossInfo.package.empty()) return Log("crossInfo.package is empty");
  if (crossInfo.type.empty()) return Log("crossInfo.type is empty");
  // A value that is neither Click nor Show gives null and ends the call below without sending
  // anything.
  const char* verb = action == CrossActionType::Click  ? "click"
                     : action == CrossActionType::Show ? "show"
                                                       : nullptr;
  if (!verb) return;
  Guarded<bool>("crossAction", false, [&] {
    QuarnPlayerJava->Call("crossAction", std::string(verb), crossInfo.package, crossInfo.type,
                          sceneId);
    return true;
  });
}

bool BremGoogleSdk::IsAvailableNewVersion() {
  return Guarded<bool>("getUpdateInfo", false, [&] {
    const std::string text = QuarnPlayerJava->CallReturn<std::string>("getUpdateInfo");
    Log("IsAvailableNewVersion " + text);
    // Any non-empty text counts as an available update; its content is logged but not parsed.
    return !text.empty();
  });
}
void BremGoogleSdk::StartUpdateNewVersion() {
  Guarded<bool>("startUpdate", false, [&] {
    QuarnPlayerJava->Call("startUpdate");
    return true;
  });
}
void BremGoogleSdk::ShowPrivacy() {
  QuarnPlayerJava->Call("showPrivacyOptions");
}
bool BremGoogleSdk::IsEURegion() {
  Log("GetEURegionFlag...");
  const bool flag = Guarded<bool>("isEURegion", false,
                                  [&] { return QuarnPlayerJava->CallReturn<bool>("isEURegion"); });
  Log(std::string("GetEURegionFlag flag:") + (flag ? "True" : "False"));
  return flag;
}
// The privacy button is offered exactly where IsEURegion answers true, so a failed region query
// hides it as well.
bool BremGoogleSdk::IsSupportPrivacyBtn() {
  return IsEURegion();
}
void BremGoogleSdk::OpenReview() {
  OpenStore("");
}
void BremGoogleSdk::OpenNativeReview() {
  QuarnPlayerJava->Call("showReviewAlert");
}
void BremGoogleSdk::OpenStore(const std::string& pkm) {
  Log("OpenStore,pkm:" + pkm);
  QuarnPlayerJava->Call("startAppStore", pkm);
}
void BremGoogleSdk::OpenWifiSettings() {
  PloverSdk::Log("openWifiSettings is true");
  QuarnPlayerJava->Call("openWifiSettings");
}
void BremGoogleSdk::OpenPhoneSettings() {
  PloverSdk::Log("openPhoneSettings is true");
  QuarnPlayerJava->Call("openPhoneSettings");
}
// An unreadable answer gives a default DeviceInfo, not a partly filled one, because info is
// returned only after every field has been read.
DeviceInfo BremGoogleSdk::GetDeviceInfo() {
  return Guarded<DeviceInfo>("getDeviceInfo", DeviceInfo{}, [&] {
    const std::string text = QuarnPlayerJava->CallReturn<std::string>("getDeviceInfo");
    Log("GetDeviceInfo");  // the device identifiers are not logged
    XJson::Json json = XJson::Parse(text);
    if (!json.is_object()) throw std::runtime_error("device info is no JSON object");
    DeviceInfo info;
    info.gaid = json.value("gaid", std::string());
    // Both spellings of the field are filled with the same value, so readers of either one agree.
    info.GAID = info.gaid;
    // The fallback also fixes the type that is read: 0.0 asks for a floating-point number, 0 for
    // an integer and an empty string for text.
    info.availRuntimeMemory = json.value("availRuntimeMemory", 0.0);
    info.systemRuntimeMemory = json.value("systemRuntimeMemory", std::string());
    info.gameVersion = json.value("gameVersion", std::string());
    info.gameCode = json.value("gameCode", 0);
    info.gamePackage = json.value("gamePackage", std::string());
    info.gameSHA1 = json.value("gameSHA1", std::string());
    info.country = json.value("country", std::string());
    return info;
  });
}
void BremGoogleSdk::PhoneVibrate(const std::string& type) {
  Log("PhoneVibrate is type:" + type);
  QuarnPlayerJava->Call("phoneVibrate", type);
}

// ---- asset packs

std::string BremGoogleSdk::ChangePackName(const std::string& packName) {
  if (packName.empty()) return {};
  // Drops whitespace, lowers the case, strips every leading "pad_" and adds one back.
  // "Pad_PAD_Level 1" becomes "pad_pad_level1", then "level1", then "pad_level1". Applying it
  // again changes nothing, so a name may safely pass through twice, as in OnFetchPadResult
  // followed by GetAssetPath.
  std::string name;
  for (unsigned char c : packName)
    if (!std::isspace(c)) name += static_cast<char>(std::tolower(c));
  while (name.rfind("pad_", 0) == 0) name.erase(0, 4);
  return "pad_" + name;
}

// Expects the output of ChangePackName; a raw name with capitals would be refused. The empty name
// is accepted, since ChangePackName returns it unchanged.
bool BremGoogleSdk::IsValidPackName(const std::string& normalised) {
  if (normalised.empty()) return true;
  // Four characters or fewer leave nothing after the "pad_" prefix, as with a name made of spaces
  // alone.
  if (normalised.size() <= 4) return false;
  // The allowed characters contain no dot or slash, so a name cannot be used to form a path of its
  // own.
  return std::all_of(normalised.begin(), normalised.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string BremGoogleSdk::RuntimePathRoot() {
  return PlayAssetDeliveryPaths::RuntimePathRoot();
}

void BremGoogleSdk::RequestAssetDelivery(const std::string& packName,
                                         Callback<const std::string&, const std::string&> action) {
  const std::string name = ChangePackName(packName);
  Log("RequestAssetDelivery " + name);
  _requestAssetDeliveryResult = std::move(action);
  // A refused name is logged and stops here, before Java is asked for anything.
  if (!IsValidPackName(name)) {
    Debug::LogError("[BremGoogleSdk] refused pack name: " + packName);
    return;
  }
  QuarnPlayerJava->Call("requestAssetDelivery", name);
}
std::string BremGoogleSdk::GetAssetPath(const std::string& packName) {
  const std::string name = ChangePackName(packName);
  // The empty result suits CopyFolderIfNoExistsOrMD5NoMatch, which returns at once for an empty
  // source.
  if (!IsValidPackName(name)) return {};
  return QuarnPlayerJava->CallReturn<std::string>("getAssetPath", name);
}
void BremGoogleSdk::RemovePack(const std::string& packName) {
  const std::string name = ChangePackName(packName);
  if (IsValidPackName(name)) QuarnPlayerJava->Call("removePack", name);
}
void BremGoogleSdk::CancelPack(const std::string& packName) {
  const std::string name = ChangePackName(packName);
  if (IsValidPackName(name)) QuarnPlayerJava->Call("cancelPack", name);
}

// For code "4" the pack's files are copied into the runtime folder before the callback runs, so
// the caller finds them in place. Other codes go straight to the callback.
void BremGoogleSdk::OnFetchPadResult(const std::string& code, const std::string& data) {
  Log("OnFetchPadResult code=" + code + ", data=" + data);
  if (code == "4") {
    Log("[PAD][data]" + data);
    // The data is read as text of the form {packName=pad_a, size=10}. Without braces and
    // whitespace it becomes "packName=pad_a,size=10", which can be cut at the commas.
    std::string cleaned;
    for (char c : data)
      if (c != '{' && c != '}' && !std::isspace(static_cast<unsigned char>(c))) cleaned += c;
    std::optional<std::string> packName;
    std::size_t start = 0;
    // The bound includes the end position, so a trailing comma yields one empty last piece. When
    // no comma is left, substr cuts the oversized length down to the rest of the text.
    while (start <= cleaned.size()) {
      const std::size_t comma = cleaned.find(',', start);
      const std::string piece = cleaned.substr(start, comma - start);
      if (piece.rfind("packName=", 0) == 0) {
        // The prefix "packName=" has 9 characters, so the name starts at position 9; the first
        // match wins.
        packName = piece.substr(9);
        break;
      }
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (!packName) throw std::runtime_error("asset-pack answer names no packName");
    Log("[PAD][packName]" + *packName);
    // The name comes from the answer and not from the request, so it is checked again before it
    // selects a folder to copy. A throw here also means that the callback does not run.
    if (!IsValidPackName(ChangePackName(*packName)))
      throw std::runtime_error("asset-pack answer names an invalid pack: " + *packName);
    CopyFolderIfNoExistsOrMD5NoMatch(GetAssetPath(*packName), RuntimePathRoot());
  }
  // The callback receives the original data, not the cleaned text.
  if (_requestAssetDeliveryResult) _requestAssetDeliveryResult(code, data);
}

// True means that the copy can be skipped. A missing target, an unreadable file or a failed digest
// gives false, so in doubt the file is copied again.
bool BremGoogleSdk::PadFileIsMatch(const std::string& path1, const std::string& path2) {
  try {
    if (!fs::exists(path2)) return false;
    return QuarnEngine::Codec::Md5::HexOfFile(path1) == QuarnEngine::Codec::Md5::HexOfFile(path2);
  } catch (...) {
    return false;
  }
}

// Brings the target up to date with the pack: new and changed files are copied, equal ones are
// skipped, and files that exist only in the target are left there.
void BremGoogleSdk::CopyFolderIfNoExistsOrMD5NoMatch(const std::string& from,
                                                     const std::string& to) {
  Log("[PAD][CopyFolderIfNoExistsOrMD5NoMatch]" + from + " " + to);
  std::error_code error;
  // The overload with an error code reports a missing folder as false instead of throwing, so a
  // pack without a local folder is simply skipped.
  if (from.empty() || !fs::is_directory(from, error)) return;
  // Targets are taken relative to the pack's "assets" folder (or the pack root without one)
  // and must stay inside the delivered-asset root.
  const fs::path root = fs::canonical(from);
  const fs::path source = fs::is_directory(root / "assets") ? root / "assets" : root;
  // The folder is created before its path is resolved, so that target is the real location against
  // which destinations are compared.
  fs::create_directories(to);
  const fs::path target = fs::weakly_canonical(to);
  for (auto it = fs::recursive_directory_iterator(source, fs::directory_options::none);
       it != fs::recursive_directory_iterator(); ++it) {
    // Links are skipped, and linked folders are not entered, so what gets copied really lies
    // inside the pack.
    if (it->is_symlink()) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    // The path below source is kept, so source/a/b.txt ends up as target/a/b.txt.
    const fs::path relative = fs::relative(it->path(), source);
    const fs::path destination = (target / relative).lexically_normal();
    // The paths are compared part by part, so /data/root2 does not count as lying inside
    // /data/root, as it would with a plain text prefix. A destination outside the target, or one
    // that is the source file itself, is skipped.
    const auto [end, _] = std::mismatch(target.begin(), target.end(), destination.begin());
    if (end != target.end() || fs::equivalent(it->path(), destination, error)) continue;
    const std::string file = it->path().generic_string();
    if (PadFileIsMatch(file, destination.string())) {
      Log("[PAD][文件一致，跳过复制]from：" + file + " to:" + destination.generic_string());
      continue;
    }
    // copy_file does not create folders, so the parents have to exist first.
    fs::create_directories(destination.parent_path());
    Log("[PAD][复制文件]从 " + file + " 到 " + destination.generic_string());
    // Without overwrite_existing, an outdated file already in the target would make the copy fail.
    fs::copy_file(it->path(), destination, fs::copy_options::overwrite_existing);
  }
}

// ---- purchases

std::string BremGoogleSdk::PayJson(int price, const std::string& productId,
                                   const std::string& productName,
                                   const std::string& productDesc) const {
  // CNY is the default until product info is cached. If the cache lists this product with the
  // currency "USD", that is sent instead; an entry with an empty currency code leaves the default
  // in place.
  std::string currency = "CNY";
  if (_cacheProducts)
    for (const auto& product : *_cacheProducts)
      if (product.id == productId && !product.priceCurrencyCode.empty())
        currency = product.priceCurrencyCode;
  XJson::Json json;
  json["productId"] = productId;
  json["productName"] = productName;
  json["productDesc"] = productDesc;
  json["price"] = price;
  json["currency"] = currency;
  return XJson::ToJson(json);
}

void BremGoogleSdk::Pay(int price, const std::string& productId, const std::string& productName,
                        const std::string& productDesc) {
  Log("Pay price:" + std::to_string(price) + ",productId:" + productId +
      ",productName:" + productName + ",productDesc:" + productDesc);
  // This only starts the purchase; the outcome arrives later in OnPayResult.
  QuarnPlayerJava->Call("pay", PayJson(price, productId, productName, productDesc));
}

void BremGoogleSdk::OnPayResult(const BremPayResult& result) {
  Log(std::string("OnPayResult state:") + (result.state ? "True" : "False") + " productId:" +
      result.productId.value_or("") + " cpOrderId:" + result.cpOrderId.value_or("") +
      " code:" + result.code.value_or("") + " msg:" + result.msg.value_or(""));
  // Absent texts reach the listener as empty strings. The token is passed on here but left out of
  // the log line above.
  if (SdkListener)
    SdkListener->InvokeOnPayResult(result.state, result.productId.value_or(""),
                                   result.cpOrderId.value_or(""), result.token.value_or(""),
                                   result.code.value_or(""), result.msg.value_or(""));
  Log("发货完成。。");
}

std::vector<ProductInfo> BremGoogleSdk::GetProductInfoArray() {
  // This call stands outside the try block, so a Java failure reaches the caller, while text that
  // cannot be parsed gives an empty list.
  const std::string text = QuarnPlayerJava->CallReturn<std::string>("getProductInfo");
  Log("GetProductInfoArray:" + text);
  try {
    XJson::Json json = XJson::Parse(text);
    if (!json.is_array()) throw std::runtime_error("product list is no JSON array");
    std::vector<ProductInfo> list;
    for (const auto& entry : json) {
      ProductInfo info;
      // Absent members take the given defaults. Prices are kept as text, exactly as they arrive.
      info.id = entry.value("id", std::string());
      info.name = entry.value("name", std::string());
      info.desc = entry.value("desc", std::string());
      info.price = entry.value("price", std::string());
      info.originalPrice = entry.value("originalPrice", std::string());
      info.offerTags = entry.value("offerTags", std::vector<std::string>{});
      info.priceCurrencyCode = entry.value("priceCurrencyCode", std::string());
      info.type = entry.value("type", 0);
      list.push_back(std::move(info));
    }
    return list;
  } catch (const std::exception&) {
    Log("解析商品信息失败:" + text + ",返回空清单");
    return {};
  }
}

void BremGoogleSdk::RequestProductInfo(RequestProductInfoResult infoResult) {
  _requestProductInfoResult = std::move(infoResult);
  // With a cached list the callback runs before this method returns and Java is not asked. There
  // is no way to force a refresh here, unlike reqNew in RequestSubscribeStates.
  if (_cacheProducts) {
    Log("RequestProduct use cache:" + std::to_string(_cacheProducts->size()));
    if (_requestProductInfoResult) _requestProductInfoResult(true, *_cacheProducts);
    return;
  }
  QuarnPlayerJava->Call("reqProductInfo");
}

void BremGoogleSdk::OnProductInfoResult(bool success) {
  if (success) _cacheProducts = GetProductInfoArray();
  // A failed request hands over the earlier cached list, if there is one, together with success
  // set to false, so callers have to check the flag and not just the list. The copy stays valid
  // even if the callback changes the cache.
  const std::vector<ProductInfo> list = _cacheProducts.value_or(std::vector<ProductInfo>{});
  if (_requestProductInfoResult) _requestProductInfoResult(success, list);
}

// An empty vector means that there are no subscriptions, while nullopt means that the answer could
// not be read.
std::optional<std::vector<SubscribeState>> BremGoogleSdk::GetSubscribeStates() {
  const std::string text = QuarnPlayerJava->CallReturn<std::string>("getAllSubInfo");
  try {
    XJson::Json json = XJson::Parse(text);
    if (!json.is_object()) throw std::runtime_error("subscriptions are no JSON object");
    std::vector<SubscribeState> states;
    // The outer keys are ignored; each product id is read from inside its entry.
    for (const auto& [key, value] : json.items()) {
      SubscribeState state;
      state.productId = value.value("productId", std::string());
      // Scaled by 1000, so 1700000000 becomes 1700000000000. The 64-bit default matters, because
      // the product does not fit into 32 bits.
      state.expireTime = value.value("expireTime", std::int64_t{0}) * 1000;
      // The spelling of this key belongs to the JSON text and has to match it; correcting it on
      // this side alone would make the value read as false for every entry.
      state.expireVaild = value.value("expireVaild", false);
      states.push_back(std::move(state));
    }
    return states;
  } catch (const std::exception&) {
    Log("解析订阅信息失败: " + text);
    return std::nullopt;
  }
}

void BremGoogleSdk::RequestSubscribeStates(RequestSubscribeStatesResult complete, bool reqNew) {
  _requestSubscribeStatesResult = std::move(complete);
  // Java is asked when nothing is cached or when the caller insists with reqNew; otherwise the
  // cached states are handed over at once.
  if (!_cacheSubscribeState || reqNew) {
    QuarnPlayerJava->Call("reqSubStatus");
    return;
  }
  if (_requestSubscribeStatesResult) _requestSubscribeStatesResult(true, *_cacheSubscribeState);
}

void BremGoogleSdk::OnReqSubStateResult(bool flag) {
  Log(std::string("OnReqSubStateResult ") + (flag ? "True" : "False"));
  if (flag) _cacheSubscribeState = GetSubscribeStates().value_or(std::vector<SubscribeState>{});
  // As with products, a failed request passes the earlier states along with a false flag.
  const auto states = _cacheSubscribeState.value_or(std::vector<SubscribeState>{});
  if (_requestSubscribeStatesResult) _requestSubscribeStatesResult(flag, states);
}

// Sends the call and expects no answer, so no callback is stored.
void BremGoogleSdk::SkipSubscribePage() {
  QuarnPlayerJava->Call("skipSub");
}

}  // namespace Plover
