// The coin-run ball: the drag steering (direction only, the forward push whenever the pointer
// keeps still, one step back after a release), its forward limit, the skin binding, the swipe
// reader, the fall report and the finish trigger.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "game/play/CoinGameBallController.h"
#include "tests/game/play/PlayFixture.h"

namespace Game::Testing {
namespace {

class CoinGameBallTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    game->GameMode = GameMode::CoinGame;
    MakeGround(0);
    // The scene's ball: mass 100, on the road.
    ball = MakeBall<CoinGameBallController>(Vector3(0, 0.5f, 0), 100);
    StepSteps(5);  // settle on the ground
  }

  Ref<CoinGameBallController> ball;
};

// What each physics step did to the ball under a pointer script, one letter per step: 'F' the
// forward push, 'R' / 'L' a step of sideways speed to the right / left.
struct SteerCase {
  const char* name;
  std::function<void(ScriptedInputSource&)> script;
  std::string steps;
};

void PrintTo(const SteerCase& c, std::ostream* os) {
  *os << c.name;
}

class CoinGameSteerTest : public CoinGameBallTest, public ::testing::WithParamInterface<SteerCase> {
 protected:
  std::string Trace(int count) {
    std::string trace;
    for (int i = 0; i < count; ++i) {
      const Vector3 before = body->velocity();
      StepSteps(1);
      const Vector3 change = body->velocity() - before;
      trace += change.x > 0.5f ? 'R' : change.x < -0.5f ? 'L' : change.z > 0.5f ? 'F' : '.';
    }
    return trace;
  }
};

// The physics step acts on the offsets of the frame before it.
TEST_P(CoinGameSteerTest, DirectionOfTheDragSteers) {
  const SteerCase& c = GetParam();
  auto script = UseScript();
  c.script(*script);
  EXPECT_EQ(Trace(static_cast<int>(c.steps.size())), c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoinGameSteerTest,
    ::testing::Values(
        SteerCase{"NoPointer", [](ScriptedInputSource&) {}, "FFFF"},
        SteerCase{"PressWithoutMoving",
                  [](ScriptedInputSource& s) { s.Press(0, Vector2(400, 300)); }, "FFFF"},
        SteerCase{"DragRightThenHoldStill",
                  [](ScriptedInputSource& s) {
                    s.Press(0, Vector2(400, 300)).Drag(1, Vector2(410, 300), Vector2(430, 300), 3);
                  },
                  "FFRRRFF"},
        // The distance dragged does not matter, only its direction.
        SteerCase{"DragFarRight",
                  [](ScriptedInputSource& s) {
                    s.Press(0, Vector2(100, 300)).Drag(1, Vector2(300, 300), Vector2(700, 300), 3);
                  },
                  "FFRRRFF"},
        SteerCase{"DragLeft",
                  [](ScriptedInputSource& s) {
                    s.Press(0, Vector2(400, 300)).Drag(1, Vector2(390, 300), Vector2(370, 300), 3);
                  },
                  "FFLLLFF"},
        SteerCase{"DragBackAndForth",
                  [](ScriptedInputSource& s) {
                    s.Press(0, Vector2(400, 300))
                        .MoveTo(1, Vector2(440, 300))
                        .MoveTo(2, Vector2(420, 300));
                  },
                  "FFRLF"},
        // Release with the pointer right of its press point: one step to the left, then the
        // forward push again.
        SteerCase{"ReleaseAfterARightOffset",
                  [](ScriptedInputSource& s) {
                    s.Press(0, Vector2(400, 300)).MoveTo(1, Vector2(460, 300)).Release(4);
                  },
                  "FFRFFLFF"}),
    [](const ::testing::TestParamInfo<SteerCase>& info) { return std::string(info.param.name); });

// The forward push stops adding at the run's speed; the sideways steps have no limit: every
// physics step of a drag adds one unit of sideways speed.
TEST_F(CoinGameBallTest, OnlyTheForwardPushStopsAtTheRunSpeed) {
  StepSteps(200);  // the forward push alone, 4 s
  EXPECT_GT(body->velocity().z, ball->maxForwardSpeed - 1.5f);
  EXPECT_LT(body->velocity().z, ball->maxForwardSpeed + 1.0f);
  auto script = UseScript();
  script->Press(0, Vector2(400, 300)).Drag(1, Vector2(405, 300), Vector2(600, 300), 40);
  StepSteps(40);
  EXPECT_GT(body->velocity().x, 30) << "about one unit per step of the drag";
}

TEST_F(CoinGameBallTest, SkinIsBoundWithItsRotationCleared) {
  Ref<GameObject> skin = CreateObject("Skin");
  CreateObject("Ball", skin);
  skin->transform()->SetLocalEulerAngles(Vector3(0, 45, 30));
  ball->SetBallSkin(skin, 11);
  EXPECT_EQ(ball->followBall, skin->transform());
  EXPECT_TRUE(ball->followBall_Son);
  EXPECT_NEAR(Quaternion::Angle(skin->transform()->localRotation(), Quaternion::identity()), 0.0f,
              1e-3f);
}

TEST_F(CoinGameBallTest, SwipeReaderFollowsTouchZero) {
  auto script = UseScript();
  script->Press(0, Vector2(100, 100)).MoveTo(1, Vector2(148, 100)).Release(3);
  const float width = static_cast<float>(std::max(Screen::width(), 1));
  std::vector<float> reads;
  for (int i = 0; i < 5; ++i) {
    StepSteps(1);
    reads.push_back(ball->ReadHorizontalSwipe());
  }
  EXPECT_EQ(reads[0], 0.0f);                             // began
  EXPECT_NEAR(reads[1], 48.0f / width * 120.0f, 1e-4f);  // moved
  EXPECT_EQ(reads[2], 0.0f);                             // held still
  EXPECT_EQ(reads[3], 0.0f);                             // ended
  EXPECT_EQ(reads[4], 0.0f);                             // no touch
}

TEST_F(CoinGameBallTest, FallOffTheTrackIsReported) {
  EventProbe<E::ResetCoinGameLifeBall> resets;
  EventProbe<E::DecreaseLifeBall> deaths;
  body->SetPosition(Vector3(500, 0.5f, 0));  // beyond the ground: nothing below
  StepSteps(60);
  EXPECT_EQ(resets.count(), 0) << "not before the death interval";
  StepSteps(100);
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(deaths.count(), 0) << "a fall in the run costs no life";
}

TEST_F(CoinGameBallTest, FinishTriggerCompletesTheRunAndLeavesIt) {
  EventProbe<E::CoinGameExit> exits;
  Ref<GameObject> finish = CreateObject("Finish");
  finish->transform()->SetPosition(Vector3(0, 1, 6));
  auto box = finish->AddComponent<BoxCollider>();
  box->SetSize(Vector3(6, 3, 1));
  box->SetIsTrigger(true);
  finish->AddComponent<CoinGameFinish>();
  game->playerBall = body->transform();
  StepSteps(100);
  EXPECT_TRUE(game->CoinGameCompleted);
  EXPECT_FALSE(game->isGameRunning);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_LT(std::fabs(body->position().z - 6), 1.5f);
  EXPECT_EQ(exits.count(), 0) << "the exit waits a moment";
  StepSteps(150);
  EXPECT_EQ(exits.count(), 1);
}

}  // namespace
}  // namespace Game::Testing
