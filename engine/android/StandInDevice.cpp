/*
 * Simulates the device's Java side in process: calls are recorded, answered from config, and often
 * followed by a delayed message to a game object. CallStatic() and Call() log the call, throw if
 * the method is configured to, and then dispatch by name to AdBridge() or Activity(). Queries
 * return their value directly, while requests return null and queue their answer with Send().
 * DeliverDue(), hooked into the frame's input phase, counts the delays down and delivers what is
 * due. Answer texts are composed at request time, so later config changes do not alter messages
 * already queued.
 */
#include "engine/android/StandInDevice.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/android/StandInAdPlaceholder.h"
#include "engine/assets/JsonText.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace QuarnEngine::Android {

namespace {
// Object ids must not be 0, which JavaObject treats as null; Call() uses these two to choose the
// handler.
constexpr std::int64_t kActivityId = 1;
constexpr std::int64_t kBridgeId = 2;
constexpr const char* kActivityClass = "com.quarn.player.QuarnActivity";

// Lenient access to an argument: a missing one reads as empty text, and a non-text one is
// converted, so an explicit null reads as "null".
std::string TextArg(const JavaArgs& args, std::size_t index) {
  if (index >= args.size()) return {};
  if (const auto* text = std::get_if<std::string>(&args[index])) return *text;
  return JavaValueText(args[index]);
}

template <class T>
void Read(const nlohmann::json& json, const char* key, T& field) {
  auto it = json.find(key);
  if (it == json.end()) return;
  try {
    // get() builds the whole value before the assignment, so a failed conversion leaves the field
    // untouched. One bad entry in a list or map therefore discards that entire setting, but not
    // the other settings.
    field = it->get<T>();
  } catch (const nlohmann::json::exception&) {
    // mistyped: keep the current value
  }
}
}  // namespace

StandInDevice::StandInDevice() {
  // The hook captures a raw this, so it must not outlive the device; the destructor removes it.
  hook_ = Engine::AddHook(FramePhase::Input, [this] { DeliverDue(); });
  hooked_ = true;
}

StandInDevice::~StandInDevice() {
  if (hooked_) Engine::RemoveHook(static_cast<Engine::HookId>(hook_));
}

// Replaces whatever runtime was installed. The returned pointer lets the caller adjust config and
// inspect the recorded calls.
std::shared_ptr<StandInDevice> StandInDevice::Install() {
  auto device = std::make_shared<StandInDevice>();
  SetRuntime(device);
  return device;
}

// Merges settings over the current ones: {"adSeconds": 3} changes that one value, and loading a
// second text adds to the first. It returns false, with config unchanged, when the text does not
// parse or is not an object. Unknown keys and mistyped values do not count as failures. The error
// pointer may be null.
bool StandInDevice::LoadConfigJson(const std::string& text, std::string* error) {
  JsonFault fault;
  const auto parsed = ParseJsonText(text, fault);
  if (!parsed || !parsed->is_object()) {
    if (error)
      *error = parsed ? "expected a JSON object of the device's settings" : fault.Describe();
    return false;
  }
  const nlohmann::json& json = *parsed;
  StandInConfig& c = config;
  // Each key is read independently, so a new setting needs its own line here or the file cannot
  // set it.
  Read(json, "reward", c.reward);
  Read(json, "inters", c.inters);
  Read(json, "rewardInters", c.rewardInters);
  Read(json, "native", c.native);
  Read(json, "templateAd", c.templateAd);
  Read(json, "patch", c.patch);
  Read(json, "rewardOutcome", c.rewardOutcome);
  Read(json, "intersOutcome", c.intersOutcome);
  Read(json, "answerDelay", c.answerDelay);
  Read(json, "adSeconds", c.adSeconds);
  Read(json, "remoteConfigAnswers", c.remoteConfigAnswers);
  Read(json, "remoteConfig", c.remoteConfig);
  Read(json, "remoteConfigDelay", c.remoteConfigDelay);
  Read(json, "networkType", c.networkType);
  Read(json, "login", c.login);
  Read(json, "playGamesLoginCode", c.playGamesLoginCode);
  Read(json, "playGamesLoginData", c.playGamesLoginData);
  Read(json, "snapshotLoadCode", c.snapshotLoadCode);
  Read(json, "snapshotData", c.snapshotData);
  Read(json, "snapshotSaveCode", c.snapshotSaveCode);
  Read(json, "payState", c.payState);
  Read(json, "productInfoAnswer", c.productInfoAnswer);
  Read(json, "productInfo", c.productInfo);
  Read(json, "subStatusAnswer", c.subStatusAnswer);
  Read(json, "subInfo", c.subInfo);
  Read(json, "euRegion", c.euRegion);
  Read(json, "pushPermission", c.pushPermission);
  Read(json, "deviceInfo", c.deviceInfo);
  Read(json, "updateInfo", c.updateInfo);
  Read(json, "crossList", c.crossList);
  Read(json, "rewardMessage", c.rewardMessage);
  Read(json, "assetPacks", c.assetPacks);
  Read(json, "assets", c.assets);
  Read(json, "throwing", c.throwing);
  return true;
}

bool StandInDevice::LoadConfigFile(const std::string& path, std::string* error) {
  // Binary mode passes the bytes to the parser without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadConfigJson(text.str(), error);
}

// Counts by method name alone, across all targets. Calls that ended in an exception count too when
// they were recorded before the throw.
int StandInDevice::CallCount(const std::string& method) const {
  return static_cast<int>(std::count_if(
      calls_.begin(), calls_.end(), [&](const JavaCall& call) { return call.method == method; }));
}

// The frame number is stored so that DeliverDue() can leave out the frame in which the request was
// made.
void StandInDevice::Send(const std::string& method, const std::string& argument, float delay) {
  pending_.push_back({method, argument, delay, Time::frameCount()});
}

void StandInDevice::DeliverDue() {
  const float delta = Time::unscaledDeltaTime();
  const int frame = Time::frameCount();
  std::vector<Message> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // A message queued in this frame is skipped, since the frame's delta covers time before the
    // request. Even a delay of 0 therefore arrives in the next frame at the earliest, never inside
    // the call that asked for it.
    if (it->queuedFrame >= frame) {
      ++it;
      continue;
    }
    // With a delay of 0.05 and frames of 0.02, a message queued in frame 10 has 0.03 left in frame
    // 11 and 0.01 in frame 12, and is delivered in frame 13.
    it->remaining -= delta;
    if (it->remaining <= 0.0f) {
      // Due messages leave the queue before any is delivered. A receiver may make new requests
      // that append to pending_, which would invalidate the iterators of this loop. Messages due
      // together keep the order in which they were queued.
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (const Message& message : due) {
    // Looked up anew for each message, because handling the previous one may have destroyed or
    // created the receiver.
    Ref<GameObject> receiver = GameObject::Find(kReceiverObject);
    if (!receiver) continue;  // nobody listens: the answer is lost, as on a phone
    receiver->SendMessage(message.method, message.argument,
                          SendMessageOptions::DontRequireReceiver);
  }
}

// Arguments are stored in their text form, so a boolean appears as "True" or "False" and null as
// "null".
void StandInDevice::Record(const std::string& target, const std::string& method,
                           const JavaArgs& args) {
  JavaCall call{target, method, {}};
  for (const JavaValue& arg : args) call.args.push_back(JavaValueText(arg));
  calls_.push_back(std::move(call));
}

void StandInDevice::RequireClass(const std::string& className) {
  if (className != kPlayerClass && className != kAdBridgeClass && className != kActivityClass)
    throw JavaException("java.lang.ClassNotFoundException: " + className);
}

// Field reads are not recorded, so they do not show up in CallCount().
JavaValue StandInDevice::GetStaticField(const std::string& className, const std::string& field) {
  RequireClass(className);
  if (className == kPlayerClass && field == "currentActivity")
    return JavaObjectId{kActivityId, kActivityClass};
  throw JavaException("java.lang.NoSuchFieldError: " + field);
}

JavaValue StandInDevice::CallStatic(const std::string& className, const std::string& method,
                                    const JavaArgs& args) {
  RequireClass(className);
  // Recording comes after the class check but before the configured exception: a call on an
  // unknown class leaves no trace, while a throwing method is still counted.
  Record(className, method, args);
  if (config.throwing.count(method)) throw JavaException("java.lang.RuntimeException: " + method);
  if (className == kAdBridgeClass && method == "getInstance")
    return JavaObjectId{kBridgeId, kAdBridgeClass};
  throw JavaException("java.lang.NoSuchMethodError: " + method);
}

JavaValue StandInDevice::Call(const JavaObjectId& object, const std::string& method,
                              const JavaArgs& args) {
  // The class name is used just for the record; the id decides who answers. Id 0 and ids this
  // device never handed out end in the exception at the bottom.
  Record(object.className, method, args);
  if (config.throwing.count(method)) throw JavaException("java.lang.RuntimeException: " + method);
  if (object.id == kActivityId) return Activity(method, args);
  if (object.id == kBridgeId) return AdBridge(method, args);
  throw JavaException("java.lang.NullPointerException");
}

std::vector<std::string> StandInDevice::ListAssets(const std::string& dir) {
  // The directory must match a config key exactly, so "levels" and "levels/" are different
  // entries. An unknown directory gives an empty list, not an exception.
  auto it = config.assets.find(dir);
  return it == config.assets.end() ? std::vector<std::string>{} : it->second;
}

// The scene name travels in the adId field. The ordered JSON type writes the keys in the order
// they are set, where the plain type would sort them.
void StandInDevice::AdAnswer(const std::string& adType, const std::string& eventType,
                             const std::string& scene, float delay) {
  nlohmann::ordered_json json;
  json["eventType"] = eventType;
  json["adType"] = adType;
  json["adId"] = scene;
  Send("OnAdResult", json.dump(), delay);
}

// Queues the whole course of an ad at once. With an answer delay of 0.5 and 5 ad seconds, onAdShow
// is due after 0.5 seconds and onAdReward and onAdClose after 5.5. The reward has to be queued
// before the close, because messages due in the same frame are delivered in queue order.
void StandInDevice::FullScreenShowing(const std::string& adType, const std::string& title,
                                      const std::string& scene, bool rewarded,
                                      const std::string& outcome) {
  const float delay = config.answerDelay;
  const float playing = std::max(0.0f, config.adSeconds);
  AdAnswer(adType, "onAdShow", scene, delay);
  // Gets the same delay and length as the messages, so the card appears and disappears in step
  // with them. With an ad length of 0 there is no card, and show and close fall due together.
  if (playing > 0.0f) StandInAdPlaceholder::Show(title, scene, outcome, delay, playing);
  if (rewarded) AdAnswer(adType, "onAdReward", scene, delay + playing);
  AdAnswer(adType, "onAdClose", scene, delay + playing);
}

// The flag queries read config directly, while the show methods return null and report later
// through OnAdResult. For most methods the first argument is taken as the scene; a call without
// arguments simply gets an empty one.
JavaValue StandInDevice::AdBridge(const std::string& method, const JavaArgs& args) {
  const StandInConfig& c = config;
  const float delay = c.answerDelay;
  const std::string scene = TextArg(args, 0);
  if (method == "isRewardFlag") return c.reward;
  if (method == "isIntersFlag") return c.inters;
  if (method == "isRewardIntersFlag") return c.rewardInters;
  if (method == "isNativeFlag") return c.native;
  if (method == "isTemplateFlag") return c.templateAd;
  if (method == "getPatchFlag") return c.patch;
  if (method == "showRewardAd" || method == "showRewardInterstitialAd") {
    const std::string type = method == "showRewardAd" ? "reward" : "rewardInters";
    const bool available = method == "showRewardAd" ? c.reward : c.rewardInters;
    // An ad that is switched off fails whatever the outcome setting says. Otherwise "failure"
    // fails, "reward" pays out, and any other text plays the ad and closes it without a reward.
    if (!available || c.rewardOutcome == "failure") {
      AdAnswer(type, "onAdFailed", scene, delay);
    } else {
      const bool rewarded = c.rewardOutcome == "reward";
      FullScreenShowing(type, method == "showRewardAd" ? "Rewarded video" : "Rewarded interstitial",
                        scene, rewarded, rewarded ? "Ends with a reward" : "Ends without a reward");
    }
    return {};
  }
  if (method == "showInterstitialAd") {
    // Any outcome text except "failure" plays the ad to its close.
    if (!c.inters || c.intersOutcome == "failure") {
      AdAnswer("inters", "onAdFailed", scene, delay);
    } else {
      FullScreenShowing("inters", "Interstitial", scene, false, "Ends with a close");
    }
    return {};
  }
  if (method == "showBannerAd") {
    // Banners have no availability setting, so this request is always answered as shown, with an
    // empty scene.
    AdAnswer("banner", "onAdShow", "", delay);
    return {};
  }
  if (method == "showNativeAd" || method == "showTemplateAd" || method == "showPatchAd") {
    const std::string type = method == "showNativeAd"     ? "native"
                             : method == "showTemplateAd" ? "template"
                                                          : "nativeBanner";
    const bool available = method == "showNativeAd"     ? c.native
                           : method == "showTemplateAd" ? c.templateAd
                                                        : c.patch;
    // These in-page ads get a single answer, shown or failed, with no card and no close event. The
    // patch ad reports an empty scene even if the caller passed an argument.
    AdAnswer(type, available ? "onAdShow" : "onAdFailed", method == "showPatchAd" ? "" : scene,
             delay);
    return {};
  }
  // Hiding is accepted without queuing any answer.
  if (method == "hideBannerAd" || method == "hideNativeAd" || method == "hideTemplateAd" ||
      method == "hidePatchAd")
    return {};
  throw JavaException("java.lang.NoSuchMethodError: AdBridge." + method);
}

// Handles the methods of the activity object by name. Names that match neither a branch nor the
// silent list at the end throw, so a misspelled method is noticed instead of being ignored.
JavaValue StandInDevice::Activity(const std::string& method, const JavaArgs& args) {
  const StandInConfig& c = config;
  const float delay = c.answerDelay;
  // Shared by the login, load and save requests, which all answer through OnSnapshotResult; the
  // type field tells the receiver which one it was.
  auto snapshot = [&](const std::string& type, const std::string& code, const std::string& data) {
    nlohmann::ordered_json json;
    json["type"] = type;
    json["code"] = code;
    json["data"] = data;
    Send("OnSnapshotResult", json.dump(), delay);
  };
  if (method == "login") {
    Send("OnLoginSuc", c.login, delay);
    return {};
  }
  if (method == "pay") {
    // The false argument turns off parse exceptions: malformed text yields a discarded value,
    // which is not an object. The product id then stays empty and the payment is still answered.
    nlohmann::json request = nlohmann::json::parse(TextArg(args, 0), nullptr, false);
    std::string productId;
    if (request.is_object() && request.contains("productId") && request["productId"].is_string())
      productId = request["productId"].get<std::string>();
    // Just the exact text "true" counts as paid. Any other state is passed on unchanged, with an
    // empty token and code "1".
    const bool paid = c.payState == "true";
    nlohmann::ordered_json json;
    json["state"] = c.payState;
    json["productId"] = productId;
    json["cpOrderId"] = "standin-order";
    json["token"] = paid ? "standin-purchase-token" : "";
    json["code"] = paid ? "0" : "1";
    json["msg"] = paid ? "" : "payment declined";
    Send("OnPaySuc", json.dump(), delay);
    return {};
  }
  if (method == "reqProductInfo") {
    // The message says only whether the request succeeded; the product data itself is fetched
    // afterwards with getProductInfo. The subscription pair below works the same way.
    Send("OnProductResult", c.productInfoAnswer ? "true" : "false", delay);
    return {};
  }
  if (method == "getProductInfo") return c.productInfo;
  if (method == "reqSubStatus") {
    Send("OnSubResult", c.subStatusAnswer ? "true" : "false", delay);
    return {};
  }
  if (method == "getAllSubInfo") return c.subInfo;
  if (method == "getNetworkType") return c.networkType;
  if (method == "reqRemoteConfig") {
    // When answers are switched off nothing is queued, so the game sees a request that never
    // completes. This answer has its own delay, separate from answerDelay.
    if (c.remoteConfigAnswers) Send("OnRemoteResult", c.remoteConfig, c.remoteConfigDelay);
    return {};
  }
  if (method == "loginGooglePlayGame") {
    snapshot("login", c.playGamesLoginCode, c.playGamesLoginData);
    return {};
  }
  if (method == "loadSnapshot") {
    snapshot("load", c.snapshotLoadCode, c.snapshotData);
    return {};
  }
  if (method == "saveSnapshot") {
    // The write goes through config because c is a const view of the same object. A later
    // loadSnapshot therefore returns the saved text, provided the save code is "8001"; with
    // another code the old data stays. The change lives in memory and is not written back to the
    // config file.
    if (c.snapshotSaveCode == "8001") config.snapshotData = TextArg(args, 0);
    snapshot("save", c.snapshotSaveCode, "");
    return {};
  }
  if (method == "isPushPermission") return c.pushPermission;
  if (method == "isEURegion") return c.euRegion;
  if (method == "getRewardMessage") return c.rewardMessage;
  if (method == "getCrossList") return c.crossList;
  if (method == "getUpdateInfo") return c.updateInfo;
  if (method == "getDeviceInfo") return c.deviceInfo;
  if (method == "requestAssetDelivery") {
    const std::string pack = TextArg(args, 0);
    nlohmann::ordered_json json;
    // Known and unknown packs both answer through OnPadResult, and the code and data fields tell
    // them apart.
    if (c.assetPacks.count(pack)) {
      json["code"] = "4";
      json["data"] = "packName=" + pack;
    } else {
      json["code"] = "-2";
      json["data"] = "pack not found: " + pack;
    }
    Send("OnPadResult", json.dump(), delay);
    return {};
  }
  if (method == "getAssetPath") {
    auto it = c.assetPacks.find(TextArg(args, 0));
    // An unknown pack gives empty text, not null or an exception.
    return it == c.assetPacks.end() ? std::string() : it->second;
  }
  // These methods are accepted and recorded but have no result, message or other effect. A new
  // method of this kind must be added here, or calling it throws. The set is static, so it is
  // built on the first call that gets this far and then reused.
  static const std::set<std::string> kSilent = {"skipSub",
                                                "showReviewAlert",
                                                "startAppStore",
                                                "track",
                                                "trackUserSet",
                                                "openWifiSettings",
                                                "openPhoneSettings",
                                                "submitScore",
                                                "showLeaderboard",
                                                "openPush",
                                                "crossAction",
                                                "startUpdate",
                                                "showPrivacyOptions",
                                                "phoneVibrate",
                                                "removePack",
                                                "cancelPack"};
  if (kSilent.count(method)) return {};
  throw JavaException("java.lang.NoSuchMethodError: Activity." + method);
}

}  // namespace QuarnEngine::Android
