// StandInDevice: the phone's Java side written in C++, so the platform layer runs on the desktop
// and under test. It knows the engine's player class (static "currentActivity"), the activity's
// methods and the ad-bridge singleton "com.corvid.sdk.quarn.helper.AdBridge". Asynchronous
// answers are queued as messages to the receiver object "(cvsdk_callback)" and delivered on a
// later frame (never inside the call), after the configured delay in unscaled seconds. A
// full-screen ad "plays" as an on-screen placeholder (StandInAdPlaceholder) for adSeconds between
// its show answer and its reward and close answers. Every call is recorded. Configurable from
// code (config) and from a JSON file (LoadConfigFile), whose keys are the config's field names.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/android/Java.h"

namespace QuarnEngine::Android {

inline constexpr const char* kAdBridgeClass = "com.corvid.sdk.quarn.helper.AdBridge";
inline constexpr const char* kReceiverObject = "(cvsdk_callback)";

// What the device answers. Field names are also the keys of the JSON configuration file.
struct StandInConfig {
  // Availability of each ad kind (the bridge's is*Flag queries).
  bool reward = true;
  bool inters = true;
  bool rewardInters = true;
  bool native = true;
  bool templateAd = true;
  bool patch = true;
  // Outcome of a rewarded showing: "reward", "noReward" or "failure".
  std::string rewardOutcome = "reward";
  // Outcome of an interstitial showing: "close" or "failure".
  std::string intersOutcome = "close";
  // Seconds (unscaled) before an answer is delivered; 0 means the next frame.
  float answerDelay = 0.0f;
  // Seconds (unscaled) a full-screen ad (rewarded video, interstitial, rewarded interstitial)
  // "plays": the on-screen placeholder counts them down between the show answer and the
  // reward/close answers. 0: no placeholder, every answer after answerDelay.
  float adSeconds = 2.0f;
  // Remote configuration: the answer text and its own delay; answered only when enabled.
  bool remoteConfigAnswers = true;
  std::string remoteConfig = "{}";
  float remoteConfigDelay = 0.0f;
  std::string networkType = "WIFI";
  // "OnLoginSuc" answer (empty text: a failed login).
  std::string login =
      R"({"userId":"standin-user","username":"Player","token":"standin-token","userpic":""})";
  // Saved games: codes and data of the answers.
  std::string playGamesLoginCode = "2001";
  std::string playGamesLoginData = R"({"player_id":"standin-player","player_name":"Player"})";
  std::string snapshotLoadCode = "8000";
  std::string snapshotData;
  std::string snapshotSaveCode = "8001";
  // Purchases.
  std::string payState = "true";
  bool productInfoAnswer = true;
  std::string productInfo = "[]";
  bool subStatusAnswer = true;
  std::string subInfo = "{}";
  bool euRegion = false;
  bool pushPermission = false;
  std::string deviceInfo =
      R"({"gaid":"standin-device","availRuntimeMemory":2048,"systemRuntimeMemory":"4096","gameVersion":"1.0.0","gameCode":1,"gamePackage":"com.quarn.ball","gameSHA1":"","country":"US"})";
  std::string updateInfo;
  std::string crossList = "[]";
  std::string rewardMessage;
  // Asset packs: pack name -> folder; a requested pack answers code "4" with "packName=<name>".
  std::map<std::string, std::string> assetPacks;
  // Packed assets: folder -> file names.
  std::map<std::string, std::vector<std::string>> assets;
  // Methods (by name) that throw a Java exception when called.
  std::set<std::string> throwing;
};

struct JavaCall {
  std::string target;  // the class name of the receiving object, or of the static call
  std::string method;
  std::vector<std::string> args;  // text forms
};

class StandInDevice : public JavaRuntime {
 public:
  StandInDevice();
  ~StandInDevice() override;

  StandInConfig config;

  // Reads the configuration from JSON text or a file; unknown keys are ignored and mistyped
  // values keep their current setting. Returns false (and keeps the config) on a file that
  // cannot be read, unreadable JSON or JSON other than an object, with what is wrong in `error`
  // ("line 2, column 7: ...").
  bool LoadConfigJson(const std::string& text, std::string* error = nullptr);
  bool LoadConfigFile(const std::string& path, std::string* error = nullptr);

  const std::vector<JavaCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // Number of recorded calls of `method`.
  int CallCount(const std::string& method) const;
  // Queues a message to the receiver, delivered on a later frame after `delay` unscaled seconds.
  void Send(const std::string& method, const std::string& argument, float delay = 0.0f);
  std::size_t PendingMessages() const { return pending_.size(); }
  // Delivers due messages (the frame hook calls this).
  void DeliverDue();

  // Installs a fresh stand-in device as the runtime and returns it.
  static std::shared_ptr<StandInDevice> Install();

  void RequireClass(const std::string& className) override;
  JavaValue GetStaticField(const std::string& className, const std::string& field) override;
  JavaValue CallStatic(const std::string& className, const std::string& method,
                       const JavaArgs& args) override;
  JavaValue Call(const JavaObjectId& object, const std::string& method,
                 const JavaArgs& args) override;
  std::vector<std::string> ListAssets(const std::string& dir) override;

 private:
  struct Message {
    std::string method;
    std::string argument;
    float remaining;
    int queuedFrame;
  };
  void Record(const std::string& target, const std::string& method, const JavaArgs& args);
  JavaValue Activity(const std::string& method, const JavaArgs& args);
  JavaValue AdBridge(const std::string& method, const JavaArgs& args);
  void AdAnswer(const std::string& adType, const std::string& eventType, const std::string& scene,
                float delay);
  // A full-screen showing: show now, the placeholder while it plays, then reward and close.
  void FullScreenShowing(const std::string& adType, const std::string& title,
                         const std::string& scene, bool rewarded, const std::string& outcome);

  std::vector<JavaCall> calls_;
  std::vector<Message> pending_;
  long hook_ = 0;
  bool hooked_ = false;
};

}  // namespace QuarnEngine::Android
