// The facade: single creation, binding by channel, version texts, the no-adapter defaults, the
// remote-configuration race against its time-out, analytics bags and delayed callbacks.
#include "sdk/PloverSdk.h"

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/sdk/SdkTestSupport.h"

namespace Plover::Testing {
namespace {

class PloverSdkTest : public SdkTest {};

TEST_F(PloverSdkTest, InstanceIsCreatedOnceAndBindsTheGooglePlayAdapterOnChannel11) {
  PloverSdk* first = PloverSdk::Instance();
  PloverSdk* second = PloverSdk::Instance();
  EXPECT_EQ(first, second);
  EXPECT_TRUE(PloverSdk::HasInstance());
  ASSERT_NE(Google(), nullptr);
  EXPECT_TRUE(QuarnEngine::GameObject::Find("PloverSdk"));
  EXPECT_TRUE(QuarnEngine::GameObject::Find("(cvsdk_callback)"));
  EXPECT_TRUE(HasLog("[PloverSdk] Channel:11"));
  EXPECT_TRUE(HasLog("[PLOVER_QUARN_TOOL] 构建sdk实例 Plover.BremGoogleSdk"));
  // Comparing pointers would miss an adapter that was set up twice. Instance() has run three times
  // by now (Google() calls it too), yet the creation message may appear once.
  int created = 0;
  for (const auto& entry : CapturedLogs())
    if (entry.condition == "[BremGoogleSdk] OnCreate Done!") ++created;
  EXPECT_EQ(created, 1);
  // The version and date come from the configuration the fixture writes, and its default build
  // type 4 gives "release". Channel 11 supplies "g2", where channel 0 gives "unknown" in the tests
  // below.
  EXPECT_EQ(first->GetVersionCode(), "1.0.0.230830_g2_release");
  EXPECT_TRUE(PloverSdk::UseLocalHostCloudArchiveServer());
}

TEST_F(PloverSdkTest, UnboundChannelUsesTheDemoAdapterOnlyInDevelopmentBuilds) {
  // Must come before the first Instance(), which reads the channel and build type to pick the
  // adapter.
  UseChannel(0, /*Beta*/ 2);
  PloverSdk* sdk = PloverSdk::Instance();
  EXPECT_NE(dynamic_cast<DemoSdk*>(sdk->Adapter()), nullptr);
  EXPECT_TRUE(
      HasLog(QuarnEngine::LogType::Error, "未绑定SDK Class Channel:0 采用默认实现：DemoSdk"));
  EXPECT_EQ(sdk->GetVersionCode(), "1.0.0.230830_unknown_beta");
  // The demo adapter answers as a store without ads: fail at once, close at once.
  int fails = 0, successes = 0, closes = 0;
  // No frame is stepped before the counters are checked, so the demo adapter has to answer inside
  // the call itself.
  sdk->ShowVideo(
      "revive", [&] { ++successes; }, [&] { ++fails; });
  sdk->ShowInters("home", [&] { ++closes; });
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(sdk->GetVideoFlag());
  // The start value tells an empty answer from a callback that never ran.
  std::string config = "unset";
  sdk->RequestRemoteConfig([&](const std::string& text) { config = text; });
  EXPECT_EQ(config, "");
}

TEST_F(PloverSdkTest, UnboundChannelInAReleaseBuildBindsNothing) {
  // Same channel as in the test above with only the build type changed from 2 to 4, so the missing
  // adapter is due to the build type.
  UseChannel(0, 4);
  PloverSdk* sdk = PloverSdk::Instance();
  EXPECT_EQ(sdk->Adapter(), nullptr);
  EXPECT_TRUE(HasLog(QuarnEngine::LogType::Error, "未绑定SDK Class Channel:0"));
  EXPECT_EQ(sdk->GetVersionCode(), "1.0.0.230830_unknown_release");
}

TEST_F(PloverSdkTest, WithoutAnAdapterNothingIsReportedAsSuccess) {
  UseChannel(1);  // bound to a store adapter that is not part of this program
  PloverSdk* sdk = PloverSdk::Instance();
  ASSERT_EQ(sdk->Adapter(), nullptr);
  // One counter serves the success, fail and close callbacks: zero shows that ad calls without an
  // adapter answer nobody. The requests further down do answer, with empty or negative results.
  int calls = 0;
  sdk->ShowVideo(
      "x", [&] { ++calls; }, [&] { ++calls; });
  sdk->ShowInters("x", [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  std::string config = "unset";
  sdk->RequestRemoteConfig([&](const std::string& text) { config = text; });
  EXPECT_EQ(config, "");
  // Both start as true, so reading false later proves that each callback ran and reported failure.
  bool product = true, subscribe = true;
  sdk->RequestProductInfo([&](bool ok, const std::vector<ProductInfo>& list) {
    product = ok;
    EXPECT_TRUE(list.empty());
  });
  sdk->RequestSubscribeStates([&](bool ok, const std::vector<SubscribeState>&) { subscribe = ok; });
  EXPECT_FALSE(product);
  EXPECT_FALSE(subscribe);
  EXPECT_EQ(sdk->GetNetworkType(), NetworkType::UnKnown);
  EXPECT_EQ(sdk->GetChannelName(), -1);
  EXPECT_FALSE(sdk->IsEURegion());
  std::string restored;
  sdk->RestoreCompletedPayInfo(nullptr, [&](const std::string& e) { restored = e; });
  EXPECT_EQ(restored, "no support");
  EXPECT_FALSE(sdk->GetDeviceInfo().gaid.empty());
  EXPECT_EQ(sdk->GetDeviceInfo().GAID, sdk->GetDeviceUniqueID());
}

TEST_F(PloverSdkTest, DeviceInfoComesFromTheBoundAdapter) {
  ASSERT_NE(Google(), nullptr);
  DeviceInfo info = PloverSdk::Instance()->GetDeviceInfo();
  // Exactly one platform call covers both creating the facade and asking for the device
  // information.
  EXPECT_EQ(device->CallCount("getDeviceInfo"), 1);
  EXPECT_EQ(info.country, "US");
  EXPECT_EQ(info.gameCode, 1);
  EXPECT_EQ(info.GAID, "standin-device");
}

TEST_F(PloverSdkTest, RemoteConfigRacesItsTimeOut) {
  device->config.remoteConfig = R"({"ads":1})";
  struct Case {
    float answerAt;
    float timeScale;
    std::string expected;
    int frameOfAnswer;  // frames of 0.5 s after which `complete` ran
  };
  // With frames of 0.5 s, an answer after 3 s is due at frame 6 and the 8 s time-out at frame 16.
  // Answers due at 9 s or 20 s lose the race and yield the empty text. The rows with time scale 0
  // expect the same frames, so neither clock may follow game time.
  const Case cases[] = {{3.0f, 1.0f, R"({"ads":1})", 6},
                        {9.0f, 1.0f, "", 16},
                        {3.0f, 0.0f, R"({"ads":1})", 6},
                        {20.0f, 0.0f, "", 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answerAt);
    QuarnEngine::Time::SetTimeScale(c.timeScale);
    device->config.remoteConfigDelay = c.answerAt;
    std::vector<std::pair<int, std::string>> answers;
    // Captured by reference: the callback stores the loop's current value, which is the frame on
    // which it ran.
    int frame = 0;
    PloverSdk::Instance()->RequestRemoteConfig(
        [&](const std::string& text) { answers.emplace_back(frame, text); }, 8.0f);
    // 50 frames make 25 s, longer than the slowest answer at 20 s. A late answer arriving after
    // the time-out would therefore show up as a second entry.
    for (frame = 1; frame <= 50; ++frame) StepFrame(0.5f);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].second, c.expected);
    // One frame of tolerance, so the test does not depend on which side of a frame boundary a
    // timer ends.
    EXPECT_NEAR(answers[0].first, c.frameOfAnswer, 1);
  }
  // The time scale is global and the last case leaves it at 0.
  QuarnEngine::Time::SetTimeScale(1.0f);
}

TEST_F(PloverSdkTest, TrackBuildsOneEntryBagsAndObjectsToKvItemsSkipsBadPairs) {
  PloverSdk* sdk = PloverSdk::Instance();
  // Without a value the entry gets 1, and the level defaults to 0.
  sdk->Track("load", "step");
  EXPECT_EQ(LastCall("track").args.at(0), R"({"eventName":"load","data":{"step":1},"level":0})");
  sdk->DotEvent("ue", "ue_action", std::string(""));
  EXPECT_EQ(LastCall("track").args.at(0),
            R"({"eventName":"ue","data":{"ue_action":""},"level":0})");

  // Read as key and value in turn: ("a", 1) is kept, the pairs with an empty or unset key are
  // dropped, and the final "b" has no value to go with it. One entry remains.
  const std::vector<SdkValue> list = {std::string("a"), 1, std::string(""), 2,
                                      SdkValue{},       3, std::string("b")};
  KVItems items = PloverSdk::ObjectsToKvItems(&list);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(std::get<std::int32_t>(*items.Find("a")), 1);
  EXPECT_TRUE(PloverSdk::ObjectsToKvItems(nullptr).empty());

  PloverSdk::UserPropertyIsEnable = false;
  // Forgets the earlier calls, so the count of zero speaks for the disabled call alone.
  device->ClearCalls();
  sdk->TrackUserProperty("vip", 1);
  EXPECT_EQ(device->CallCount("trackUserSet"), 0);
  PloverSdk::UserPropertyIsEnable = true;
  sdk->TrackUserProperty("vip", 1);
  EXPECT_EQ(LastCall("trackUserSet").args.at(0), R"({"vip":1})");
}

TEST_F(PloverSdkTest, LogSwitchAndDelayedCallbacks) {
  PloverSdk* sdk = PloverSdk::Instance();
  EXPECT_FALSE(PloverSdk::LOG_MODE);
  PloverSdk::Log("hidden");
  ExpectNoLog("[PLOVER_QUARN] hidden");
  PloverSdk::LOG_MODE = true;
  PloverSdk::Log("shown");
  ExpectLog("[PLOVER_QUARN] shown");

  int fired = 0;
  sdk->WaitTo(1.0f, [&] { ++fired; });
  // A null callback is reported at the call, not when the delay ends: the message is expected
  // before any frame is stepped.
  sdk->StartDelayedCallback(1.0f, nullptr);
  ExpectLog("Callback is null. No action will be executed.");
  // Five frames reach 0.5 s of the 1 s delay. Six more reach 1.1 s, past the limit by a full frame
  // so that rounding cannot decide the result.
  StepFrames(5, 0.1f);
  EXPECT_EQ(fired, 0);
  StepFrames(6, 0.1f);
  EXPECT_EQ(fired, 1);
}

TEST_F(PloverSdkTest, DebugMarkerIsReadFromThePrivateFolderOnAndroidOnly) {
  const std::string persistent = QuarnEngine::Application::persistentDataPath();
  // The temporary stream closes at the end of this statement, so the marker is on disk before the
  // first attempt and only the platform differs between the two.
  std::ofstream(persistent + "/ploversdk_debug.bin") << "";
  PloverSdk::TryOpenDebugMode();  // not Android
  EXPECT_FALSE(PloverSdk::LOG_MODE);
  QuarnEngine::Application::Settings settings;
  // Configure takes a whole new set of settings; the folder is carried over so that the marker is
  // still found.
  settings.persistentDataPath = persistent;
  settings.platform = QuarnEngine::RuntimePlatform::Android;
  QuarnEngine::Application::Configure(settings);
  PloverSdk::TryOpenDebugMode();
  EXPECT_TRUE(PloverSdk::LOG_MODE);
}

}  // namespace
}  // namespace Plover::Testing

namespace Plover::Testing {
namespace {

class ShippedConfigTest : public SdkTest {};

TEST_F(ShippedConfigTest, TheShippedConfigurationBindsGooglePlayAndIsOverseas) {
  // Leaves the fixture's temporary folder for the repository's own content. UseChannel in the loop
  // below switches back to the temporary one.
  QuarnEngine::Resources::SetContentRoot(std::string(QUARN_SOURCE_DIR) + "/content");
  EXPECT_EQ(AppConfig::CHANNEL(), 11);
  EXPECT_NE(Google(), nullptr);
  EXPECT_TRUE(CommonTool::IsSeaApp());
  // The facade is already bound to channel 11 here, yet the answer follows the newly written
  // configuration each time.
  for (auto [channel, sea] : {std::pair{2, true}, {4, true}, {21, true}, {22, false}, {0, false}}) {
    UseChannel(channel);
    EXPECT_EQ(CommonTool::IsSeaApp(), sea) << channel;
  }
}

TEST_F(ShippedConfigTest, PatchAdsAreSentInPercentFromTheBottomLeft) {
  // The position comes before the size in the arguments. The size 0.5 by 0.2 is sent as 50.0 by
  // 20.0, while x = 1.5 lies beyond the full width and is cut to 100.0.
  PloverSdk::Instance()->ShowPatchAd("shop", PatchAdType::Custom, 1.5f, 0.9f, 0.5f, 0.2f);
  EXPECT_EQ(LastCall("showPatchAd").args.at(0),
            R"({"sceneId":"shop","type":2,"width":50.0,"height":20.0,"posx":100.0,"posy":0.0})");
}

}  // namespace
}  // namespace Plover::Testing
