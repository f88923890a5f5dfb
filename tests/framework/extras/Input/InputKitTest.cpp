// Tests of the input kit: queries over every device of a kind, non-button mouse controls, the
// stick dead zone, any-key detection, device lists that follow device changes, and rumble that
// waits on scaled time.
#include "framework/extras/Input/InputKit.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Touchscreen.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;
using QuarnEngine::InputSystem;
using QuarnEngine::Key;

namespace {

// Each test drives virtual devices: it adds them, queues or presses input, lets a frame pass and
// then asks the kit's static queries what happened. The frame step between input and query
// matters, because edge queries such as GetKeyDown describe a single frame. This fixture starts
// the kit once the engine fixture is up, while the fixture at the end of the file leaves that call
// out.
class InputKitTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InputKit::InitInputKit();
  }
};

TEST_F(InputKitTest, KeyDownOnEitherOfTwoKeyboards) {
  auto first = InputSystem::AddDevice<QuarnEngine::Keyboard>();
  auto second = InputSystem::AddDevice<QuarnEngine::Keyboard>();
  EXPECT_EQ(InputKit::AllKeyboards().size(), 2u);
  InputSystem::Press((*second)[Key::Space]);
  StepFrame();
  EXPECT_TRUE(InputKit::GetKeyDown(Key::Space));
  EXPECT_TRUE(InputKit::GetKey(Key::Space));
  // Naming a device narrows the query to it, so the press on the second keyboard does not count
  // for the first.
  EXPECT_FALSE(InputKit::GetKeyDown(Key::Space, first.get()));
  // No new input in this frame: the down edge is gone, while the held state stays until the
  // release.
  StepFrame();
  EXPECT_FALSE(InputKit::GetKeyDown(Key::Space));
  EXPECT_TRUE(InputKit::GetKey(Key::Space));
  InputSystem::Release((*second)[Key::Space]);
  StepFrame();
  EXPECT_TRUE(InputKit::GetKeyUp(Key::Space));
  EXPECT_FALSE(InputKit::GetKey(Key::Space, nullptr));
}

TEST_F(InputKitTest, ScrollAndClickCountAreNoButtons) {
  auto mouse = InputSystem::AddDevice<QuarnEngine::Mouse>();
  InputSystem::QueueValue(mouse->scroll(), QuarnEngine::Vector2(0, 3));
  StepFrame();
  // The queued scroll of 3 is not zero, yet the control is not a button and so never reads as
  // held.
  EXPECT_FALSE(InputKit::GetKey(MouseButton::Scroll));
  EXPECT_FALSE(InputKit::GetKey(MouseButton::ClickCount));
  EXPECT_EQ(InputKit::GetInputControl(MouseButton::Scroll, mouse.get()), &mouse->scroll());
  EXPECT_EQ(InputKit::GetInputControl(MouseButton::None, mouse.get()), nullptr);
  InputSystem::Press(mouse->rightButton());
  StepFrame();
  EXPECT_TRUE(InputKit::GetKeyDown(MouseButton::RightButton));
}

TEST_F(InputKitTest, StickDeadZoneAndUnitDirections) {
  auto pad = InputSystem::AddDevice<QuarnEngine::Gamepad>();
  struct Case {
    float x, y, ex, ey;
  };
  // Each axis is cut on its own before scaling to unit length: (0.01, 0.5) becomes (0, 0.5) and
  // then (0, 1). (0.3, 0.4) has length 0.5 and gives (0.6, 0.8). With both axes cut, the result
  // stays zero.
  for (const Case& c :
       {Case{0.01f, 0.5f, 0, 1}, Case{0.3f, 0.4f, 0.6f, 0.8f}, Case{0.015f, -0.01f, 0, 0}}) {
    InputSystem::QueueValue(pad->leftStick(), QuarnEngine::Vector2(c.x, c.y));
    StepFrame();
    QuarnEngine::Vector2 v = InputKit::GetStickValue(QuarnEngine::GamepadButton::LeftStick);
    EXPECT_NEAR(v.x, c.ex, 1e-5) << c.x << "," << c.y;
    EXPECT_NEAR(v.y, c.ey, 1e-5) << c.x << "," << c.y;
  }
  QuarnEngine::Vector2 none = InputKit::GetStickValue(QuarnEngine::GamepadButton::North, pad.get());
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
}

TEST_F(InputKitTest, AnyKeyIgnoresTouchScreensAndListsFollowDeviceChanges) {
  auto touch = InputSystem::AddDevice<QuarnEngine::Touchscreen>();
  EXPECT_TRUE(InputKit::AllGamepads().empty());
  EXPECT_EQ(InputKit::AllPointers().size(), 1u);
  // Only button controls can be pressed, so the check must come before the cast.
  for (QuarnEngine::InputControl* control : touch->allControls())
    if (control->isButton()) InputSystem::Press(*static_cast<QuarnEngine::ButtonControl*>(control));
  StepFrame();
  QuarnEngine::ButtonControl* control = nullptr;
  // Starts on a wrong value, so the check below proves that a failed search overwrites it with
  // None.
  InputDeviceType type = InputDeviceType::Keyboard;
  EXPECT_FALSE(InputKit::AnyKeyDown(control, type));
  EXPECT_EQ(type, InputDeviceType::None);

  auto pad = InputSystem::AddDevice<QuarnEngine::Gamepad>();  // plugged in later
  EXPECT_EQ(InputKit::AllGamepads().size(), 1u);
  InputSystem::Press(pad->buttonEast());
  StepFrame();
  EXPECT_TRUE(InputKit::AnyKeyDown(control, type));
  EXPECT_EQ(type, InputDeviceType::Gamepad);
  EXPECT_EQ(GamepadExtensions::GetGamepadButton(pad.get(), control),
            QuarnEngine::GamepadButton::East);
  auto other = InputSystem::AddDevice<QuarnEngine::Gamepad>();
  // The pressed control belongs to the first pad, so the lookup on this one finds no match and
  // falls back to South. A result of South alone therefore does not prove a match.
  EXPECT_EQ(GamepadExtensions::GetGamepadButton(other.get(), control),
            QuarnEngine::GamepadButton::South);
}

TEST_F(InputKitTest, AHeldDeviceListSeesTheRefillOnADeviceChange) {
  // Bound as references on purpose: a copy would stay empty after the devices are added.
  const auto& gamepads = InputKit::AllGamepads();
  const auto& keyboards = InputKit::AllKeyboards();
  ASSERT_TRUE(gamepads.empty());
  auto pad = InputSystem::AddDevice<QuarnEngine::Gamepad>();
  InputSystem::AddDevice<QuarnEngine::Keyboard>();
  ASSERT_EQ(gamepads.size(), 1u);  // read through the held reference, not asked again
  EXPECT_EQ(gamepads[0], pad);
  EXPECT_EQ(keyboards.size(), 1u);
  InputSystem::RemoveDevice(pad);
  EXPECT_TRUE(gamepads.empty());
}

TEST_F(InputKitTest, RumbleWaitsOnScaledTime) {
  auto pad = InputSystem::AddDevice<QuarnEngine::Gamepad>();
  InputKit::GamepadVibrate(pad, 1, 1, 0.5f);
  EXPECT_EQ(pad->lowFrequencyMotorSpeed(), 1);
  QuarnEngine::Time::SetTimeScale(0);
  // Six seconds pass unscaled, far beyond the 0.5 s rumble, but no scaled time does, so the motors
  // keep running.
  StepFrames(60, 0.1f);
  EXPECT_EQ(pad->highFrequencyMotorSpeed(), 1);
  QuarnEngine::Time::SetTimeScale(1);
  // 0.8 s of scaled time outlasts the 0.5 s.
  StepFrames(8, 0.1f);
  EXPECT_EQ(pad->lowFrequencyMotorSpeed(), 0);
  EXPECT_TRUE(pad->hapticsPaused());
}

}  // namespace

namespace {

class InputKitStartUpTest : public QuarnEngine::Testing::EngineTest {};

// Without an explicit start-up call: the kit starts itself once per engine life.
TEST_F(InputKitStartUpTest, ListsFollowDeviceChangesWithoutAnExplicitStartUp) {
  // Added before the first query, so the list has to include devices that were there before the
  // kit was used.
  InputSystem::AddDevice<QuarnEngine::Keyboard>();
  EXPECT_EQ(InputKit::AllKeyboards().size(), 1u);
  auto second = InputSystem::AddDevice<QuarnEngine::Keyboard>();
  EXPECT_EQ(InputKit::AllKeyboards().size(), 2u);
  InputSystem::RemoveDevice(second);
  EXPECT_EQ(InputKit::AllKeyboards().size(), 1u);
}

}  // namespace
