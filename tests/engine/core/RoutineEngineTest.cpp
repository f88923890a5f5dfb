// Routines driven by the real frame loop: the frame and phase each wait resumes in, and routines
// stopping with their owner's deactivation and destruction.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine {
namespace {

// Host forwards Update to a replaceable function, which lets a test start routines from inside a
// chosen frame's Update. The routines write frame numbers, the fixed-step flag or tick counts
// through raw pointers into the test's locals. StepFrame and StepFrames drive the engine, after
// which the tests compare those records with the frame in which each wait should have ended.
class Host : public MonoBehaviour {
 public:
  std::function<void(Host&)> onUpdate;
  void Update() override {
    if (onUpdate) onUpdate(*this);
  }
};

struct Mark {
  int frame = -1;
  bool inFixedStep = false;
};

Routine MarkAfter(YieldInstruction wait, Mark* out) {
  co_yield wait;
  out->frame = Time::frameCount();
  out->inFixedStep = Time::inFixedTimeStep();
}

// The first tick happens inside StartCoroutine, so the count is one more than the number of frames
// in which the routine was resumed.
Routine Ticker(int* ticks) {
  for (;;) {
    ++*ticks;
    co_yield nullptr;
  }
}

class RoutineEngineTest : public Testing::EngineTest {};

TEST_F(RoutineEngineTest, WaitsResumeAtTheirFrame) {
  auto host = CreateWithComponent<Host>("Host");
  Mark one, seconds, realtime, scaledStill, fixed, end;
  host->StartCoroutine(MarkAfter(nullptr, &one));
  host->StartCoroutine(MarkAfter(WaitForSeconds(0.5f), &seconds));
  host->onUpdate = [&](Host& h) {
    // Limits the start to frame 1. Its physics step has already passed by Update, so `fixed`
    // resumes in frame 2, while the end of frame 1 is still ahead.
    if (Time::frameCount() != 1) return;
    h.StartCoroutine(MarkAfter(WaitForFixedUpdate(), &fixed));
    h.StartCoroutine(MarkAfter(WaitForEndOfFrame(), &end));
  };
  StepFrames(3, 0.25f);
  EXPECT_EQ(one.frame, 1);
  // Two frames of 0.25 s make up the 0.5 s.
  EXPECT_EQ(seconds.frame, 2);
  EXPECT_EQ(fixed.frame, 2);
  EXPECT_TRUE(fixed.inFixedStep);
  EXPECT_EQ(end.frame, 1);
  EXPECT_FALSE(end.inFixedStep);

  // At time scale 0 scaled seconds stand still; real-time seconds go on.
  Time::SetTimeScale(0);
  host->StartCoroutine(MarkAfter(WaitForSeconds(0.5f), &scaledStill));
  host->StartCoroutine(MarkAfter(WaitForSecondsRealtime(0.5f), &realtime));
  // Runs frames 4 to 9. Real time reaches 0.5 s in frame 5, while scaled time gains nothing.
  StepFrames(6, 0.25f);
  EXPECT_EQ(scaledStill.frame, -1);
  EXPECT_EQ(realtime.frame, 5);
  Time::SetTimeScale(1);
  StepFrames(2, 0.25f);
  // The wait was suspended, not dropped: frames 10 and 11 supply its whole 0.5 s.
  EXPECT_EQ(scaledStill.frame, 11);
  ExpectNoErrors();
}

TEST_F(RoutineEngineTest, RoutinesStopWhenTheirObjectIsDeactivatedOrDestroyed) {
  auto a = CreateWithComponent<Host>("A");
  auto b = CreateWithComponent<Host>("B");
  auto c = CreateWithComponent<Host>("C");
  int ta = 0, tb = 0, tc = 0;
  auto ha = a->StartCoroutine(Ticker(&ta));
  auto hb = b->StartCoroutine(Ticker(&tb));
  auto hc = c->StartCoroutine(Ticker(&tc));
  StepFrame();
  a->gameObject()->SetActive(false);
  EXPECT_TRUE(ha->IsDone());
  Object::Destroy(b->gameObject());
  StepFrame();  // destruction takes effect at the end of this frame
  EXPECT_TRUE(hb->IsDone());
  a->gameObject()->SetActive(true);  // reactivating does not restart a stopped routine
  StepFrames(2);
  // One tick at the start and one in the first frame. B gets one more because Destroy lets its
  // last frame run, and C ticks in all four frames.
  EXPECT_EQ(ta, 2);
  EXPECT_EQ(tb, 3);
  EXPECT_EQ(tc, 5);
  EXPECT_FALSE(hc->IsDone());
  c->StopCoroutine(hc);
  EXPECT_TRUE(hc->IsDone());
  // Main is the scheduler behind StartCoroutine, so zero also shows that A's and B's routines were
  // removed.
  EXPECT_EQ(RoutineScheduler::Main().RunningCount(), 0u);
}

TEST_F(RoutineEngineTest, ExceptionIsLoggedAndEndsTheRoutine) {
  auto host = CreateWithComponent<Host>("Host");
  auto body = []() -> Routine {
    co_yield nullptr;
    throw std::runtime_error("routine failed on purpose");
  };
  auto handle = host->StartCoroutine(body());
  // The exception is thrown during this step but does not come out of it; it only reaches the log.
  StepFrame();
  EXPECT_TRUE(handle->IsDone());
  EXPECT_TRUE(HasLog(LogType::Exception, "routine failed on purpose"));
}

}  // namespace
}  // namespace QuarnEngine
