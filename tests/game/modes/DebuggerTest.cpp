// The developer window's state: its initial values (the race test track off), the failure
// texts of respawn-point steps, and the arrow steps that leave the cursor unchanged on failure.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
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

// Draws the shared window in the immediate-mode GUI pass, as a build that shows it would.
class DebugWindowHost : public QuarnEngine::MonoBehaviour {
 public:
  void OnGUI() override { Debugger::Instance().Draw(); }
};

struct SnowEntries {
  int count = 0;
  void On(std::optional<Game::E::SnowGameEnter>) { ++count; }
};

// The rows that lead to the side modes, clicked with the pointer: the snowball race is entered
// and the mini-game card screen (where the coin run starts) opens.
TEST_F(DebuggerStepTest, SideModeRowsAnswerAClick) {
  using QuarnEngine::Vector2;
  auto host = CreateWithComponent<DebugWindowHost>("Debugger");
  StepFrames(2);
  auto& debugger = Debugger::Instance();
  // A row's centre on the screen: its GUI point scaled to the design resolution the window draws
  // at, with the screen's origin at the bottom.
  auto centreOf = [&](const char* label) {
    const QuarnEngine::Rect row = debugger.ButtonRect(label);
    EXPECT_GT(row.width(), 0.0f) << label << " was not drawn";
    const float scale =
        std::max(QuarnEngine::Screen::width() / 1920.0f, QuarnEngine::Screen::height() / 1080.0f);
    const Vector2 gui = row.center();
    return Vector2(gui.x * scale,
                   static_cast<float>(QuarnEngine::Screen::height()) - gui.y * scale);
  };
  SnowEntries snow;
  Brace::Event::EventKit::On<Game::E::SnowGameEnter>({&snow, &SnowEntries::On});
  auto click = [&](const char* label) {
    const Vector2 at = centreOf(label);
    auto input = std::make_shared<QuarnEngine::ScriptedInputSource>();
    QuarnEngine::Input::SetSource(input);
    input->MoveTo(0, at).Press(1, at).Release(2);
    StepFrames(4);
  };
  click("测试雪地场景");
  EXPECT_EQ(snow.count, 1);
  EXPECT_GE(debugger.windowRect.yMax(), debugger.ButtonRect("打开小游戏选择玩法界面").yMax())
      << "the window holds its last row";
  click("打开小游戏选择玩法界面");
  EXPECT_NE(std::find(opened.begin(), opened.end(), "CardModeView"), opened.end());
  EXPECT_EQ(snow.count, 1);
  QuarnEngine::Input::SetSource(nullptr);
  Brace::Event::EventKit::Off<Game::E::SnowGameEnter>({&snow, &SnowEntries::On});
}
#endif

}  // namespace
