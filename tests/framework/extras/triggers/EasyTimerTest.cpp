// Tests of the timer extension: progress each frame, the final value twice, the callback once,
// and nothing after a cancelled token.
#include "framework/extras/triggers/EasyTimer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;

namespace {

class EasyTimerTest : public QuarnEngine::Testing::EngineTest {};

TEST_F(EasyTimerTest, ProgressEndsWithTheFinalValueTwiceThenTheCallback) {
  std::vector<float> progress;
  int done = 0;
  MonoAPIExtension::EasyTimer(0, 1.0f,
                              System::Action<float>([&](float p) { progress.push_back(p); }),
                              System::Action<>([&] { ++done; }));
  // 40 frames of 0.05 s make 2 s, twice the duration, so a second callback would have time to
  // show.
  StepFrames(40, 0.05f);
  ASSERT_GE(progress.size(), 3u);
  // Leaves out the last pair, because the final value is reported twice and would not be greater.
  for (size_t i = 1; i + 1 < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
  EXPECT_EQ(progress[progress.size() - 1], progress[progress.size() - 2]);
  // The last value is not clamped: the timer stops on the first frame past 1.
  EXPECT_GT(progress.back(), 1.0f);
  EXPECT_EQ(done, 1);
}

TEST_F(EasyTimerTest, ACancelledTokenStopsTheTimer) {
  auto owner = CreateObject("owner");
  auto source = CoroutineTokenSource::Create(owner->transform());
  std::vector<float> progress;
  int done = 0;
  MonoAPIExtension::EasyTimer(0, 1.0f,
                              System::Action<float>([&](float p) { progress.push_back(p); }),
                              System::Action<>([&] { ++done; }), true, false, source->Token());
  // Only 0.25 s of the 1 s pass before the cancel, so the timer is still running.
  StepFrames(5, 0.05f);
  source->Cancel();
  const size_t seen = progress.size();
  // Another 2 s, in which an uncancelled timer would have finished.
  StepFrames(40, 0.05f);
  EXPECT_EQ(progress.size(), seen);
  EXPECT_EQ(done, 0);
}

}  // namespace
