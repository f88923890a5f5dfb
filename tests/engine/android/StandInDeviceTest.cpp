#include "engine/android/StandInDevice.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/android/StandInAdPlaceholder.h"
#include "engine/core/Application.h"
#include "engine/core/MessageTable.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/raycast/GraphicRaycaster.h"

namespace QuarnEngine::Android {
namespace {

// Keeps the answers in order of arrival, with the name of the method they came in by, so a test
// can check both the order and the route.
class Inbox : public Component {
 public:
  std::vector<std::pair<std::string, std::string>> got;
  void OnAdResult(const std::string& text) { got.emplace_back("OnAdResult", text); }
  void OnRemoteResult(const std::string& text) { got.emplace_back("OnRemoteResult", text); }
};
// Answers are sent by method name, so both handlers have to be bound to their strings here before
// a message can find them.
QUARN_MESSAGE(Inbox, "OnAdResult", &Inbox::OnAdResult);
QUARN_MESSAGE(Inbox, "OnRemoteResult", &Inbox::OnRemoteResult);

class StandInDeviceTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The runtime and the test share this one device, so a change to `config` in the middle of a
    // test affects the next call.
    device = StandInDevice::Install();
    device->config.adSeconds = 0.0f;  // answers at once; the placeholder has its own tests
    // Answers are addressed to an object by name, so the inbox has to sit on one called
    // `kReceiverObject`.
    inbox = CreateWithComponent<Inbox>(kReceiverObject);
  }
  void TearDown() override {
    // The runtime outlives a single test; dropping it keeps this device's settings and recorded
    // calls away from the next one.
    SetRuntime(nullptr);
    EngineTest::TearDown();
  }
  std::shared_ptr<StandInDevice> device;
  Ref<Inbox> inbox;
};

TEST_F(StandInDeviceTest, ActivityAndBridgeAreReachedByName) {
  JavaObject activity = JavaClass(kPlayerClass).GetStaticObject("currentActivity");
  ASSERT_FALSE(activity.IsNull());
  EXPECT_EQ(activity.Call<std::string>("getNetworkType"), "WIFI");
  EXPECT_FALSE(activity.Call<bool>("isEURegion"));
  activity.Call("crossAction", std::string("show"), std::string("pkg"), std::string("t"),
                std::string("s"));
  JavaObject bridge = JavaClass(kAdBridgeClass).CallStatic<JavaObject>("getInstance");
  EXPECT_TRUE(bridge.Call<bool>("isRewardFlag"));
  // The flag is looked up at the call, not at installation, so the same bridge object now answers
  // differently.
  device->config.reward = false;
  EXPECT_FALSE(bridge.Call<bool>("isRewardFlag"));

  // The six are getNetworkType, isEURegion, crossAction, getInstance and isRewardFlag twice.
  // Reading the static field `currentActivity` is not recorded, which is why crossAction has index
  // 2.
  ASSERT_EQ(device->Calls().size(), 6u);
  EXPECT_EQ(device->Calls()[2].method, "crossAction");
  EXPECT_EQ(device->Calls()[2].args, (std::vector<std::string>{"show", "pkg", "t", "s"}));
  EXPECT_EQ(device->CallCount("isRewardFlag"), 2);
}

TEST_F(StandInDeviceTest, FailuresSurfaceAsJavaExceptions) {
  EXPECT_THROW(JavaClass("no.such.Class"), JavaException);
  JavaObject activity = JavaClass(kPlayerClass).GetStaticObject("currentActivity");
  EXPECT_THROW(activity.Call("noSuchMethod"), JavaException);
  // `throwing` holds method names: `track` throws because it is listed, whereas `noSuchMethod`
  // above throws because the device does not know it.
  device->config.throwing.insert("track");
  EXPECT_THROW(activity.Call("track", std::string("{}")), JavaException);
  EXPECT_THROW(JavaObject().Call("login"), JavaException);
  // The method exists and answers with a string, so asking for a bool is a type mismatch and
  // throws instead of converting.
  EXPECT_THROW(activity.Call<bool>("getNetworkType"), JavaException);
}

TEST_F(StandInDeviceTest, AnswersArriveOnALaterFrameNeverInsideTheCall) {
  JavaObject bridge = JavaClass(kAdBridgeClass).CallStatic<JavaObject>("getInstance");
  bridge.Call("showRewardAd", std::string("revive"));
  // Even with no delay configured the answer is queued, so game code is not re-entered while it is
  // still inside its own call.
  EXPECT_TRUE(inbox->got.empty());
  StepFrame();
  // With `adSeconds` at 0 the show, the reward and the close all fall due in the same frame, and
  // still arrive in that order.
  ASSERT_EQ(inbox->got.size(), 3u);
  EXPECT_EQ(inbox->got[0].second, R"({"eventType":"onAdShow","adType":"reward","adId":"revive"})");
  EXPECT_EQ(inbox->got[1].second,
            R"({"eventType":"onAdReward","adType":"reward","adId":"revive"})");
  EXPECT_EQ(inbox->got[2].second, R"({"eventType":"onAdClose","adType":"reward","adId":"revive"})");
}

TEST_F(StandInDeviceTest, OutcomesAndDelaysFollowTheConfiguration) {
  // `remoteConfig` is a string that itself contains JSON; its escapes are resolved on loading, so
  // the inbox later receives the plain text {"a":1}.
  ASSERT_TRUE(device->LoadConfigJson(
      R"({"rewardOutcome":"noReward","remoteConfig":"{\"a\":1}","remoteConfigDelay":0.5,"inters":"bad"})"));
  EXPECT_TRUE(device->config.inters);  // mistyped value kept
  EXPECT_FALSE(device->LoadConfigJson("{broken"));
  JavaObject activity = JavaClass(kPlayerClass).GetStaticObject("currentActivity");
  activity.Call("reqRemoteConfig");
  JavaClass(kAdBridgeClass)
      .CallStatic<JavaObject>("getInstance")
      .Call("showRewardAd", std::string("x"));
  StepFrame(0.1f);
  ASSERT_EQ(inbox->got.size(), 2u);  // show and close, no reward
  EXPECT_EQ(inbox->got[1].second, R"({"eventType":"onAdClose","adType":"reward","adId":"x"})");
  // This brings the total to 0.4 s, still short of the remote configuration's 0.5 s delay.
  StepFrames(3, 0.1f);
  EXPECT_EQ(inbox->got.size(), 2u);
  // The total becomes 0.6 s and not exactly 0.5 s, so rounding in the repeated 0.1 steps cannot
  // decide the result.
  StepFrames(2, 0.1f);
  ASSERT_EQ(inbox->got.size(), 3u);
  EXPECT_EQ(inbox->got[2], (std::pair<std::string, std::string>{"OnRemoteResult", R"({"a":1})"}));
}

TEST_F(StandInDeviceTest, AFullScreenAdPlaysItsPlaceholderBeforeItsRewardAndClose) {
  ASSERT_TRUE(device->LoadConfigJson(R"({"adSeconds":2,"answerDelay":0.5})"));
  EXPECT_FLOAT_EQ(device->config.adSeconds, 2.0f);
  Time::SetTimeScale(0.0f);  // ads play in real time, also in a paused game
  JavaObject bridge = JavaClass(kAdBridgeClass).CallStatic<JavaObject>("getInstance");
  bridge.Call("showRewardAd", std::string("revive"));
  auto placeholder = StandInAdPlaceholder::Current();
  ASSERT_TRUE(placeholder);
  // The call already creates the placeholder, but it stays hidden until the show answer goes out.
  EXPECT_FALSE(placeholder->IsShowing());
  StepFrame(0.5f);  // the show answer's delay
  ASSERT_EQ(inbox->got.size(), 1u);
  EXPECT_EQ(inbox->got[0].second, R"({"eventType":"onAdShow","adType":"reward","adId":"revive"})");
  EXPECT_TRUE(placeholder->IsShowing());
  EXPECT_EQ(placeholder->Title(), "Rewarded video");
  EXPECT_EQ(placeholder->Subtitle(), "Stand-in ad for \"revive\"");
  EXPECT_EQ(placeholder->Outcome(), "Ends with a reward");
  EXPECT_EQ(placeholder->CountdownText(), "Closes in 2");
  StepFrames(2, 0.5f);
  EXPECT_EQ(placeholder->CountdownText(), "Closes in 1");
  EXPECT_EQ(inbox->got.size(), 1u);
  // Four half-second frames after the show make up the 2 s of `adSeconds`; reward and close are
  // held back until then.
  StepFrames(2, 0.5f);
  EXPECT_FALSE(placeholder->IsShowing());
  ASSERT_EQ(inbox->got.size(), 3u);
  EXPECT_EQ(inbox->got[1].second,
            R"({"eventType":"onAdReward","adType":"reward","adId":"revive"})");
  EXPECT_EQ(inbox->got[2].second, R"({"eventType":"onAdClose","adType":"reward","adId":"revive"})");

  // An interstitial plays the same way; a failed showing shows nothing and fails at once.
  inbox->got.clear();
  bridge.Call("showInterstitialAd", std::string("home"));
  StepFrame(0.5f);
  EXPECT_EQ(placeholder->Title(), "Interstitial");
  EXPECT_TRUE(placeholder->IsShowing());
  StepFrames(4, 0.5f);
  EXPECT_FALSE(placeholder->IsShowing());
  // An interstitial gives a show and a close, with no reward between them.
  ASSERT_EQ(inbox->got.size(), 2u);
  device->config.rewardOutcome = "failure";
  inbox->got.clear();
  bridge.Call("showRewardAd", std::string("x"));
  StepFrame(0.5f);
  EXPECT_FALSE(placeholder->IsShowing());
  ASSERT_EQ(inbox->got.size(), 1u);
  EXPECT_NE(inbox->got[0].second.find("onAdFailed"), std::string::npos);
  Time::SetTimeScale(1.0f);
}

TEST_F(StandInDeviceTest, ThePlaceholderTakesTheTouchesWhileItShows) {
  Screen::SetResolution(540, 960, false);
  CreateWithComponent<EventSystems::EventSystem>("EventSystem");
  auto game = CreateObject("GameCanvas");
  game->AddComponent<RectTransform>();
  game->AddComponent<Canvas>();
  game->AddComponent<UI::GraphicRaycaster>();
  auto button = CreateObject("GameButton", game);
  auto rect = button->AddComponent<RectTransform>();
  rect->SetAnchorMin(Vector2(0, 0));
  rect->SetAnchorMax(Vector2(1, 1));
  button->AddComponent<UI::Image>();
  // Builds a fresh pointer at the middle of the 540 x 960 screen and returns the name of the
  // frontmost object hit, which is the one that would get a touch.
  auto topHit = [&] {
    EventSystems::PointerEventData pointer(EventSystems::EventSystem::current().Get());
    pointer.SetPosition(Vector2(270, 480));
    std::vector<EventSystems::RaycastResult> hits;
    EventSystems::EventSystem::current()->RaycastAll(pointer, hits);
    return hits.empty() ? std::string("(nothing)") : hits.front().gameObject->name();
  };
  StepFrame();
  EXPECT_EQ(topHit(), "GameButton");
  StandInAdPlaceholder::Show("Interstitial", "home", "", 0.0f, 1.0f);
  StepFrames(2);
  EXPECT_EQ(topHit(), "Dim");
  // With the two frames before, 62 frames of 1/60 s make about 1.03 s, just past the 1 s showing.
  StepFrames(60);
  EXPECT_EQ(topHit(), "GameButton");
}

TEST_F(StandInDeviceTest, AssetListingAndConfigFile) {
  const std::string path = TempDir() + "/device.json";
  {
    std::ofstream out(path);
    out << R"({"assets":{"bin/Data":["data.pack","level0"]},"networkType":"4G"})";
  }
  ASSERT_TRUE(device->LoadConfigFile(path));
  EXPECT_EQ(ListAssets("bin/Data"), (std::vector<std::string>{"data.pack", "level0"}));
  EXPECT_TRUE(ListAssets("other").empty());
  EXPECT_FALSE(device->LoadConfigFile(TempDir() + "/missing.json"));
}

// A configuration that cannot be used says what is wrong with it, and keeps the settings.
TEST_F(StandInDeviceTest, ABadConfigurationSaysWhatIsWrong) {
  // Columns count from 1 and point at the start of a number: in the first text the 1 of 1e400 is
  // the 15th character. For the syntax error, column 28 is the closing quote of "login", the end
  // of the unexpected token.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"adSeconds": 1e400})", "line 1, column 15: 1e400 is too large a number"},
      {"{\n  \"networkType\": \"4G\",\n  \"answerDelay\": -1e3005\n}",
       "line 3, column 18: -1e3005 is too large a number"},
      {R"({"networkType": "4G" "login": true})", "line 1, column 28: syntax error"},
      {R"(["networkType"])", "expected a JSON object of the device's settings"},
  };
  const std::string networkType = device->config.networkType;
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(device->LoadConfigJson(c.text, &error)) << c.text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the message may go on after the expected text.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    // Two of the texts hold a valid "4G" before the bad part, so an unchanged value shows that
    // nothing is applied halfway.
    EXPECT_EQ(device->config.networkType, networkType);
  }
  std::string error;
  EXPECT_FALSE(device->LoadConfigFile(TempDir() + "/missing.json", &error));
  EXPECT_EQ(error, "cannot be read");
}

}  // namespace
}  // namespace QuarnEngine::Android

namespace QuarnEngine::Android {
namespace {

class DefaultRuntimeTest : public Testing::EngineTest {
 protected:
  void TearDown() override {
    SetRuntime(nullptr);
    EngineTest::TearDown();
  }
};

TEST_F(DefaultRuntimeTest, TheDefaultDeviceReadsItsConfigurationFile) {
  // With no runtime set, the first Java lookup brings in the default device, so the file has to be
  // written before that lookup.
  SetRuntime(nullptr);
  std::ofstream(Application::persistentDataPath() + "/standin_device.json")
      << R"({"networkType":"3G"})";
  JavaObject activity = JavaClass(kPlayerClass).GetStaticObject("currentActivity");
  EXPECT_EQ(activity.Call<std::string>("getNetworkType"), "3G");
}

// A configuration file in the save folder that cannot be used is no silent default.
TEST_F(DefaultRuntimeTest, ABadConfigurationFileIsWarnedOf) {
  SetRuntime(nullptr);
  const std::string file = Application::persistentDataPath() + "/standin_device.json";
  std::ofstream(file) << R"({"networkType": "3G", "adSeconds": 1e400})";
  JavaObject activity = JavaClass(kPlayerClass).GetStaticObject("currentActivity");
  // The "3G" in the file is valid by itself, but one unusable number rejects the whole file.
  EXPECT_NE(activity.Call<std::string>("getNetworkType"), "3G");
  ExpectLog(file + ": line 1, column 36: 1e400 is too large a number");
}

}  // namespace
}  // namespace QuarnEngine::Android
