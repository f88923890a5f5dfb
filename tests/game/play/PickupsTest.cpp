// Pickups: one accepted touch by the player, none while a debug win carries the ball, and each
// kind's effect on the archive, the respawn point, the tips and the events.
#include <gtest/gtest.h>

#include "engine/graphics/MeshRenderer.h"
#include "game/play/BallController.h"
#include "game/play/Pickups.h"
#include "game/play/PlayServices.h"
#include "tests/game/play/PlayFixture.h"

namespace Game::Testing {
namespace {

// Most tests hand the player's collider straight to a pickup's trigger handler, so no physics step
// is needed and each touch happens exactly when the test says. The fixture gathers tip texts in a
// list, and event probes made in the tests record what was sent. A probe hears only events sent
// while it lives, so it must be created before the touch.
class PickupTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    PlayServices::TextTipHandler() = [this](const std::string& text) { tips.push_back(text); };
    player = CreateObject("Rigidbody");
    player->SetTag("Player");
    playerCollider = player->AddComponent<SphereCollider>();
  }
  void TearDown() override {
    // The handler captures this fixture, so it has to go before the fixture does; a later tip
    // would otherwise write into a dead object.
    PlayServices::TextTipHandler() = nullptr;
    PlayTest::TearDown();
  }

  // A checkpoint under "ResetRoot" at `index` holding a pickup object of kind T.
  template <class T>
  Ref<T> MakeCheckpoint(int index, const Vector3& position) {
    Ref<GameObject> root = CreateObject("ResetRoot");
    Ref<GameObject> point;
    // Creates all siblings up to the index and keeps the last one, so the checkpoint's place under
    // its parent equals the index. The respawn test expects that number back.
    for (int i = 0; i <= index; ++i) point = CreateObject("Reset" + std::to_string(i), root);
    point->transform()->SetPosition(position);
    point->transform()->SetLocalEulerAngles(Vector3(0, 30, 0));
    Ref<GameObject> fx = CreateObject("FX_Respawn", point);
    ray = CreateObject("RayOn", fx);
    ray->SetActive(false);
    Ref<GameObject> spawn = CreateObject("SpawnPoint", point);
    pad = CreateObject("spawnPoint.001", spawn)->AddComponent<MeshRenderer>();
    Ref<GameObject> pickup = CreateObject("Obj_ResetObj(Clone)", point);
    // The order of these children matters: this one is child 0, the next two are 1 and 2, and the
    // race ticket test looks up child 1 by position.
    idle = CreateObject("FX_2", pickup);
    CreateObject("Ball", pickup);
    CreateObject("Ticket", pickup);
    // Added last, because a pickup may look up the objects around it as soon as it is added.
    return pickup->AddComponent<T>();
  }

  // Goes through the base type, so one helper serves each kind of pickup.
  void Touch(const Ref<BaseProp>& prop, const Ref<Collider>& by) { prop->OnTriggerEnter(by); }
  void Touch(const Ref<BaseProp>& prop) { Touch(prop, playerCollider); }

  std::vector<std::string> tips;
  Ref<GameObject> player;
  Ref<Collider> playerCollider;
  Ref<GameObject> ray, idle;
  Ref<MeshRenderer> pad;
};

TEST_F(PickupTest, CoinAddsTenOnceWithoutSavingAndFliesAway) {
  EventProbe<E::PlayGetCoinParticle> particles;
  Ref<GameObject> holder = CreateObject("Coins");
  Ref<GameObject> fx = CreateObject("FX_Pickup_Coin", holder);
  fx->SetActive(false);
  Ref<GameObject> coinObject = CreateObject("Prop_Coin", holder);
  Ref<GameObject> coinSkin = CreateObject("Coin", coinObject);
  auto coin = coinObject->AddComponent<Prop_Coin>();
  // The coin has found its child by the time it is added, so the child must be created first.
  EXPECT_EQ(coin->skin, coinSkin->transform());

  Touch(coin);
  // The second touch must change nothing: the total stays 10, with one tip and one particle event.
  Touch(coin);
  EXPECT_EQ(Archive::Default().coin(), 10);
  EXPECT_EQ(game->coinReward, 10);
  EXPECT_EQ(tips, std::vector<std::string>{"+10"});
  EXPECT_EQ(particles.count(), 1);
  EXPECT_TRUE(fx->activeSelf());
  EXPECT_TRUE(coin->picked());

  // The destroy sits at 1.3 s of the flight's eased timeline, which OutQuart reaches early.
  StepFrames(18);  // 0.3 s: still flying
  EXPECT_TRUE(coinObject);
  StepFrames(72);  // past the 1.5 s of the flight
  EXPECT_FALSE(coinObject);

  // Drops the archive held in memory, so the next access shows only what was stored.
  Archive::ResetDefault();
  EXPECT_EQ(Archive::Default().coin(), 0);  // not saved at pickup
}

// Each refusal is tried with the other conditions met, so only one cause can explain it. The
// refused touches must not use the coin up either, which the final accepted touch proves.
TEST_F(PickupTest, IgnoredWhileTestWinnerOrPlayStoppedOrTouchedByAnotherObject) {
  Ref<GameObject> coinObject = CreateObject("Prop_Coin");
  CreateObject("Coin", coinObject);
  auto coin = coinObject->AddComponent<Prop_Coin>();
  game->IsTestWinner = true;
  Touch(coin);
  game->IsTestWinner = false;
  game->isGameRunning = false;  // e.g. the reward screens after a win, the ball rolling on
  Touch(coin);
  game->isGameRunning = true;
  Ref<GameObject> other = CreateObject("Rock");
  Touch(coin, other->AddComponent<SphereCollider>());
  EXPECT_FALSE(coin->picked());
  EXPECT_EQ(Archive::Default().coin(), 0);
  Touch(coin);
  EXPECT_EQ(Archive::Default().coin(), 10);
}

// The one test here that takes a pickup through real physics. The player starts 3 above the coin
// and has 1.2 s to fall, enough at 9.81 gravity for about 7 units, so it passes right through the
// trigger.
TEST_F(PickupTest, PlayerEnteringTheTriggerTakesTheCoin) {
  Ref<GameObject> coinObject = CreateObject("Prop_Coin");
  CreateObject("Coin", coinObject);
  auto trigger = coinObject->AddComponent<SphereCollider>();
  trigger->SetIsTrigger(true);
  auto coin = coinObject->AddComponent<Prop_Coin>();
  player->transform()->SetPosition(Vector3(0, 3, 0));
  player->AddComponent<Rigidbody>();
  StepSteps(60);  // falls through the coin
  EXPECT_TRUE(coin->picked());
  EXPECT_EQ(Archive::Default().coin(), 10);
}

// A row gives the keys held before the touch, the count and tip expected after it, and whether the
// key object outlives the next frame.
struct KeyCase {
  int held;
  int after;
  const char* tip;
  bool keyStays;
};
// Test names show the case (the default print is the struct's bytes, pointers included).
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.held << " keys held";
}

class KeyTest : public PickupTest, public ::testing::WithParamInterface<KeyCase> {};

// An accepted key raises the count, stays in the scene and sends its model with the event. At the
// limit of 3 the count holds, no event is sent and the object is removed.
TEST_P(KeyTest, KeyCountAndTip) {
  const KeyCase c = GetParam();
  EventProbe<E::AddKey> added;
  Archive::Default().key = c.held;
  Ref<GameObject> keyObject = CreateObject("Prop_Key");
  Ref<GameObject> model = CreateObject("KeyModel", keyObject);
  auto key = keyObject->AddComponent<Prop_Key>();
  Touch(key);
  StepFrame();
  EXPECT_EQ(Archive::Default().key, c.after);
  EXPECT_EQ(tips, std::vector<std::string>{c.tip});
  EXPECT_EQ(static_cast<bool>(keyObject), c.keyStays);
  // Stops the test on a wrong count, so the first value is not read from an empty list below.
  ASSERT_EQ(added.count(), c.keyStays ? 1 : 0);
  if (c.keyStays) {
    EXPECT_EQ(added.values[0]->key, model->transform());
  }
}

INSTANTIATE_TEST_SUITE_P(Held, KeyTest,
                         ::testing::Values(KeyCase{0, 1, "KEY FOUND", true},
                                           KeyCase{2, 3, "KEY FOUND", true},
                                           KeyCase{3, 3, "KEY FULL", false}));

// The respawn point lies 0.6 above the checkpoint, so y 1 becomes 1.6. Its rotation combines the
// camera offset (10, 0, 0) with the checkpoint's own turn (0, 30, 0). Taking the checkpoint also
// clears the 2 deaths counted so far.
TEST_F(PickupTest, CheckpointMovesTheRespawnPointAndLightsThePad) {
  game->CurrentLevelDeathCount = 2;
  game->CameraFollowRotationOffset = Vector3(10, 0, 0);
  auto life = MakeCheckpoint<Prop_LifeBall>(1, Vector3(3, 1, 20));
  Touch(life);
  EXPECT_NEAR((game->BallRebornPosition - Vector3(3, 1.6f, 20)).magnitude(), 0, 1e-4f);
  EXPECT_NEAR((game->BallRebornRotation - Vector3(10, 30, 0)).magnitude(), 0, 1e-3f);
  EXPECT_EQ(game->CurrentLevelDeathCount, 0);
  EXPECT_EQ(game->currentResetPointIndex, 1);
  EXPECT_TRUE(ray->activeSelf());
  EXPECT_FALSE(idle->activeSelf());
}

// The ticket is expected whenever the count after the touch is 5, whether the touch raised it to 5
// or it was there already.
struct LifeCase {
  int held;
  int after;
  bool showsTicket;
};
void PrintTo(const LifeCase& c, std::ostream* os) {
  *os << c.held << " lives held";
}

class LifeBallTest : public PickupTest, public ::testing::WithParamInterface<LifeCase> {};

// A touch at 5 lives adds nothing but still sends the same events and tip, so listeners cannot
// take an event as proof of a gained life.
TEST_P(LifeBallTest, OneLifeUpToFiveSavedWithTheEvents) {
  const LifeCase c = GetParam();
  EventProbe<E::ShowRacesTicket> shows;
  EventProbe<E::IncreaseLifeBall> increases;
  EventProbe<E::ChangeLifeBall> changes;
  Archive::Default().lifeBallCount = c.held;
  auto life = MakeCheckpoint<Prop_LifeBall>(0, Vector3::zero());
  Touch(life);
  Touch(life);
  EXPECT_EQ(tips, std::vector<std::string>{"1 BALL"});
  EXPECT_EQ(shows.count(), c.showsTicket ? 1 : 0);
  ASSERT_EQ(increases.count(), 1);
  EXPECT_EQ(increases.values[0]->lifeBallCount, c.after);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes.values[0]->isMaxLife, c.after > 4);
  EXPECT_FALSE(changes.values[0]->isLevelChanged);
  // The event carries the id of the pickup that was taken; the scene test tells a death's change
  // apart by an id of 0.
  EXPECT_EQ(changes.values[0]->currentTriggerInstanceId, life->GetInstanceID());
  Archive::ResetDefault();
  EXPECT_EQ(Archive::Default().lifeBallCount, c.after);  // saved
}

INSTANTIATE_TEST_SUITE_P(Held, LifeBallTest,
                         ::testing::Values(LifeCase{3, 4, false}, LifeCase{4, 5, true},
                                           LifeCase{5, 5, true}));

TEST_F(PickupTest, RaceTicketLeavesLivesAndShowsTheTicketOnlyAtFive) {
  for (const int lives : {4, 5}) {
    // Made inside the loop, so each pass starts counting from zero.
    EventProbe<E::ShowRacesTicket> shows;
    EventProbe<E::AddRacesTicket> tickets;
    EventProbe<E::ChangeLifeBall> changes;
    Archive::Default().lifeBallCount = lives;
    auto ticket = MakeCheckpoint<Prop_RacesTicket>(0, Vector3::zero());
    Touch(ticket);
    EXPECT_EQ(Archive::Default().lifeBallCount, lives);
    // Four lives show no ticket here, while a life ball taken at four does: that one raises the
    // count to 5 first, and this pickup leaves it alone.
    EXPECT_EQ(shows.count(), lives >= 5 ? 1 : 0);
    ASSERT_EQ(tickets.count(), 1);
    EXPECT_EQ(tickets.values[0]->ticket, ticket->transform()->GetChild(1));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.values[0]->isMaxLife, lives > 4);
    EXPECT_EQ(game->CurrentLevelDeathCount, 0);
  }
}

TEST_F(PickupTest, AdTicketAddsOneSavesAndGoes) {
  EventProbe<E::AddAdTicket> added;
  // The starting amount is read and not assumed, so the check holds for any default.
  const int before = Archive::Default().adTicket;
  Ref<GameObject> object = CreateObject("Prop_ADTicket");
  auto ticket = object->AddComponent<Prop_ADTicket>();
  Touch(ticket);
  EXPECT_EQ(added.count(), 1);
  EXPECT_EQ(tips, std::vector<std::string>{"1 ADTicket"});
  StepFrames(40);
  EXPECT_FALSE(object);
  // Unlike a coin, this pickup must survive the reload, because it is saved when taken.
  Archive::ResetDefault();
  EXPECT_EQ(Archive::Default().adTicket, before + 1);
}

// At 100 degrees per second, 30 frames turn the skin by 50. The same number of frames after the
// touch would add another 50 if the spin went on.
TEST_F(PickupTest, SkinSpinsUntilTaken) {
  Ref<GameObject> object = CreateObject("Prop_LifeBall");
  auto life = object->AddComponent<Prop_LifeBall>();
  life->skin = CreateObject("Skin", object)->transform();
  StepFrames(30);  // 0.5 s at 100 degrees per second
  EXPECT_NEAR(life->skin->localEulerAngles().y, 50, 0.5f);
  Touch(life);
  const float taken = life->skin->localEulerAngles().y;
  StepFrames(30);
  EXPECT_FLOAT_EQ(life->skin->localEulerAngles().y, taken);
}

}  // namespace
}  // namespace Game::Testing
