// Time and the frame loop: scaled/unscaled clocks, maximum delta, fixed steps (count, order,
// time scale 0), frame count, phase order of hooks and callbacks.
#include <gtest/gtest.h>

#include <filesystem>
#include "CoreTestSupport.h"

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/testing/EngineFixture.h"

namespace CoreTests {
namespace {

using QuarnEngine::Testing::EngineTest;

// Samples Time from inside FixedUpdate. The values have to be stored there, because after the
// frame deltaTime is the frame's delta again and the fixed-step flag is off.
class FixedCounter : public MonoBehaviour {
 public:
  int fixed = 0;
  float lastFixedDelta = 0;
  bool sawFixedFlag = false;
  void FixedUpdate() override {
    ++fixed;
    lastFixedDelta = Time::deltaTime();
    sawFixedFlag = Time::inFixedTimeStep();
  }
};

class TimeTest : public EngineTest {};

TEST_F(TimeTest, ClocksAdvanceByTheSteppedDelta) {
  EXPECT_EQ(Time::frameCount(), 0);
  StepFrames(30);
  EXPECT_EQ(Time::frameCount(), 30);
  // 30 frames of 1/60 s make 0.5 s. The sums of float steps are compared with a tolerance, while
  // the last delta itself must match closely.
  EXPECT_NEAR(Time::time(), 0.5f, 1e-5f);
  EXPECT_NEAR(Time::unscaledTime(), 0.5f, 1e-5f);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 0.5f, 1e-5f)
      << "the harness never reads the wall clock";
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_FALSE(Time::inFixedTimeStep());
}

// Follows one counter through normal, stopped and doubled time. Fixed steps are paid for with
// scaled time, so scale 0 yields none, while the unscaled clock runs on.
TEST_F(TimeTest, TimeScaleZeroStopsScaledTimeAndFixedSteps) {
  auto counter = CreateWithComponent<FixedCounter>("F");
  StepFrames(60);  // 1 s: 50 fixed steps
  EXPECT_EQ(counter->fixed, 50);
  EXPECT_FLOAT_EQ(counter->lastFixedDelta, 0.02f);
  EXPECT_TRUE(counter->sawFixedFlag);

  Time::SetTimeScale(0.0f);
  const float scaled = Time::time();
  StepFrames(60);
  EXPECT_EQ(counter->fixed, 50);
  EXPECT_FLOAT_EQ(Time::time(), scaled);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60.0f);
  // Both runs of 60 frames count here, the stopped one included: 120 / 60 = 2 s.
  EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-4f);

  Time::SetTimeScale(2.0f);
  StepFrames(30);  // 0.5 s unscaled = 1 s scaled
  // One scaled second gives 1 / 0.02 = 50 further steps on top of the first 50.
  EXPECT_EQ(counter->fixed, 100);
  // A negative scale is rejected with a message and the previous value of 2 stays in force.
  Time::SetTimeScale(-1.0f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 2.0f);
  ExpectLog("Time.timeScale is out of range");
}

TEST_F(TimeTest, MaximumDeltaClampsScaledDelta) {
  auto counter = CreateWithComponent<FixedCounter>("F");
  // A 2 s frame is cut to 1/3 s of scaled time, which limits how many fixed steps a long stall can
  // cause: 0.3333 / 0.02 = 16.67, so 16 whole steps. The unscaled delta still reports the full 2
  // s.
  StepFrame(2.0f);
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
  EXPECT_EQ(counter->fixed, 16);  // 0.333 s of fixed steps, not 2 s
  // A step length of 0 is refused and 0.02 stays; a zero step could never use up the frame's time.
  Time::SetFixedDeltaTime(0.0f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

// Hooks and a behaviour write into one shared list, so a single frame shows how engine phases and
// callbacks interleave. Physics runs after FixedUpdate, and tweens run between Update and
// LateUpdate.
TEST_F(TimeTest, FramePhasesRunInEngineOrder) {
  std::vector<std::string> order;
  std::vector<Engine::HookId> ids;
  for (auto [phase, name] :
       std::vector<std::pair<FramePhase, const char*>>{{FramePhase::Input, "input"},
                                                       {FramePhase::FixedStep, "physics"},
                                                       {FramePhase::AfterFixedStep, "contacts"},
                                                       {FramePhase::PreLateUpdate, "tweens"},
                                                       {FramePhase::Render, "render"},
                                                       {FramePhase::EndOfFrame, "end"}}) {
    // The hooks hold a reference to the local list, so their ids are kept to remove them before
    // the list goes out of scope.
    ids.push_back(Engine::AddHook(phase, [&order, name] { order.push_back(name); }));
  }
  struct Probe : MonoBehaviour {
    std::vector<std::string>* order = nullptr;
    void Start() override { order->push_back("Start"); }
    void FixedUpdate() override { order->push_back("FixedUpdate"); }
    void Update() override { order->push_back("Update"); }
    void LateUpdate() override {
      order->push_back("LateUpdate");
      Object::Destroy(RefOf(this));  // takes effect after the end-of-frame phase
    }
    void OnDestroy() override { order->push_back("OnDestroy"); }
  };
  auto probe = CreateWithComponent<Probe>("P");
  // The pointer must be set before the first frame, since Start is the first callback to use it.
  probe->order = &order;
  // A frame of 0.02 s equals one fixed step, so FixedUpdate and the two phases around physics
  // appear exactly once.
  StepFrame(0.02f);
  for (auto id : ids) Engine::RemoveHook(id);
  EXPECT_EQ(order, (std::vector<std::string>{"input", "Start", "FixedUpdate", "physics", "contacts",
                                             "Update", "tweens", "LateUpdate", "render", "end",
                                             "OnDestroy"}));
  order.clear();
  // The list stays empty for two reasons: the hooks are gone, and the probe was destroyed at the
  // end of the frame before.
  StepFrame();
  EXPECT_TRUE(order.empty()) << "removed hooks no longer run";
}

// Registering a reset hook does not call it; each later Reset does. A reset also starts over with
// "TestScene" active and the frame count at 0.
TEST_F(TimeTest, ResetHooksRunForEachFreshEngine) {
  int resets = 0;
  auto id = Engine::AddResetHook([&] { ++resets; });
  Engine::Reset();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "TestScene");
  EXPECT_EQ(Time::frameCount(), 0);
  // The hook refers to the local counter, so it must be removed before the test returns. The
  // second reset confirms that the removal worked.
  Engine::RemoveResetHook(id);
  Engine::Reset();
  EXPECT_EQ(resets, 1);
}

// Enabled behaviours receive focus and pause changes; a disabled one receives none.
TEST_F(TimeTest, FocusAndPauseReachActiveBehaviours) {
  struct App : MonoBehaviour {
    std::vector<std::string> seen;
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  };
  auto app = CreateWithComponent<App>("A");
  auto off = CreateWithComponent<App>("Off");
  off->SetEnabled(false);
  bool eventSeen = false;
  Application::pauseChanged().Add(System::Action<bool>([&](bool p) { eventSeen = p; }));
  Engine::SetFocus(false);
  // Repeating the current state is no change, so the two calls produce a single "blur".
  Engine::SetFocus(false);
  Engine::SetPause(true);
  Engine::SetPause(false);
  Engine::SetFocus(true);
  EXPECT_EQ(app->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  EXPECT_TRUE(off->seen.empty());
  EXPECT_FALSE(eventSeen);  // last raised with false
  EXPECT_TRUE(Application::isFocused());
}

TEST_F(TimeTest, ApplicationFoldersAreIsolatedPerTest) {
  // rfind with start position 0 can match only at the beginning, so a result of 0 means the path
  // starts with the test's temporary folder.
  EXPECT_EQ(Application::persistentDataPath().rfind(TempDir(), 0), 0u);
  EXPECT_TRUE(std::filesystem::is_directory(Application::persistentDataPath()));
  EXPECT_TRUE(std::filesystem::is_directory(Application::temporaryCachePath()));
  EXPECT_TRUE(Application::isPlaying());
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  // The last argument turns full screen off, which shows up both in the mode and in the flag.
  Screen::SetResolution(800, 600, false);
  EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::Windowed);
  EXPECT_FALSE(Screen::fullScreen());
}

}  // namespace
}  // namespace CoreTests
