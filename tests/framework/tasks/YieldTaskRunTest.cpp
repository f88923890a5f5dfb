// The task run helpers: a task factory returns its task, an action runs a frame later, a value
// factory runs at the routine's first step.
#include "framework/tasks/YieldTaskRun.h"

#include <gtest/gtest.h>

#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;

namespace {
class YieldTaskRunTest : public QuarnEngine::Testing::EngineTest {};
}  // namespace

TEST_F(YieldTaskRunTest, FactoriesGoToTheirAdapters) {
  YieldTask<int> made;
  auto same = YieldTaskRun::Run(std::function<YieldTask<int>()>([&] { return made; }));
  EXPECT_TRUE(same == made);

  int ran = 0;
  auto afterFrame = YieldTaskRun::Run(std::function<void()>([&] { ++ran; }));
  EXPECT_EQ(ran, 0);
  StepFrames(2);
  EXPECT_EQ(ran, 1);
  StepFrame();
  EXPECT_TRUE(afterFrame.IsCompleted());

  int calls = 0;
  auto value = YieldTaskRun::RunByObject<int>([&] {
    ++calls;
    return 7;
  });
  StepFrames(3);
  EXPECT_GE(calls, 1);
  ASSERT_TRUE(value.IsCompleted());
  EXPECT_EQ(value.GetResult(), 7);
}
