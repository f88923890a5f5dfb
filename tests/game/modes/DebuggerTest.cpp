// The developer window's state: its initial values (the race test track off), the failure
// texts of respawn-point steps, and the arrow steps that leave the cursor unchanged on failure.
#include <gtest/gtest.h>

#include "game/modes/Debugger.h"
#include "tests/game/flow/FlowTestKit.h"

namespace {

using Game::Debugger;

TEST(DebuggerStateTest, InitialValuesAndFailureTexts) {
  const Debugger fresh;
  EXPECT_FALSE(fresh.testRacesLevelOn) << "without the window every race uses the normal mids";
  EXPECT_EQ(fresh.testRacesLevel, 5);
  EXPECT_TRUE(fresh.showWindow);
  EXPECT_EQ(fresh.windowRect.width(), 400);
  EXPECT_EQ(Debugger::GetBornTipError(-2), "当前关卡已无法后退!没有上一个复活点");
  EXPECT_EQ(Debugger::GetBornTipError(-1), "当前关卡已无法再前进!没有新的复活点");
  EXPECT_EQ(Debugger::GetBornTipError(1), "");
}

#ifdef QUARN_DEBUG_WINDOW
class DebuggerStepTest : public FlowTest::Fixture {};

TEST_F(DebuggerStepTest, FailedStepsLogAndKeepTheCursor) {
  auto gm = MakeManager();
  Debugger debugger;
  debugger.selectBornIndex = 0;  // no level: no respawn points
  debugger.StepBornUp();
  EXPECT_EQ(debugger.selectBornIndex, 0);
  ExpectLog("跳转失败!失败原因:当前关卡已无法再前进!没有新的复活点 CurrentIndex:-1");
  debugger.selectBornIndex = -1;
  debugger.StepBornDown();
  EXPECT_EQ(debugger.selectBornIndex, -1);
  ExpectLog("跳转失败!失败原因:当前关卡已无法后退!没有上一个复活点 CurrentIndex:0");
}
#endif

}  // namespace
