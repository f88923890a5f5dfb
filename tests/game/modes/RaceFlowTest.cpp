// A race in the game scene, headless: entered from its event, the track is assembled from the
// shipped pieces and baked, eight computer balls stand on the start slots the player left free
// and drive their agents to the finish, each goes to its podium place, the player finishes
// last and the exit returns to the level chain. Tickets are taken (and saved) only for a paid
// race whose track was built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "game/data/Archive.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/flow/RacesHooks.h"
#include "game/modes/ModesRegistration.h"
#include "game/modes/RacesAIBall.h"
#include "kits/ai/AIServicesKit.h"
#include "kits/event/EventKit.h"
#include "tests/game/flow/PictureKit.h"
#include "tests/game/play/SceneTestKit.h"

namespace {

using Brace::Event::EventKit;
using Game::Archive;
using Game::E;
using QuarnEngine::Ref;
using QuarnEngine::Vector3;

int SavedTickets() {
  auto saved = Archive::GetObject(QuarnEngine::PlayerPrefs::GetString(Archive::_key));
  return saved ? saved->raceTicketCount : -1;
}

class RaceFlowTest : public Game::Testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Game::Modes::RegisterFileTypes();
    Archive::Default().raceTicketCount = 25;
    SaveAtLevel(12);
    testLevel_ = Game::RacesHooks::TestRacesLevel();
  }
  void TearDown() override {
    Game::RacesHooks::TestRacesLevel() = testLevel_;
    SceneTest::TearDown();
  }
  Ref<Game::GameManager> Boot() {
    auto gm = LoadGameScene();
    EXPECT_TRUE(gm) << "the start-up did not finish";
    if (!gm) return gm;
    // The ladder the computer balls take their names from (made once races unlock).
    if (Archive::Default().runtimeRacesAIInfos.size() < 8)
      Archive::Default().ResetRacesPlayerInfos(
          static_cast<int32_t>(std::max<size_t>(1, gm->AllCountrySprites().size())));
    return gm;
  }
  // Enters a race and runs until its HUD opens (false when it did not); the player starts on
  // `playerSlot` when one is given.
  bool Enter(E::RacesEnter how, int playerSlot = -1) {
    opened.clear();
    EventKit::Emit<E::RacesUpdateAIIds>();
    if (playerSlot >= 0) Game::GameManager::Instance()->RacesPlayerID = playerSlot;
    EventKit::Emit<E::RacesEnter>(how);
    return RunUntil([this] { return Opened("RacesGameView") || Opened("MainView"); }, 900) &&
           Opened("RacesGameView");
  }
  // The mid numbers of the track that stands.
  std::vector<int> Mids(const Ref<Game::GameManager>& gm) const {
    std::vector<int> mids;
    for (int i = 0; i < gm->racesRoot->childCount(); ++i) {
      const std::string name = gm->racesRoot->GetChild(i)->name();
      if (name.find("_Mid") != std::string::npos &&
          !gm->racesRoot->GetChild(i)->gameObject()->IsDestroyed())
        mids.push_back(std::stoi(name.substr(6, 3)));
    }
    return mids;
  }

  Game::RacesHooks::TestLevel testLevel_;
};

TEST_F(RaceFlowTest, EightComputerBallsRaceToThePodiumAndTheExitGoesBack) {
  auto gm = Boot();
  ASSERT_TRUE(gm);
  ASSERT_TRUE(Enter(E::RacesEnter{false, false}));
  EXPECT_EQ(gm->GameMode, Game::GameMode::Races);
  EXPECT_EQ(Archive::Default().raceTicketCount, 15);
  EXPECT_EQ(SavedTickets(), 15);
  EXPECT_TRUE(TansyFrameWork::AI::AIServicesKit::IsBaker(0)) << "the track's mesh is baked";
  EXPECT_EQ(Mids(gm).size(), 5u);
  EXPECT_FALSE(gm->currLevel || gm->nextLevel) << "the level chain made way for the track";

  // The computer balls take the start slots in order, skipping the player's.
  std::set<int> slots;
  for (const auto& [body, info] : gm->aiInfos) {
    ASSERT_TRUE(body->gameObject()->activeInHierarchy());
    EXPECT_NE(info->runtimeIndex, gm->RacesPlayerID);
    slots.insert(info->runtimeIndex);
    EXPECT_LT(Vector3::Distance(body->position(), info->born), 0.6f);
  }
  EXPECT_EQ(slots.size(), 8u);

  int progressEvents = 0;
  System::Action<std::optional<E::UpdateRacesProgress>> onProgress(
      [&progressEvents](std::optional<E::UpdateRacesProgress>) { ++progressEvents; });
  EventKit::On<E::UpdateRacesProgress>(onProgress);

  // The HUD's countdown ends: the race runs until every computer ball has finished.
  gm->isGameRunning = true;
  auto finished = [&] {
    int n = 0;
    for (const auto& [body, info] : gm->aiInfos) n += body->isKinematic() ? 1 : 0;
    return n;
  };
  ASSERT_TRUE(RunUntil([&] { return finished() == 8; }, 60 * 90))
      << finished() << " of 8 computer balls finished";
  EXPECT_GT(progressEvents, 0);
  EXPECT_EQ(gm->Rank, 9) << "the player stood still";
  EXPECT_EQ(gm->racesWinnerPosQueue.size(), 1u);
  for (int i = 0; i < 70; ++i) Frame();
  for (const auto& [body, info] : gm->aiInfos)
    EXPECT_GT(body->position().z, gm->RacesEndPositon.z) << "on the podium beyond the line";

  // The player's ball crosses the line last.
  auto player = gm->playerBall->GetComponent<QuarnEngine::Rigidbody>();
  player->SetPosition(gm->RacesEndPositon + Vector3(0, 0.5f, 0));
  ASSERT_TRUE(RunUntil([&] { return gm->RacesCompleted; }, 30));
  EXPECT_EQ(gm->Rank, 9);

  EventKit::Emit<E::RacesExit>();
  EXPECT_EQ(gm->Rank, -1);
  EXPECT_EQ(gm->GameMode, Game::GameMode::Normal);
  progressEvents = 0;
  ASSERT_TRUE(RunUntil([&] { return gm->currLevel && gm->nextLevel; }, 900))
      << "the level chain is rebuilt";
  EventKit::Off<E::UpdateRacesProgress>(onProgress);
  EXPECT_EQ(progressEvents, 0);
  EXPECT_EQ(gm->racesRoot->childCount(), 0);
  for (const auto& [body, info] : gm->aiInfos) {
    EXPECT_FALSE(body->gameObject()->activeSelf());
    EXPECT_FALSE(body->GetComponent<Game::AIBallController>());
  }
}

TEST_F(RaceFlowTest, TicketsAreTakenOnlyForAPaidRaceWhoseTrackWasBuilt) {
  auto gm = Boot();
  ASSERT_TRUE(gm);
  struct Case {
    const char* what;
    E::RacesEnter how;
    bool buildFails;
    int charged;
  };
  const Case cases[] = {
      {"paid", {false, false}, false, 10},
      {"retry", {true, false}, false, 0},
      {"video", {false, true}, false, 0},
      {"failed build", {false, false}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = Archive::Default().raceTicketCount;
    // A test track ending past the last mid cannot be assembled.
    if (c.buildFails)
      Game::RacesHooks::TestRacesLevel() = [] { return std::optional<int32_t>(60); };
    const bool entered = Enter(c.how);
    Game::RacesHooks::TestRacesLevel() = testLevel_;
    EXPECT_EQ(entered, !c.buildFails);
    EXPECT_EQ(Archive::Default().raceTicketCount, before - c.charged);
    EXPECT_EQ(SavedTickets(), before - c.charged);
    if (c.buildFails) {
      EXPECT_TRUE(Opened("TipsView"));
      EXPECT_TRUE(Opened("MainView"));
      EXPECT_EQ(gm->GameMode, Game::GameMode::Normal);
      EXPECT_TRUE(RunUntil([&] { return gm->currLevel && gm->nextLevel; }, 900))
          << "the level chain comes back";
    } else {
      // The first three builds of a save draw their mids from 1 to 10 only.
      for (int mid : Mids(gm)) EXPECT_LE(mid, 10);
    }
  }
  EXPECT_EQ(Archive::Default().raceEnterCount, 3);
}

// Every mid can be raced: test tracks of five consecutive mids (the developer window's test
// switch) cover all 50, and on each the eight computer balls reach the finish.
TEST_F(RaceFlowTest, EveryMidCanBeRacedToTheFinish) {
  auto gm = Boot();
  ASSERT_TRUE(gm);
  for (int last = 5; last <= 50; last += 5) {
    SCOPED_TRACE(last);
    Game::RacesHooks::TestRacesLevel() = [last] { return std::optional<int32_t>(last); };
    ASSERT_TRUE(Enter(E::RacesEnter{true, false}));
    const std::vector<int> expected{last - 4, last - 3, last - 2, last - 1, last};
    EXPECT_EQ(Mids(gm), expected);
    gm->isGameRunning = true;
    auto finished = [&] {
      int n = 0;
      for (const auto& [body, info] : gm->aiInfos) n += body->isKinematic() ? 1 : 0;
      return n;
    };
    EXPECT_TRUE(RunUntil([&] { return finished() == 8; }, 60 * 120))
        << finished() << " of 8 computer balls finished";
    gm->isGameRunning = false;
  }
  Game::RacesHooks::TestRacesLevel() = testLevel_;
}

// The race as the player sees it, drawn offscreen from the game's camera and written to
// "pictures/race/" in the build folder to be looked at: the start with
// the balls on their slots, the race under way and the player's ball on the podium. The lower half
// of each picture must show the track, not the sky alone.
TEST_F(RaceFlowTest, PicturesOfTheRace) {
  QuarnEngine::WindowOptions options;
  options.width = 540;
  options.height = 960;
  options.offscreen = true;
  options.vsync = false;
  std::string error;
  auto window = QuarnEngine::Window::Open(options, &error);
  if (!window) GTEST_SKIP() << "no offscreen window: " << error;
  ASSERT_TRUE(QuarnEngine::RenderSystem::Attach(*window));
  auto gm = Boot();
  ASSERT_TRUE(gm);
  ASSERT_TRUE(Enter(E::RacesEnter{false, false}));
  auto picture = [](const std::string& name) {
    return PictureKit::WriteAndMeasure(PictureKit::Path("race", name));
  };
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_GT(picture("1_start"), 0.3);
  gm->isGameRunning = true;
  for (int i = 0; i < 60 * 3; ++i) Frame();
  EXPECT_GT(picture("2_racing"), 0.3);
  // The player's ball on the line: first on the podium.
  auto player = gm->playerBall->GetComponent<QuarnEngine::Rigidbody>();
  player->SetPosition(gm->RacesEndPositon + Vector3(0, 0.5f, 0));
  for (int i = 0; i < 90; ++i) Frame();
  EXPECT_GT(picture("3_podium"), 0.3);
  QuarnEngine::RenderSystem::Detach();
}

// The name plates over the computer balls and the player's rank plate stay whole on the screen:
// with the player on the middle slot the outer balls stand at the screen's edges, with the player
// on an outer slot some balls stand beyond it. A plate is either whole on the screen and above
// its ball, or (its ball out of sight) hidden; the plates of the balls in sight are shown. Checked
// while the countdown runs, where the plates of the balls side by side also keep apart, and in
// the race.
TEST_F(RaceFlowTest, EveryNamePlateStaysWholeOnTheScreen) {
  std::string error;
  auto window = PictureKit::OpenOffscreen(error);
  if (!window) GTEST_SKIP() << "no offscreen window: " << error;
  auto gm = Boot();
  ASSERT_TRUE(gm);
  auto camera = gm->BaseCamera;
  ASSERT_TRUE(camera);
  const float width = static_cast<float>(camera->pixelWidth());
  const float height = static_cast<float>(camera->pixelHeight());
  struct Plate {
    Ref<QuarnEngine::Transform> node;
    Ref<QuarnEngine::Transform> ball;  // null for the player's own plate
  };
  struct Box {
    std::string name;
    float x0, x1, y0, y1;
  };
  auto check = [&](const std::string& when, bool apart) {
    std::vector<Plate> plates;
    std::vector<Box> boxes;
    for (const auto& [body, info] : gm->aiInfos)
      if (info->point) plates.push_back({info->point->Find("Bg"), body->transform()});
    plates.push_back({gm->playerRaceRankLevelPos->Find("Rank"), nullptr});
    int shown = 0;
    for (const auto& plate : plates) {
      ASSERT_TRUE(plate.node) << when;
      const std::string name = plate.node->parent()->name() + "/" + plate.node->name();
      auto rect = QuarnEngine::RefCast<QuarnEngine::RectTransform>(plate.node);
      auto canvas = plate.node->GetComponent<QuarnEngine::Canvas>();
      ASSERT_TRUE(rect && canvas) << name;
      float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
      for (const auto& corner : rect->GetWorldCorners()) {
        const auto p = camera->WorldToScreenPoint(corner);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
      const auto ball = plate.ball ? camera->WorldToScreenPoint(plate.ball->position())
                                   : camera->WorldToScreenPoint(gm->playerBall->position());
      const float plateWidth = x1 - x0;
      const bool isShown = plate.node->gameObject()->activeInHierarchy() && canvas->enabled();
      if (!isShown) {
        EXPECT_FALSE(ball.z > 0 && ball.x > plateWidth / 2 && ball.x < width - plateWidth / 2)
            << when << ": " << name << " is hidden while its ball is in sight at x " << ball.x;
        continue;
      }
      ++shown;
      for (const Box& b : boxes)
        EXPECT_FALSE(apart && x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1)
            << when << ": " << name << " lies over " << b.name;
      boxes.push_back({name, x0, x1, y0, y1});
      EXPECT_TRUE(x0 >= 0 && x1 <= width && y0 >= 0 && y1 <= height)
          << when << ": " << name << " lies at x " << x0 << " to " << x1 << ", y " << y0
          << " to " << y1 << " on a " << width << " x " << height << " screen";
      EXPECT_LT(std::abs((x0 + x1) / 2 - ball.x), plateWidth)
          << when << ": " << name << " at x " << x0 << " to " << x1 << " is far from its ball at "
          << ball.x;
    }
    EXPECT_GE(shown, 4) << when;
  };
  for (int slot : {4, 0, 8}) {
    SCOPED_TRACE(slot);
    ASSERT_TRUE(Enter(E::RacesEnter{true, false}, slot));
    ASSERT_EQ(gm->RacesPlayerID, slot);
    for (int i = 0; i < 20; ++i) Frame();
    PictureKit::WriteAndMeasure(PictureKit::Path("race", "plates_slot" + std::to_string(slot)));
    check("counting down", true);
    gm->isGameRunning = true;
    for (int i = 0; i < 60 * 2; ++i) Frame();
    check("racing", false);
    gm->isGameRunning = false;
  }
  QuarnEngine::RenderSystem::Detach();
}

// At full speed on the start's straight the lens has widened for the speed, yet the player's ball
// keeps a good size in the picture, and beside the track lies the land it crosses (a meadow with
// hills and trees), not a void of one flat colour.
TEST_F(RaceFlowTest, AtFullSpeedTheBallStaysLargeOverTheLandBesideTheTrack) {
  std::string error;
  auto window = PictureKit::OpenOffscreen(error);
  if (!window) GTEST_SKIP() << "no offscreen window: " << error;
  auto gm = Boot();
  ASSERT_TRUE(gm);
  ASSERT_TRUE(Enter(E::RacesEnter{true, false}, 4));
  gm->isGameRunning = true;
  auto body = gm->playerBall->GetComponent<QuarnEngine::Rigidbody>();
  for (int i = 0; i < 90; ++i) {
    body->SetVelocity(Vector3(0, body->velocity().y, 15));
    Frame();
  }
  const auto frame = QuarnEngine::RenderSystem::ReadPixels();
  frame.WritePng(PictureKit::Path("race", "4_at_speed"));
  auto camera = gm->BaseCamera;
  ASSERT_TRUE(camera);
  ASSERT_GT(camera->fieldOfView(), 100.0f) << "the lens widens at speed";
  const auto view = camera->transform();
  const auto left = camera->WorldToScreenPoint(body->position() - view->right() * 0.5f);
  const auto right = camera->WorldToScreenPoint(body->position() + view->right() * 0.5f);
  EXPECT_GT((right.x - left.x) / frame.width, 0.065f)
      << "the ball is " << right.x - left.x << " of " << frame.width << " pixels wide";

  // The outer tenths of the picture below the horizon lie beside the track.
  Vector3 ahead = view->forward();
  ahead.y = 0;
  const int horizon = static_cast<int>(
      camera->WorldToScreenPoint(view->position() + ahead.normalized() * 300.0f).y);
  double sum = 0, square = 0;
  int n = 0;
  for (int y = std::max(0, horizon - frame.height * 22 / 100); y < horizon - frame.height / 20;
       ++y)
    for (int x = 0; x < frame.width; ++x) {
      if (x >= frame.width / 10 && x < frame.width * 9 / 10) continue;
      const auto p = frame.At(x, y);
      const double l = (p.r * 3 + p.g * 6 + p.b) / 10.0;
      sum += l, square += l * l, ++n;
    }
  ASSERT_GT(n, 1000);
  const double spread = std::sqrt(std::max(0.0, square / n - (sum / n) * (sum / n)));
  EXPECT_GT(spread, 18) << "beside the track the picture is flat (brightness spread " << spread
                        << ")";
  QuarnEngine::RenderSystem::Detach();
}

}  // namespace
