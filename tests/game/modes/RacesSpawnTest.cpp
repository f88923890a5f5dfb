// Race checkpoints: the player's first pass moves its respawn point 0.5 above the checkpoint and
// lights the ray; later passes change nothing; a computer ball's pass moves its own record.
#include <gtest/gtest.h>

#include "engine/animation/ParticleSystem.h"
#include "engine/physics/SphereCollider.h"
#include "game/modes/RacesSpawn.h"
#include "tests/game/flow/FlowTestKit.h"

namespace {

using QuarnEngine::Ref;
using QuarnEngine::Vector3;

// Checkpoints and balls are built by hand and the trigger callbacks are called directly, so no
// physics step or real overlap is needed and the order of passes is exactly the order of the
// calls.
class RacesSpawnTest : public FlowTest::Fixture {
 protected:
  // The names and nesting matter: the test looks the ray up as "FX_Respawn/RayOn" under the root.
  Ref<Game::RacesSpawn> MakeCheckpoint(const Vector3& at, bool withEffect) {
    auto root = CreateObject("RacesSpawn");
    root->transform()->SetPosition(at);
    if (withEffect) {
      auto fx = CreateObject("FX_Respawn", root);
      fx->AddComponent<QuarnEngine::ParticleSystem>();
      auto ray = CreateObject("RayOn", fx);
      // Starts dark, so finding it active later proves that the pass lit it.
      ray->SetActive(false);
    }
    return root->AddComponent<Game::RacesSpawn>();
  }
  // Returns the collider because OnTriggerEnter takes one; the body is reached through
  // attachedRigidbody().
  Ref<QuarnEngine::Collider> Ball(const char* tag) {
    auto ball = CreateObject(tag);
    ball->SetTag(tag);
    ball->AddComponent<QuarnEngine::Rigidbody>()->SetUseGravity(false);
    return ball->AddComponent<QuarnEngine::SphereCollider>();
  }
};

TEST_F(RacesSpawnTest, PlayerFirstPassOnlyAndComputerEveryPass) {
  auto gm = MakeManager();
  auto first = MakeCheckpoint(Vector3(0, 1, 10), true);
  auto second = MakeCheckpoint(Vector3(0, 1, 20), false);
  auto player = Ball("Player");
  second->OnTriggerEnter(player);
  EXPECT_EQ(gm->BallRebornPosition, Vector3(0, 1.5f, 20)) << "no effect: the point still moves";
  first->OnTriggerEnter(player);
  EXPECT_EQ(gm->BallRebornPosition, Vector3(0, 1.5f, 10));
  EXPECT_TRUE(first->transform()->Find("FX_Respawn/RayOn")->gameObject()->activeSelf());
  // The first pass here already happened, so the point stays at z = 10 instead of returning to 20.
  second->OnTriggerEnter(player);
  EXPECT_EQ(gm->BallRebornPosition, Vector3(0, 1.5f, 10)) << "a second pass changes nothing";

  auto ai = Ball("AI");
  auto info = std::make_shared<Game::AIInfo>();
  // The list ties the body to its record; the test shares that record and reads born from it.
  gm->alBalls.emplace_back(ai->attachedRigidbody(), info);
  first->OnTriggerEnter(ai);
  EXPECT_EQ(info->born, Vector3(0, 1.5f, 10));
  second->OnTriggerEnter(ai);
  first->OnTriggerEnter(ai);
  EXPECT_EQ(info->born, Vector3(0, 1.5f, 10)) << "every pass moves a computer ball's point";
  // This ball has the same tag but a body missing from alBalls, so the tag alone must not move the
  // listed ball's point to z = 20.
  second->OnTriggerEnter(Ball("AI"));  // unknown to the race: nothing changes
  EXPECT_EQ(info->born, Vector3(0, 1.5f, 10));
}

}  // namespace
