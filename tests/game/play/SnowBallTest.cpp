// The snowball race's balls on their own: growth over snow paths, bridge pieces, the contact
// rule and its fragments, the goal, and the computer balls' plane, door and next states.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/graphics/MeshRenderer.h"
#include "framework/utilities/MonoAPI.h"
#include "game/play/SnowAIBallController.h"
#include "game/play/SnowBallController.h"
#include "tests/game/play/PlayFixture.h"

namespace Game::Testing {
namespace {

// Exercises the player's and the computer's snowball controllers on small hand-built objects, by
// calling their checks and trigger handlers directly or by stepping a few frames, without loading
// the game scene. The base fixture switches the game to the snow mode and builds a ball, a skin
// and a snowball that hangs under the skin; the derived fixtures add case parameters or a computer
// ball with its roads. Helpers pass their objects on through shared members, so the newest ball
// made owns `skin`, `snow` and `body`. The bridge tests first detach the snowball from its skin,
// then place it exactly over a piece.
class SnowTest : public PlayTest {
 protected:
  // The base set-up has to run first, since `game` is used right after it.
  void SetUp() override {
    PlayTest::SetUp();
    game->GameMode = GameMode::SnowGame;
  }

  // A snowball object as the template makes it: a sphere named "SnowBall" whose body is
  // frozen on every axis and floats (the skin carries it).
  Ref<GameObject> MakeSnowBall(const Ref<GameObject>& parent) {
    // The name matters: Fragments() finds snowballs by this prefix.
    Ref<GameObject> snow = CreateObject("SnowBall", parent);
    // With radius 0.5 a snowball scaled by k reaches k * 0.5 from its centre, which the placement
    // check in the growth test relies on.
    snow->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto rb = snow->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    return snow;
  }

  // The player's snowball ball at `position` with its skin and snowball.
  Ref<SnowBallController> MakePlayer(const Vector3& position) {
    auto ball = MakeBall<SnowBallController>(position, 100, false);
    skin = CreateObject("Skin");
    CreateObject("Ball", skin);
    skin->transform()->SetPosition(position);
    ball->SetBallSkin(skin, 0);
    // Hanging under the skin, the snowball has its place and scale in the skin's space, and
    // Fragments() leaves it out until a test detaches it.
    snow = MakeSnowBall(skin);
    ball->SetSnowBall(snow);
    return ball;
  }

  // A collision record whose other side is `other`'s collider.
  static Collision Touching(const Ref<GameObject>& other) {
    // Only the collider is filled in; the rest is null, zero or empty, so this suits rules that
    // look at the object touched. `other` needs its collider before the call.
    return Collision(other->GetComponent<Collider>(), nullptr, Vector3(), Vector3(), {});
  }

  // Free snowball fragments in the scene (snowball-named sphere objects without a parent).
  static int Fragments() {
    int n = 0;
    for (const auto& c : Object::FindObjectsOfType<SphereCollider>()) {
      const Ref<GameObject> go = c->gameObject();
      // A prefix match also accepts longer names. The parent test drops snowballs still on a skin,
      // but a loose "SnowBall" that the test made itself is counted too, and the caller has to
      // subtract it.
      if (go->name().starts_with("SnowBall") && !go->transform()->parent()) ++n;
    }
    return n;
  }

  // A bridge piece (a trigger with its mesh hidden) of `tag` whose top is at y 0, under x/z.
  Ref<GameObject> MakePiece(const std::string& tag, const Vector3& at) {
    Ref<GameObject> piece = CreateObject("Piece");
    piece->SetTag(tag);
    // The box is 0.5 high, so a centre at -0.25 puts its top at 0. The y of `at` is ignored.
    piece->transform()->SetPosition(Vector3(at.x, -0.25f, at.z));
    auto box = piece->AddComponent<BoxCollider>();
    box->SetSize(Vector3(4, 0.5f, 1));
    // Trigger and hidden mesh together are the unbuilt state; the bridge tests read both to tell
    // whether a piece was built.
    box->SetIsTrigger(true);
    piece->AddComponent<MeshRenderer>()->SetEnabled(false);
    return piece;
  }

  Ref<GameObject> skin, snow;
};

// ---------------------------------------------------------------- growth

struct GrowthCase {
  const char* ground;
  Vector3 velocity;
  float expected;  // after 10 frames of 0.02 s
};
// Test names show the case (the default print is the struct's bytes, pointers included).
void PrintTo(const GrowthCase& c, std::ostream* os) {
  *os << c.ground << " at " << c.velocity.x << "," << c.velocity.y << "," << c.velocity.z;
}

class SnowGrowthTest : public SnowTest, public ::testing::WithParamInterface<GrowthCase> {};

// Growth needs a snow path below and a horizontal speed above 2, and then adds 0.2 per second: ten
// steps of 0.02 s give 0.04.
TEST_P(SnowGrowthTest, GrowsOnlyFastOverSnowPaths) {
  const GrowthCase c = GetParam();
  MakeGround(0, c.ground);
  auto ball = MakePlayer(Vector3(0, 0.5f, 0));
  for (int i = 0; i < 10; ++i) {
    // Set again before each step, so that gravity or ground contact in one step can't change the
    // speed the next one is judged by.
    body->SetVelocity(c.velocity);
    StepSteps(1);
  }
  EXPECT_NEAR(ball->snowProgress, c.expected, 1e-4f);
  // The snowball sits in front of the ball, scaled by its size (placed before the frame's growth).
  const float k = snow->transform()->localScale().x;
  // The scale is five times the progress but lags one step behind. In the growing case that is
  // (0.04 - 0.004) * 5 = 0.18; without growth both sides are 0.
  EXPECT_NEAR(k, (ball->snowProgress - (c.expected > 0 ? 0.02f * 0.2f : 0)) * 5, 1e-3f);
  // The centre moves forward by the snowball's own radius, so its near side stays 0.75 ahead at
  // every size. For k = 0.18 the centre is at 0.84.
  EXPECT_NEAR(snow->transform()->localPosition().z, 0.75f + k * 0.5f, 1e-3f);
}

// The first case grows; each of the others fails one condition: enough speed, speed along the
// ground, or the snow path.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnowGrowthTest,
    ::testing::Values(GrowthCase{"Collision_path", Vector3(3, 0, 0), 10 * 0.02f * 0.2f},
                      GrowthCase{"Collision_path", Vector3(1.5f, 0, 1.2f), 0},  // 1.92 < 2
                      GrowthCase{"Collision_path", Vector3(0, -4, 0), 0},       // falling
                      GrowthCase{"Collision_ice", Vector3(3, 0, 0), 0}));

TEST_F(SnowTest, GrowthStopsAtFullSizeAndResetClearsIt) {
  MakeGround(0);
  auto ball = MakePlayer(Vector3(0, 0.5f, 0));
  // Starting above full size shows the limit pulling the value back. The bound below leaves room
  // for one frame's growth on top of 1.
  ball->snowProgress = 1.3f;
  ball->UpdateSnowProgress();
  EXPECT_LE(ball->snowProgress, 1.0f + 0.2f * Time::deltaTime() + 1e-5f);
  // The test steps no frame of its own before this, so the player's ball must already be listening
  // by now.
  Brace::Event::EventKit::Emit<E::ResetSnowLifeBall>();
  EXPECT_EQ(ball->snowProgress, 0.0f);
}

// ---------------------------------------------------------------- bridges

TEST_F(SnowTest, EachBridgePieceCostsATenthOnce) {
  // The ball stands 20 units behind the piece, so only the detached snowball can be what reaches
  // it.
  auto ball = MakePlayer(Vector3(0, 0.5f, -20));
  snow->transform()->SetParent(nullptr);
  snow->transform()->SetPosition(Vector3(0, 0.5f, 0));
  Ref<GameObject> piece = MakePiece("DynamicPath", Vector3(0, 0, 0));
  // More than a tenth, so the piece can be paid for: 0.35 - 0.1 = 0.25.
  ball->snowProgress = 0.35f;
  ball->CheckSnowDynamicPlane();
  EXPECT_NEAR(ball->snowProgress, 0.25f, 1e-5f);
  EXPECT_FALSE(piece->GetComponent<BoxCollider>()->isTrigger());
  EXPECT_TRUE(piece->GetComponent<MeshRenderer>()->enabled());
  ball->CheckSnowDynamicPlane();  // built: solid now, no second cost
  EXPECT_NEAR(ball->snowProgress, 0.25f, 1e-5f);
}

TEST_F(SnowTest, ASnowballOfATenthOrLessBuildsNothingAndIsSpent) {
  auto ball = MakePlayer(Vector3(0, 0.5f, -20));
  snow->transform()->SetParent(nullptr);
  snow->transform()->SetPosition(Vector3(0, 0.5f, 0));
  Ref<GameObject> piece = MakePiece("DynamicPath", Vector3(0, 0, 0));
  // A computer ball's piece is not the player's to build.
  Ref<GameObject> aiPiece = MakePiece("DynamicAIPath", Vector3(10, 0, 0));
  // Exactly a tenth is the edge: it isn't enough to build, and the remainder is lost rather than
  // kept.
  ball->snowProgress = 0.1f;
  ball->CheckSnowDynamicPlane();
  EXPECT_EQ(ball->snowProgress, 0.0f);
  EXPECT_TRUE(piece->GetComponent<BoxCollider>()->isTrigger());
  EXPECT_FALSE(piece->GetComponent<MeshRenderer>()->enabled());
  snow->transform()->SetPosition(Vector3(10, 0.5f, 0));
  // Plenty to pay for a piece, so the unchanged progress shows that the tag decides and that a
  // piece of the other kind doesn't use up the snow either.
  ball->snowProgress = 0.5f;
  ball->CheckSnowDynamicPlane();
  EXPECT_EQ(ball->snowProgress, 0.5f);
  EXPECT_TRUE(aiPiece->GetComponent<BoxCollider>()->isTrigger());
}

// ---------------------------------------------------------------- contacts and fragments

struct ContactCase {
  const char* name;
  // Whether the object hangs under another skin. A "SnowBall" without a parent counts as a loose
  // fragment.
  bool parented;
  // Compared with the player's snowball, which the test sets to scale 1.
  float scale;
  const char* tag;
  // Whether the contact calls the reset callback and leaves fragments behind.
  bool breaks;
  // Whether a particle burst appears; this can happen without a break.
  bool burst;
};
void PrintTo(const ContactCase& c, std::ostream* os) {
  *os << c.name << (c.parented ? " skin" : "") << " x" << c.scale << " tagged " << c.tag;
}

class SnowContactTest : public SnowTest, public ::testing::WithParamInterface<ContactCase> {};

// Calls the contact handler directly with a made-up collision, so the rule is checked without
// depending on physics to bring the two objects together.
TEST_P(SnowContactTest, BreaksOnBiggerSnowballsAndWalls) {
  const ContactCase c = GetParam();
  auto ball = MakePlayer(Vector3(0, 0.5f, 0));
  snow->transform()->SetLocalScale(Vector3(1, 1, 1));
  Ref<GameObject> burstTemplate = CreateObject("FX_Bounm");
  burstTemplate->AddComponent<ParticleSystem>();
  // The template stays inactive and is skipped by the count below, so that only bursts made from
  // it are counted.
  burstTemplate->SetActive(false);
  game->snowBounm = burstTemplate;
  Ref<GameObject> holder = CreateObject("OtherSkin");
  Ref<GameObject> other = CreateObject(c.name, c.parented ? holder : Ref<GameObject>());
  other->SetTag(c.tag);
  other->transform()->SetPosition(Vector3(7, 0, 0));
  other->transform()->SetLocalScale(Vector3(c.scale, c.scale, c.scale));
  other->AddComponent<SphereCollider>();
  int resets = 0;
  SnowBallControllerExtension::BindCollisionEnterEvent(*ball, Touching(other), snow,
                                                       [&resets] { ++resets; });
  EXPECT_EQ(resets, c.breaks ? 1 : 0);
  // A loose "SnowBall" made by this test matches Fragments() itself and is taken off: in the
  // fragment case 1 - 1 = 0. The "Ground" object has no parent either, but its name doesn't match.
  const int fragments = Fragments() - (c.parented ? 0 : (std::string(c.name) == "SnowBall"));
  if (c.breaks) {
    // The number of fragments varies, so only its range of one to four is checked.
    EXPECT_GE(fragments, 1);
    EXPECT_LE(fragments, 4);
  } else {
    EXPECT_EQ(fragments, 0);
  }
  int bursts = 0;
  for (const auto& p : Object::FindObjectsOfType<ParticleSystem>())
    if (p->gameObject() != burstTemplate && p->gameObject()->activeInHierarchy()) {
      ++bursts;
      // The burst belongs at the object touched, not at the player's ball near the origin.
      EXPECT_EQ(p->transform()->position(), Vector3(7, 0, 0));
    }
  EXPECT_EQ(bursts, c.burst ? 1 : 0);
}

// Only a strictly bigger snowball on a skin, or a wall, breaks the player's. Equal and smaller
// ones still give a burst, while a loose one is ignored even at scale 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnowContactTest,
    ::testing::Values(ContactCase{"SnowBall", true, 2, "Untagged", true, true},
                      ContactCase{"SnowBall", true, 1, "Untagged", false, true},  // equal sizes
                      ContactCase{"SnowBall", true, 0.5f, "Untagged", false, true},
                      ContactCase{"SnowBall", false, 3, "Untagged", false, false},  // a fragment
                      ContactCase{"Wall", true, 1, "wall", true, true},
                      ContactCase{"Ground", false, 1, "Collision_path", false, false}));

TEST_F(SnowTest, RollingIntoAWallBreaksTheSnowball) {
  auto ball = MakePlayer(Vector3(0, 0.5f, 0));
  Ref<GameObject> wall = CreateObject("Wall");
  wall->SetTag("wall");
  wall->transform()->SetPosition(Vector3(0, 1, 8));
  wall->AddComponent<BoxCollider>()->SetSize(Vector3(10, 3, 1));
  // Progress 0.4 gives scale 2, so radius 1 and a centre about 1.75 ahead: the snowball's front
  // runs some 2.75 ahead of the ball.
  ball->snowProgress = 0.4f;
  // At speed 4 each step covers 0.08, so 100 steps are at most 8 units, enough to reach the wall;
  // the loop ends early once the snow is gone.
  for (int i = 0; i < 100 && ball->snowProgress > 0; ++i) {
    body->SetVelocity(Vector3(0, 0, 4));
    StepSteps(1);
  }
  EXPECT_EQ(ball->snowProgress, 0.0f) << "the snowball never touched the wall";
  EXPECT_GE(Fragments(), 1);
  // The wall's near face is at 8 - 0.5 = 7.5, where a ball of radius 0.5 would touch at z 7.
  EXPECT_LT(body->position().z, 7.0f) << "the ball itself reached the wall first";
}

TEST_F(SnowTest, FragmentsComeBackOnlyAfterASecondAndOnlyToThePlayer) {
  auto ball = MakePlayer(Vector3(0, 0.5f, 0));
  snow->transform()->SetLocalScale(Vector3(2, 2, 2));
  // A fixed seed makes whatever the break draws from the engine's random numbers the same in each
  // run.
  Random::InitState(7);
  SnowBallControllerExtension::BallBoom(*ball, snow, Vector3());
  std::vector<Ref<GameObject>> fragments;
  for (const auto& c : Object::FindObjectsOfType<SphereCollider>()) {
    const Ref<GameObject> go = c->gameObject();
    if (go->name().starts_with("SnowBall") && !go->transform()->parent()) fragments.push_back(go);
  }
  // Must stop the test here, because front() on an empty vector is undefined.
  ASSERT_FALSE(fragments.empty());
  Ref<GameObject> fragment = fragments.front();
  // Half the scale of the snowball that broke, which was 2.
  EXPECT_EQ(fragment->transform()->localScale(), Vector3(1, 1, 1));
  // The fragment is moved by physics, unlike the snowball it came from, which is frozen and
  // carried by the skin.
  EXPECT_FALSE(fragment->GetComponent<Rigidbody>()->isKinematic());
  // The fragment's relay is its own: the snowball's handler must not run for the fragment.
  auto relay = fragment->GetComponent<TansyFrameWork::OnCollisionEnterEvent>();
  // Stands for a snowball on the player's skin: the name has the prefix and the parent is `skin`.
  Ref<GameObject> other = CreateObject("SnowBall_Other", skin);
  other->AddComponent<SphereCollider>();
  // Captures by reference and looks the relay up on each call, so pointing `fragment` at another
  // piece later redirects it, and a destroyed fragment is simply passed over.
  auto touch = [&] {
    if (auto r = fragment ? fragment->GetComponent<TansyFrameWork::OnCollisionEnterEvent>()
                          : Ref<TansyFrameWork::OnCollisionEnterEvent>())
      r->onEvent->SendEvent(Touching(other));
  };
  (void)relay;
  ball->snowProgress = 0.5f;
  StepFrames(25, kStep);  // 0.5 s: not yet listening
  touch();
  // One more frame lets a removal take effect, so the check that the fragment still exists means
  // something.
  StepFrame(kStep);
  EXPECT_TRUE(fragment);
  EXPECT_NEAR(ball->snowProgress, 0.5f, 1e-5f);
  // With the 26 frames already run this makes 56 * 0.02 = 1.12 s since the break.
  StepFrames(30, kStep);  // past 1 s
  touch();
  StepFrame(kStep);
  EXPECT_FALSE(fragment);
  // A fragment gives back a tenth, the same amount a bridge piece costs.
  EXPECT_NEAR(ball->snowProgress, 0.6f, 1e-5f);
  // At full size a fragment is removed but gives nothing.
  if (fragments.size() > 1) {
    // This one came from the same break, so its waiting second is over as well.
    fragment = fragments[1];
    ball->snowProgress = 1;
    touch();
    StepFrame(kStep);
    EXPECT_FALSE(fragment);
    EXPECT_EQ(ball->snowProgress, 1.0f);
  }
}

// ---------------------------------------------------------------- the goal

TEST_F(SnowTest, TheGoalCountsOnceAndOnlyInTheSnowRace) {
  auto ball = MakePlayer(Vector3(0, 0.5f, 0));
  EventProbe<E::SnowWinnerBall> winners;
  EventProbe<E::SnowHideProgress> hidden;
  Ref<GameObject> goal = CreateObject("SnowEnd");
  goal->SetTag("SnowEnd");
  auto trigger = goal->AddComponent<BoxCollider>();
  trigger->SetIsTrigger(true);
  // Outside the snow race the same trigger must do nothing, so this is tried before the goal has
  // been counted.
  game->GameMode = GameMode::Normal;
  ball->OnTriggerEnter(trigger);
  EXPECT_EQ(winners.count(), 0);
  EXPECT_FALSE(game->SnowCompleted);
  game->GameMode = GameMode::SnowGame;
  ball->OnTriggerEnter(trigger);
  ball->OnTriggerEnter(trigger);
  // Asserted rather than expected, because the next line reads the first recorded event.
  ASSERT_EQ(winners.count(), 1);
  // A set callback marks the player's win; a computer ball sends the same event without one.
  EXPECT_TRUE(winners.values[0]->callBack);
  EXPECT_TRUE(game->SnowCompleted);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_EQ(hidden.count(), 1);
  EXPECT_FALSE(ball->snowBall);
  EXPECT_EQ(ball->snowProgress, 0.0f);
}

// ---------------------------------------------------------------- computer balls

class SnowAITest : public SnowTest {
 protected:
  // A computer ball on plane "Plane_1" (its "san" ground and two wander points), with the given
  // roads (each with "Door" and "Next").
  Ref<SnowAIBallController> MakeAI(const std::vector<std::string>& roadNames) {
    plane = CreateObject("Plane_1");
    Ref<GameObject> ground = CreateObject("san", plane);
    ground->SetTag("Collision_path");
    // The box is 1 high, so its top is at y 0 and the ball of radius 0.5 rests on it.
    ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vector3(100, 1, 100));
    Ref<GameObject> points = CreateObject("RandomPos", plane);
    CreateObject("0", points)->transform()->SetPosition(Vector3(5, 0.5f, 5));
    CreateObject("1", points)->transform()->SetPosition(Vector3(-5, 0.5f, 5));
    std::vector<Ref<Transform>> roads;
    for (const auto& name : roadNames) {
      Ref<GameObject> road = CreateObject(name);
      // Doors share one place on all roads, so a test has to tell them apart by their parent's
      // name.
      CreateObject("Door", road)->transform()->SetPosition(Vector3(0, 0.5f, 20));
      CreateObject("Next", road)->transform()->SetPosition(Vector3(0, 0.5f, 30));
      roads.push_back(road->transform());
    }
    Ref<GameObject> root = CreateObject("SnowAIRoot");
    Ref<GameObject> ball = CreateObject("0", root);
    ball->SetTag("SnowAI");
    ball->transform()->SetPosition(Vector3(0, 0.5f, 0));
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    body = ball->AddComponent<Rigidbody>();
    body->SetMass(100);
    auto ai = ball->AddComponent<SnowAIBallController>();
    skin = CreateObject("Skin");
    CreateObject("Ball", skin);
    ai->SetBallSkin(skin, 0);
    snow = MakeSnowBall(skin);
    info = std::make_shared<SnowAIInfo>();
    // The snowball already hangs under the skin here. The test keeps a pointer to the same `info`,
    // so it can read what the controller writes there.
    ai->SetSnowBall(snow, info, roads);
    return ai;
  }

  Ref<GameObject> plane;
  std::shared_ptr<SnowAIInfo> info;
};

TEST_F(SnowAITest, APlaneCountsOnceAndRoadsMatchByTheEndOfTheirName) {
  // The order matters: on level 1 the first road whose name ends in 1 is taken, even though a
  // closer match comes last.
  auto ai = MakeAI({"RoadAI_Green2", "RoadAI_Green11", "RoadAI_Green1"});
  ai->CheckGroundByEnter();
  EXPECT_EQ(ai->level, 1);
  EXPECT_EQ(ai->targetPlaneName, "Plane_1");
  EXPECT_EQ(ai->state, SnowAIState::NormalMoving);
  ASSERT_EQ(ai->randomDirs.size(), 2u);
  // "…11" also ends in 1 and comes first.
  ASSERT_TRUE(ai->door);
  EXPECT_EQ(ai->door->parent()->name(), "RoadAI_Green11");
  // Either wander point may be picked, so both are accepted.
  EXPECT_TRUE(ai->target == Vector3(5, 0.5f, 5) || ai->target == Vector3(-5, 0.5f, 5));
  ai->CheckGroundByEnter();  // the same plane again
  EXPECT_EQ(ai->level, 1);
  // Planes are told apart by name, so renaming this one makes the same ground count as a new
  // plane, and this name ends the run instead of starting another round of gathering.
  plane->SetName("EndGoal");
  ai->CheckGroundByEnter();
  EXPECT_EQ(ai->level, 2);
  EXPECT_EQ(ai->state, SnowAIState::Winner);
}

struct StateCase {
  SnowAIState from;
  float progress;
  Vector3 position;  // of the ball; the door is at (0, 0.5, 20)
  // The same value as `from` means that no switch is expected.
  SnowAIState to;
};
void PrintTo(const StateCase& c, std::ostream* os) {
  *os << "state " << static_cast<int>(c.from) << " at " << c.progress << " z " << c.position.z
      << " to " << static_cast<int>(c.to);
}

class SnowAIStateTest : public SnowAITest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(SnowAIStateTest, SwitchesAndStopsDead) {
  const StateCase c = GetParam();
  auto ai = MakeAI({"RoadAI_Green1"});
  // Has to come before the switch, since it finds the door that the later states steer to.
  ai->CheckGroundByEnter();
  ai->SwitchState(c.from);
  ai->snowProgress = c.progress;
  body->transform()->SetPosition(c.position);
  // Transform and body are both moved, so the distance to the door is the same whichever of them
  // is read before physics runs.
  body->SetPosition(c.position);
  // A speed to lose: without it the check for a dead stop after a switch would prove nothing.
  body->SetVelocity(Vector3(0, 0, 3));
  ai->Update();
  EXPECT_EQ(ai->state, c.to);
  if (c.to != c.from) {
    EXPECT_EQ(body->velocity(), Vector3::zero());
    if (c.to == SnowAIState::DoorMoving) {
      EXPECT_EQ(ai->target, Vector3(0, 0.5f, 20));
    }
    if (c.to == SnowAIState::NextMoving) {
      EXPECT_EQ(ai->target, Vector3(0, 0.5f, 30));
    }
  }
}

// Pairs sit on both sides of each limit. Leaving the gathering needs more than 0.8; one unit from
// the door, 0.9 goes on and 0.8 goes back to gather, while two units away is not there yet. On the
// bridges the ball turns back below 0.2, not at it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnowAIStateTest,
    ::testing::Values(
        StateCase{SnowAIState::NormalMoving, 0.81f, Vector3(0, 0.5f, 0), SnowAIState::DoorMoving},
        StateCase{SnowAIState::NormalMoving, 0.8f, Vector3(0, 0.5f, 0), SnowAIState::NormalMoving},
        StateCase{SnowAIState::DoorMoving, 0.9f, Vector3(0, 0.5f, 19), SnowAIState::NextMoving},
        StateCase{SnowAIState::DoorMoving, 0.8f, Vector3(0, 0.5f, 19), SnowAIState::NormalMoving},
        StateCase{SnowAIState::DoorMoving, 0.9f, Vector3(0, 0.5f, 18), SnowAIState::DoorMoving},
        StateCase{SnowAIState::NextMoving, 0.19f, Vector3(0, 0.5f, 25), SnowAIState::DoorMoving},
        StateCase{SnowAIState::NextMoving, 0.2f, Vector3(0, 0.5f, 25), SnowAIState::NextMoving}));

TEST_F(SnowAITest, SteersHorizontallyTowardItsTarget) {
  auto ai = MakeAI({"RoadAI_Green1"});
  // Without gravity, vertical speed could only come from the steering, which must leave it at
  // zero.
  body->SetUseGravity(false);
  ai->CheckGroundByEnter();
  // The door lies straight ahead along z from the ball, so any sideways speed would be a steering
  // error.
  ai->SwitchState(SnowAIState::DoorMoving);
  StepSteps(1);
  const Vector3 v = body->velocity();
  EXPECT_GT(v.z, 0);
  EXPECT_NEAR(v.x, 0, 1e-4f);
  EXPECT_NEAR(v.y, 0, 1e-4f);
}

TEST_F(SnowAITest, AFailedBridgeSendsItBackToGathering) {
  auto ai = MakeAI({"RoadAI_Green1"});
  ai->CheckGroundByEnter();
  ai->SwitchState(SnowAIState::NextMoving);
  snow->transform()->SetParent(nullptr);
  // Far from the ball and the door, so only the detached snowball can reach the piece.
  snow->transform()->SetPosition(Vector3(40, 0.5f, 40));
  Ref<GameObject> piece = MakePiece("DynamicAIPath", Vector3(40, 0, 40));
  ai->snowProgress = 0.25f;
  ai->CheckSnowDynamicPlane();
  EXPECT_NEAR(ai->snowProgress, 0.15f, 1e-5f);
  EXPECT_FALSE(piece->GetComponent<BoxCollider>()->isTrigger());
  Ref<GameObject> second = MakePiece("DynamicAIPath", Vector3(40, 0, 40));
  // Takes the built piece away, leaving the unbuilt one alone at that spot.
  piece->SetActive(false);
  // Less than a tenth: the rest is spent, the piece stays open and the ball goes back to
  // wandering.
  ai->snowProgress = 0.05f;
  ai->CheckSnowDynamicPlane();
  EXPECT_EQ(ai->snowProgress, 0.0f);
  EXPECT_EQ(ai->state, SnowAIState::NormalMoving);
  EXPECT_TRUE(second->GetComponent<BoxCollider>()->isTrigger());
}

TEST_F(SnowAITest, CheckpointsMoveItsRespawnAndTheGoalCountsOnlyBeforeThePlayers) {
  auto ai = MakeAI({"RoadAI_Green1"});
  EventProbe<E::SnowWinnerBall> winners;
  Ref<GameObject> next = CreateObject("Checkpoint");
  next->SetTag("Next");
  next->transform()->SetPosition(Vector3(1, 2, 3));
  auto nextTrigger = next->AddComponent<BoxCollider>();
  nextTrigger->SetIsTrigger(true);
  ai->OnTriggerEnter(nextTrigger);
  // The respawn point becomes the checkpoint's own position, with no height added.
  EXPECT_EQ(info->born, Vector3(1, 2, 3));
  Ref<GameObject> goal = CreateObject("SnowEnd");
  goal->SetTag("SnowEnd");
  auto goalTrigger = goal->AddComponent<BoxCollider>();
  goalTrigger->SetIsTrigger(true);
  // Once the player has finished, a computer ball at the goal is no longer counted.
  game->SnowCompleted = true;  // the player is through
  ai->OnTriggerEnter(goalTrigger);
  EXPECT_EQ(winners.count(), 0);
  game->SnowCompleted = false;
  ai->OnTriggerEnter(goalTrigger);
  // Entering again must not announce the same ball a second time.
  ai->OnTriggerEnter(goalTrigger);
  ASSERT_EQ(winners.count(), 1);
  EXPECT_FALSE(winners.values[0]->callBack);
  EXPECT_TRUE(ai->isCompleted);
  EXPECT_FALSE(ai->snowBall);
}

TEST_F(SnowAITest, AResetAddressedToItClearsItsSnowAndWandersAgain) {
  auto ai = MakeAI({"RoadAI_Green1"});
  // Takes over the shared members, so from here on the test works through `ai` and `other` alone.
  auto other = MakeAI({"RoadAI_Green1"});
  ai->CheckGroundByEnter();
  ai->SwitchState(SnowAIState::NextMoving);
  ai->snowProgress = 0.7f;
  // With the game stopped, the frame leaves the state and progress set above as they are.
  game->isGameRunning = false;  // the balls subscribe at their first frame
  StepFrame(kStep);
  // The event names its ball; sent for the other one, it must leave this one's state and snow
  // alone.
  Brace::Event::EventKit::Emit<E::ResetSnowAILifeBall>(E::ResetSnowAILifeBall{other});
  EXPECT_EQ(ai->state, SnowAIState::NextMoving);
  EXPECT_NEAR(ai->snowProgress, 0.7f, 1e-6f);
  Brace::Event::EventKit::Emit<E::ResetSnowAILifeBall>(E::ResetSnowAILifeBall{ai});
  EXPECT_EQ(ai->state, SnowAIState::NormalMoving);
  EXPECT_EQ(ai->snowProgress, 0.0f);
}

}  // namespace
}  // namespace Game::Testing
