// The race computer ball on a small baked floor: the steering law (agent velocity at 20 m and
// more, a force below), the agent kept tied to a held ball (never a push above the ball's speed,
// never over a wall), the lost-ball report after 3.5 s, the finish; and the race handlers that
// reach the balls: respawn warps and podium ranks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/flow/GameManager.h"
#include "game/modes/ModesRegistration.h"
#include "game/modes/RacesAIBall.h"
#include "game/play/BallController.h"
#include "kits/ai/AIServicesKit.h"
#include "kits/event/EventKit.h"
#include "tests/game/flow/FlowTestKit.h"

namespace {

using Brace::Event::EventKit;
using Game::AIBallController;
using Game::E;
using QuarnEngine::Ref;
using QuarnEngine::Vector3;
using TansyFrameWork::AI::AIServicesKit;

// One value serves as the service's two speeds in Config and as the speed limit the wall test
// checks, so changing it moves both together.
constexpr float kAgentSpeed = 10.0f;

// Builds group "T" with a single service, id 0. Ball registers under exactly that group and id, so
// the two must change together.
Ref<TansyFrameWork::AI::AIServicesConfig> Config(float physicsSpeed) {
  using namespace TansyFrameWork::AI;
  auto config = QuarnEngine::ScriptableObject::CreateInstance<AIServicesConfig>();
  config->groupName = "T";
  auto info = QuarnEngine::ScriptableObject::CreateInstance<AIServicesInfo>();
  info->id = 0;
  info->speed = kAgentSpeed;
  info->agentSpeed = kAgentSpeed;
  AIServicesParam speed;
  speed.paramKey = "PhysicsSpeed";
  speed.floatValue = physicsSpeed;
  info->parameters.push_back(speed);
  config->aiServicesInfos.push_back(info);
  return config;
}

// The shipped configurations' push (tools/content_gen): what holds a 100 kg ball at 1.2 times
// its agent's speed against the rolling brake and the drag.
float HoldingPush(float agentSpeed) {
  // For an agent speed of 5, u is 6: the first term gives 0.05 * 36 * 56 = 100.8 and the second
  // 60, together 160.8. Doubling, rounding and halving bring that to the nearest half, 161.
  const float u = 1.2f * agentSpeed;
  return std::round(2 * (0.05f * u * u * (8 + 8 * u) + 100 * 0.1f * u)) / 2;
}

// Leaves y out, so neither falling nor a difference in height counts as speed or as the agent's
// lead.
float Horizontal(const Vector3& v) {
  return std::sqrt(v.x * v.x + v.z * v.z);
}

// Each test starts with its own manager and with group "T" loaded at a push of 50. Tests that need
// navigation place floor and walls first, then call Bake, then create the ball; the finish and
// podium tests run without a mesh.
class RacesAIBallTest : public FlowTest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    Game::Modes::RegisterFileTypes();
    gm = MakeManager();
    gm->RacesEndPositon = Vector3(0, 0, 60);
    AIServicesKit::LoadAIServicesConfig(Config(50));
  }

  // The slab's top lies at y 0, so a ball of radius 0.5 rests with its centre at y 0.5, the height
  // the tests start from. At the default size it reaches from z -20 to 60, just as far as the end
  // point set in SetUp.
  void Floor(float size = 80) {
    auto floor = CreateObject("Floor");
    floor->transform()->SetPosition({0, -0.5f, 20});
    floor->AddComponent<QuarnEngine::BoxCollider>()->SetSize({size, 1, size});
  }
  // A 2 m wall across x in [-w, w] at z.
  void Wall(float z, float w) {
    // The box stands on the floor from y 0 to 2 and is 0.5 m thick: at z 2.5 it fills z 2.25 to
    // 2.75.
    auto wall = CreateObject("Wall");
    wall->transform()->SetPosition({0, 1, z});
    wall->AddComponent<QuarnEngine::BoxCollider>()->SetSize({2 * w, 2, 0.5f});
  }
  // Call this once the floor and walls stand, because the mesh is built from the scene as it is at
  // that moment.
  void Bake() {
    auto surface = CreateWithComponent<QuarnEngine::NavMeshSurface>("Surface");
    surface->BuildNavMesh();
  }
  // A registered computer ball of mass `mass` at `at`.
  Ref<AIBallController> Ball(const Vector3& at, float mass = 100) {
    // The collider, body and mass are in place before the controller is added, and registration
    // comes last because it needs the finished controller.
    auto go = CreateObject("0");
    go->SetTag("AI");
    go->transform()->SetPosition(at);
    go->AddComponent<QuarnEngine::SphereCollider>()->SetRadius(0.5f);
    auto body = go->AddComponent<QuarnEngine::Rigidbody>();
    body->SetMass(mass);
    auto ball = go->AddComponent<AIBallController>();
    AIServicesKit::RegisterServices(*ball, "T", 0);
    return ball;
  }

  Ref<Game::GameManager> gm;
};

// Calls the steering step directly with a chosen direction, on both sides of the 20 m limit.
// Exactly 20 m still follows the agent; 19.9 m does not.
TEST_F(RacesAIBallTest, FollowsTheAgentFromTwentyMetresAndIsPushedAtTheEndBelow) {
  Floor();
  Bake();
  auto ball = Ball({0, 0.5f, 0}, 1);
  gm->isGameRunning = true;
  StepFrame();  // the service starts
  ASSERT_TRUE(AIServicesKit::IsRunning(*ball));
  EXPECT_EQ(ball->AgentSpeed(), kAgentSpeed);
  auto body = ball->Rigidbody();
  struct Case {
    float distance;
    bool followsAgent;
  };
  for (const Case c : {Case{20.0f, true}, Case{19.9f, false}}) {
    SCOPED_TRACE(c.distance);
    // Set relative to where the body is now, so the horizontal distance is the case's value even
    // after the service has started or the ball has moved.
    gm->RacesEndPositon = body->position() + Vector3(0, 0, c.distance);
    // The fall of -1.5 and the direction's y of 7 differ on purpose: the result shows which of the
    // two ended up in the velocity.
    body->SetVelocity(Vector3(0, -1.5f, 0));
    ball->NavMeshFixedUpdate(Vector3(1, 7, 0.5f));
    if (c.followsAgent) {
      // The horizontal part of the direction; the vertical velocity stays the body's own.
      EXPECT_EQ(body->velocity(), Vector3(1, -1.5f, 0.5f));
    } else {
      EXPECT_EQ(body->velocity(), Vector3(0, -1.5f, 0)) << "the force acts in the physics step";
    }
  }
}

TEST_F(RacesAIBallTest, AHeldBallIsNeverPushedAboveItsSpeedNorOverTheWall) {
  Floor();
  Wall(2.5f, 6);
  Bake();
  const Vector3 held(0, 0.5f, 0);
  auto ball = Ball(held);
  auto body = ball->Rigidbody();
  gm->isGameRunning = true;
  float fastest = 0, farthestLead = 0, highest = 0;
  // Two seconds held behind the wall: the agent must not run on alone.
  for (int i = 0; i < 120; ++i) {
    StepFrame();
    // Read after the step but before the ball is put back. As the velocity is zeroed each time,
    // this is the speed a standing ball gains in one frame, not a sum over frames.
    fastest = std::max(fastest, Horizontal(body->velocity()));
    farthestLead = std::max(farthestLead, Horizontal(ball->Agent()->nextPosition() - held));
    body->SetPosition(held);
    body->SetVelocity(Vector3());
  }
  // Held, the ball never moves: it is never pushed harder than a standing ball may be.
  EXPECT_LE(fastest, AIBallController::kMinLead + 0.01f);
  EXPECT_LE(farthestLead, AIBallController::kMinLead + 0.5f) << "the agent stays tied to its ball";
  // Let go: it rolls round the wall, never over it.
  for (int i = 0; i < 360; ++i) {
    StepFrame();
    // The maximum carries on from the held phase, so the limit below covers both phases.
    fastest = std::max(fastest, Horizontal(body->velocity()));
    highest = std::max(highest, body->position().y);
  }
  EXPECT_LE(fastest, kAgentSpeed + 0.01f);
  // The centre rests at 0.5 and would be at 2.5 on top of the wall, so 1.2 already catches a ball
  // on its way up.
  EXPECT_LT(highest, 1.2f) << "the ball climbed the wall";
  // A ball touching the wall's far face has its centre at z 3.25, so 4 means it is clear of the
  // wall. The wall spans x -6 to 6 and the floor goes on to 40 on either side, which leaves room
  // to roll round.
  EXPECT_GT(body->position().z, 4.0f) << "the ball found its way past the wall";
}

// A generated course: 64 m between side walls, three baffles from alternate sides with the
// last 20 m clear, the end point on the finish line. Each ball races alone beside a free agent
// of its speed; the ball must arrive within 1.2 times the agent's time and never press into a
// wall, climb one or leave the track.
TEST_F(RacesAIBallTest, OnABaffledCourseEachBallKeepsUpWithItsAgentAndOffTheWalls) {
  // The inner faces of the side walls lie at x -5 and 5. The floor and the side walls run 6 m
  // beyond the start and the finish line, from z -6 to 70.
  constexpr float kLength = 64, kHalfWidth = 5;
  auto box = [this](const char* name, const Vector3& at, const Vector3& size) {
    auto go = CreateObject(name);
    go->transform()->SetPosition(at);
    go->AddComponent<QuarnEngine::BoxCollider>()->SetSize(size);
    return go;
  };
  box("Floor", {0, -0.5f, kLength / 2}, {2 * kHalfWidth + 2, 1, kLength + 12});
  std::vector<Ref<QuarnEngine::GameObject>> walls;
  for (float side : {-1.0f, 1.0f})
    walls.push_back(box("Side", {side * (kHalfWidth + 0.25f), 1, kLength / 2}, {0.5f, 2, kLength + 12}));
  // Each baffle leaves a 3 m gap at one side.
  for (int i = 0; i < 3; ++i) {
    // The first baffle is 7 m wide with its centre at x -1.5, so it fills x -5 to 2 and leaves 2
    // to 5 open. The second mirrors it, and the three stand at z 11, 22 and 33.
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    const float width = 2 * kHalfWidth - 3;
    walls.push_back(box("Baffle", {side * (kHalfWidth - width / 2), 1, 11.0f + 11 * i},
                        {width, 2, 0.5f}));
  }
  // Kept out of the walls list, so touching the finish does not count as pressing into a wall.
  // Being a trigger, it reports the ball instead of stopping it.
  auto finish = box("Finish", {0, 1, kLength}, {2 * kHalfWidth, 2, 0.5f});
  finish->SetTag("Finish");
  finish->GetComponent<QuarnEngine::BoxCollider>()->SetIsTrigger(true);
  Bake();
  gm->RacesEndPositon = Vector3(0, 0.5f, kLength);
  const Vector3 start(0, 0.5f, 0);

  using namespace TansyFrameWork::AI;
  auto config = QuarnEngine::ScriptableObject::CreateInstance<AIServicesConfig>();
  config->groupName = "Course";
  for (int i = 0; i < 8; ++i) {
    auto info = QuarnEngine::ScriptableObject::CreateInstance<AIServicesInfo>();
    info->id = i;
    // Ids 0 to 7 get speeds 5.0 to 8.5. The race loop works out the same formula for its free
    // agent, so a change here must be made there too.
    info->speed = info->agentSpeed = 5.0f + 0.5f * static_cast<float>(i);
    AIServicesParam push;
    push.paramKey = "PhysicsSpeed";
    push.floatValue = HoldingPush(info->agentSpeed);
    info->parameters.push_back(push);
    config->aiServicesInfos.push_back(info);
  }
  AIServicesKit::LoadAIServicesConfig(config);

  for (int i = 0; i < 8; ++i) {
    const float speed = 5.0f + 0.5f * static_cast<float>(i);
    SCOPED_TRACE(speed);
    // The yardstick for the ball's time: an agent with no body or controller, on the same mesh,
    // from the same start and to the same end point.
    auto free = CreateWithComponent<QuarnEngine::NavMeshAgent>("Free");
    free->transform()->SetPosition(start);
    free->SetBaseOffset(0.5f);
    free->SetSpeed(speed);
    // Strong acceleration and no braking let the agent hold full speed nearly all the way, so its
    // time is close to the best for the route it takes.
    free->SetAcceleration(60);
    free->SetAutoBraking(false);
    free->Warp(start);
    free->SetDestination(gm->RacesEndPositon);

    auto go = CreateObject(std::to_string(i));
    go->transform()->SetPosition(start);
    go->AddComponent<QuarnEngine::SphereCollider>()->SetRadius(0.5f);
    go->AddComponent<QuarnEngine::Rigidbody>()->SetMass(100);
    auto ball = go->AddComponent<AIBallController>();
    AIServicesKit::RegisterServices(*ball, "Course", i);
    gm->isGameRunning = true;

    int agentFrames = 0, ballFrames = 0;
    float deepest = 0, highest = 0, widest = 0;
    // The loop ends in the frame the ball finishes, or after 3000 frames. The agent's frame is
    // therefore recorded only if it arrives no later than the ball, and the check that agentFrames
    // is above 0 relies on that.
    for (int frame = 1; frame <= 3000 && !ballFrames; ++frame) {
      StepFrame();
      if (!agentFrames && free->transform()->position().z >= kLength - 0.25f) agentFrames = frame;
      if (ball->IsCompleted()) ballFrames = frame;
      const Vector3 at = ball->Rigidbody()->position();
      highest = std::max(highest, at.y);
      widest = std::max(widest, std::abs(at.x));
      for (auto& wall : walls) {
        const Vector3 near = wall->GetComponent<QuarnEngine::BoxCollider>()->ClosestPoint(at);
        // Depth is the ball's radius less the distance from its centre to the wall: 0.5 m away is
        // mere contact, 0.46 m is 0.04 m deep. Larger distances give negative values, which the
        // starting 0 discards.
        deepest = std::max(deepest, 0.5f - Vector3::Distance(near, at));
      }
    }
    ::testing::Test::RecordProperty("frames_" + std::to_string(i),
                                    std::to_string(agentFrames) + "/" + std::to_string(ballFrames));
    std::printf("agent speed %.1f: agent %d frames, ball %d frames (%.2fx), deepest into a wall %.3f m, highest %.2f m\n",
                speed, agentFrames, ballFrames,
                agentFrames ? static_cast<float>(ballFrames) / agentFrames : 0.0f, deepest, highest);
    ASSERT_GT(agentFrames, 0);
    ASSERT_GT(ballFrames, 0) << "the ball never reached the finish";
    // An agent that takes 600 frames allows its ball 720.
    EXPECT_LE(ballFrames, 1.2f * agentFrames);
    EXPECT_LT(deepest, 0.05f) << "the ball pressed into a wall";
    EXPECT_LT(highest, 0.7f) << "the ball climbed";
    // A ball touching a side wall has its centre at x 4.5, so the limit of 4.55 leaves 5 cm.
    EXPECT_LT(widest, kHalfWidth - 0.45f) << "the ball left the track";
    // Both go before the next round, so the next ball races without them on the course.
    QuarnEngine::Object::DestroyImmediate(go);
    QuarnEngine::Object::DestroyImmediate(free->gameObject());
  }
}

// Runs the same hovering ball twice, once over nothing and once over a floor 90000 m down, which
// must be enough to prevent a report.
TEST_F(RacesAIBallTest, ALostBallIsReportedAfterThreeAndAHalfSecondsAtMostOnceEach) {
  struct Case {
    const char* what;
    float groundBelow;  // depth of a floor below the ball, 0: none
    int reports;
  };
  for (const Case c : {Case{"no ground", 0, 2}, Case{"ground far below", 90000, 0}}) {
    SCOPED_TRACE(c.what);
    std::vector<float> times;
    System::Action<std::optional<E::ResetRacesAIBall>> onLost(
        [&times](std::optional<E::ResetRacesAIBall> v) {
          if (v && v->ball) times.push_back(QuarnEngine::Time::time());
        });
    EventKit::On<E::ResetRacesAIBall>(onLost);
    std::vector<Ref<QuarnEngine::GameObject>> made;
    if (c.groundBelow > 0) {
      made.push_back(CreateObject("Deep"));
      made.back()->transform()->SetPosition({50, 500 - c.groundBelow, 0});
      made.back()->AddComponent<QuarnEngine::BoxCollider>()->SetSize({10, 1, 10});
    }
    auto ball = Ball({50, 500, 0});  // away from the player's ball
    made.push_back(ball->gameObject());
    // Without gravity the ball hovers at its height, so the result depends only on the time off
    // the ground and on what lies below.
    ball->Rigidbody()->SetUseGravity(false);
    ball->isGround = false;
    gm->isGameRunning = true;
    const float start = QuarnEngine::Time::time();
    // 450 frames are 7.5 s at 60 frames a second: time for two waits of just over 3.5 s, but not
    // for a third.
    for (int i = 0; i < 60 * 7 + 30; ++i) {
      StepFrame();
      ball->Rigidbody()->SetUseGravity(false);  // the service start turns it on
    }
    // Unsubscribed before the first assertion, because a failed ASSERT leaves the test at once and
    // the handler refers to the local list of times.
    EventKit::Off<E::ResetRacesAIBall>(onLost);
    // Must stop the test on a mismatch, since the checks below index the first two times.
    ASSERT_EQ(static_cast<int>(times.size()), c.reports);
    if (c.reports > 0) {
      EXPECT_GT(times[0] - start, 3.5f);
      EXPECT_LT(times[0] - start, 3.6f);
      EXPECT_GT(times[1] - times[0], 3.5f);
    }
    for (auto& go : made) QuarnEngine::Object::DestroyImmediate(go);
  }
}

// Calls the trigger handler by hand, so no frame is stepped and no mesh is needed.
TEST_F(RacesAIBallTest, TheFirstFinishCompletesTheBallEvenWhilePaused) {
  auto ball = Ball({0, 0.5f, 0});
  auto finish = CreateObject("Finish");
  finish->SetTag("Finish");
  auto trigger = finish->AddComponent<QuarnEngine::BoxCollider>();
  trigger->SetIsTrigger(true);
  int winners = 0;
  System::Action<std::optional<E::RacesWinnerBall>> onWinner(
      [&winners](std::optional<E::RacesWinnerBall> v) {
        if (v && v->controller && !v->callBack) ++winners;
      });
  EventKit::On<E::RacesWinnerBall>(onWinner);
  gm->isGameRunning = false;
  // A moving ball makes the zero velocity at the end proof that the finish stopped it.
  ball->Rigidbody()->SetVelocity(Vector3(3, 0, 3));
  ball->OnTriggerEnter(trigger);
  // The second entry must change nothing: the count of winners stays at one.
  ball->OnTriggerEnter(trigger);
  EventKit::Off<E::RacesWinnerBall>(onWinner);
  EXPECT_EQ(winners, 1);
  EXPECT_TRUE(ball->IsCompleted());
  EXPECT_TRUE(ball->Rigidbody()->isKinematic());
  EXPECT_EQ(ball->Rigidbody()->velocity(), Vector3());
}

TEST_F(RacesAIBallTest, ALostBallIsWarpedToItsRespawnPoint) {
  Floor();
  Bake();
  auto ball = Ball({0, 0.5f, 0});
  gm->alBalls = {{ball->Rigidbody(), std::make_shared<Game::AIInfo>()}};
  // Both lists share the same AIInfo through its pointer, so the respawn point set on the next
  // line is seen through either.
  gm->aiInfos = gm->alBalls;
  gm->alBalls[0].second->born = Vector3(5, 0.5f, 12);
  EventKit::Emit<E::ResetRacesAIBall>(E::ResetRacesAIBall{ball});
  // Read straight after the event with no frame stepped, so the warp has to happen inside the
  // handler.
  const Vector3 agent = ball->Agent()->nextPosition();
  EXPECT_NEAR(agent.x, 5, 0.05f);
  EXPECT_NEAR(agent.z, 12, 0.05f);
  EventKit::Emit<E::ResetRacesAIBall>();  // no value: only the log
}

TEST_F(RacesAIBallTest, PodiumRanksCountTheComputerBallsThatFinishedFirst) {
  auto player = gm->playerBall->gameObject()->AddComponent<Game::BallController>();
  std::vector<Ref<AIBallController>> balls;
  gm->alBalls.clear();
  for (int i = 0; i < 3; ++i) {
    auto go = CreateObject(std::to_string(i));
    go->AddComponent<QuarnEngine::Rigidbody>();
    balls.push_back(go->AddComponent<AIBallController>());
    gm->alBalls.emplace_back(go->GetComponent<QuarnEngine::Rigidbody>(),
                             std::make_shared<Game::AIInfo>());
  }
  gm->aiInfos = gm->alBalls;
  // Lays out nine fresh places with x equal to the place number, so a finisher's final x tells
  // which place it got. The queue is refilled for the second round so that it starts again at
  // place 1.
  auto fill = [&] {
    gm->racesWinnerPosQueue.clear();
    for (int i = 1; i <= 9; ++i) {
      auto place = CreateObject("Place");
      place->transform()->SetPosition(Vector3(static_cast<float>(i), 1, 40));
      gm->racesWinnerPosQueue.push_back(place->transform());
    }
  };
  auto winner = [](const Ref<Game::BaseBallController>& ball) {
    EventKit::Emit<E::RacesWinnerBall>(E::RacesWinnerBall{ball, nullptr});
  };
  fill();
  winner(player);
  EXPECT_EQ(gm->Rank, 1);
  fill();
  // The three computer balls take places 1 to 3 in this order, which leaves rank 4 and x 4 for the
  // player.
  for (auto& ball : balls) winner(ball);
  winner(player);
  EXPECT_EQ(gm->Rank, 4);
  // Each finisher is moved to its place in a second.
  StepFrames(70);
  EXPECT_NEAR(balls[0]->transform()->position().x, 1, 0.01f);
  EXPECT_NEAR(player->transform()->position().x, 4, 0.01f);
  EventKit::Emit<E::RacesWinnerBall>();  // no value: ignored
  EXPECT_EQ(gm->Rank, 4);
}

}  // namespace
