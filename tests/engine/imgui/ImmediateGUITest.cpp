// The immediate-mode GUI, headless: a window with layout controls builds every frame, its
// button answers a scripted click once, fields keep their limits, and misuse is reported.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Screen.h"
#include "engine/imgui/Event.h"
#include "engine/imgui/GUILayout.h"
#include "engine/imgui/ImmediateGUI.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine::Testing {
namespace {

// OnGUI runs once per GUI event, not once per frame, so everything that must last between passes
// is kept in the fields: the window rectangle, the texts, the toggle and the click count.
class DebugPanel : public MonoBehaviour {
 public:
  void OnGUI() override {
    // The scale has to be set before the window is declared, so that the window and its contents
    // are mapped with it.
    if (scale != 1.0f) GUIUtility::ScaleAroundPivot(Vector2(scale, scale), Vector2::zero());
    // The call returns the current rectangle, which is stored for the next pass; that is how a
    // window keeps its place.
    windowRect = GUI::Window(
        0, windowRect, [this](int) { DrawContent(); }, "DEBUGGER");
    // Opens a group without closing it, for the test of the warning.
    if (leaveOpen) GUILayout::BeginHorizontal();
    lastEvent = Event::current().type();
  }
  void DrawContent() {
    GUILayout::Label("Level: 3", {GUILayout::Height(45.0f)});
    GUILayout::BeginHorizontal();
    // Button returns true just in the pass that completes a click, so the counter rises once per
    // click.
    if (GUILayout::Button("Win")) ++clicks;
    // GetLastRect refers to the control laid out last, so it must come directly after the button.
    buttonRect = GUILayoutUtility::GetLastRect();
    toggle = GUILayout::Toggle(toggle, "Ads");
    GUILayout::EndHorizontal();
    GUILayout::Space(10.0f);
    // The shortened text comes back as the return value and must be stored: with a limit of 5,
    // "abcdefgh" becomes "abcde".
    field = GUILayout::TextField(field, 5);
    password = GUILayout::PasswordField(password, U'*');
    GUI::SetEnabled(false);
    GUILayout::Box("disabled box");
    // The enabled state applies to the controls that follow until it is changed, so it is switched
    // back after the box.
    GUI::SetEnabled(true);
    GUILayout::Label("styled", GUI::skin().GetStyle("flow node 3"));
  }
  Rect windowRect{20.0f, 20.0f, 400.0f, 300.0f};
  Rect buttonRect;
  float scale = 1.0f;
  int clicks = 0;
  bool toggle = false;
  bool leaveOpen = false;
  std::string field = "abcdefgh";
  std::string password = "secret";
  EventType lastEvent = EventType::Ignore;
};

class ImmediateGUITest : public EngineTest {
 protected:
  // Screen point (origin bottom left) of a GUI point.
  static Vector2 ToScreen(const Vector2& gui) {
    // GUI y runs down from the top and screen y up from the bottom; on a screen 1920 high, GUI y
    // 100 is screen y 1820.
    return Vector2(gui.x, static_cast<float>(Screen::height()) - gui.y);
  }
};

TEST_F(ImmediateGUITest, WindowWithAButtonBuildsHeadless) {
  auto panel = CreateWithComponent<DebugPanel>("Debugger");
  StepFrames(2);
  EXPECT_TRUE(ImmediateGUI::WasWindowDrawn("DEBUGGER"));
  EXPECT_EQ(ImmediateGUI::lastFrameWindowCount(), 1);
  EXPECT_GT(ImmediateGUI::lastFrameVertexCount(), 0);
  // The field keeps its limit; the window stays where it was put.
  EXPECT_EQ(panel->field, "abcde");
  EXPECT_EQ(panel->windowRect, Rect(20.0f, 20.0f, 400.0f, 300.0f));
  EXPECT_GT(panel->buttonRect.width(), 0.0f);
  EXPECT_GT(panel->buttonRect.y(), 20.0f + 45.0f);
  EXPECT_EQ(panel->lastEvent, EventType::Repaint);
  ExpectNoErrors();
}

TEST_F(ImmediateGUITest, ScriptedClickPressesTheButtonOnce) {
  auto panel = CreateWithComponent<DebugPanel>("Debugger");
  // The panel must have been drawn before its button rectangle can be used as a target.
  StepFrames(2);
  const Vector2 target = ToScreen(panel->buttonRect.center());
  auto input = std::make_shared<ScriptedInputSource>();
  Input::SetSource(input);
  // The script is indexed by frame: the pointer arrives in frame 0, presses in frame 1 and
  // releases in frame 2.
  input->MoveTo(0, target).Press(1, target).Release(2);
  StepFrame();
  StepFrame();
  // The second step plays frame 1, whose last GUI pass is the press.
  EXPECT_EQ(panel->lastEvent, EventType::MouseDown);
  // Covers the release and further idle frames, in which the count must not rise again.
  StepFrames(3);
  EXPECT_EQ(panel->clicks, 1);
  EXPECT_EQ(panel->windowRect, Rect(20.0f, 20.0f, 400.0f, 300.0f));
}

TEST_F(ImmediateGUITest, MatrixScaleMapsWindowsAndControls) {
  auto panel = CreateWithComponent<DebugPanel>("Debugger");
  panel->scale = 2.0f;
  StepFrames(2);
  // The window rectangle comes back in GUI points; its button lies at twice the distance on the
  // screen.
  EXPECT_EQ(panel->windowRect, Rect(20.0f, 20.0f, 400.0f, 300.0f));
  // The button rectangle is in unscaled GUI points, so it is doubled before the conversion: (100,
  // 150) becomes (200, 300), which is screen y 1620.
  const Vector2 target = ToScreen(panel->buttonRect.center() * 2.0f);
  auto input = std::make_shared<ScriptedInputSource>();
  Input::SetSource(input);
  input->MoveTo(0, target).Press(1, target).Release(2);
  StepFrames(4);
  EXPECT_EQ(panel->clicks, 1);
}

// The leftover group is closed by the engine with a warning, and the window is still drawn.
TEST_F(ImmediateGUITest, UnclosedGroupIsClosedWithAWarning) {
  auto panel = CreateWithComponent<DebugPanel>("Debugger");
  panel->leaveOpen = true;
  StepFrames(3);
  ExpectLog("had no matching End");
  EXPECT_TRUE(ImmediateGUI::WasWindowDrawn("DEBUGGER"));
}

// Controls need the event and layout state of a running OnGUI pass, so a call from the test body
// throws.
TEST_F(ImmediateGUITest, GUICallsOutsideTheGUIPassThrow) {
  EXPECT_THROW(GUILayout::Button("x"), System::ArgumentException);
  EXPECT_THROW(GUI::Label(Rect(0.0f, 0.0f, 10.0f, 10.0f), "x"), System::ArgumentException);
}

TEST_F(ImmediateGUITest, SkinStylesByName) {
  GUISkin& skin = GUISkin::Default();
  ASSERT_NE(skin.FindStyle("flow node 6 on"), nullptr);
  ASSERT_NE(skin.FindStyle("Flow Node Hex 0"), nullptr);
  EXPECT_EQ(skin.FindStyle("flow node 7"), nullptr);
  // GetStyle's result is copied here, so changing the font size to 30 leaves the skin's own style
  // at 12.
  GUIStyle copy = skin.GetStyle("flow node 2");
  copy.SetFontSize(30);
  copy.SetContentOffset(Vector2(0.0f, -20.0f));
  EXPECT_EQ(skin.GetStyle("flow node 2").fontSize(), 12);
  // For an unknown name FindStyle returns null, while GetStyle logs a message and falls back to
  // the style "none", so callers always have a style to draw with.
  EXPECT_EQ(skin.GetStyle("missing").name(), "none");
  ExpectLog("Unable to find style 'missing'");
}

}  // namespace
}  // namespace QuarnEngine::Testing
