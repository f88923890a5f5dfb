// Tests of the input-action package: devices, controls, actions and composites, rebinding and
// binding overrides as JSON.
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include "engine/input/Gamepad.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputActionRebindingOperation.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine {
namespace {

using Testing::EngineTest;

// Each test adds devices in code, queues values on their controls, steps a frame, and then reads
// controls, actions or recorded callbacks. Queued input reaches the controls only when StepFrame
// runs, so the checks on new input come after a step, while calls such as Disable or
// ApplyBindingOverride are checked at once. Controls are named by two kinds of path:
// "/Keyboard/space" belongs to one device, and "<Keyboard>/space" matches any device of that
// layout. The later tests build on this to rebind actions interactively, carry overrides through
// JSON and read back rumble settings.
class InputSystemTest : public EngineTest {};

TEST_F(InputSystemTest, DevicesAreAddedInOrderWithUniqueNamesAndChangeEvents) {
  std::vector<std::pair<std::string, InputDeviceChange>> seen;
  // The name is stored as text when the event fires, so the removal of k2 can be compared by name
  // at the end of the test.
  InputSystem::onDeviceChange() += [&](const std::shared_ptr<InputDevice>& d, InputDeviceChange c) {
    seen.emplace_back(d->name(), c);
  };
  auto k1 = InputSystem::AddDevice<Keyboard>();
  auto k2 = InputSystem::AddDevice<Keyboard>();
  auto pad = InputSystem::AddDevice<Gamepad>("SwitchProController");
  // The first keyboard takes the plain name "Keyboard", so the second gets a number added to stay
  // unique.
  EXPECT_EQ(k2->name(), "Keyboard1");
  EXPECT_EQ(Keyboard::current(), k2);
  EXPECT_NE(pad->path().find("Switch"), std::string::npos);
  EXPECT_EQ(Gamepad::current(), pad);
  InputSystem::RemoveDevice(k2);
  // Removing the current keyboard leaves no current one. It does not fall back to k1, although k1
  // is still in the device list.
  EXPECT_EQ(Keyboard::current(), nullptr);
  EXPECT_FALSE(k2->added());
  ASSERT_EQ(InputSystem::devices().size(), 2u);
  EXPECT_EQ(InputSystem::devices()[0], k1);
  const std::vector<std::pair<std::string, InputDeviceChange>> expected = {
      {"Keyboard", InputDeviceChange::Added},
      {"Keyboard1", InputDeviceChange::Added},
      {"SwitchProController", InputDeviceChange::Added},
      {"Keyboard1", InputDeviceChange::Removed}};
  EXPECT_EQ(seen, expected);
}

TEST_F(InputSystemTest, ButtonStatesFollowQueuedValuesAtTheNextFrame) {
  auto kb = InputSystem::AddDevice<Keyboard>();
  KeyControl& space = (*kb)[Key::Space];
  // The path is made of the device's unique name and the control's name, so it relies on this
  // being the first keyboard of the test.
  EXPECT_EQ(space.path(), "/Keyboard/space");
  InputSystem::Press(space);
  EXPECT_FALSE(space.isPressed());  // applied by the next update
  StepFrame();
  EXPECT_TRUE(space.isPressed());
  EXPECT_TRUE(space.wasPressedThisFrame());
  // Nothing is queued for this frame. The held state carries over, but the pressed-this-frame flag
  // lasts for a single update.
  StepFrame();
  EXPECT_TRUE(space.isPressed());
  EXPECT_FALSE(space.wasPressedThisFrame());
  InputSystem::Release(space);
  StepFrame();
  EXPECT_TRUE(space.wasReleasedThisFrame());
  EXPECT_FALSE(space.isPressed());

  auto mouse = InputSystem::AddDevice<Mouse>();
  InputSystem::QueueValue(mouse->delta(), Vector2(3, 4));
  InputSystem::Press(mouse->leftButton());
  StepFrame();
  EXPECT_EQ(mouse->delta().ReadValue(), Vector2(3, 4));
  EXPECT_TRUE(mouse->press().isPressed());  // the pointer press mirrors the left button
  // With no new value queued, the delta goes from (3, 4) back to zero, unlike the key above, which
  // stays pressed until it is released.
  StepFrame();
  EXPECT_EQ(mouse->delta().ReadValue(), Vector2::zero());  // deltas fall back to rest
  EXPECT_FALSE(mouse->scroll().isButton());
}

TEST_F(InputSystemTest, ButtonActionPhasesAndPolledStates) {
  auto kb = InputSystem::AddDevice<Keyboard>();
  auto kb2 = InputSystem::AddDevice<Keyboard>();
  InputAction jump("Jump", InputActionType::Button, "<Keyboard>/space");
  std::vector<InputActionPhase> phases;
  // One recorder serves all three events, so the vector also shows their order relative to each
  // other.
  auto record = [&](const InputAction::CallbackContext& c) { phases.push_back(c.phase); };
  jump.started += record;
  jump.performed += record;
  jump.canceled += record;
  jump.Enable();

  InputSystem::Press((*kb2)[Key::Space]);  // any keyboard of the layout drives it
  StepFrame();
  EXPECT_TRUE(jump.WasPressedThisFrame());
  EXPECT_TRUE(jump.triggered());
  EXPECT_TRUE(jump.IsPressed());
  EXPECT_FLOAT_EQ(jump.ReadValue<float>(), 1.0f);
  // Addresses are compared, so the active control must be the space key of kb2 itself and not the
  // matching key on kb.
  EXPECT_EQ(jump.activeControl(), &(*kb2)[Key::Space]);
  StepFrame();
  EXPECT_FALSE(jump.WasPressedThisFrame());
  EXPECT_TRUE(jump.IsPressed());
  InputSystem::Release((*kb2)[Key::Space]);
  StepFrame();
  EXPECT_TRUE(jump.WasReleasedThisFrame());
  // The press gave Started and Performed, the held frame added nothing, and the release gave
  // Canceled.
  EXPECT_EQ(phases,
            (std::vector<InputActionPhase>{InputActionPhase::Started, InputActionPhase::Performed,
                                           InputActionPhase::Canceled}));

  // Disabling an action in progress cancels it; a disabled action reads zero.
  InputSystem::Press((*kb)[Key::Space]);
  StepFrame();
  // The press on kb has just recorded its own phases. They are dropped so that only what Disable
  // raises is left to compare.
  phases.clear();
  jump.Disable();
  // No frame is stepped after Disable, so the cancel callback has to run inside that call.
  EXPECT_EQ(phases, std::vector<InputActionPhase>{InputActionPhase::Canceled});
  EXPECT_EQ(jump.phase(), InputActionPhase::Disabled);
  // The space key of kb is still held here. The zero comes from the action being disabled, not
  // from the key.
  EXPECT_FLOAT_EQ(jump.ReadValue<float>(), 0.0f);
}

TEST_F(InputSystemTest, CompositeAndStickValues) {
  auto kb = InputSystem::AddDevice<Keyboard>();
  auto pad = InputSystem::AddDevice<Gamepad>();
  InputAction move("Move", InputActionType::Value);
  // The composite itself takes binding index 0 and its parts follow in the order they are added.
  // That is why index 0 below displays all four keys.
  move.AddCompositeBinding("2DVector")
      .With("Up", "<Keyboard>/w")
      .With("Down", "<Keyboard>/s")
      .With("Left", "<Keyboard>/a")
      .With("Right", "<Keyboard>/d");
  move.AddBinding("<Gamepad>/leftStick");
  int performed = 0;
  move.performed += [&](const InputAction::CallbackContext&) { ++performed; };
  move.Enable();

  InputSystem::Press((*kb)[Key::W]);
  InputSystem::Press((*kb)[Key::D]);
  StepFrame();
  const Vector2 v = move.ReadValue<Vector2>();
  // W gives (0, 1) and D gives (1, 0). Their sum (1, 1) has length 1.414, so it is scaled to
  // length 1, which makes each component 0.7071.
  EXPECT_NEAR(v.x, 0.70710677f, 1e-5f);
  EXPECT_NEAR(v.y, 0.70710677f, 1e-5f);
  // Both keys change in the same update, so the action performs once for the combined value and
  // not once per key.
  EXPECT_EQ(performed, 1);
  EXPECT_EQ(move.GetBindingDisplayString(0), "W/S/A/D");

  // A stronger stick wins over the keys.
  InputSystem::Release((*kb)[Key::W]);
  InputSystem::Release((*kb)[Key::D]);
  // The keys are released in the same frame and give zero, while the stick has length 0.5. Its
  // value comes through as queued, without being scaled up to length 1.
  InputSystem::QueueValue(pad->leftStick(), Vector2(-0.3f, 0.4f));
  StepFrame();
  EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(-0.3f, 0.4f));
  EXPECT_EQ(move.activeControl(), &pad->leftStick());
}

TEST_F(InputSystemTest, InteractiveRebindingHonoursExclusionsAndCancel) {
  auto kb = InputSystem::AddDevice<Keyboard>();
  auto mouse = InputSystem::AddDevice<Mouse>();
  InputAction fire("Fire", InputActionType::Button, "<Keyboard>/space");
  EXPECT_EQ(fire.GetBindingDisplayString(0), "Space");

  fire.Enable();
  // An enabled action refuses to be rebound, so callers have to disable it first, as the next line
  // does.
  EXPECT_THROW(fire.PerformInteractiveRebinding(0), System::InvalidOperationException);
  fire.Disable();

  int completed = 0, canceled = 0;
  // The shared pointer keeps the operation readable after it has completed and disposed itself,
  // which the checks on selectedControl below need.
  auto op = fire.PerformInteractiveRebinding(0);
  op->WithControlsExcluding("<Mouse>")
      .WithCancelingThrough("<Keyboard>/escape")
      .OnComplete([&](InputActionRebindingOperation& o) {
        ++completed;
        o.Dispose();
      })
      .OnCancel([&](InputActionRebindingOperation&) { ++canceled; })
      .Start();
  InputSystem::Press(mouse->leftButton());  // excluded
  StepFrame();
  // The excluded click neither completed nor cancelled the operation, so it is still waiting for a
  // control.
  EXPECT_TRUE(op->started());
  InputSystem::Press((*kb)[Key::B]);
  StepFrame();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(op->selectedControl(), &(*kb)[Key::B]);
  // The new path names the layout, not the device that was used, so B on any keyboard will drive
  // the action.
  EXPECT_EQ(fire.bindings()[0].effectivePath(), "<Keyboard>/b");
  EXPECT_EQ(fire.GetBindingDisplayString(0), "B");

  // The rebound action answers B, not space.
  InputSystem::Release((*kb)[Key::B]);
  fire.Enable();
  // This step applies the release of B. Without it the key would still be down from the rebinding,
  // and the later press would not be a new one.
  StepFrame();
  InputSystem::Press((*kb)[Key::Space]);
  StepFrame();
  EXPECT_FALSE(fire.WasPressedThisFrame());
  InputSystem::Press((*kb)[Key::B]);
  StepFrame();
  EXPECT_TRUE(fire.WasPressedThisFrame());

  // Escape cancels and changes nothing.
  fire.Disable();
  auto op2 = fire.PerformInteractiveRebinding(0);
  op2->WithCancelingThrough("<Keyboard>/escape").OnCancel([&](InputActionRebindingOperation&) {
    ++canceled;
  });
  op2->Start();
  InputSystem::Press((*kb)[Key::Escape]);
  StepFrame();
  // Both operations add to the same counter, so a count of 1 also shows that completing and
  // disposing the first one did not raise its cancel callback.
  EXPECT_EQ(canceled, 1);
  EXPECT_TRUE(op2->canceled());
  EXPECT_EQ(fire.bindings()[0].effectivePath(), "<Keyboard>/b");

  // An operation outlived by its action is dropped with it.
  std::shared_ptr<InputActionRebindingOperation> orphan;
  {
    // The action ends with this block while the test still holds its operation, so the effect on
    // the operation can be checked afterwards.
    InputAction temp("Temp", InputActionType::Button, "<Keyboard>/space");
    orphan = temp.PerformInteractiveRebinding();
    orphan->Start();
  }
  EXPECT_TRUE(orphan->disposed());
  InputSystem::Press((*kb)[Key::C]);
  StepFrame();
  // C would have been a valid choice for a live operation. After disposal the input no longer
  // reaches it.
  EXPECT_FALSE(orphan->completed());
}

TEST_F(InputSystemTest, BindingOverridesRoundTripThroughJson) {
  std::string saved;
  {
    // The first map is destroyed at the end of this block, so the saved text is all that passes to
    // the second one.
    InputActionMap map("Player");
    auto fire = map.AddAction("Fire", InputActionType::Button, "<Keyboard>/space");
    auto move = map.AddAction("Move");
    move->AddCompositeBinding("2DVector").With("Up", "<Keyboard>/w").With("Down", "<Keyboard>/s");
    fire->ApplyBindingOverride(0, "<Gamepad>/buttonSouth");
    // Index 0 is the composite, 1 is its Up part and 2 is Down, so single parts can be overridden.
    move->ApplyBindingOverride(1, "<Keyboard>/upArrow");
    saved = map.SaveBindingOverridesAsJson();
  }
  // A fresh set of actions built the same way (as after a restart) takes the saved overrides.
  InputActionMap map("Player");
  auto fire = map.AddAction("Fire", InputActionType::Button, "<Keyboard>/space");
  auto move = map.AddAction("Move");
  move->AddCompositeBinding("2DVector").With("Up", "<Keyboard>/w").With("Down", "<Keyboard>/s");
  move->ApplyBindingOverride(2, "<Keyboard>/x");  // not in the text: removed
  // The bindings here are new objects. Loading has to match them by something that comes out the
  // same in both builds, such as names or order, and not by identity.
  map.LoadBindingOverridesFromJson(saved);
  EXPECT_EQ(fire->bindings()[0].effectivePath(), "<Gamepad>/buttonSouth");
  EXPECT_EQ(move->bindings()[1].effectivePath(), "<Keyboard>/upArrow");
  EXPECT_FALSE(move->bindings()[2].hasOverrides());
  EXPECT_EQ(map.SaveBindingOverridesAsJson(), saved);

  // One action saves and loads its own overrides the same way.
  InputAction solo("Fire", InputActionType::Button, "<Keyboard>/space");
  // An action outside any map accepts text saved by an action that belongs to one.
  solo.LoadBindingOverridesFromJson(fire->SaveBindingOverridesAsJson());
  EXPECT_EQ(solo.bindings()[0].effectivePath(), "<Gamepad>/buttonSouth");

  // Bad text is refused and keeps what was there.
  for (const char* bad :
       {"", "not json", "[]", "{\"bindings\":5}", "{\"bindings\":[{\"id\":1}]}"}) {
    // The cases are empty text, text that is not JSON, a root that is not an object, a bindings
    // value that is not a list, and an entry with a number as its id.
    EXPECT_THROW(map.LoadBindingOverridesFromJson(bad), System::ArgumentException) << bad;
  }
  EXPECT_EQ(fire->bindings()[0].effectivePath(), "<Gamepad>/buttonSouth");
  // With nothing to save the result is still a JSON object and not empty text, which the loader
  // refuses.
  EXPECT_EQ(InputAction("Empty").SaveBindingOverridesAsJson(), "{\"bindings\":[]}");
}

TEST_F(InputSystemTest, GamepadRumbleIsRecordedHeadless) {
  auto pad = InputSystem::AddDevice<Gamepad>();
  pad->SetMotorSpeeds(0.25f, 0.75f);
  pad->PauseHaptics();
  // Pausing keeps the stored speeds, so they still read as they were set.
  EXPECT_FLOAT_EQ(pad->lowFrequencyMotorSpeed(), 0.25f);
  EXPECT_FLOAT_EQ(pad->highFrequencyMotorSpeed(), 0.75f);
  EXPECT_TRUE(pad->hapticsPaused());
  pad->ResetHaptics();
  EXPECT_FLOAT_EQ(pad->lowFrequencyMotorSpeed(), 0.0f);
  // A button value with no control behind it gives null instead of an exception, so callers must
  // check the result.
  EXPECT_EQ(pad->TryGetButton(static_cast<GamepadButton>(20)), nullptr);
  // Buttons are named by position, in line with the "buttonSouth" path used above.
  EXPECT_EQ(ToString(GamepadButton::A), "South");
  EXPECT_EQ(ToString(Key::Space), "Space");
}

}  // namespace
}  // namespace QuarnEngine
