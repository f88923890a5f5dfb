// The ads, analytics and remote-configuration facade over the SDK layer and the stand-in device:
// condition-paid videos, videos and interstitials with and without availability, the remote text,
// the remote configuration's defaults and the three analytics events.
#include "game/data/SDKTool.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/EngineFixture.h"
#include "tests/sdk/SdkTestSupport.h"

namespace {

using Game::RemoteConfig;
using Game::SDKTool;
using VideoType = Game::SDKTool::VideoType;

// The SDK layer's facade over the stand-in device, on the Google Play channel.
class SDKToolTest : public Plover::Testing::SdkTest {
 protected:
  // The base SetUp runs first because the device comes from it. Both kinds of ad start
  // unavailable, so a test must switch on the kind it wants to see shown.
  void SetUp() override {
    Plover::Testing::SdkTest::SetUp();
    device->config.reward = false;
    device->config.inters = false;
  }
  // Adds up both kinds, so zero means that no ad of either kind was asked for.
  int ShowCalls() const {
    return device->CallCount("showRewardAd") + device->CallCount("showInterstitialAd");
  }

  // Keeps every payment in order, so a test can check how often the success action ran and for
  // which reason.
  std::vector<VideoType> paid_;
  int failed_ = 0;
  System::Action<VideoType> success_{[this](VideoType type) { paid_.push_back(type); }};
  System::Action<> failed_action_{[this] { ++failed_; }};
};

// Videos are unavailable here, so the payment can only come from the condition. The missing
// isRewardFlag call shows that availability was not even asked for.
TEST_F(SDKToolTest, ATrueConditionPaysAtOnceWithoutAskingTheSdk) {
  EXPECT_TRUE(SDKTool::ShowVideo(System::Func<bool>([] { return true; }), "GameLoseView", success_,
                                 failed_action_));
  EXPECT_EQ(paid_, std::vector<VideoType>{VideoType::Condition});
  EXPECT_EQ(device->CallCount("isRewardFlag"), 0);
  EXPECT_EQ(ShowCalls(), 0);
}

TEST_F(SDKToolTest, VideosRunOnlyWhenAvailableAndReportOnce) {
  // A false condition sends each call below on to the SDK's availability check.
  const System::Func<bool> never([] { return false; });
  // With no video available the call returns false and never pays, not even a frame later.
  EXPECT_FALSE(SDKTool::ShowVideo(never, "GameLoseView", success_, failed_action_));
  StepFrame();
  EXPECT_EQ(ShowCalls(), 0);
  EXPECT_TRUE(paid_.empty());

  device->config.reward = true;
  EXPECT_TRUE(SDKTool::ShowVideo(never, "DropBallViewMulti", success_, failed_action_));
  // The view's name travels to the device as the only argument of the ad call.
  EXPECT_EQ(LastCall("showRewardAd").args, std::vector<std::string>{"DropBallViewMulti"});
  EXPECT_TRUE(paid_.empty());  // the answer comes on a later frame
  StepFrames(2);
  EXPECT_EQ(paid_, std::vector<VideoType>{VideoType::Sdk});
  EXPECT_EQ(failed_, 0);

  // Closed without a reward: the failure action, once; none given: nothing to call.
  device->config.rewardOutcome = "noReward";
  // Both calls end without a reward. The first has no failure action and must cope with that; the
  // second supplies the single count in failed_. paid_ still holds only the earlier success.
  EXPECT_TRUE(SDKTool::ShowVideo(never, "GameView", success_, nullptr));
  StepFrames(2);
  EXPECT_TRUE(SDKTool::ShowVideo(never, "RacesEndView", success_, failed_action_));
  StepFrames(2);
  EXPECT_EQ(failed_, 1);
  EXPECT_EQ(paid_.size(), 1u);
}

// The caller goes on from onClose, so it has to run once whether or not an ad shows: immediately
// when none is available, otherwise after the ad is closed.
TEST_F(SDKToolTest, InterstitialContinuationRunsExactlyOnce) {
  int closed = 0;
  const System::Action<> onClose([&closed] { ++closed; });
  SDKTool::ShowInters("GameWin", onClose);
  EXPECT_EQ(closed, 1);  // none may show: at once, before returning
  EXPECT_EQ(ShowCalls(), 0);

  device->config.inters = true;
  SDKTool::ShowInters("GameWin", onClose);
  // Still 1 straight after the call: with an ad showing, the continuation waits for a later frame.
  EXPECT_EQ(closed, 1);
  StepFrames(2);
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(device->CallCount("showInterstitialAd"), 1);
}

TEST_F(SDKToolTest, RemoteTextArrivesThroughTheFrameLoop) {
  device->config.remoteConfig = R"({"scene_sky_box_id":4})";
  // The half second is chosen to lie between the two checks: 3 frames are too few for it, 43 in
  // all are enough.
  device->config.remoteConfigDelay = 0.5f;
  auto task = SDKTool::RequestRemoteConfig();
  StepFrames(3);
  EXPECT_FALSE(task.IsCompleted());
  StepFrames(40);
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.GetResult(), R"({"scene_sky_box_id":4})");
  device->config.networkType = "4G";
  EXPECT_EQ(SDKTool::NetworkType(), Game::NetworkType::_4G);

  // Without an adapter the empty text comes at once.
  Plover::PloverSdk::ResetForTests();
  UseChannel(1);  // bound to a store adapter that is not part of this program
  auto none = SDKTool::RequestRemoteConfig();
  // No adapter means no delay to wait out, so a single frame is enough here.
  StepFrame();
  ASSERT_TRUE(none.IsCompletedSuccessfully());
  EXPECT_EQ(none.GetResult(), "");
  EXPECT_EQ(SDKTool::NetworkType(), Game::NetworkType::UnKnown);
}

TEST_F(SDKToolTest, RemoteConfigFallsBackToItsDefaults) {
  // A missing text, broken JSON, a top level that is no object, a missing key, null and an
  // unreadable value all give the default 1. A number written as text is still read: "3" gives 3,
  // but "three" gives 1.
  const std::vector<std::pair<std::optional<std::string>, int>> cases{
      {std::nullopt, 1},
      {"", 1},
      {"null", 1},
      {"{}", 1},
      {"[4]", 1},
      {"not json", 1},
      {R"({"scene_sky_box_id":4})", 4},
      {R"({"scene_sky_box_id":"3"})", 3},
      {R"({"scene_sky_box_id":"three"})", 1},
      {R"({"scene_sky_box_id":null})", 1}};
  // The text is added to the failure message, because all the cases share this one check.
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(RemoteConfig(text).GetValue<int32_t>("scene_sky_box_id"), expected)
        << text.value_or("(absent)");
  // The fallback covers bad remote data, not bad calls: an unknown key or the wrong type throws.
  EXPECT_THROW(RemoteConfig().GetValue<int32_t>("other"), System::KeyNotFoundException);
  EXPECT_THROW(RemoteConfig().GetValue<std::string>("scene_sky_box_id"),
               System::InvalidCastException);
}

TEST_F(SDKToolTest, AnUnknownRemoteThemeOrderFallsBackToOrderOne) {
  // A table of its own with only the ids 1 and 4 keeps the result independent of the shipped
  // content. Id 4 is found; a null configuration and the unknown id 9 both end at row 1, the
  // latter with a log entry.
  const Brace::Table::TbSkyBoxNewUser table(nlohmann::ordered_json::parse(
      R"([{"id":1,"skybox_sort":[0,1]},{"id":4,"skybox_sort":[0,3]}])"));
  const RemoteConfig four(R"({"scene_sky_box_id":4})");
  const RemoteConfig nine(R"({"scene_sky_box_id":9})");
  EXPECT_EQ(RemoteConfig::NewUserSkyboxOrder(&four, table).Id, 4);
  EXPECT_EQ(RemoteConfig::NewUserSkyboxOrder(nullptr, table).Id, 1);
  EXPECT_EQ(RemoteConfig::NewUserSkyboxOrder(&nine, table).Id, 1);
  ExpectLog("scene_sky_box_id 9 has no theme order");
}

// The arguments are compared as whole texts, so the order of the JSON keys matters as well as
// their values.
TEST_F(SDKToolTest, TheThreeEventsCarryOnePairAtLevelZero) {
  Game::UeEvent::Track("home");
  EXPECT_EQ(LastCall("track").args.at(0),
            R"({"eventName":"ue","data":{"ue_action":"home"},"level":0})");
  Game::GameEvent::TrackAction("game_show" + std::to_string(7));
  EXPECT_EQ(LastCall("track").args.at(0),
            R"({"eventName":"sub_game","data":{"game_action":"game_show7"},"level":0})");
  Game::LoadEvent::Track("step", "1");
  EXPECT_EQ(LastCall("track").args.at(0), R"({"eventName":"load","data":{"step":"1"},"level":0})");
  // One device call per event: nothing is sent twice or held back.
  EXPECT_EQ(device->CallCount("track"), 3);
}

}  // namespace
