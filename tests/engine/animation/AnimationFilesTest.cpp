// Content files of the animation module: clip and controller resources and the component fields
// of prefab files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/animation/SkeletalAnimation.h"
#include "engine/assets/Resources.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine {
namespace {

// Builds a small content tree in the test's temporary folder, so resources load through the same
// paths and file suffixes as real content.
class AnimationFilesTest : public Testing::EngineTest {
 protected:
  // Writes one file below content/Resources and points the resource system at the content folder.
  // A load path leaves out both that prefix and the suffix: "Anim/Pig" finds
  // content/Resources/Anim/Pig.controller.json. The stream is a temporary, so it is closed and
  // flushed at the end of its statement.
  void Write(const std::string& relative, const std::string& text) {
    namespace fs = std::filesystem;
    const fs::path path = fs::path(TempDir()) / "content" / "Resources" / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    Resources::SetContentRoot((fs::path(TempDir()) / "content").string());
  }
};

TEST_F(AnimationFilesTest, ControllersAndClipsLoadAsResources) {
  Write("Anim/Claim.anim.json",
        R"({"length": 0.5, "events": [{"time": 0.25, "functionName": "OnCoin"}]})");
  // A state's clip may be written inline, as for Idle, or named by resource path, as for
  // ClaimTheCoin; the second form needs the clip file written above.
  Write("Anim/Pig.controller.json", R"({
    "parameters": [{"name": "Claim", "type": "Trigger"}, {"name": "Speed", "type": "Float", "default": 2.5}],
    "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
      {"name": "Idle", "clip": {"length": 1, "loop": true}, "transitions": [
        {"to": "ClaimTheCoin", "conditions": [{"mode": "If", "parameter": "Claim"}]}]},
      {"name": "ClaimTheCoin", "clip": "Anim/Claim", "tag": "Action"}]}]})");
  auto controller = Resources::Load<AnimatorController>("Anim/Pig");
  ASSERT_TRUE(controller);
  ASSERT_EQ(controller->layers.size(), 1u);
  ASSERT_EQ(controller->layers[0].states.size(), 2u);
  EXPECT_FLOAT_EQ(controller->parameters[1].defaultFloat, 2.5f);
  const auto& claim = controller->layers[0].states[1];
  ASSERT_TRUE(claim.motion);
  // The clip file gives no name, so the clip takes that of its file.
  EXPECT_EQ(claim.motion->name(), "Claim");
  EXPECT_EQ(claim.motion->events().size(), 1u);

  auto animator = CreateObject("Pig")->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(controller);
  animator->SetTrigger("Claim");
  // The transition sets no duration, so a single frame is enough to use the trigger and make the
  // tagged state current.
  StepFrame();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("Action"));
}

TEST_F(AnimationFilesTest, MalformedControllerIsLoggedAndGivesNull) {
  // An unknown condition mode fails the whole controller. Dropping just the condition would leave
  // a transition with different rules from those in the file.
  Write("Anim/Bad.controller.json",
        R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B",
    "conditions": [{"mode": "Sometimes", "parameter": "x"}]}]}]}]})");
  EXPECT_FALSE(Resources::Load<AnimatorController>("Anim/Bad"));
  EXPECT_TRUE(HasLog(LogType::Error, "unknown condition mode \"Sometimes\""));
  Write("Anim/Broken.controller.json", "{ not json");
  EXPECT_FALSE(Resources::Load<AnimatorController>("Anim/Broken"));
  EXPECT_TRUE(HasLog(LogType::Error, "Animator controller"));
}

TEST_F(AnimationFilesTest, PrefabFieldsReachTheComponents) {
  Write("Anim/Spin.anim.json", R"({"length": 2, "loop": true})");
  Write("Anim/Simple.controller.json", R"({"layers": [{"states": [{"name": "Only"}]}]})");
  // The prefab refers to its controller and clip by resource path, so both files are written
  // before it is loaded.
  Write("Effect/GameWin.prefab.json",
        R"({"name": "GameWin", "children": [{"name": "Fx", "components": [
      {"type": "ParticleSystem", "fields": {"duration": 2, "loop": false, "playOnAwake": false,
        "rateOverTime": 4, "simulationSpeed": 0.5, "bursts": [{"time": 0, "count": 12}]}},
      {"type": "Animator", "fields": {"controller": {"resource": "Anim/Simple"}, "speed": 2}},
      {"type": "Animation", "fields": {"clip": {"resource": "Anim/Spin"}, "playAutomatically": false}},
      {"type": "SkeletalAnimation", "fields": {"animations": {"click": 0.5}, "timeScale": 1.5}}]}]})");
  auto prefab = Resources::Load<GameObject>("Effect/GameWin");
  ASSERT_TRUE(prefab);
  // The checks below run on a copy, so they show that the fields survive cloning as well as
  // loading.
  auto copy = Object::Instantiate(prefab);
  auto fx = copy->transform()->GetChild(0)->gameObject();
  auto ps = fx->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps);
  EXPECT_FLOAT_EQ(ps->main().duration, 2.0f);
  EXPECT_FALSE(ps->main().loop);
  // Loading sets `playOnAwake` to false before the copy wakes, otherwise the system would already
  // be running here.
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FLOAT_EQ(ps->playbackSpeed(), 0.5f);
  ASSERT_EQ(ps->emission().bursts.size(), 1u);
  EXPECT_EQ(ps->emission().bursts[0].count, 12);
  auto animator = fx->GetComponent<Animator>();
  ASSERT_TRUE(animator);
  EXPECT_TRUE(animator->isInitialized());
  EXPECT_FLOAT_EQ(animator->speed(), 2.0f);
  // This controller names no default state, so its first state is the one entered.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Only"));
  auto anim = fx->GetComponent<Animation>();
  ASSERT_TRUE(anim && anim->clip());
  EXPECT_EQ(anim->clip()->name(), "Spin");
  EXPECT_FALSE(anim->isPlaying());
  auto skeleton = fx->GetComponent<SkeletalAnimation>();
  ASSERT_TRUE(skeleton);
  EXPECT_TRUE(skeleton->HasAnimation("click"));
  EXPECT_FALSE(skeleton->HasAnimation("jump"));
  EXPECT_FLOAT_EQ(skeleton->timeScale(), 1.5f);
  // The components could look right although a field or reference was complained about while
  // loading; this catches such errors.
  ExpectNoErrors();
}

}  // namespace
}  // namespace QuarnEngine
