// The ads, analytics and remote-configuration facade over a fake SDK: condition-paid videos,
// videos and interstitials with and without availability, the remote text, the remote
// configuration's defaults and the three analytics events.
#include "game/data/SDKTool.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/EngineFixture.h"

namespace {

using Game::EventLevel;
using Game::KVItems;
using Game::RemoteConfig;
using Game::SDKTool;
using VideoType = Game::SDKTool::VideoType;

// Records every call; availability and answers are set by the test.
class FakeSdk final : public Game::IPloverSdk {
 public:
  bool video = false, inters = false;
  int flagQueries = 0;
  System::Action<> success, fail, onClose;
  std::vector<std::string> shown;
  struct Event {
    std::string name;
    KVItems items;
    EventLevel level;
  };
  std::vector<Event> events;
  System::Action<std::string> remote;

  bool GetVideoFlag() override {
    ++flagQueries;
    return video;
  }
  void ShowVideo(std::string_view scene, System::Action<> s, System::Action<> f) override {
    shown.emplace_back(scene);
    success = std::move(s);
    fail = std::move(f);
  }
  bool GetIntersFlag() override {
    ++flagQueries;
    return inters;
  }
  void ShowInters(std::string_view scene, System::Action<> close) override {
    shown.emplace_back(scene);
    onClose = std::move(close);
  }
  void ShowBanner(Game::BannerType) override {}
  void HideBanner() override {}
  void ShowNativeAd(std::string_view scene) override { shown.emplace_back(scene); }
  Game::NetworkType GetNetworkType() override { return Game::NetworkType::NO; }
  void Track(std::string_view name, std::string_view field, const std::any& value,
             EventLevel level) override {
    events.push_back({std::string(name), {{std::string(field), value}}, level});
  }
  void Track(std::string_view name, const KVItems* items, EventLevel level) override {
    events.push_back({std::string(name), items ? *items : KVItems{}, level});
  }
  void RequestRemoteConfig(System::Action<std::string> complete, float timeOut) override {
    EXPECT_FLOAT_EQ(timeOut, 8.0f);
    remote = std::move(complete);
  }
};

class SDKToolTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    sdk_ = std::make_shared<FakeSdk>();
    Game::PloverSdk::Install(sdk_);
  }
  void TearDown() override {
    Game::PloverSdk::Install(nullptr);
    EngineTest::TearDown();
  }
  // The one pair of the last event.
  std::pair<std::string, std::string> LastPair() const {
    const auto& items = sdk_->events.back().items;
    EXPECT_EQ(items.size(), 1u);
    return {items.begin()->first, std::any_cast<std::string>(items.begin()->second)};
  }

  std::shared_ptr<FakeSdk> sdk_;
  std::vector<VideoType> paid_;
  int failed_ = 0;
  System::Action<VideoType> success_{[this](VideoType type) { paid_.push_back(type); }};
  System::Action<> failed_action_{[this] { ++failed_; }};
};

TEST_F(SDKToolTest, ATrueConditionPaysAtOnceWithoutAskingTheSdk) {
  EXPECT_TRUE(SDKTool::ShowVideo(System::Func<bool>([] { return true; }), "GameLoseView", success_,
                                 failed_action_));
  EXPECT_EQ(paid_, std::vector<VideoType>{VideoType::Condition});
  EXPECT_EQ(sdk_->flagQueries, 0);
  EXPECT_TRUE(sdk_->shown.empty());
}

TEST_F(SDKToolTest, VideosRunOnlyWhenAvailableAndReportOnce) {
  const System::Func<bool> never([] { return false; });
  EXPECT_FALSE(SDKTool::ShowVideo(never, "GameLoseView", success_, failed_action_));
  EXPECT_TRUE(sdk_->shown.empty());
  EXPECT_TRUE(paid_.empty());

  sdk_->video = true;
  EXPECT_TRUE(SDKTool::ShowVideo(never, "DropBallViewMulti", success_, failed_action_));
  EXPECT_EQ(sdk_->shown, std::vector<std::string>{"DropBallViewMulti"});
  sdk_->success();
  EXPECT_EQ(paid_, std::vector<VideoType>{VideoType::Sdk});
  EXPECT_TRUE(SDKTool::ShowVideo(never, "GameView", success_, nullptr));
  EXPECT_FALSE(sdk_->fail);  // no failure action given: nothing to call
  EXPECT_TRUE(SDKTool::ShowVideo(never, "RacesEndView", success_, failed_action_));
  sdk_->fail();
  EXPECT_EQ(failed_, 1);
  EXPECT_EQ(paid_.size(), 1u);
}

TEST_F(SDKToolTest, InterstitialContinuationRunsExactlyOnce) {
  int closed = 0;
  const System::Action<> onClose([&closed] { ++closed; });
  SDKTool::ShowInters("GameWin", onClose);
  EXPECT_EQ(closed, 1);  // none may show: at once, before returning
  EXPECT_TRUE(sdk_->shown.empty());

  sdk_->inters = true;
  SDKTool::ShowInters("GameWin", onClose);
  EXPECT_EQ(closed, 1);
  sdk_->onClose();
  EXPECT_EQ(closed, 2);
}

TEST_F(SDKToolTest, RemoteTextArrivesThroughTheFrameLoop) {
  auto task = SDKTool::RequestRemoteConfig();
  StepFrames(3);
  EXPECT_FALSE(task.IsCompleted());
  sdk_->remote(R"({"scene_sky_box_id":4})");
  StepFrames(2);
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.GetResult(), R"({"scene_sky_box_id":4})");

  // Without an adapter the empty text comes at once.
  Game::PloverSdk::Install(nullptr);
  auto none = SDKTool::RequestRemoteConfig();
  StepFrame();
  ASSERT_TRUE(none.IsCompletedSuccessfully());
  EXPECT_EQ(none.GetResult(), "");
  EXPECT_EQ(SDKTool::NetworkType(), Game::NetworkType::UnKnown);
}

TEST_F(SDKToolTest, RemoteConfigFallsBackToItsDefaults) {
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
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(RemoteConfig(text).GetValue<int32_t>("scene_sky_box_id"), expected)
        << text.value_or("(absent)");
  EXPECT_THROW(RemoteConfig().GetValue<int32_t>("other"), System::KeyNotFoundException);
  EXPECT_THROW(RemoteConfig().GetValue<std::string>("scene_sky_box_id"),
               System::InvalidCastException);
}

TEST_F(SDKToolTest, AnUnknownRemoteThemeOrderFallsBackToOrderOne) {
  const Brace::Table::TbSkyBoxNewUser table(nlohmann::ordered_json::parse(
      R"([{"id":1,"skybox_sort":[0,1]},{"id":4,"skybox_sort":[0,3]}])"));
  const RemoteConfig four(R"({"scene_sky_box_id":4})");
  const RemoteConfig nine(R"({"scene_sky_box_id":9})");
  EXPECT_EQ(RemoteConfig::NewUserSkyboxOrder(&four, table).Id, 4);
  EXPECT_EQ(RemoteConfig::NewUserSkyboxOrder(nullptr, table).Id, 1);
  EXPECT_EQ(RemoteConfig::NewUserSkyboxOrder(&nine, table).Id, 1);
  ExpectLog("scene_sky_box_id 9 has no theme order");
}

TEST_F(SDKToolTest, TheThreeEventsCarryOnePairAtLevelZero) {
  Game::UeEvent::Track("home");
  EXPECT_EQ(sdk_->events.back().name, "ue");
  EXPECT_EQ(sdk_->events.back().level, EventLevel::Level_0);
  EXPECT_EQ(LastPair(), std::make_pair(std::string("ue_action"), std::string("home")));
  Game::GameEvent::TrackAction("game_show" + std::to_string(7));
  EXPECT_EQ(sdk_->events.back().name, "sub_game");
  EXPECT_EQ(LastPair(), std::make_pair(std::string("game_action"), std::string("game_show7")));
  Game::LoadEvent::Track("step", "1");
  EXPECT_EQ(sdk_->events.back().name, "load");
  EXPECT_EQ(LastPair(), std::make_pair(std::string("step"), std::string("1")));
}

}  // namespace
