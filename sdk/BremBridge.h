// The Java side of the Google Play channel: the activity handle (AndroidQuarnPlayerInstance), the
// ad-bridge singleton (BremAdBridge), the records built from Java answers, and the receiver
// component on the scene object "(cvsdk_callback)" that turns the eight answer messages into
// records for the adapter's handlers.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/android/Java.h"
#include "engine/core/Component.h"
#include "sdk/PloverSdk.h"
#include "sdk/XJson.h"

namespace Plover {

// Forwards calls by method name to the Java activity held in activity_, writing a log line before
// each one. Nothing here catches exceptions, so a failure raised by a call reaches the caller;
// BremGoogleSdk puts some of its calls inside Guarded for that reason.
class AndroidQuarnPlayerInstance {
 public:
  // Reads the player class's static "currentActivity"; throws on a Java failure.
  AndroidQuarnPlayerInstance();

  void Call(const std::string& methodName) {
    DebugLog("Call methodName:" + methodName);
    activity_.Call(methodName);
  }
  // This overload logs the method name without the argument. SaveSnapshot passes its data through
  // here and keeps it out of the log, so adding param to the line would print it.
  template <class T>
  void Call(const std::string& methodName, const T& param) {
    DebugLog("Call methodName:" + methodName);
    activity_.Call(methodName, param);
  }
  // From two arguments on, Call logs the values themselves, so a value that must stay private
  // should not go through these overloads.
  template <class T, class U>
  void Call(const std::string& methodName, const T& param1, const U& param2) {
    DebugLog("Call methodName:" + methodName + " param1:" + Text(param1) +
             " param2:" + Text(param2));
    activity_.Call(methodName, param1, param2);
  }
  template <class T, class U, class V>
  void Call(const std::string& methodName, const T& param1, const U& param2, const V& param3) {
    DebugLog("Call methodName:" + methodName + " param1:" + Text(param1) +
             " param2:" + Text(param2) + " param3：" + Text(param3));
    activity_.Call(methodName, param1, param2, param3);
  }
  template <class T, class U, class V, class B>
  void Call(const std::string& methodName, const T& param1, const U& param2, const V& param3,
            const B& param4) {
    DebugLog("Call methodName:" + methodName + " param1:" + Text(param1) +
             " param2:" + Text(param2) + " param3：" + Text(param3) + " param4：" + Text(param4));
    activity_.Call(methodName, param1, param2, param3, param4);
  }
  // R appears only as the return type and cannot be deduced, so callers name it, as in
  // CallReturn<bool>("isEURegion"). Unlike Call, CallReturn logs its argument even when there is
  // just one.
  template <class R>
  R CallReturn(const std::string& methodName) {
    DebugLog("CallReturn methodName:" + methodName);
    return activity_.Call<R>(methodName);
  }
  template <class R, class T>
  R CallReturn(const std::string& methodName, const T& param1) {
    DebugLog("CallReturn methodName:" + methodName + " param1:" + Text(param1));
    return activity_.Call<R>(methodName, param1);
  }
  template <class R, class T, class T2>
  R CallReturn(const std::string& methodName, const T& param1, const T2& param2) {
    DebugLog("CallReturn methodName:" + methodName + " param1:" + Text(param1) +
             "  param2:" + Text(param2));
    return activity_.Call<R>(methodName, param1, param2);
  }
  template <class... A>
  void CallStatic(const std::string& methodName, const A&... params) {
    if constexpr (sizeof...(A) < 2) {
      DebugLog("CallStatic methodName:" + methodName);
    } else {
      std::string line = "CallStatic methodName:" + methodName;
      // The fold appends one piece per argument from left to right, with index counting from 0.
      // Three arguments give param1, param2 and param3, the last with the same full-width colon
      // that Call writes.
      int index = 0;
      ((line +=
        (index == 2 ? " param3：" : " param" + std::to_string(index + 1) + ":") + Text(params),
        ++index),
       ...);
      DebugLog(line);
    }
    activity_.CallStatic(methodName, params...);
  }

  static void DebugLog(const std::string& log) {
    PloverSdk::Log("[AndroidQuarnPlayerInstance] " + log);
  }

 private:
  // Turns the value into its Java form first and logs the text of that form, so a type that ToJava
  // accepts needs no formatting of its own here.
  template <class T>
  static std::string Text(const T& value) {
    return QuarnEngine::Android::JavaValueText(QuarnEngine::Android::Detail::ToJava(value));
  }
  QuarnEngine::Android::JavaObject activity_;
};

// Ad calls take this path instead of the activity. Because it handles its own errors,
// BremGoogleSdk calls it without Guarded.
class BremAdBridge {
 public:
  static constexpr const char* kClassName = "com.corvid.sdk.quarn.helper.AdBridge";
  BremAdBridge();
  // Errors are written to the engine log; the call then returns (queries answer false).
  void Call(const std::string& method, const QuarnEngine::Android::JavaArgs& param = {});
  // A false answer can mean a plain no or a failed call; callers such as HasVideo cannot tell the
  // two apart.
  bool CallReturnBool(const std::string& method, const QuarnEngine::Android::JavaArgs& param = {});

 private:
  QuarnEngine::Android::JavaObject _bridge;
};

// The fields are optional because an answer may lack them. OnLoginResult needs a usable uid to
// count a login as successful and falls back to it when the name is absent.
struct BremLoginResult {
  std::optional<std::string> uid, name, token, userPic;
};
// state is false until it is set, so an unfilled record reads as a failed payment. OnPayResult
// hands absent texts on as empty strings.
struct BremPayResult {
  bool state = false;
  std::optional<std::string> productId, cpOrderId, code, msg, token;
};
// OnAdResult compares these constants with adType and eventType as exact, case-sensitive text; a
// pair that matches no branch there is logged and otherwise ignored.
struct BremAdResult {
  static constexpr const char* AD_TYPE_SPLASH = "splash";
  static constexpr const char* AD_TYPE_BANNER = "banner";
  static constexpr const char* AD_TYPE_INTERS = "inters";
  static constexpr const char* AD_TYPE_REWARD_INTERS = "rewardInters";
  // What the C++ side calls video travels as "reward"; "rewardInters" is a type of its own.
  static constexpr const char* AD_TYPE_VIDEO = "reward";
  static constexpr const char* AD_TYPE_NATIVE = "native";
  static constexpr const char* AD_TYPE_TEMPLATE = "template";
  static constexpr const char* AD_TYPE_NATIVE_BANNER = "nativeBanner";
  static constexpr const char* AD_EVENT_FAILED = "onAdFailed";
  static constexpr const char* AD_EVENT_LOADED = "onAdReady";
  static constexpr const char* AD_EVENT_SHOWED = "onAdShow";
  static constexpr const char* AD_EVENT_CLOSED = "onAdClose";
  static constexpr const char* AD_EVENT_REWARDED = "onAdReward";
  static constexpr const char* AD_EVENT_CLICK = "onAdClick";
  std::string adType, eventType, adId;
};
// The type says which request is being answered. The code is decimal text that OnSnapshotResult
// parses, and data holds the payload or, for a code other than success, the failure text.
struct BremSnapshotResult {
  static constexpr const char* TYPE_LOGIN = "login";
  static constexpr const char* TYPE_LOAD = "load";
  static constexpr const char* TYPE_SAVE = "save";
  std::string type, code, data;
};

class BremGoogleCallback : public QuarnEngine::MonoBehaviour {
 public:
  static constexpr const char* kObjectName = "(cvsdk_callback)";

  // Passed by pointer, unlike the other records, so that null can report a login that produced no
  // record.
  Callback<const BremLoginResult*> _loginResult;
  Callback<const BremPayResult&> _payResult;
  Callback<const BremAdResult&> _adResult;
  Callback<const BremSnapshotResult&> _snapshotResult;
  Callback<const std::string&> _remoteConfigResult;
  Callback<bool> _reqSubStateResult;
  Callback<bool> _reqProductInfoResult;
  Callback<const std::string&, const std::string&> _requestAssetDeliveryResult;

  // The two bool callbacks come as product info, then subscription state, the reverse of the field
  // order above. They have the same type, so swapping them still compiles and sends each answer to
  // the wrong handler.
  void Initialize(Callback<const BremLoginResult*> loginResult,
                  Callback<const BremPayResult&> payResult, Callback<const BremAdResult&> adResult,
                  Callback<const BremSnapshotResult&> snapshotResult,
                  Callback<const std::string&> remoteConfigResult,
                  Callback<bool> reqProductInfoResult, Callback<bool> reqSubStateResult,
                  Callback<const std::string&, const std::string&> reqAssetDeliveryResult);

  void OnLoginSuc(const std::string& json);
  void OnPaySuc(const std::string& json);
  void OnAdResult(const std::string& json);
  void OnSnapshotResult(const std::string& json);
  void OnRemoteResult(const std::string& json);
  void OnSubResult(const std::string& json);
  void OnProductResult(const std::string& json);
  void OnPadResult(const std::string& json);

  static std::optional<std::string> ParseToString(const XJson::Json& map, const std::string& key);
  static bool ParseToBool(const XJson::Json& map, const std::string& key);
  // The text with the values of the given members blanked, for logs; unreadable text is
  // withheld whole (only its length is shown).
  static std::string Blanked(const std::string& json, std::initializer_list<const char*> keys);

 private:
  static void Log(const std::string& text) { PloverSdk::Log(text); }
};

}  // namespace Plover
