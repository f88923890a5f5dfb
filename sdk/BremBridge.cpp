/*
 * Carries calls from C++ to the Java side and brings its answers back. BremAdBridge invokes
 * methods by name on a Java object fetched once in its constructor. Answers arrive as text
 * messages, which a table of names routes to BremGoogleCallback; its handlers turn the text into
 * records, flags or strings and pass them to the callbacks stored by Initialize. A message whose
 * callback is empty is logged and dropped, so Initialize has to run before answers are expected.
 */
#include "sdk/BremBridge.h"

#include <algorithm>
#include <iostream>

#include "engine/core/Debug.h"
#include "engine/core/MessageTable.h"

namespace Plover {

namespace Android = QuarnEngine::Android;
using QuarnEngine::Debug;

// The quoted name is the one the sender uses, so it must stay unchanged even if the C++ method is
// renamed. A new handler needs its own entry here.
QUARN_MESSAGE(BremGoogleCallback, "OnLoginSuc", &BremGoogleCallback::OnLoginSuc);
QUARN_MESSAGE(BremGoogleCallback, "OnPaySuc", &BremGoogleCallback::OnPaySuc);
QUARN_MESSAGE(BremGoogleCallback, "OnAdResult", &BremGoogleCallback::OnAdResult);
QUARN_MESSAGE(BremGoogleCallback, "OnSnapshotResult", &BremGoogleCallback::OnSnapshotResult);
QUARN_MESSAGE(BremGoogleCallback, "OnRemoteResult", &BremGoogleCallback::OnRemoteResult);
QUARN_MESSAGE(BremGoogleCallback, "OnSubResult", &BremGoogleCallback::OnSubResult);
QUARN_MESSAGE(BremGoogleCallback, "OnProductResult", &BremGoogleCallback::OnProductResult);
QUARN_MESSAGE(BremGoogleCallback, "OnPadResult", &BremGoogleCallback::OnPadResult);

namespace {
std::string Lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
// Parses a message's JSON; null, non-objects and unreadable text fail.
XJson::Json ParseObject(const std::string& text) {
  XJson::Json json = XJson::Parse(text);
  // Text such as 5 or [] is valid JSON but has no members to read. Throwing sends it down the same
  // catch path as broken text.
  if (!json.is_object()) throw std::runtime_error("message JSON is not an object");
  return json;
}
// An error for the log: the parser's own message without the fragment of input it last read.
std::string ErrorText(const std::exception& error) {
  std::string text = error.what();
  // The parser may quote its input after this marker, and that input can contain a login token.
  // Everything from the marker on is removed, then the rest is limited to 200 characters.
  const auto cut = text.find("; last read");
  if (cut != std::string::npos) text.erase(cut);
  if (text.size() > 200) text.erase(200);
  return text;
}
// Turns an absent value into "", so receivers of these fields cannot tell absent from empty. Login
// and payment records keep the optional instead.
std::string Text(const XJson::Json& json, const char* key) {
  return BremGoogleCallback::ParseToString(json, key).value_or("");
}
}  // namespace

// ---- AndroidQuarnPlayerInstance

AndroidQuarnPlayerInstance::AndroidQuarnPlayerInstance()
    : activity_(Android::JavaClass(Android::kPlayerClass).GetStaticObject("currentActivity")) {}

// ---- BremAdBridge

BremAdBridge::BremAdBridge() {
  // A failed lookup must not escape the constructor: the object is still built, with _bridge left
  // as it was default-constructed.
  try {
    _bridge = Android::JavaClass(kClassName).CallStatic<Android::JavaObject>("getInstance");
  } catch (const std::exception& error) {
    Debug::LogError(std::string("[BremAdBridge] getInstance error: ") + ErrorText(error));
  }
}

// The caller gets no sign of a failure; it appears only in the log, with the method name but
// without the arguments.
void BremAdBridge::Call(const std::string& method, const Android::JavaArgs& param) {
  try {
    _bridge.CallWith(method, param);
  } catch (const std::exception& error) {
    Debug::LogError("[BremAdBridge] Call " + method + " error: " + ErrorText(error));
  }
}

// False has two meanings: Java answered false, or the call failed. Only the log tells them apart.
bool BremAdBridge::CallReturnBool(const std::string& method, const Android::JavaArgs& param) {
  try {
    return _bridge.CallWith<bool>(method, param);
  } catch (const std::exception& error) {
    Debug::LogError("[BremAdBridge] CallReturn " + method + " error: " + ErrorText(error));
    return false;
  }
}

// ---- BremGoogleCallback

void BremGoogleCallback::Initialize(
    Callback<const BremLoginResult*> loginResult, Callback<const BremPayResult&> payResult,
    Callback<const BremAdResult&> adResult, Callback<const BremSnapshotResult&> snapshotResult,
    Callback<const std::string&> remoteConfigResult, Callback<bool> reqProductInfoResult,
    Callback<bool> reqSubStateResult,
    Callback<const std::string&, const std::string&> reqAssetDeliveryResult) {
  // The whole set is replaced at once, so a later call that passes an empty callback switches that
  // answer off. Handlers test their callback before running it.
  _loginResult = std::move(loginResult);
  _payResult = std::move(payResult);
  _adResult = std::move(adResult);
  _snapshotResult = std::move(snapshotResult);
  _remoteConfigResult = std::move(remoteConfigResult);
  _reqProductInfoResult = std::move(reqProductInfoResult);
  _reqSubStateResult = std::move(reqSubStateResult);
  _requestAssetDeliveryResult = std::move(reqAssetDeliveryResult);
}

std::optional<std::string> BremGoogleCallback::ParseToString(const XJson::Json& map,
                                                             const std::string& key) {
  return XJson::MemberText(map, key);
}

bool BremGoogleCallback::ParseToBool(const XJson::Json& map, const std::string& key) {
  auto text = XJson::MemberText(map, key);
  // The test on text comes first, since an absent value must not be dereferenced. "True" gives
  // true; "1" and an absent value give false.
  return text && Lower(*text) == "true";
}

// Makes a copy of a message for the log with the named values emptied; handlers go on to parse the
// untouched text.
std::string BremGoogleCallback::Blanked(const std::string& json,
                                        std::initializer_list<const char*> keys) {
  // The last argument turns parser exceptions off, so broken text yields a discarded value to test
  // for.
  XJson::Json parsed = XJson::Json::parse(json, nullptr, false);
  // Unreadable text cannot be blanked by key, so only its length is logged: 12 broken bytes give
  // "(unreadable, 12 bytes)".
  if (parsed.is_discarded()) return "(unreadable, " + std::to_string(json.size()) + " bytes)";
  // Keys are looked up at the top level. The contains test matters because indexing an absent key
  // would insert it, and the log would show a field that was not sent.
  if (parsed.is_object())
    for (const char* key : keys)
      if (parsed.contains(key)) parsed[key] = "";
  return XJson::ToJson(parsed);
}

void BremGoogleCallback::OnLoginSuc(const std::string& json) {
  Log("OnLoginSuc " + Blanked(json, {"token", "userId"}));
  if (json.empty()) {
    // An empty message reports a login without a record, just as unreadable text does further
    // down.
    if (_loginResult) _loginResult(nullptr);
    return;
  }
  // Declared outside the try block so that the callback can run after it, where an exception from
  // the receiver is not mistaken for a parse error. The receiver gets a pointer to this local and
  // must copy what it keeps.
  std::optional<BremLoginResult> result;
  try {
    XJson::Json map = ParseObject(json);
    // Filled by position, so the order here must match the field order of BremLoginResult.
    result = BremLoginResult{ParseToString(map, "userId"), ParseToString(map, "username"),
                             ParseToString(map, "token"), ParseToString(map, "userpic")};
  } catch (const std::exception& error) {
    std::cout << "OnLoginSuc: " << ErrorText(error) << std::endl;
    result.reset();
  }
  // A login waits for this answer: an unreadable one still ends it, with no record.
  if (_loginResult) _loginResult(result ? &*result : nullptr);
}

// The state field carries the outcome, so a message here need not mean a completed payment.
// Unreadable text is only logged, and the callback does not run.
void BremGoogleCallback::OnPaySuc(const std::string& json) {
  Log("OnPaySuc " + Blanked(json, {"token"}));
  try {
    XJson::Json map = ParseObject(json);
    BremPayResult result;
    result.state = ParseToBool(map, "state");
    result.productId = ParseToString(map, "productId");
    result.cpOrderId = ParseToString(map, "cpOrderId");
    result.token = ParseToString(map, "token");
    result.code = ParseToString(map, "code");
    result.msg = ParseToString(map, "msg");
    // Runs inside the try block, so a standard exception thrown by the receiver is also caught and
    // logged as a payment message error.
    if (_payResult) _payResult(result);
  } catch (const std::exception& error) {
    Log(std::string("OnPaySuc  error :") + ErrorText(error));
  }
}

void BremGoogleCallback::OnAdResult(const std::string& json) {
  Log("OnAdResult " + json);
  try {
    XJson::Json map = ParseObject(json);
    BremAdResult result;
    result.eventType = Text(map, "eventType");
    result.adType = Text(map, "adType");
    result.adId = Text(map, "adId");
    if (_adResult) _adResult(result);
  } catch (const std::exception& error) {
    Log(std::string("OnAdResult  error :") + ErrorText(error));
  }
}

void BremGoogleCallback::OnSnapshotResult(const std::string& json) {
  Log("OnSnapshotResult " + Blanked(json, {"data"}));
  try {
    XJson::Json map = ParseObject(json);
    // Also positional: type, code, data.
    BremSnapshotResult result{Text(map, "type"), Text(map, "code"), Text(map, "data")};
    if (_snapshotResult) _snapshotResult(result);
  } catch (const std::exception& error) {
    std::cout << "OnSnapshotResult: " << ErrorText(error) << std::endl;
    Log(std::string("OnSnapshotResult error: ") + ErrorText(error));
  }
}

void BremGoogleCallback::OnRemoteResult(const std::string& json) {
  Log("OnRemoteResult " + json);
  // Handed on unparsed, even when empty; reading the configuration is the receiver's task.
  if (_remoteConfigResult) _remoteConfigResult(json);
}

void BremGoogleCallback::OnSubResult(const std::string& json) {
  Log("OnSubResult json: " + json);
  // The message is a bare word, not an object. "TRUE" counts as true; anything else, including "
  // true" with a space, counts as false.
  if (_reqSubStateResult) _reqSubStateResult(Lower(json) == "true");
}

void BremGoogleCallback::OnProductResult(const std::string& json) {
  Log("OnProductResult json: " + json);
  if (_reqProductInfoResult) _reqProductInfoResult(Lower(json) == "true");
}

void BremGoogleCallback::OnPadResult(const std::string& json) {
  Log("OnPadResult json: " + json);
  try {
    XJson::Json map = ParseObject(json);
    const std::string code = Text(map, "code");
    const std::string data = Text(map, "data");
    // The code is passed as text, and both strings are locals that end with this handler.
    if (_requestAssetDeliveryResult) _requestAssetDeliveryResult(code, data);
  } catch (const std::exception& error) {
    Log(std::string("OnPadResult error: ") + ErrorText(error));
  }
}

}  // namespace Plover
