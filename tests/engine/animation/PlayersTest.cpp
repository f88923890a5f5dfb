// The legacy Animation component, the skeletal-animation stand-in and ParticleSystem timing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/animation/SkeletalAnimation.h"
#include "engine/core/MessageTable.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine {
namespace {

// Steps whole frames and checks players at counted points, with figures that take a frame as 1/60
// s. Legacy clips send their events to Footsteps, which counts them, skeletal tracks run against
// durations set by name, and particle systems are judged by their live particle count and play
// state. Settings that matter when a component is enabled are made while its object is inactive,
// and the object is activated last.
class Footsteps : public MonoBehaviour {
 public:
  void Step() { ++steps; }
  int steps = 0;
};

}  // namespace
}  // namespace QuarnEngine

// A clip event carries only the text "Step"; this entry ties that text to the method. It sits at
// global scope between two openings of the namespace, hence the fully qualified names.
QUARN_MESSAGE(QuarnEngine::Footsteps, "Step", &QuarnEngine::Footsteps::Step);

namespace QuarnEngine {
namespace {

class PlayersTest : public Testing::EngineTest {};

TEST_F(PlayersTest, LegacyAnimationPlaysClipsByName) {
  auto go = CreateObject("Hammer");
  auto feet = go->AddComponent<Footsteps>();
  auto anim = go->AddComponent<Animation>();
  auto breakClip = AnimationClip::Create("Break", 0.5f);
  auto walk = AnimationClip::Create("Walk", 0.25f, true);
  AnimationEvent e;
  e.time = 0.1f;
  e.functionName = "Step";
  walk->AddEvent(e);
  anim->AddClip(breakClip, "Break");
  anim->AddClip(walk, "Walk");
  EXPECT_EQ(anim->GetClipCount(), 2);
  EXPECT_FALSE(anim->isPlaying());

  EXPECT_TRUE(anim->Play("Break"));
  EXPECT_TRUE(anim->IsPlaying("Break"));
  // 29 frames reach about 0.483 s of the 0.5 s clip, so it is still playing. The next frame
  // reaches the end, where the clip stops and its time goes back to 0.
  StepFrames(29);
  EXPECT_TRUE(anim->isPlaying());
  StepFrame();
  EXPECT_FALSE(anim->isPlaying());  // a non-looping clip stops at its end
  EXPECT_FLOAT_EQ(anim->GetState("Break")->time, 0.0f);

  EXPECT_TRUE(anim->Play("Walk"));
  for (auto& state : anim->states()) state.speed = 2.0f;
  StepFrames(30);  // half a second of frames at speed 2: four loops of 0.25 s
  EXPECT_TRUE(anim->IsPlaying("Walk"));
  // The event at 0.1 s fires once in each pass. The fourth pass runs from 0.75 to 1.0 s of clip
  // time and meets it at 0.85 s.
  EXPECT_EQ(feet->steps, 4);
  anim->Play("Break");
  EXPECT_FALSE(anim->IsPlaying("Walk"));
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FALSE(anim->Play("Missing"));
  EXPECT_TRUE(HasLog(LogType::Warning, "could not be played"));
}

TEST_F(PlayersTest, LegacyAnimationPlaysItsDefaultClipWhenEnabled) {
  auto go = CreateObject("Auto");
  // The object stays inactive until the clip is set, because the default clip starts when the
  // component is enabled.
  go->SetActive(false);
  auto anim = go->AddComponent<Animation>();
  anim->SetClip(AnimationClip::Create("Spin", 1.0f, true));
  go->SetActive(true);
  EXPECT_TRUE(anim->IsPlaying("Spin"));
  go->SetActive(false);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(PlayersTest, SkeletalTracksPlayNamedAnimations) {
  auto skeleton = CreateObject("ClickAnim")->AddComponent<SkeletalAnimation>();
  skeleton->SetAnimationDuration("click", 0.5f);
  skeleton->SetAnimationDuration("Idle", 1.0f);
  auto entry = skeleton->SetAnimation(0, "click", true);
  ASSERT_TRUE(entry);
  // 45 frames are 0.75 s. trackTime keeps running past the 0.5 s duration, while AnimationTime()
  // wraps to 0.25, and a looping entry does not become complete.
  StepFrames(45);
  EXPECT_EQ(skeleton->GetCurrent(0)->animation, "click");
  EXPECT_NEAR(entry->trackTime, 0.75f, 1e-4f);
  EXPECT_NEAR(entry->AnimationTime(), 0.25f, 1e-4f);
  EXPECT_FALSE(entry->IsComplete());

  auto once = skeleton->SetAnimation(1, "Idle", false);
  // One frame more than the 1 s animation needs. trackTime is held at 1.0 instead of running on to
  // 61/60.
  StepFrames(61);
  EXPECT_TRUE(once->IsComplete());
  EXPECT_FLOAT_EQ(once->trackTime, 1.0f);

  EXPECT_FALSE(skeleton->SetAnimation(0, "jump", true));
  EXPECT_TRUE(HasLog(LogType::Error, "animation not found: jump"));
  EXPECT_EQ(skeleton->GetCurrent(0)->animation, "click");
  skeleton->ClearTrack(0);
  EXPECT_FALSE(skeleton->GetCurrent(0));
}

class ParticleTest : public Testing::EngineTest {
 protected:
  // Sets up the system on an inactive object so that the settings are in place before it is first
  // enabled. playOnAwake is off, so each test decides when Play() begins the timing.
  Ref<ParticleSystem> Make(bool loop, float duration, float rate, float lifetime) {
    auto go = CreateObject("Effect");
    go->SetActive(false);
    auto ps = go->AddComponent<ParticleSystem>();
    ps->main().loop = loop;
    ps->main().duration = duration;
    ps->main().startLifetime = lifetime;
    ps->main().playOnAwake = false;
    ps->emission().rateOverTime = rate;
    go->SetActive(true);
    return ps;
  }
};

TEST_F(ParticleTest, ANonLoopingSystemEmitsForItsDurationAndPlaysUntilItsParticlesDie) {
  auto ps = Make(false, 1.0f, 10.0f, 0.5f);
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  // Half a second at 10 per second gives five particles, none of them yet removed by the 0.5 s
  // lifetime.
  StepFrames(30);
  EXPECT_TRUE(ps->isEmitting());
  EXPECT_EQ(ps->particleCount(), 5);
  StepFrames(30);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_GT(ps->particleCount(), 0);
  // Particles emitted near the 1 s mark live for another 0.5 s. 31 frames, about 0.517 s, outlast
  // them, and only then does the system count as stopped.
  StepFrames(31);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, StopClearPauseSpeedAndBursts) {
  auto ps = Make(true, 1.0f, 0.0f, 2.0f);
  ps->emission().bursts.push_back(ParticleSystem::Burst{0.0f, 5, 1, 0.01f});
  // Three particles at 0.5 s and three more 0.25 s later. The count is 5 after frame 1, 8 after
  // frame 31 (0.517 s) and 11 after frame 46 (0.767 s); the 2 s lifetime keeps the earlier ones
  // alive throughout.
  ps->emission().bursts.push_back(ParticleSystem::Burst{0.5f, 3, 2, 0.25f});
  ps->Play();
  StepFrame();
  EXPECT_EQ(ps->particleCount(), 5);
  StepFrames(30);
  EXPECT_EQ(ps->particleCount(), 8);
  StepFrames(15);
  EXPECT_EQ(ps->particleCount(), 11);
  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  StepFrames(60);
  EXPECT_EQ(ps->particleCount(), 11);
  ps->Play();  // resumes
  ps->Stop();  // stops emitting; particles live on
  EXPECT_FALSE(ps->isPlaying());
  // With particles still alive the system is neither playing nor stopped. Clear() removes them,
  // which completes the stop.
  EXPECT_FALSE(ps->isStopped());
  ps->Clear();
  EXPECT_TRUE(ps->isStopped());

  auto slow = Make(true, 1.0f, 10.0f, 5.0f);
  slow->SetPlaybackSpeed(0.5f);
  slow->Play();
  // 60 frames at half speed advance the system by 0.5 s, so a rate of 10 gives five particles.
  StepFrames(60);
  EXPECT_EQ(slow->particleCount(), 5);
  EXPECT_NEAR(slow->time(), 0.5f, 1e-4f);
  slow->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(slow->particleCount(), 0);
}

TEST_F(ParticleTest, PlayWithChildrenAndPlayOnAwake) {
  auto root = CreateObject("Holder");
  root->SetActive(false);
  auto parent = root->AddComponent<ParticleSystem>();
  parent->main().playOnAwake = false;
  auto childGo = CreateObject("Child", root);
  auto child = childGo->AddComponent<ParticleSystem>();
  // Off on both systems, so that the child can only have been started by the parent's Play().
  child->main().playOnAwake = false;
  root->SetActive(true);
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  parent->Stop(false);
  EXPECT_TRUE(child->isPlaying());
  parent->Stop(true);
  EXPECT_FALSE(child->isPlaying());

  auto autoGo = CreateObject("Auto");
  auto automatic = autoGo->AddComponent<ParticleSystem>();  // playOnAwake by default
  EXPECT_TRUE(automatic->isPlaying());
  autoGo->SetActive(false);
  EXPECT_FALSE(automatic->isPlaying());
}

}  // namespace
}  // namespace QuarnEngine
