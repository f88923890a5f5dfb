// Animator: triggers and conditions move states, exit times, timed transitions, Play, layers,
// clip events raised by method name, OnAnimatorIK, update modes and enabling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/MessageTable.h"
#include "engine/core/Time.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine {
namespace {

// Receives the clip events and the IK pass.
class Receiver : public MonoBehaviour {
 public:
  // The event's `stringParameter` arrives as the argument, so `hits` shows both how often the
  // event fired and what it carried.
  void OnHit(const std::string& value) { hits.push_back(value); }
  void OnAnimatorIK(int layer) override { ikLayers.push_back(layer); }
  std::vector<std::string> hits;
  std::vector<int> ikLayers;
};

}  // namespace
}  // namespace QuarnEngine

// The registration stands at global scope, so the class is named in full. Clip events look up
// their method by this string.
QUARN_MESSAGE(QuarnEngine::Receiver, "OnHit", &QuarnEngine::Receiver::OnHit);

namespace QuarnEngine {
namespace {

// Sets up one object with a receiver and an animator, and a four-state controller: Idle goes to
// ClaimTheCoin by trigger and comes back by exit time, Idle goes to Run on two conditions, and
// PiggyBroken can be reached from any state.
class AnimatorTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    go = CreateObject("Pig");
    // Events and the IK pass go to components on the animator's own object, so the receiver has to
    // be on the same one.
    receiver = go->AddComponent<Receiver>();
    idleClip = AnimationClip::Create("Idle", 1.0f, true);
    claimClip = AnimationClip::Create("ClaimTheCoin", 0.5f, false);
    AnimationEvent e;
    e.time = 0.25f;
    e.functionName = "OnHit";
    e.stringParameter = "coin";
    claimClip->AddEvent(e);

    controller = AnimatorController::Create("Pig");
    controller->AddParameter("Claim", AnimatorControllerParameterType::Trigger);
    controller->AddParameter("Broken", AnimatorControllerParameterType::Bool);
    controller->AddParameter("Speed", AnimatorControllerParameterType::Float);
    controller->AddParameter("Stage", AnimatorControllerParameterType::Int);
    // The first state added becomes the default, so the tests start in Idle; changing this order
    // would change where they begin.
    controller->AddState("Idle", idleClip);
    controller->AddState("ClaimTheCoin", claimClip).tag = "Action";
    controller->AddState("PiggyBroken");
    controller->AddState("Run");
    auto& claim = controller->AddTransition("Idle", "ClaimTheCoin");
    claim.conditions.push_back({AnimatorConditionMode::If, "Claim", 0.0f});
    auto& back = controller->AddTransition("ClaimTheCoin", "Idle");
    back.hasExitTime = true;
    // Exit time is in clip lengths, not seconds: 1.0 is one full play of the 0.5 s clip, or 30
    // frames of 1/60 s.
    back.exitTime = 1.0f;
    auto& broken = controller->AddAnyStateTransition("PiggyBroken");
    broken.conditions.push_back({AnimatorConditionMode::If, "Broken", 0.0f});
    // The bool stays true after the move, so without this the transition would fire again and
    // again and keep the state at its start.
    broken.canTransitionToSelf = false;
    auto& run = controller->AddTransition("Idle", "Run");
    run.conditions.push_back({AnimatorConditionMode::Greater, "Speed", 0.5f});
    // Conditions on one transition must all hold: Speed above 0.5 and Stage equal to 2.
    run.conditions.push_back({AnimatorConditionMode::Equals, "Stage", 2.0f});

    animator = go->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);
  }

  bool InState(const char* name, int layer = 0) const {
    return animator->GetCurrentAnimatorStateInfo(layer).IsName(name);
  }

  Ref<GameObject> go;
  Ref<Receiver> receiver;
  Ref<AnimationClip> idleClip;
  Ref<AnimationClip> claimClip;
  Ref<AnimatorController> controller;
  Ref<Animator> animator;
};

TEST_F(AnimatorTest, ATriggerMovesToTheNextStateAndItsEventCallsTheMethod) {
  EXPECT_TRUE(InState("Idle"));
  StepFrames(3);
  EXPECT_TRUE(InState("Idle"));
  animator->SetTrigger("Claim");
  // This frame only makes the move; the new state starts at time 0, so the frame counts below are
  // measured from here.
  StepFrame();
  EXPECT_TRUE(InState("ClaimTheCoin"));
  EXPECT_FALSE(animator->GetBool("Claim"));  // consumed by the transition
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("Action"));
  EXPECT_TRUE(receiver->hits.empty());
  StepFrames(15);  // 0.25 s into the clip
  EXPECT_EQ(receiver->hits, std::vector<std::string>{"coin"});
  // 29 frames in, the clip is at about 0.483 s, a normalized time of 0.967 and just short of the
  // exit.
  StepFrames(14);
  EXPECT_TRUE(InState("ClaimTheCoin"));
  StepFrame();  // normalized time reaches the exit time 1: back to Idle
  EXPECT_TRUE(InState("Idle"));
  EXPECT_EQ(receiver->hits.size(), 1u);
  ExpectNoErrors();
}

TEST_F(AnimatorTest, ConditionsOnFloatsIntsAndBoolsAndAnyState) {
  animator->SetFloat("Speed", 1.0f);
  StepFrame();
  EXPECT_TRUE(InState("Idle"));  // Stage is still 0
  animator->SetInteger("Stage", 2);
  StepFrame();
  EXPECT_TRUE(InState("Run"));
  // Run has no transition of its own to PiggyBroken, so reaching it proves the any-state rule.
  animator->SetBool("Broken", true);
  StepFrame();
  EXPECT_TRUE(InState("PiggyBroken"));
  const float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  StepFrame();  // the any-state transition may not restart the state it leads to
  EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
}

TEST_F(AnimatorTest, StateInfoHashesAndNormalizedTime) {
  const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));
  // The full path is the layer's name, a dot and the state's name; `IsName` accepts this form as
  // well as the short one.
  EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Idle"));
  EXPECT_TRUE(info.IsName("Base Layer.Idle"));
  EXPECT_TRUE(info.loop);
  EXPECT_FLOAT_EQ(info.length, 1.0f);
  StepFrames(90);
  // Normalized time keeps counting over loops: 90 frames are 1.5 s of a 1 s clip, which gives 1.5
  // and not 0.5.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-4f);
  EXPECT_NE(Animator::StringToHash("Idle"), Animator::StringToHash("Run"));
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtANormalizedTime) {
  // Play takes effect at once, with no frame stepped. The start of 0.6 is a share of the 0.5 s
  // clip, so playback begins at 0.3 s.
  animator->Play(Animator::StringToHash("ClaimTheCoin"), 0, 0.6f);
  EXPECT_TRUE(InState("ClaimTheCoin"));
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f);
  StepFrame();
  EXPECT_TRUE(receiver->hits.empty());  // the event at 0.25 s lies before the start (0.3 s)
  animator->Play("ClaimTheCoin");       // already current: goes on
  EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f);
  // Giving a time, even 0, sets the position explicitly, unlike the call above that gives none.
  animator->Play("Idle", -1, 0.0f);
  EXPECT_TRUE(InState("Idle"));
  EXPECT_TRUE(animator->HasState(0, Animator::StringToHash("Base Layer.Run")));
  animator->Play("Nowhere");
  EXPECT_TRUE(HasLog(LogType::Warning, "could not be found"));
  EXPECT_TRUE(InState("Idle"));
}

TEST_F(AnimatorTest, TimedTransitionsReportTheNextStateUntilTheyEnd) {
  // The animator works from the shared controller, so a change made after it was assigned still
  // counts. State 0 is Idle, and its transition 0 is the one on Claim.
  controller->layers[0].states[0].transitions[0].duration = 0.25f;
  animator->SetTrigger("Claim");
  StepFrame();
  EXPECT_TRUE(animator->IsInTransition(0));
  // While the blend runs, the old state is still the current one; the target shows up only as the
  // next state.
  EXPECT_TRUE(InState("Idle"));
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("ClaimTheCoin"));
  // 15 frames are the 0.25 s of the blend, after which the target becomes current.
  StepFrames(15);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(InState("ClaimTheCoin"));
}

TEST_F(AnimatorTest, ParameterMistakesWarnAndChangeNothing) {
  animator->SetFloat("Missing", 1.0f);
  EXPECT_TRUE(HasLog(LogType::Warning, "parameter 'Missing' does not exist"));
  // Setters are strict about type: an integer is not converted for a float parameter, and the old
  // value stays.
  animator->SetInteger("Speed", 3);
  EXPECT_TRUE(HasLog(LogType::Warning, "is a Float, not a Int"));
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.0f);
  EXPECT_EQ(animator->parameterCount(), 4);
  // Indices follow the order of adding, so Claim is 0 and Broken is 1.
  EXPECT_EQ(animator->GetParameter(1).name, "Broken");
  animator->SetTrigger("Claim");
  // Triggers are looked at when the animator steps, so one reset before the next frame leaves no
  // trace.
  animator->ResetTrigger("Claim");
  StepFrame();
  EXPECT_TRUE(InState("Idle"));
}

TEST_F(AnimatorTest, LayersWeightsAndTheIKPass) {
  auto& upper = controller->AddLayer("Upper");
  upper.defaultWeight = 0.25f;
  upper.iKPass = true;
  controller->AddState("Wave", Ref<AnimationClip>(), 1);
  // The animator was bound while there was one layer; rebinding makes it take up the new layer
  // with its default weight and state.
  animator->Rebind();
  EXPECT_EQ(animator->layerCount(), 2);
  EXPECT_EQ(animator->GetLayerIndex("Upper"), 1);
  EXPECT_EQ(animator->GetLayerName(1), "Upper");
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.25f);
  animator->SetLayerWeight(1, 0.75f);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.75f);
  EXPECT_TRUE(InState("Wave", 1));
  StepFrames(2);
  // Two frames give two calls, both for layer 1, because the base layer has no IK pass switched
  // on.
  EXPECT_EQ(receiver->ikLayers, (std::vector<int>{1, 1}));
}

TEST_F(AnimatorTest, SpeedUpdateModeAndEnabling) {
  animator->SetSpeed(2.0f);
  // At double speed 15 frames advance 0.5 s, half of the 1 s Idle clip.
  StepFrames(15);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
  animator->SetSpeed(1.0f);
  Time::SetTimeScale(0.0f);
  StepFrames(6);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
  animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
  // Six unscaled frames add 0.1 s although the time scale is still 0, which takes 0.5 to 0.6.
  StepFrames(6);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-4f);
  Time::SetTimeScale(1.0f);

  animator->SetEnabled(false);
  StepFrames(6);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-4f);
  animator->SetEnabled(true);  // re-enabling resets the state (the state is not kept)
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

  animator->Update(0.25f);  // stepping by hand works too
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
}

TEST_F(AnimatorTest, AnEventWithoutReceiverLogsAnError) {
  // The animator stays while its receiver goes, so the event fires with nobody to take it. 20
  // frames, about 0.33 s, carry the clip past the event at 0.25 s.
  Object::DestroyImmediate(receiver);
  animator->Play("ClaimTheCoin", 0, 0.0f);
  StepFrames(20);
  EXPECT_TRUE(HasLog(LogType::Error, "AnimationEvent 'OnHit'"));
}

TEST_F(AnimatorTest, AnimatorWithoutControllerIsHarmless) {
  auto bare = CreateObject("Bare")->AddComponent<Animator>();
  EXPECT_FALSE(bare->isInitialized());
  EXPECT_EQ(bare->layerCount(), 0);
  // Asking for a layer that does not exist gives an empty state info with zero hashes.
  EXPECT_EQ(bare->GetCurrentAnimatorStateInfo(0).fullPathHash, 0);
  StepFrames(2);
  // Nothing is checked after this; the test passes if stepping without a controller, by frame or
  // by hand, simply returns.
  bare->Update(1.0f);
}

}  // namespace
}  // namespace QuarnEngine
