// Tests of the waypoint movers and moving platforms, stepped one physics step (0.02 s) per
// frame: ping-pong, loop and once timing, path fractions, the start delay, pause and resume,
// the speed check, the period of a moved Transforms path, and platforms carrying bodies once
// per step.
#include "framework/extras/Movers/Moveable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/PrefabLoader.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"

namespace {

using namespace TansyFrameWork;
using QuarnEngine::Ref;
using QuarnEngine::Vector3;

constexpr float kStep = 0.02f;

class MoveableTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // A mover over the waypoints, configured before its creation hook runs.
  template <class T = Moveable>
  Ref<T> Make(std::vector<Vector3> points, MoveType type, float speed = 4,
              const std::string& name = "Mover") {
    auto object = CreateObject(name);
    object->SetActive(false);
    auto mover = object->template AddComponent<T>();
    mover->positions = std::move(points);
    mover->moveType = type;
    mover->speed = speed;
    object->SetActive(true);
    return mover;
  }
  void Steps(int count) { StepFrames(count, kStep); }
  static float X(const Ref<Moveable>& mover) { return mover->transform()->position().x; }
};

TEST_F(MoveableTest, PingPongLoopAndOnceTiming) {
  const std::vector<Vector3> line{Vector3(0, 0, 0), Vector3(8, 0, 0)};  // 2 s per pass
  auto pingPong = Make(line, MoveType::PingPong, 4, "PingPong");
  auto loop = Make(line, MoveType::Loop, 4, "Loop");
  auto once = Make(line, MoveType::Once, 4, "Once");
  std::vector<std::string> onceEvents;
  once->onMove.AddListener(System::Action<Vector3>([&](Vector3 p) {
    onceEvents.push_back("move " + std::to_string(static_cast<int>(std::lround(p.x * 100))));
  }));
  once->onStop.AddListener(System::Action<>([&] { onceEvents.push_back("stop"); }));

  Steps(50);
  EXPECT_NEAR(X(pingPong), 4, 1e-3);
  EXPECT_NEAR(X(loop), 4, 1e-3);
  EXPECT_NEAR(X(once), 4, 1e-3);
  Steps(49);  // 1.98 s
  EXPECT_NEAR(X(pingPong), 7.92f, 1e-3);
  EXPECT_NEAR(X(loop), 7.92f, 1e-3);
  EXPECT_TRUE(once->IsRunning());
  Steps(2);                               // 2.02 s: past the end
  EXPECT_NEAR(X(pingPong), 7.92f, 1e-3);  // on its way back
  EXPECT_NEAR(X(loop), 0.08f, 1e-3);      // started over
  EXPECT_NEAR(X(once), 8, 1e-6);
  EXPECT_FALSE(once->IsRunning());
  ASSERT_GE(onceEvents.size(), 2u);
  EXPECT_EQ(onceEvents[onceEvents.size() - 2], "move 800");  // placed on the end, then stopped
  EXPECT_EQ(onceEvents.back(), "stop");
  Steps(99);  // 4.0 s
  EXPECT_NEAR(X(pingPong), 0, 1e-3);
  EXPECT_NEAR(X(once), 8, 1e-6);
}

TEST_F(MoveableTest, PathFractionsAndPositionsAlongThePolyline) {
  auto mover = Make({Vector3(0, 0, 0), Vector3(3, 0, 0), Vector3(3, 4, 0)}, MoveType::Once, 7);
  ASSERT_EQ(mover->Paths().size(), 3u);
  EXPECT_FLOAT_EQ(mover->Paths()[0].percent, 0);
  EXPECT_FLOAT_EQ(mover->Paths()[1].percent, 3.0f / 7.0f);
  EXPECT_FLOAT_EQ(mover->Paths()[2].percent, 1);
  EXPECT_FLOAT_EQ(mover->Distance(), 7);
  EXPECT_FLOAT_EQ(mover->Time(), 1);
  Steps(25);  // u = 0.5
  const Vector3 p = mover->transform()->position();
  EXPECT_NEAR(p.x, 3, 1e-4);
  EXPECT_NEAR(p.y, 0.5f, 1e-4);
}

TEST_F(MoveableTest, DelayPauseAndTheNewPositionBeforePlacement) {
  auto mover = Make({Vector3(0, 0, 0), Vector3(8, 0, 0)}, MoveType::PingPong);
  mover->Stop();
  mover->delay = 1;
  mover->Run();
  int firstMove = 0, step = 0;
  mover->onMove.AddListener(System::Action<Vector3>([&](Vector3 p) {
    if (firstMove == 0) firstMove = step;
    EXPECT_NE(mover->transform()->position().x, p.x);  // not yet placed
  }));
  // The delay counts whole steps: the motion begins once their sum reaches the delay.
  float summed = 0;
  int expected = 1;
  while (summed < 1.0f) summed += kStep, ++expected;
  for (step = 1; step <= 60; ++step) Steps(1);
  EXPECT_EQ(firstMove, expected);

  const float at = X(mover);
  mover->Pause(true);
  Steps(10);
  EXPECT_EQ(X(mover), at);
  mover->Pause(false);
  Steps(1);
  EXPECT_NEAR(X(mover), at + 4 * kStep, 1e-3);  // continues from the same fraction
}

TEST_F(MoveableTest, SpeedMustBePositiveWhenThePathIsBuilt) {
  auto mover = Make({}, MoveType::Loop);
  mover->Stop();
  mover->speed = 0;
  try {
    mover->Run();
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_STREQ(e.what(), "速度必须大于0!");
  }
  EXPECT_FALSE(mover->IsRunning());
  EXPECT_THROW(mover->AddPosition(Vector3(1, 0, 0)), System::Exception);
  EXPECT_EQ(mover->positions.size(), 1u);  // the list change stays
  mover->speed = 2;
  mover->RemovePosition(5);  // out of range: nothing removed, the path is rebuilt
  EXPECT_EQ(mover->Paths().size(), 1u);
  mover->Run();
  Steps(5);  // a single waypoint: no motion
  EXPECT_EQ(X(mover), 0);
}

TEST_F(MoveableTest, MovedWaypointObjectsChangeNeitherPathNorPeriodUntilRebuilt) {
  auto start = CreateObject("Start");
  auto end = CreateObject("End");
  end->transform()->SetPosition(Vector3(8, 0, 0));
  auto object = CreateObject("Mover");
  object->SetActive(false);
  auto mover = object->AddComponent<Moveable>();
  mover->positionType = PositionType::Transforms;
  mover->transforms = {start->transform(), end->transform()};
  object->SetActive(true);
  end->transform()->SetPosition(Vector3(16, 0, 0));  // after the build
  EXPECT_FLOAT_EQ(mover->Distance(), 16);
  Steps(50);
  EXPECT_NEAR(X(mover), 4, 1e-3);  // the built 8-long path at its own pace
}

class PlatformTest : public MoveableTest {
 protected:
  // A platform 4 wide moving right by 0.5 per step, with a box body resting on it.
  void SetUpScene(int lines) {
    auto object = CreateObject("Platform");
    object->SetActive(false);
    object->AddComponent<QuarnEngine::BoxCollider2D>()->SetSize(QuarnEngine::Vector2(4, 0.5f));
    auto catcher = object->AddComponent<PlatformCatcher2D>();
    platform = object->AddComponent<MoveablePlatform2D>();
    platform->positions = {Vector3(0, 0, 0), Vector3(100, 0, 0)};
    platform->speed = 25;
    platform->runOnAwake = false;
    object->SetActive(true);
    catcher->Reset();
    ASSERT_EQ(catcher->areas.size(), 1u);
    EXPECT_NEAR(catcher->areas[0].from.y, 0.35f, 1e-5);
    while (static_cast<int>(catcher->areas.size()) < lines)
      catcher->areas.push_back(catcher->areas[0]);
    auto rider = CreateObject("Rider");
    rider->transform()->SetPosition(Vector3(0, 0.75f, 0));
    body = rider->AddComponent<QuarnEngine::Rigidbody2D>();
    body->SetFreezeRotation(true);
    rider->AddComponent<QuarnEngine::BoxCollider2D>()->SetSize(QuarnEngine::Vector2(1, 1));
    loose = CreateObject("Loose");  // a collider without a body on the line
    loose->transform()->SetPosition(Vector3(-1.5f, 0.35f, 0));  // behind the rider
    loose->AddComponent<QuarnEngine::BoxCollider2D>()->SetSize(QuarnEngine::Vector2(0.2f, 0.3f));
    this->catcher = catcher;
  }
  Ref<MoveablePlatform2D> platform;
  Ref<PlatformCatcher2D> catcher;
  Ref<QuarnEngine::Rigidbody2D> body;
  Ref<QuarnEngine::GameObject> loose;
};

TEST_F(PlatformTest, CaughtBodiesMoveWithThePlatformOncePerStep) {
  SetUpScene(2);  // two lines over the same rider
  Steps(10);      // resting; the catcher has cast its lines
  ASSERT_GE(catcher->Contacts.size(), 2u);
  platform->Run();
  const float bodyX = body->position().x;
  const float looseX = loose->transform()->position().x;
  Steps(1);
  EXPECT_NEAR(platform->transform()->position().x, 0.5f, 1e-4);
  EXPECT_NEAR(body->position().x, bodyX + 0.5f, 0.01f);
  EXPECT_EQ(loose->transform()->position().x, looseX);  // no body: not carried
  Steps(3);
  EXPECT_NEAR(body->position().x, bodyX + 2.0f, 0.02f);
}

TEST_F(MoveableTest, PrefabFilesSetTheMoverAndCatcherFields) {
  ASSERT_TRUE(RegisterMoverFileTypes());
  Ref<QuarnEngine::GameObject> prefab = QuarnEngine::PrefabLoader::Parse(R"({
    "name": "Lift",
    "components": [
      { "type": "BoxCollider2D", "fields": { "size": [4, 0.5] } },
      { "type": "PlatformCatcher2D", "fields": { "areas": [
        { "from": [-2, 0.35, 0], "to": [2, 0.35, 0] } ] } },
      { "type": "MoveablePlatform2D", "fields": { "speed": 2, "moveType": 2, "updateMode": 1,
        "positions": [[0, 0, 0], [0, 4, 0]], "delay": 0.5, "runOnAwake": false } }
    ] })",
                                                                         "lift");
  ASSERT_TRUE(prefab);
  ExpectNoErrors();
  auto lift = QuarnEngine::Object::Instantiate(prefab);
  auto mover = lift->GetComponent<MoveablePlatform2D>();
  ASSERT_TRUE(mover);
  EXPECT_EQ(mover->speed, 2);
  EXPECT_EQ(mover->moveType, MoveType::Once);
  EXPECT_EQ(mover->updateMode, UpdateMode::UnscaledTime);
  EXPECT_EQ(mover->positions.size(), 2u);
  EXPECT_EQ(mover->delay, 0.5f);
  EXPECT_FALSE(mover->IsRunning());
  auto catcher = lift->GetComponent<PlatformCatcher2D>();
  ASSERT_TRUE(catcher);
  ASSERT_EQ(catcher->areas.size(), 1u);
  EXPECT_EQ(catcher->areas[0].to.x, 2);
  EXPECT_FALSE(QuarnEngine::PrefabLoader::Parse(
                   R"({ "name": "Bad", "components": [ { "type": "PlatformCatcher2D",
           "fields": { "areas": [ { "from": [0, 0, 0] } ] } } ] })",
                   "bad")
                   ->GetComponent<PlatformCatcher2D>()
                   ->areas.size());
  ExpectLog("an area is");
  QuarnEngine::Object::Destroy(prefab);
}

}  // namespace
