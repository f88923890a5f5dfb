// The receiver of Java answers: parsing rules, blanked tokens, failures that call no handler, and
// a fuzz run of 100,000 malformed messages.
#include "sdk/BremBridge.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/core/GameObject.h"
#include "tests/sdk/SdkTestSupport.h"

namespace Plover::Testing {
namespace {

// Drives the receiver the way Java does: a text goes by method name through the game object, is
// parsed, and ends in one of the eight handlers installed here. The handlers store what they got
// in the fields below and add to one shared counter. A test therefore checks both the content of
// an answer and whether any handler ran at all.
class BremGoogleCallbackTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The log checks depend on this: with logging off, a test that looks for leaked tokens would
    // pass without proving anything.
    PloverSdk::LOG_MODE = true;
    receiver = CreateWithComponent<BremGoogleCallback>(BremGoogleCallback::kObjectName);
    receiver->Initialize(
        [&](const BremLoginResult* r) {
          // A null login is a real answer, stored as an empty optional. That looks the same as no
          // answer, so the counter is what tells the two apart.
          ++calls;
          login = r ? std::optional<BremLoginResult>(*r) : std::nullopt;
        },
        [&](const BremPayResult& r) { ++calls, pay = r; },
        [&](const BremAdResult& r) { ++calls, ad = r; },
        [&](const BremSnapshotResult& r) { ++calls, snapshot = r; },
        [&](const std::string& t) { ++calls, text = t; }, [&](bool f) { ++calls, flag = f; },
        [&](bool f) { ++calls, flag = f; },
        [&](const std::string& c, const std::string& d) { ++calls, text = c + "|" + d; });
  }
  void TearDown() override {
    PloverSdk::LOG_MODE = false;
    EngineTest::TearDown();
  }
  void Send(const std::string& method, const std::string& argument) {
    receiver->gameObject()->SendMessage(method, argument);
  }
  QuarnEngine::Ref<BremGoogleCallback> receiver;
  // Shared by all handlers, so a zero after a run of messages proves that none of them was called.
  int calls = 0;
  std::optional<BremLoginResult> login;
  BremPayResult pay;
  BremAdResult ad;
  BremSnapshotResult snapshot;
  std::string text;
  bool flag = false;
};

TEST_F(BremGoogleCallbackTest, BooleansAreTrueOnlyForTheTextTrue) {
  // The JSON value true and the text in any letter case count as true. The number 1, other words
  // and a missing key are false, and they still reach the handler.
  const std::pair<const char*, bool> payStates[] = {
      {R"({"state":"TRUE"})", true}, {R"({"state":true})", true},   {R"({"state":"true"})", true},
      {R"({"state":1})", false},     {R"({"state":"yes"})", false}, {R"({})", false}};
  for (const auto& [json, expected] : payStates) {
    // Starts from the opposite value, so a message that calls no handler fails the check instead
    // of passing on a leftover.
    pay.state = !expected;
    Send("OnPaySuc", json);
    EXPECT_EQ(pay.state, expected) << json;
  }
  for (const auto& [answer, expected] :
       {std::pair<const char*, bool>{"True", true}, {"1", false}, {"", false}, {"TRUE", true}}) {
    flag = !expected;
    Send("OnSubResult", answer);
    EXPECT_EQ(flag, expected) << answer;
    // Both methods write the same flag, so it is turned over again; otherwise the answer of
    // OnSubResult would satisfy the check for OnProductResult.
    flag = !expected;
    Send("OnProductResult", answer);
    EXPECT_EQ(flag, expected) << answer;
  }
}

TEST_F(BremGoogleCallbackTest, RecordsAreBuiltFromTheirKeys) {
  Send("OnAdResult", R"({"eventType":"onAdShow","adType":"reward","adId":"revive"})");
  EXPECT_EQ(ad.eventType, "onAdShow");
  EXPECT_EQ(ad.adType, "reward");
  EXPECT_EQ(ad.adId, "revive");
  Send("OnPadResult", R"({"code":4,"data":"packName=x"})");
  // The code was sent as a number and arrives as the text "4"; the bar comes from the handler in
  // SetUp.
  EXPECT_EQ(text, "4|packName=x");
  Send("OnSnapshotResult", R"({"type":"load","code":"8000","data":"secret-save"})");
  EXPECT_EQ(snapshot.data, "secret-save");
  ExpectNoLog("secret-save");
  Send("OnLoginSuc", "");
  // Ad, pack, snapshot and login make four. The empty login text did call its handler, with null.
  ASSERT_EQ(calls, 4);
  EXPECT_FALSE(login.has_value());
  Send("OnLoginSuc", "{}");
  ASSERT_TRUE(login.has_value());
  // An empty object is a login record whose four members are absent, unlike the empty text above,
  // which gives no record.
  EXPECT_FALSE(login->uid || login->name || login->token || login->userPic);
  Send("OnRemoteResult", "anything at all");
  EXPECT_EQ(text, "anything at all");
}

TEST_F(BremGoogleCallbackTest, TokensAndIdentifiersNeverReachTheLog) {
  Send("OnLoginSuc", R"({"userId":"u-123","username":"Ann","token":"tok-secret","userpic":""})");
  Send("OnPaySuc", R"({"state":true,"productId":"gems","token":"pay-secret"})");
  // The handlers still get the real tokens; only the logged copy is blanked.
  EXPECT_EQ(login->token.value_or(""), "tok-secret");
  EXPECT_EQ(pay.token.value_or(""), "pay-secret");
  ExpectNoLog("tok-secret");
  ExpectNoLog("pay-secret");
  ExpectNoLog("u-123");
  // The key stays in the logged text with an empty value, and the other members keep their order.
  ExpectLog(R"([PLOVER_QUARN] OnPaySuc {"state":true,"productId":"gems","token":""})");
}

TEST_F(BremGoogleCallbackTest, BadJsonCallsNoHandler) {
  // Besides unreadable and cut-off text, valid JSON that is not an object has to fail too.
  const char* bad[] = {"not json", "null", "[1,2]", "5", R"({"adType":)"};
  for (const char* json : bad) {
    Send("OnAdResult", json);
    Send("OnPaySuc", json);
    Send("OnSnapshotResult", json);
    Send("OnPadResult", json);
  }
  // A member read as null fails the message like unreadable text.
  Send("OnAdResult", R"({"eventType":null})");
  Send("OnPaySuc", R"({"state":null})");
  Send("OnSnapshotResult", R"({"data":null})");
  Send("OnPadResult", R"({"code":null})");
  // Five texts to four methods plus four null members are 24 messages, none of which may reach a
  // handler.
  EXPECT_EQ(calls, 0);
  ExpectLog("OnAdResult  error :");
  ExpectLog("OnPaySuc  error :");
  ExpectLog("OnSnapshotResult error: ");
  ExpectLog("OnPadResult error: ");
  // A handler that throws is caught with the same line.
  receiver->_adResult = [](const BremAdResult&) { throw std::runtime_error("boom"); };
  // The exception must end inside the receiver, as the sender has no way to handle it.
  EXPECT_NO_THROW(Send("OnAdResult", R"({"adType":"x"})"));
  ExpectLog("OnAdResult  error :boom");
}

TEST_F(BremGoogleCallbackTest, FuzzedMessagesNeverCrashOrReachAHandler) {
  PloverSdk::LOG_MODE = false;  // keep the run lean
  // The first four names parse JSON and line up with the seeds by index. The rest are an unknown
  // name, one in the wrong letter case and an empty one.
  const std::vector<std::string> methods = {
      "OnAdResult", "OnPaySuc", "OnSnapshotResult", "OnPadResult", "NoSuchOne", "onadresult", ""};
  // seeds[i] is well-formed for methods[i].
  const std::vector<std::string> seeds = {
      R"({"eventType":"onAdShow","adType":"reward","adId":"s"})",
      R"({"state":true,"productId":"p","cpOrderId":"o","token":"t","code":"0","msg":""})",
      R"({"type":"load","code":"8000","data":"d"})", R"({"code":"4","data":"packName=x"})"};
  // A fixed seed makes a failing run repeatable. Taking the remainder of the raw numbers keeps the
  // picks the same across standard libraries, which the library distributions do not promise.
  std::mt19937 random(20240601);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  int sent = 0;
  for (int i = 0; i < 100000; ++i) {
    std::string message;
    std::string method = methods[pick(methods.size())];
    switch (pick(6)) {
      case 0: {  // truncated
        const std::string& seed = seeds[pick(seeds.size())];
        // The length is at most size - 2, so at least the last two characters are missing and the
        // object is never complete. Zero is possible and gives an empty message.
        message = seed.substr(0, pick(seed.size() - 1));
        break;
      }
      case 1: {  // a member turned null, sent to the method that reads it
        const std::size_t seed = pick(seeds.size());
        // Replaces the random name, because the null member must meet the method that reads that
        // key; another method could ignore it and call its handler.
        method = methods[seed];
        message = seeds[seed];
        // The search starts at a random place, so different members are hit. From position 0,
        // {"code":"4","data":"packName=x"} becomes {"code":null,"data":"packName=x"}. Starting
        // behind the last colon finds none, and the whole message becomes null.
        const auto colon = message.find(':', pick(message.size()));
        if (colon != std::string::npos) {
          const auto end = message.find_first_of(",}", colon);
          message = message.substr(0, colon + 1) + "null" + message.substr(end);
        } else {
          message = "null";
        }
        break;
      }
      case 2:  // random bytes
        // Zero to 63 bytes, each the low byte of a random number, so zero bytes and broken UTF-8
        // occur as well.
        for (std::size_t n = pick(64); n > 0; --n) message += static_cast<char>(random());
        break;
      case 3:  // wrong JSON types
        message = std::vector<std::string>{"[]", "1", "\"text\"", "true", "null", "[{}]"}[pick(6)];
        break;
      case 4:  // a huge text
        // The string is never closed, so the parser has to read over 100,000 characters before it
        // can fail.
        message = "{\"adType\":\"" + std::string(100000 + pick(1000), 'x');
        break;
      default: {  // flipped byte
        message = seeds[pick(seeds.size())];
        message[pick(message.size())] = "{}[]\":,\\"[pick(8)];
        // A changed byte inside a value can leave valid JSON, for example "s" turned into "{".
        // Cutting off the last character removes the closing brace, so the message stays
        // unreadable either way.
        message = message.substr(0, message.size() - 1);
        break;
      }
    }
    // Some of the names match no method, so the send must not insist on a receiver.
    receiver->gameObject()->SendMessage(method, message,
                                        QuarnEngine::SendMessageOptions::DontRequireReceiver);
    ++sent;
  }
  EXPECT_EQ(sent, 100000);
  EXPECT_EQ(calls, 0);
  // Well-formed messages still work afterwards.
  for (const std::string& seed : seeds)
    for (const char* method : {"OnPaySuc", "OnAdResult", "OnSnapshotResult", "OnPadResult"})
      receiver->gameObject()->SendMessage(method, seed);
  // Four seeds times four methods. Every method accepts every seed, which shows that missing and
  // unknown keys do not fail a message, while null members do.
  EXPECT_EQ(calls, 16);
}

}  // namespace
}  // namespace Plover::Testing
