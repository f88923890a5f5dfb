// Tests of the 2D character controller: creation errors, small moves that add up over steps,
// the falling-speed clamp, counted jumps, the jump-abort reduction, the ground state and events,
// blocked moves into a wall while airborne, and no allocation in its per-frame and per-step work
// once its checkers exist (an allocation counter replaces the global operator new here).
#include "framework/extras/Character2D/CharacterController2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/assets/PrefabLoader.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/testing/EngineFixture.h"

namespace {
std::atomic<long long> allocations{0};
}  // namespace

// Counts every allocation of this test program (the count is read around the measured calls).
// The replacements pair malloc with free on purpose; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* Allocate(std::size_t size) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace
// Every form is replaced, so that no allocation escapes the count and every block is freed by
// the matching replacement.
void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace {

using namespace TansyFrameWork;
using QuarnEngine::BoxCollider2D;
using QuarnEngine::Ref;
using QuarnEngine::Rigidbody2D;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

constexpr float kStep = 0.02f;  // one physics step per frame

class CharacterController2DTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // A 1 × 1 box character whose body starts at `at`.
  Ref<CharacterController2D> MakeCharacter(Vector2 at) {
    auto object = CreateObject("Hero");
    object->transform()->SetPosition(Vector3(at.x, at.y, 0));
    auto body = object->AddComponent<Rigidbody2D>();
    body->SetFreezeRotation(true);
    object->AddComponent<BoxCollider2D>();
    return object->AddComponent<CharacterController2D>();
  }
  // A static box of `size` centred on `at`.
  void MakeBlock(const char* name, Vector2 at, Vector2 size) {
    auto object = CreateObject(name);
    object->transform()->SetPosition(Vector3(at.x, at.y, 0));
    object->AddComponent<BoxCollider2D>()->SetSize(size);
  }
  void Steps(int count) { StepFrames(count, kStep); }
};

TEST_F(CharacterController2DTest, CreationNeedsABodyAndASolidSimpleCollider) {
  CreateWithComponent<CharacterController2D>("NoBody");
  ExpectLog("未查询到刚体组件!");
  auto object = CreateObject("NoCollider");
  object->AddComponent<Rigidbody2D>();
  object->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
  object->AddComponent<CharacterController2D>();
  ExpectLog("查询碰撞体失败!");
  ClearLogs();
  Steps(5);  // the failed controllers stay inert
  ExpectNoErrors();
}

TEST_F(CharacterController2DTest, SmallMovesWaitAndAddUpOverSteps) {
  auto hero = MakeCharacter(Vector2(0, 5));
  hero->SetIsCheckGround(false);
  hero->Rigidbody()->SetGravityScale(0);
  hero->MoveHorizontal(0.4f);  // 0.008 this step: too small to move
  Steps(1);
  EXPECT_FLOAT_EQ(hero->Rigidbody()->position().x, 0);
  hero->MoveHorizontal(0.4f);  // 0.016 in all
  Steps(1);
  EXPECT_NEAR(hero->Rigidbody()->position().x, 0.016f, 1e-5);
  hero->MoveHorizontal(0.4f);
  Steps(1);
  EXPECT_NEAR(hero->Rigidbody()->position().x, 0.016f, 1e-5);  // waits again
}

TEST_F(CharacterController2DTest, FallingSpeedIsClampedWhateverTheSign) {
  for (float limit : {20.0f, -20.0f}) {
    auto hero = MakeCharacter(Vector2(limit, 500));
    hero->MaxFallingVelocity = limit;
    Steps(150);  // 3 s of free fall would reach 29 units per second
    EXPECT_FLOAT_EQ(hero->SpeedVertical(), -20.0f) << limit;
    EXPECT_EQ(hero->Rigidbody()->gravityScale(), 0);  // its own gravity is in charge
  }
}

TEST_F(CharacterController2DTest, LandsAndCountsJumpsUntilTheNextLanding) {
  MakeBlock("Ground", Vector2(0, 0), Vector2(40, 1));
  auto hero = MakeCharacter(Vector2(0, 1.2f));
  hero->MaxJumpCount = 2;
  std::vector<bool> groundEvents;
  hero->onGroundValueChange.AddListener(
      System::Action<bool>([&](bool value) { groundEvents.push_back(value); }));
  Steps(30);
  ASSERT_TRUE(hero->IsGrounded());
  EXPECT_NEAR(hero->Rigidbody()->position().y, 1.0f, 0.05f);
  EXPECT_EQ(hero->Rigidbody()->gravityScale(), 1);  // gravity handed back on the ground
  EXPECT_EQ(groundEvents.front(), true);

  hero->Jump(6);
  EXPECT_EQ(hero->CurrentJumpCount(), 1);
  groundEvents.clear();
  EXPECT_FALSE(hero->IsGrounded());  // rising: false, no event
  EXPECT_TRUE(groundEvents.empty());
  Steps(10);
  EXPECT_GT(hero->Rigidbody()->position().y, 1.5f);
  hero->Jump(6);  // the second jump, in the air
  EXPECT_EQ(hero->CurrentJumpCount(), 2);
  EXPECT_FLOAT_EQ(hero->SpeedVertical(), 6);
  Steps(5);
  const float speed = hero->SpeedVertical();
  hero->Jump(6);  // a third is refused
  EXPECT_EQ(hero->CurrentJumpCount(), 2);
  EXPECT_FLOAT_EQ(hero->SpeedVertical(), speed);
  Steps(200);
  EXPECT_TRUE(hero->IsGrounded());
  EXPECT_EQ(hero->CurrentJumpCount(), 0);
  hero->Jump(6);
  EXPECT_EQ(hero->CurrentJumpCount(), 1);

  hero->SetIsCheckGround(false);
  hero->Jump(6);
  ExpectLog("是否检测地面的选项未开启，无法跳跃!");
  EXPECT_EQ(hero->Rigidbody()->gravityScale(), 1);
}

TEST_F(CharacterController2DTest, ReleasingTheJumpCutsTheRiseUntilItEnds) {
  const float gravityStep = 9.81f * kStep;
  auto hero = MakeCharacter(Vector2(0, 100));
  hero->JumpStart(10, 30);
  Steps(1);
  EXPECT_NEAR(hero->SpeedVertical(), 10 - gravityStep, 1e-4);  // held: gravity only
  hero->JumpEnd();
  float before = hero->SpeedVertical();
  Steps(1);
  EXPECT_NEAR(hero->SpeedVertical(), before - gravityStep - 30 * kStep, 1e-4);
  Steps(20);  // the rise ends, the reduction is cleared
  ASSERT_LT(hero->SpeedVertical(), 0);
  before = hero->SpeedVertical();
  Steps(1);
  EXPECT_NEAR(hero->SpeedVertical(), before - gravityStep, 1e-4);

  // A negative reduction is stored as 0: releasing changes nothing.
  auto other = MakeCharacter(Vector2(50, 100));
  other->JumpStart(10, -5);
  other->JumpEnd();
  Steps(1);
  EXPECT_NEAR(other->SpeedVertical(), 10 - gravityStep, 1e-4);
}

TEST_F(CharacterController2DTest, AirborneMovesIntoATouchedWallKeepOnlyTheirVerticalPart) {
  MakeBlock("Wall", Vector2(1.5f, 0), Vector2(1, 100));
  auto hero = MakeCharacter(Vector2(0.5f, 20));
  hero->SetIsCheckWall(true);
  Steps(20);
  ASSERT_TRUE(hero->IsTouchWall());
  const float x = hero->Rigidbody()->position().x;
  const float y = hero->Rigidbody()->position().y;
  for (int i = 0; i < 10; ++i) {
    hero->MoveHorizontal(5);
    Steps(1);
  }
  EXPECT_NEAR(hero->Rigidbody()->position().x, x, 1e-3);
  EXPECT_LT(hero->Rigidbody()->position().y, y - 0.5f);
  EXPECT_LT(hero->WallInfo().normal().x, 0);
}

TEST_F(CharacterController2DTest, ARisingCharacterUnderACeilingLosesItsUpwardSpeed) {
  MakeBlock("Ground", Vector2(0, 0), Vector2(40, 1));
  MakeBlock("Ceiling", Vector2(0, 3), Vector2(40, 1));  // its bottom at 2.5
  auto hero = MakeCharacter(Vector2(0, 1.2f));
  Steps(30);
  ASSERT_TRUE(hero->IsGrounded());
  hero->Jump(8);
  float largestDrop = 0, highest = 0;
  for (int i = 0; i < 30; ++i) {
    const float before = hero->SpeedVertical();
    Steps(1);
    largestDrop = std::max(largestDrop, before - hero->SpeedVertical());
    highest = std::max(highest, hero->Rigidbody()->position().y);
  }
  EXPECT_GT(largestDrop, 3.0f);  // stopped at once, not by gravity's 0.2 per step
  EXPECT_LT(highest, 2.05f);
}

TEST_F(CharacterController2DTest, AutoRotationTiltsToTheGroundAndLevelsOnceInTheAir) {
  auto ground = CreateObject("Slope");
  ground->transform()->SetRotation(
      QuarnEngine::Quaternion::Euler(0, 0, -30));  // normal (0.5, 0.87)
  ground->AddComponent<BoxCollider2D>()->SetSize(Vector2(40, 1));
  auto hero = MakeCharacter(Vector2(0, 1.5f));
  hero->autoRotation = true;
  bool tilted = false;
  for (int i = 0; i < 60 && !tilted; ++i) {
    Steps(1);
    const float z = hero->transform()->eulerAngles().z;
    tilted = hero->IsGrounded() && std::abs(z - 330.0f) < 0.5f;
  }
  ASSERT_TRUE(tilted) << hero->transform()->eulerAngles().z;
  EXPECT_NEAR(hero->GroundInfo().normal().x, 0.5f, 1e-3);
  hero->Jump(10);
  Steps(1);
  EXPECT_NEAR(hero->transform()->eulerAngles().z, 0, 1e-3);
}

TEST_F(CharacterController2DTest, NoAllocationInTheFrameAndStepWork) {
  MakeBlock("Ground", Vector2(0, 0), Vector2(40, 1));
  MakeBlock("Wall", Vector2(3, 2), Vector2(1, 4));
  MakeBlock("Ceiling", Vector2(-3, 2.5f), Vector2(2, 1));
  auto hero = MakeCharacter(Vector2(0, 1.2f));
  hero->SetIsCheckWall(true);
  hero->SetIsCheckTop(true);
  int casts = 0;  // every confirming cast ends in a state event, so count those
  hero->onGroundValueChange.AddListener(System::Action<bool>([&](bool) { ++casts; }));
  hero->onTouchWallValueChange.AddListener(System::Action<bool>([&](bool) { ++casts; }));
  Steps(30);  // landed; the checkers exist
  // Walk into the wall and back, jumping: contacts come and go, so the checks cast again. The
  // controller's hooks are counted when called between the frames that advance the clock.
  long long allocated = 0;
  casts = 0;
  for (int i = 0; i < 200; ++i) {
    const long long before = allocations.load();
    hero->MoveHorizontal(i % 100 < 50 ? 4.0f : -4.0f);
    if (i % 40 == 0) hero->Jump(3);
    hero->FixedUpdate();
    hero->Update();
    allocated += allocations.load() - before;
    Steps(1);
  }
  EXPECT_GT(casts, 2);
  EXPECT_EQ(allocated, 0);
}

TEST_F(CharacterController2DTest, PrefabFilesSetTheSettingsAndCopiesStartAfresh) {
  ASSERT_TRUE(CharacterController2D::RegisterFileTypes());
  Ref<QuarnEngine::GameObject> prefab = QuarnEngine::PrefabLoader::Parse(R"({
    "name": "Hero",
    "components": [
      { "type": "Rigidbody2D", "fields": { "freezeRotation": true, "gravityScale": 2 } },
      { "type": "BoxCollider2D" },
      { "type": "CharacterController2D", "fields": { "isCheckWall": true, "MaxJumpCount": 3,
        "groundAngle": 20, "MaxFallingVelocity": 12, "autoRotation": true } }
    ] })",
                                                                         "hero");
  ASSERT_TRUE(prefab);
  ExpectNoErrors();
  auto hero = QuarnEngine::Object::Instantiate(prefab)->GetComponent<CharacterController2D>();
  ASSERT_TRUE(hero);
  EXPECT_TRUE(hero->IsCheckWall());
  EXPECT_TRUE(hero->IsCheckGround());
  EXPECT_EQ(hero->MaxJumpCount, 3);
  EXPECT_EQ(hero->groundAngle, 20);
  EXPECT_EQ(hero->MaxFallingVelocity, 12);
  EXPECT_TRUE(hero->autoRotation);
  hero->transform()->SetPosition(Vector3(0, 100, 0));
  Steps(200);
  EXPECT_FLOAT_EQ(hero->SpeedVertical(), -12.0f);
  hero->SetEnabled(false);
  EXPECT_EQ(hero->Rigidbody()->gravityScale(), 2);  // the body's own scale handed back
  QuarnEngine::Object::Destroy(prefab);
}

}  // namespace
