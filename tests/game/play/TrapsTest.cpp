// Traps and launchers: the launcher's cycle, the spawner's projectiles and their lifetime, the
// bumper's push, the hammer's swing and the water's gate on play.
#include <gtest/gtest.h>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "game/data/Archive.h"
#include "game/play/Traps.h"
#include "tests/game/play/PlayFixture.h"

namespace Game::Testing {
namespace {

using TrapTest = PlayTest;

// Each test builds a small object tree by hand, adds one trap component and drives it in one of
// three ways: fixed steps of 0.02 s, frames, or a direct call to its collision handler. It then
// reads back positions, angles, velocities, object counts or event counts. Child objects are
// created before the component, which looks up its parts by name. The spawner tests also load
// assets, so they use their own stepping helper that finishes pending reads before each step.
TEST_F(TrapTest, LauncherWithDefaultsShootsToThreeAndCyclesInThreePointSeven) {
  Ref<GameObject> root = CreateObject("PowerLaunch");
  CreateObject("BumperBase", root);
  Ref<GameObject> container = CreateObject("BumperContainer", root);
  Ref<GameObject> leg = CreateObject("Leg", root);
  CreateObject("Piston", leg);
  for (int i = 0; i < 6; ++i) CreateObject("Coil_0" + std::to_string(i), leg);
  auto launch = root->AddComponent<PowerLaunch>();
  auto z = [&] { return container->transform()->localPosition().z; };

  // No step has run yet, so adding the component alone must place the container at 1 and give it a
  // kinematic body.
  EXPECT_FLOAT_EQ(z(), 1.0f);
  EXPECT_TRUE(container->GetComponent<Rigidbody>()->isKinematic());
  StepSteps(120);  // 2.4 s: compressed (c = 0, so at rest) and held
  EXPECT_NEAR(z(), 1.0f, 1e-3f);
  EXPECT_TRUE(launch->compressed());
  EXPECT_FALSE(launch->launching());
  StepSteps(20);  // 2.8 s: the 0.2 s launch from 2.5 s is over
  EXPECT_NEAR(z(), 3.0f, 0.02f);
  StepSteps(40);  // 3.6 s: still resting out
  EXPECT_NEAR(z(), 3.0f, 0.02f);
  EXPECT_FALSE(launch->compressed());
  // 265 steps have now run, 5.3 s. The second cycle starts at 3.7 s and its 1.5 s compression ends
  // at 5.2 s, so this samples the hold just after it.
  StepSteps(85);  // 5.3 s: the next compression brought it back over 1.5 s
  EXPECT_NEAR(z(), 1.0f, 0.02f);
  EXPECT_TRUE(launch->compressed());
}

TEST_F(TrapTest, LauncherWithoutPartsLogsAndDoesNothing) {
  Ref<GameObject> root = CreateObject("PowerLaunch");
  root->AddComponent<PowerLaunch>();
  ExpectLog("未找到BumperContainer节点！");
  ExpectLog("未找到Leg节点！");
  // 200 steps are 4 s, longer than one 3.7 s cycle, so a cycle that ran without its parts would
  // show up here.
  StepSteps(200);
}

class SpawnerTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Assets::Initialize(std::string(QUARN_SOURCE_DIR) + "/tests/game/play/data");
  }
  // Finishing the reads before every step makes loading take a fixed number of steps instead of
  // depending on disk speed, which the timed counts below rely on.
  void Step(int steps) {
    for (int i = 0; i < steps; ++i) {
      Addressables::WaitForPendingReads();
      StepSteps(1);
    }
  }
  static int Projectiles() {
    int count = 0;
    for (const auto& object : SceneManager::GetActiveScene().GetRootGameObjects()) {
      // Searching backwards from position 0 can match only at the start of the name, so this is a
      // prefix test and a suffix on an instance's name does no harm.
      if (object->name().rfind("Projectile_Ball", 0) == 0) ++count;
    }
    return count;
  }
};

TEST_F(SpawnerTest, ShotProjectilesDieAfterDestroyTime) {
  auto spawner = CreateWithComponent<PistolGenerator>("Spawner");
  spawner->isRig = true;
  // An interval of 100 s leaves room for just one shot during the test.
  spawner->GenTime = 100;
  spawner->DestoryTime = 1;
  Step(5);
  ASSERT_EQ(Projectiles(), 1);
  // The shot left by step 5 at the latest, so 55 more steps make it at least 1.1 s old, past its 1
  // s lifetime.
  Step(55);  // 1.1 s
  EXPECT_EQ(Projectiles(), 0);
}

// With neither a target nor isRig set, the missing target is logged, yet the projectile still
// appears and its lifetime still ends it.
TEST_F(SpawnerTest, ProjectilesWithoutTargetStillDie) {
  auto spawner = CreateWithComponent<PistolGenerator>("Spawner");
  spawner->GenTime = 100;
  spawner->DestoryTime = 1;
  Step(5);
  ExpectLog("PistolGenerator: GenPos is not assigned.");
  ASSERT_EQ(Projectiles(), 1);
  Step(55);
  EXPECT_EQ(Projectiles(), 0);
}

TEST_F(SpawnerTest, MovedProjectileReachesItsTargetAndGoesAwayEvenAfterTheSpawner) {
  auto spawner = CreateWithComponent<PistolGenerator>("Spawner");
  Ref<GameObject> target = CreateObject("Target");
  target->transform()->SetPosition(Vector3(0, 0, 5));
  spawner->GenPos = target->transform();
  spawner->GenTime = 100;
  Step(5);
  ASSERT_EQ(Projectiles(), 1);
  // The projectile is in flight here, so its movement and its removal must not depend on the
  // spawner staying alive.
  QuarnEngine::Object::Destroy(spawner->gameObject());
  Step(25);  // half a second at 5 per second: 2.5 along
  ASSERT_EQ(Projectiles(), 1);
  // It has 5 units to go and disappears within one unit of the target: 4 units at 5 per second
  // take 0.8 s.
  Step(40);  // within one unit of the target by 0.8 s
  EXPECT_EQ(Projectiles(), 0);
}

TEST_F(SpawnerTest, ZeroGenTimeMeansOneSecondAndAssetsAreLoadedOnceAndReleased) {
  const size_t before = Addressables::LoadedAssetCount();
  Ref<GameObject> object = CreateObject("Spawner");
  object->SetActive(false);  // the scene's values are in place before the loop starts
  auto spawner = object->AddComponent<PistolGenerator>();
  spawner->isRig = true;
  spawner->GenTime = 0;
  // The long lifetime keeps every projectile alive, so the count below equals the number of shots.
  spawner->DestoryTime = 100;
  object->SetActive(true);
  Step(110);  // 2.2 s: projectiles at 0, 1 and 2 s
  EXPECT_EQ(Projectiles(), 3);
  // Three shots still hold two assets, so a shot must reuse what is loaded instead of loading it
  // again.
  EXPECT_EQ(spawner->heldAssetCount(), 2u);
  EXPECT_GT(Addressables::LoadedAssetCount(), before);
  QuarnEngine::Object::Destroy(spawner->gameObject());
  Step(2);
  EXPECT_EQ(Addressables::LoadedAssetCount(), before);
}

TEST(PistolGeneratorAddress, SkinOfTheSelectedTheme) {
  Archive archive;
  Archive::ResetDefault();
  // Selections 1 and 7 must both end at the second entry, whose Id of 2 goes with Skin03 in the
  // address.
  Archive::Default().RuntimeSkyBoxes = {RuntimeSkyBox{}, RuntimeSkyBox{}};
  Archive::Default().RuntimeSkyBoxes[1].Id = 2;
  Archive::Default().selectedSkyboxId = 1;
  EXPECT_EQ(PistolGenerator::SkinMaterialAddress(), "SceneSkin/Skin03/Tumbler_Skin03.mat");
  Archive::Default().selectedSkyboxId = 7;  // out of range: the last theme
  EXPECT_EQ(PistolGenerator::SkinMaterialAddress(), "SceneSkin/Skin03/Tumbler_Skin03.mat");
  // The default archive is shared, so these themes must not stay behind for other tests.
  Archive::ResetDefault();
}

TEST_F(TrapTest, BumperPushesHorizontallyOnly) {
  Ref<GameObject> root = CreateObject("Bumper");
  Ref<GameObject> holder = CreateObject("Holder", root);
  Ref<GameObject> bodyObject = CreateObject("Body", root);
  auto spring = CreateObject("Spring", holder)->AddComponent<Spring>();
  spring->speed = 20;
  EXPECT_EQ(spring->body, bodyObject->transform());
  Ref<GameObject> ball = CreateObject("Ball");
  ball->transform()->SetPosition(Vector3(3, 4, 0));
  auto collider = ball->AddComponent<SphereCollider>();
  auto rb = ball->AddComponent<Rigidbody>();
  // Gravity would add vertical speed during the step and spoil the check that y stays 0.
  rb->SetUseGravity(false);
  spring->OnCollisionEnter(Collision(collider, rb, Vector3::zero(), Vector3::zero(), {}));
  StepSteps(1);
  // The ball sits at (3, 4, 0), 5 units from the bumper, so the direction is (0.6, 0.8, 0).
  // Dropping y without normalizing again leaves 20 * 0.6 = 12; normalizing again would give 20.
  EXPECT_NEAR(rb->velocity().x, 20 * 0.6f, 1e-3f);
  EXPECT_NEAR(rb->velocity().y, 0, 1e-4f);
}

TEST_F(TrapTest, HammerSwingsBetweenItsBoundsTurningThreeDegreesShort) {
  Ref<GameObject> root = CreateObject("Hammer");
  Ref<GameObject> body = CreateObject("Head", root);
  // Starting at 180 keeps the whole swing away from the jump between 0 and 360, so a plain minimum
  // and maximum are enough.
  body->transform()->SetLocalEulerAngles(Vector3(0, 180, 0));
  auto hammer = root->AddComponent<Hammer>();
  float low = 360, high = 0;
  bool turned = false;
  for (int i = 0; i < 600; ++i) {
    StepFrame();
    const float y = body->transform()->localEulerAngles().y;
    low = std::min(low, y);
    high = std::max(high, y);
    if (!hammer->swingingLeft()) turned = true;
  }
  EXPECT_TRUE(turned);
  EXPECT_GT(low, 135.0f);
  // The swing is 45 degrees either side of 180, 135 to 225. Turning 3 degrees short gives 138 and
  // 222, with 0.01 allowed for rounding.
  EXPECT_LE(low, 138.01f);
  EXPECT_LT(high, 225.0f);
  EXPECT_GE(high, 221.99f);
}

TEST_F(TrapTest, HammerWithTinyAmplitudeTurnsEveryFrame) {
  Ref<GameObject> root = CreateObject("Hammer");
  CreateObject("Head", root)->transform()->SetLocalEulerAngles(Vector3(0, 180, 0));
  auto hammer = root->AddComponent<Hammer>();
  // An amplitude equal to the 3 degree margin puts both turning points at the starting angle, so
  // the direction flips on every frame.
  hammer->MaxRota = 3;
  bool last = hammer->swingingLeft();
  for (int i = 0; i < 5; ++i) {
    StepFrame();
    EXPECT_NE(hammer->swingingLeft(), last);
    last = hammer->swingingLeft();
  }
}

TEST_F(TrapTest, WaterResetsThePlayerOnlyWhilePlaying) {
  EventProbe<E::ResetSnowLifeBall> resets;
  auto water = CreateWithComponent<WaterDeath>("Water");
  Ref<GameObject> ball = CreateObject("Ball");
  ball->SetTag("Player");
  auto collider = ball->AddComponent<SphereCollider>();
  // The same contact is used for both calls, so only the running flag can explain the different
  // counts.
  const Collision contact(collider, Ref<Rigidbody>(), Vector3::zero(), Vector3::zero(), {});
  game->isGameRunning = false;
  water->OnCollisionEnter(contact);
  EXPECT_EQ(resets.count(), 0);
  game->isGameRunning = true;
  water->OnCollisionEnter(contact);
  EXPECT_EQ(resets.count(), 1);
}

}  // namespace
}  // namespace Game::Testing
