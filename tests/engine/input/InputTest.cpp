// Tests of the polling input API driven by the scripted source, frame by frame.
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine {
namespace {

// Each test installs a scripted source whose events carry frame numbers, then steps the engine and
// queries the static Input state. StepFrame polls the source once, and frames are counted from the
// source's first poll, so an event at frame 0 shows after the first step that follows Script().
// The tests check how long each state lasts: began, down and up hold for one frame, while held
// lasts from press to release. The TouchRecorder test reads the same state from component
// callbacks, and the last test clears it all through Engine::Reset.
class InputTest : public Testing::EngineTest {
 protected:
  // The caller and Input share the source, so a test can add events after frames have already run,
  // as the multi-touch test does.
  std::shared_ptr<ScriptedInputSource> Script() {
    auto s = std::make_shared<ScriptedInputSource>();
    Input::SetSource(s);
    return s;
  }
};

TEST_F(InputTest, PressDragReleaseDrivesTouchZeroMouseAndAxesFrameByFrame) {
  auto s = Script();
  // The drag covers (40, -30) in two frames, so each frame moves by (20, -15). The finger is at
  // (120, 185) on frame 1, arrives on frame 2, rests on frame 3 and lifts on frame 4.
  s->Press(0, {100, 200}).Drag(1, {100, 200}, {140, 170}, 2).Release(4);

  StepFrame();  // frame 0: press
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, Vector2(100, 200));
  // A touch that has just begun has no earlier position to compare with, so its delta is zero.
  EXPECT_EQ(t.deltaPosition, Vector2::zero());
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));

  StepFrame();  // frame 1: halfway
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.deltaPosition, Vector2(20, -15));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  // The axis is the pointer's movement in this frame times the sensitivity, so it drops to zero
  // once the finger rests.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 20 * Input::mouseAxisSensitivity());
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -15 * Input::mouseAxisSensitivity());

  StepFrame();  // frame 2: arrives
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(140, 170));
  StepFrame();  // frame 3: holds still
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Stationary);
  EXPECT_EQ(t.deltaPosition, Vector2::zero());
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);

  StepFrame();  // frame 4: release
  // The touch stays in the list for its last frame so that Ended can be seen, although the mouse
  // button already reads as not held.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));

  StepFrame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, KeysAreDownForOneFrameHeldUntilReleasedThenUpForOneFrame) {
  auto s = Script();
  // The tap goes down on frame 1 and lasts two frames, so it is held on 1 and 2 and up on 3. The
  // arrow key gets no release and is still held after the loop.
  s->Tap(1, KeyCode::Space, 2).KeyDown(1, KeyCode::UpArrow);
  struct Row {
    bool down, held, up;
  };
  const Row expected[] = {{false, false, false},
                          {true, true, false},
                          {false, true, false},
                          {false, false, true},
                          {false, false, false}};
  for (const Row& r : expected) {
    StepFrame();
    // The source has already moved on to the next frame after a step, so the message subtracts one
    // to name the frame just polled.
    EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), r.down) << "frame " << s->frame() - 1;
    EXPECT_EQ(Input::GetKey(KeyCode::Space), r.held) << "frame " << s->frame() - 1;
    EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), r.up) << "frame " << s->frame() - 1;
  }
  EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
  EXPECT_TRUE(Input::anyKey());
  EXPECT_FALSE(Input::GetKey(KeyCode::DownArrow));
}

TEST_F(InputTest, SeveralFingersAndMultiTouchSwitch) {
  auto s = Script();
  s->SetMouseActsAsTouch(false);
  s->TouchBegin(0, 3, {10, 10})
      .TouchBegin(0, 5, {50, 50})
      .TouchMove(1, 5, {60, 50})
      .TouchCancel(2, 3);
  StepFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 5);
  EXPECT_FALSE(Input::GetMouseButton(0));  // touches alone press no mouse button
  StepFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  StepFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  // Finger 3 was at index 0 until now. A touch can change its index between frames, so it has to
  // be followed by fingerId.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);

  Input::SetMultiTouchEnabled(false);
  s->TouchBegin(3, 7, {1, 1});
  StepFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  // Finger 7 goes down in this frame but is held back, because finger 5 was already down and is
  // the one being followed.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
  // The followed finger is reported through its end before another one takes over.
  s->TouchEnd(4, 5);
  StepFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  StepFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  // Finger 7 touched on frame 3 and is first reported on frame 5. It still starts with Began, so
  // code waiting for that phase does not miss it.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
}

TEST_F(InputTest, BadQueriesFailClearly) {
  Script();
  StepFrame();
  EXPECT_THROW(Input::GetTouch(0), System::ArgumentOutOfRangeException);
  EXPECT_THROW(Input::GetAxis("Horizontal Spin"), System::ArgumentException);
  // Unknown mouse buttons simply read as not pressed, unlike a bad touch index or axis name, which
  // throws.
  EXPECT_FALSE(Input::GetMouseButton(9));
  EXPECT_FALSE(Input::GetMouseButton(-1));
}

// The state is polled before Start/FixedUpdate/Update, so every callback of a frame sees it.
class TouchRecorder : public MonoBehaviour {
 public:
  // The counters add up over frames, so a value that stays at 1 shows that Began lasted for one
  // frame only.
  int fixedSawBegan = 0;
  int updateSawBegan = 0;
  void FixedUpdate() override {
    // The count is tested first because GetTouch(0) throws when there are no touches.
    if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began) ++fixedSawBegan;
  }
  void Update() override {
    if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began) ++updateSawBegan;
  }
};

TEST_F(InputTest, BehavioursSeeTheFramesStateInEveryPhase) {
  auto rec = CreateWithComponent<TouchRecorder>("rec");
  // This frame runs before the script is installed, yet the press at frame 0 still arrives on the
  // next step, since the script counts its own frames.
  StepFrame();
  auto s = Script();
  s->Press(0, {5, 5});
  StepFrame(0.02f);  // exactly one fixed step
  EXPECT_EQ(rec->updateSawBegan, 1);
  EXPECT_EQ(rec->fixedSawBegan, 1);
  StepFrame(0.02f);
  EXPECT_EQ(rec->updateSawBegan, 1);
}

TEST_F(InputTest, ResetDropsSourceAndState) {
  auto s = Script();
  s->Press(0, {1, 1});
  StepFrame();
  EXPECT_TRUE(Input::GetMouseButton(0));
  // The button is held at this point, so the checks below show that the reset clears live state
  // without waiting for a release.
  Engine::Reset();
  EXPECT_EQ(Input::source(), nullptr);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace QuarnEngine
