// The facade's and base adapter's remaining services: recording, sharing, the game club, ranks,
// customer service, shortcuts, the sidebar, subsidies and the safe area; the sessions, the
// asset-pack paths, the touch-input adapter, the JSON object and the mock settings.
#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "sdk/CountyCode.h"
#include "sdk/PlayAssetDeliveryPaths.h"
#include "sdk/SdkPreference.h"
#include "sdk/SessionItem.h"
#include "sdk/WXTouchInputAdapter.h"
#include "sdk/XJson.h"
#include "tests/sdk/SdkTestSupport.h"

namespace Plover::Testing {
namespace {

// Answers the game-club query with whatever the test sets.
class ClubSdk : public DemoSdk {
 public:
  // Static because the registry creates the adapter by class name, so a test can prepare the reply
  // before the object exists. An unset optional is delivered as a null list, which differs from an
  // empty one.
  static inline std::optional<std::vector<GameClubDataByType>> answer;
  // When not empty, this takes precedence over `answer`.
  static inline std::string error;
  static inline std::vector<std::pair<std::int64_t, std::string>> asked;
  // Answers before returning, through exactly one of the two callbacks. The list passed to
  // `success` points into the static `answer`, so it is valid only until a test changes that.
  void GetWeChatClubData(const std::vector<std::pair<std::int64_t, std::string>>& dataTypeList,
                         Callback<const std::vector<GameClubDataByType>*> success,
                         Callback<const std::string&> fail) override {
    asked = dataTypeList;
    if (!error.empty()) return fail(error);
    success(answer ? &*answer : nullptr);
  }
};
// Channel 25 looks its adapter up under this name, so registering ClubSdk here puts it behind the
// facade with no change to the channel binding.
constexpr const char* kClubClass = "Plover.BilibiliStoreSdk";  // channel 25

class SdkServicesTest : public SdkTest {
 protected:
  // The class registry outlives a test. An entry without creators replaces ClubSdk, so a later
  // test cannot bind it by accident.
  void TearDown() override {
    ClassRegistry::Add({kClubClass, nullptr, nullptr, nullptr});
    SdkTest::TearDown();
  }
};

TEST_F(SdkServicesTest, WithoutAnAdapterTheFacadeAnswersItsOwnDefaults) {
  UseChannel(1);  // a store adapter that is not part of this program
  PloverSdk* sdk = PloverSdk::Instance();
  ASSERT_EQ(sdk->Adapter(), nullptr);
  EXPECT_TRUE(sdk->StopRecord());
  EXPECT_FALSE(sdk->StartRecord());
  EXPECT_EQ(sdk->GetRecordDuration(), 0);
  // Joined with || so that a single true among the three fails the check.
  EXPECT_FALSE(sdk->IsSupportSidebar() || sdk->HasCustomerService() || sdk->IsSupportShortcut());
  std::vector<std::string> failures;
  auto failed = [&](const std::string& e) { failures.push_back(e); };
  int plainFails = 0;
  // The success callbacks are null throughout, since without an adapter only the failure path may
  // run.
  sdk->OpenCustomerService(nullptr, [&] { ++plainFails; });
  sdk->OpenCustomerServiceConversation(nullptr, [&] { ++plainFails; });
  sdk->GetWeChatClubData({{1, ""}}, nullptr, failed);
  sdk->UploadShareTask("t", "u", nullptr, nullptr, failed);
  sdk->GetShareTaskDetail("t", nullptr, failed);
  sdk->GetWeChatClubDataJoinTime(nullptr, failed);
  EXPECT_EQ(plainFails, 2);
  // Listed in call order. The two wordings are kept apart on purpose of the comparison: both club
  // queries say "no support", both share-task calls "not support".
  EXPECT_EQ(failures,
            (std::vector<std::string>{"no support", "not support", "not support", "no support"}));
  // Even without an adapter the caller gets a button object, so Show and Destroy need no null
  // check.
  auto button = sdk->CreateWeChatClubButton(0, 0, 10, 10);
  ASSERT_TRUE(button);
  button->Show();
  button->Destroy();
  // A known screen size makes the fallback visible: with no adapter the safe area is the whole
  // screen, 720 by 1280.
  QuarnEngine::Screen::SetResolution(720, 1280, false);
  const QuarnEngine::Rect area = sdk->GetSafeArea();
  EXPECT_EQ(area.width(), 720.0f);
  EXPECT_EQ(area.height(), 1280.0f);
}

TEST_F(SdkServicesTest, TheBaseAdapterFailsWhatItCannotDo) {
  UseChannel(0, /*Beta*/ 2);  // the demo adapter keeps the base defaults
  PloverSdk* sdk = PloverSdk::Instance();
  ASSERT_NE(dynamic_cast<DemoSdk*>(sdk->Adapter()), nullptr);
  std::vector<std::string> failures;
  auto failed = [&](const std::string& e) { failures.push_back(e); };
  int plainFails = 0;
  auto plain = [&] { ++plainFails; };
  sdk->ShareRecord(nullptr, failed, nullptr, "title", {"a", "b"});
  sdk->NavigateToSidebar(nullptr, failed);
  sdk->GetRankData({}, nullptr, failed);
  sdk->UploadUserRankData({}, nullptr, failed);
  sdk->GetSubsidyInfo(nullptr, failed);
  sdk->GetShareTaskDetail("t", nullptr, failed);
  // In call order: recording and both rank calls answer "no support", while the sidebar, the
  // subsidy and the share-task detail answer "not support". Callers that compare the text depend
  // on this difference.
  EXPECT_EQ(failures, (std::vector<std::string>{"no support", "not support", "no support",
                                                "no support", "not support", "not support"}));
  // These four report failure through a callback without arguments, so they can only be counted.
  sdk->CreateShortcut(nullptr, plain);
  sdk->AddCommonUse(nullptr, plain);
  sdk->OpenCustomerService(nullptr, plain);
  sdk->GetFeatureWhitelist(nullptr, plain);
  EXPECT_EQ(plainFails, 4);
  std::pair<int, std::string> shared;
  sdk->Share(ShareDictionary{{"k", 1}}, nullptr, [&](int code, const std::string& text) {
    shared = {code, text};
  });
  EXPECT_EQ(shared, (std::pair<int, std::string>{-1, "不支持分享"}));
  std::vector<std::pair<bool, std::string>> ranks;
  // The rank calls take one callback for both outcomes, and the flag tells them apart.
  auto rank = [&](bool ok, const std::string& text) { ranks.emplace_back(ok, text); };
  sdk->SetImRankData({}, rank);
  sdk->ShowImRankList({}, rank);
  EXPECT_EQ(ranks, (std::vector<std::pair<bool, std::string>>{{false, "SetImRankData 空实现!"},
                                                              {false, "ShowImRankList 空实现!"}}));
  EXPECT_FALSE(sdk->StopRecord());  // the base adapter's answer, unlike the facade's own
  // With the log switch on, the defaults say what they did.
  PloverSdk::LOG_MODE = true;
  // All callbacks are null here: the default must cope with a missing failure callback and still
  // log. The topics appear in the message as a JSON array.
  sdk->ShareRecord(nullptr, nullptr, nullptr, "t", {"x"});
  ExpectLog(R"([PLOVER_QUARN] [BaseSdk] ShareRecord 不支持！ title：t topics：["x"] 触发失败回调)");
}

TEST_F(SdkServicesTest, GameClubQueriesPickTheirDataType) {
  // Has to precede the first Instance(), which creates the adapter from whatever is registered
  // under the name.
  ClassRegistry::Register<ClubSdk>(kClubClass);
  UseChannel(25);
  PloverSdk* sdk = PloverSdk::Instance();
  ASSERT_NE(dynamic_cast<ClubSdk*>(sdk->Adapter()), nullptr);
  std::vector<std::string> results;
  auto got = [&](std::int64_t v) { results.push_back(std::to_string(v)); };
  auto failed = [&](const std::string& e) { results.push_back(e); };

  // Each query picks the entry of its own type: join time takes type 1 (1700000000), likes type 4
  // (12) and published posts type 6 (3).
  ClubSdk::answer = std::vector<GameClubDataByType>{{1, 1700000000}, {4, 12}, {6, 3}};
  sdk->GetWeChatClubDataJoinTime(got, failed);
  EXPECT_EQ(ClubSdk::asked, (std::vector<std::pair<std::int64_t, std::string>>{{1, ""}}));
  sdk->GetWeChatClubDataPostLikeNumber(got, failed);
  sdk->GetWeChatClubDataPostPublishNumber(got, failed);
  // The list is valid but has no entry of type 4, so the query for likes fails with the text for
  // missing data instead of returning 5.
  ClubSdk::answer = std::vector<GameClubDataByType>{{1, 5}};
  sdk->GetWeChatClubDataPostLikeNumber(got, failed);
  // A null list has a failure text of its own, distinct from a list without the wanted type.
  ClubSdk::answer.reset();
  sdk->GetWeChatClubDataJoinTime(got, failed);
  ClubSdk::error = "network down";
  sdk->GetWeChatClubDataJoinTime(got, failed);
  // The static would otherwise carry the error into later tests.
  ClubSdk::error.clear();
  // Values and failures went into one vector, so this checks their order too: three numbers, then
  // one text for each kind of failure.
  EXPECT_EQ(results, (std::vector<std::string>{"1700000000", "12", "3", "找不到匹配数据",
                                               "返回数据为null", "network down"}));

  const std::vector<RankResponseInfo> ranks = {{"u1", "10", "r", "x"}, {"u2", "9", "r", ""}};
  const auto copied = PloverSdk::ConvertToRankData(ranks);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied[1].userId, "u2");
  EXPECT_EQ(copied[0].extra, "x");
}

TEST_F(SdkServicesTest, AnOverseasAddressIsUnknownRatherThanLoopback) {
  // The optional tells an empty address from no answer at all. The failure callback is null, so
  // the unknown address has to arrive as a success.
  std::optional<std::string> ip;
  PloverSdk::Instance()->GetIp([&](const std::string& a) { ip = a; }, nullptr);  // channel 11
  ASSERT_TRUE(ip.has_value());
  EXPECT_EQ(*ip, "");
}

TEST_F(SdkServicesTest, SessionsRunTheirCallbackOnce) {
  std::vector<std::string> answers;
  SessionItem first("login", std::string("data"),
                    [&](const std::string& j) { answers.push_back(j); });
  // A session without a callback still uses up a number but is not entered in the map, as there is
  // nothing to run later.
  SessionItem quiet("track", 1, nullptr);
  SessionItem second("pay", {}, [&](const std::string& j) { answers.push_back("pay " + j); });
  // Only differences are compared, so the counter may start anywhere.
  EXPECT_EQ(quiet.GetSession(), first.GetSession() + 1);
  EXPECT_EQ(second.GetSession(), first.GetSession() + 2);
  EXPECT_EQ(SessionItem::SessionsMap().count(quiet.GetSession()), 0u);
  // The first call runs the callback and ends the session. The repeat, the unknown number and the
  // killed session are then ignored, which leaves one answer from four calls.
  SessionItem::Invoke(first.GetSession(), "{}");
  SessionItem::Invoke(first.GetSession(), "again");
  SessionItem::Invoke(-5, "never given out");
  SessionItem::KillSession(second.GetSession());
  SessionItem::Invoke(second.GetSession(), "killed");
  EXPECT_EQ(answers, std::vector<std::string>{"{}"});
  EXPECT_EQ(std::any_cast<std::string>(first.SendData()), "data");
  // Drops the payload, so SendData has to be read before this.
  first.Dispose();
  EXPECT_FALSE(first.SendData().has_value());
}

TEST_F(SdkServicesTest, DeliveredPacksLiveUnderTheRootAndTheRuntimePathFollowsTheChannel) {
  const std::string root = QuarnEngine::Application::persistentDataPath() + "/pad_assets";
  EXPECT_EQ(PlayAssetDeliveryPaths::RuntimePathRoot(), root);
  // The path is remembered from its first use, so a value left by earlier code must go before
  // channel 11 can decide it.
  PlayAssetDeliveryPaths::Reset();
  EXPECT_EQ(PlayAssetDeliveryPaths::RuntimePath(), root + "/aa");  // channel 11
  UseChannel(0);
  EXPECT_EQ(PlayAssetDeliveryPaths::RuntimePath(), root + "/aa");  // remembered
  PlayAssetDeliveryPaths::Reset();
  EXPECT_NE(PlayAssetDeliveryPaths::RuntimePath(), root + "/aa");
  EXPECT_FALSE(PlayAssetDeliveryPaths::BuildPath().empty());
  // Keeps the path chosen for channel 0 from reaching the next test.
  PlayAssetDeliveryPaths::Reset();
}

// An empty component is enough: the adapter creates the override by its registered name, and the
// test only looks for its presence.
class TouchOverride : public QuarnEngine::MonoBehaviour {};

TEST_F(SdkServicesTest, TheTouchOverrideIsAddedOnWeChatChannelsOnly) {
  // Channels 7 and 12 have the type registered and receive it. Channel 15 has nothing to create,
  // and 11 receives none although the type is registered, so both conditions count.
  for (auto [channel, registered, expected] :
       {std::tuple{7, true, true}, {12, true, true}, {15, false, false}, {11, true, false}}) {
    SCOPED_TRACE(channel);
    UseChannel(channel);
    if (registered)
      QuarnEngine::ComponentRegistry::Register<TouchOverride>(WXTouchInputAdapter::kOverrideType);
    // Messages from the previous round would otherwise satisfy or break this round's log checks.
    ClearLogs();
    auto adapter = CreateWithComponent<WXTouchInputAdapter>("TouchInput");
    EXPECT_EQ(static_cast<bool>(adapter->gameObject()->GetComponent<TouchOverride>()), expected);
    if (WXTouchInputAdapter::IsWeChatChannel(channel))
      ExpectLog(expected ? "#plover sdk 创建：WXTouchInputOverride 成功"
                         : "#plover sdk 创建：WXTouchInputOverride 失败");
    else
      ExpectNoLog("WXTouchInputOverride");
    // Undoes the registration after each round; without it, the type from channel 12 would still
    // be there for channel 15, which expects none.
    QuarnEngine::ComponentRegistry::Entry none;  // nothing creatable under the name
    none.name = WXTouchInputAdapter::kOverrideType;
    QuarnEngine::ComponentRegistry::Add(none);
  }
}

TEST_F(SdkServicesTest, JsonObjectsCountryCodesAndMockNames) {
  EXPECT_EQ(XJsonObject().ToJson(), "{}");
  const XJsonObject object =
      XJsonObject::FromJson(R"({"b":true,"n":null,"i":3,"f":1.5,"t":"x","o":{"k":[1]}})");
  // Keys come out in alphabetical order, not in the order read. The nested object is written as an
  // escaped string, so a reader has to parse "o" a second time.
  EXPECT_EQ(object.ToJson(), R"({"b":true,"f":1.5,"i":3,"n":null,"o":"{\"k\":[1]}","t":"x"})");
  EXPECT_THROW(XJsonObject::FromJson("[1]"), std::runtime_error);
  EXPECT_EQ(ToXJson(SdkValue{std::string("a\"b")}), R"("a\"b")");
  EXPECT_EQ(ToXJson(SdkValue{}), "null");
  EXPECT_EQ(ToXJson(KVItems{}), "{}");
  EXPECT_EQ(static_cast<int>(CountyCode::AD), 1);
  EXPECT_EQ(static_cast<int>(CountyCode::ZW), 249);
  EXPECT_EQ(SdkPreference::Instance(), nullptr);
  // Finding the text at position 0 makes this a prefix check; what follows the last underscore is
  // left open.
  EXPECT_EQ(
      SdkPreference::MakeTestUserName().rfind("test_dev_" + DeviceUniqueIdentifier() + "_", 0), 0u);
  SubscribeState epoch;
  // An expiry that was never set is the epoch in local time. The expected value is converted the
  // same way, so the result does not depend on the machine's time zone.
  EXPECT_EQ(epoch.GetExpireDateTime(), System::DateTime::UnixEpoch().ToLocalTime());
}

}  // namespace
}  // namespace Plover::Testing
