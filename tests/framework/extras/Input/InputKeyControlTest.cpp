// Tests of the rebindable key controls and the control groups: bindings loaded and written
// through the setters, reloaded after the settings store reopens, per-type settings keys,
// display names, polling from the frame hub, input actions with saved overrides and rebinding.
#include "framework/extras/Input/InputKeyControl.h"

#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"
#include "framework/extras/Input/InputControlGroup.h"

using namespace TansyFrameWork;
using QuarnEngine::GamepadButton;
using QuarnEngine::InputSystem;
using QuarnEngine::Key;
using QuarnEngine::PlayerPrefs;

namespace {

// Hands the base a type name of its own. Settings keys begin with that name, so a JumpKey and a
// plain control called the same do not share entries.
class JumpKey : public InputKeyControl {
 public:
  JumpKey(std::string name, QuarnEngine::Key key)
      : InputKeyControl(TypeName{"Game.JumpKey"}, std::move(name), key) {}
};

class InputKeyControlTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // The engine fixture is set up before the input kit, and TearDown goes the other way round.
  void SetUp() override {
    EngineTest::SetUp();
    InputKit::InitInputKit();
  }
  void TearDown() override {
    // The groups live in a static registry, so they are released with clearing; otherwise a name
    // created in one test would still be taken in the next.
    InputControlGroup::Release(true);
    EngineTest::TearDown();
  }
  // Gives the settings key under which a plain control stores its keyboard binding: the type name,
  // a colon, the control's name and "_Keyboard".
  std::string Keyboard(const std::string& name) {
    return std::string(InputKeyControl::kTypeName) + ":" + name + "_Keyboard";
  }
};

TEST_F(InputKeyControlTest, StoredBindingsLoadThroughTheSettersAndSurviveAReopen) {
  // Written before the control exists, so the constructor finds a saved mouse button that competes
  // with its default key Space.
  PlayerPrefs::SetInt("TansyFrameWork.InputKeyControl:Fire_Mouse", 1);
  InputKeyControl fire("Fire", Key::Space);
  EXPECT_EQ(fire.MouseButton(), MouseButton::LeftButton);
  EXPECT_EQ(fire.Key(), Key::None);
  // Loading goes through the setter, and setting a mouse button clears the key and stores that
  // too. The fallback -1 tells an entry that was never written from a stored 0.
  EXPECT_EQ(PlayerPrefs::GetInt(Keyboard("Fire"), -1), 0);

  InputKeyControl jump("Jump", Key::Space);
  EXPECT_EQ(PlayerPrefs::GetInt(Keyboard("Jump"), -1), -1);  // nothing changed, nothing stored
  // No key at all is a binding of its own and is stored, so the reloaded control must not fall
  // back to its default Space.
  jump.SetKey(Key::None);
  PlayerPrefs::Close();  // what a restart sees
  InputKeyControl reloaded("Jump", Key::Space);
  EXPECT_EQ(reloaded.Key(), Key::None);
  EXPECT_FALSE(reloaded.IsCanControl(InputDeviceType::Keyboard));

  reloaded.SetMouseButton(MouseButton::RightButton);
  reloaded.SetKey(Key::A);  // a key clears the mouse button and stores 0 for it
  EXPECT_EQ(PlayerPrefs::GetInt("TansyFrameWork.InputKeyControl:Jump_Mouse", -1), 0);
  PlayerPrefs::Close();
  // The default here is a mouse button, yet the saved key A wins and the saved 0 leaves the mouse
  // button unset.
  InputKeyControl again("Jump", MouseButton::LeftButton);
  EXPECT_EQ(again.Key(), Key::A);
  EXPECT_EQ(again.MouseButton(), MouseButton::None);

  // Renaming reads the new name's entries; the old ones stay.
  again.SetName("Fire");
  // The "Fire" entries still hold the mouse button 1 from the start of the test, so the rename
  // replaces key A with it.
  EXPECT_EQ(again.MouseButton(), MouseButton::LeftButton);
  EXPECT_EQ(PlayerPrefs::GetInt(Keyboard("Jump"), -1), static_cast<int>(Key::A));
}

TEST_F(InputKeyControlTest, GamepadBindingTurnsOnOnlyWithANewButtonAndResetRestoresDefaults) {
  InputKeyControl control("Pad", Key::Space);
  control.SetGamepadButton(GamepadButton::South);  // already its button
  // Setting the button it already has counts as no change: the gamepad stays off and no entry is
  // written.
  EXPECT_FALSE(control.EnableGamepad());
  EXPECT_EQ(PlayerPrefs::GetInt("TansyFrameWork.InputKeyControl:Pad_Gamepad", -1), -1);
  control.SetGamepadButton(GamepadButton::East);
  EXPECT_TRUE(control.EnableGamepad());
  // Settings hold the enumerator's number, so renumbering GamepadButton would change what saved
  // bindings mean.
  EXPECT_EQ(PlayerPrefs::GetInt("TansyFrameWork.InputKeyControl:Pad_Gamepad", -1), 5);
  control.SetKey(Key::B);
  control.Reset();
  EXPECT_EQ(control.Key(), Key::Space);
  EXPECT_EQ(control.GamepadButton(), GamepadButton::DpadUp);

  InputKeyControl both("Both", MouseButton::MiddleButton, GamepadButton::West);
  // Passing a gamepad button to the constructor turns the gamepad on at once, unlike the control
  // above, which needed a changed button.
  EXPECT_TRUE(both.EnableGamepad());
  EXPECT_TRUE(both.IsCanControl(InputDeviceType::Mouse));
  // A device counts only if the control has a binding for it; with a mouse button set there is no
  // key.
  EXPECT_FALSE(both.IsCanControl(InputDeviceType::Keyboard));
  EXPECT_FALSE(both.IsCanControl(InputDeviceType::Pointer));
}

TEST_F(InputKeyControlTest, SubclassesKeepSettingsOfTheirOwn) {
  JumpKey jump("Jump", Key::Space);
  InputKeyControl plain("Jump", Key::Space);
  jump.SetKey(Key::W);
  EXPECT_EQ(jump.PrefsKey_Keyboard(), "Game.JumpKey:Jump_Keyboard");
  EXPECT_EQ(PlayerPrefs::GetInt("Game.JumpKey:Jump_Keyboard", -1), static_cast<int>(Key::W));
  // The change to the subclass left the plain control's entry unwritten, so a new plain "Jump"
  // still starts with its default Space.
  EXPECT_EQ(PlayerPrefs::GetInt(Keyboard("Jump"), -1), -1);
  EXPECT_EQ(InputKeyControl("Jump", Key::Space).Key(), Key::Space);
}

TEST_F(InputKeyControlTest, DisplayNames) {
  InputKeyControl control("Show", Key::Space, GamepadButton::South);
  auto pad = InputSystem::AddDevice<QuarnEngine::Gamepad>();
  EXPECT_EQ(control.GetDisplayName(InputDeviceType::Keyboard), "Space");
  // Keyboard and mouse queries both answer with whichever of the two is bound, so asking for the
  // mouse still names the key.
  EXPECT_EQ(control.GetDisplayName(InputDeviceType::Mouse), "Space");
  EXPECT_EQ(control.GetDisplayName(InputDeviceType::Gamepad), "South");
  EXPECT_EQ(control.GetDisplayName(InputDeviceType::Pointer), "");
  EXPECT_EQ(control.GetDisplayName(InputDeviceType::None), "");
  // The newly added pad becomes the current one, and the same South button is now shown by its
  // Switch label.
  auto nintendo = InputSystem::AddDevice<QuarnEngine::Gamepad>("SwitchProController");
  EXPECT_EQ(control.GetDisplayName(InputDeviceType::Gamepad), "B");
  control.SetInputDevice(pad);  // pinned pad is no Switch pad, but the current one is
  EXPECT_EQ(control.GetDisplayName(InputDeviceType::Gamepad), "B");
  control.SetGamepadButton(GamepadButton::North);
  EXPECT_EQ(control.GetDisplayName(InputDeviceType::Gamepad), "North");

  InputKeyControl mouse("Click", MouseButton::LeftButton);
  EXPECT_EQ(mouse.GetDisplayName(InputDeviceType::Keyboard), "LeftButton");
  EXPECT_EQ(mouse.GetDisplayName(InputDeviceType::Gamepad), "LeftButton");  // gamepad off
}

TEST_F(InputKeyControlTest, RunningGroupsReportPressHoldAndReleaseEveryFrame) {
  auto keyboard = InputSystem::AddDevice<QuarnEngine::Keyboard>();
  auto group = InputControlGroup::CreateInputControlGroup("Player");
  group->AddKeyControl(std::make_shared<InputKeyControl>("Jump", Key::Space));
  std::vector<std::string> seen;
  // Builds one callback per phase. The label is captured by value, since the parameter is gone
  // when the callback runs, while the list is shared by reference.
  auto record = [&seen](const char* what) {
    return InputCallBackContext(
        [&seen, what](const QuarnEngine::InputAction::CallbackContext& context,
                      InputKeyControl* control) {
          // Polled controls have no input action behind them, so handlers have to tell the source
          // by the control.
          EXPECT_EQ(context.action, nullptr);
          seen.push_back(std::string(what) + ":" + control->Name());
        });
  };
  group->onKeyDown.Add(record("down"));
  group->onKey.Add(record("held"));
  group->onKeyUp.Add(record("up"));

  // The key goes down while the group is stopped, so this press is never reported.
  InputSystem::Press((*keyboard)[Key::Space]);
  StepFrame();
  EXPECT_TRUE(seen.empty());  // not running
  group->Enable();
  // The release falls into the first running frame and is reported even though its press was not;
  // that is the leading "up:Jump" in the expected list.
  InputSystem::Release((*keyboard)[Key::Space]);
  StepFrame();
  InputSystem::Press((*keyboard)[Key::Space]);
  StepFrame();
  StepFrame();
  InputSystem::Release((*keyboard)[Key::Space]);
  StepFrame();
  // After that first release, the frame of the press reports both down and held, the next frame
  // held alone, and the last one up.
  EXPECT_EQ(seen, (std::vector<std::string>{"up:Jump", "down:Jump", "held:Jump", "held:Jump",
                                            "up:Jump"}));

  // A disposed but registered group stays registered and polled, with nothing in it.
  InputControlGroup::ReleaseGroup("Player", false);
  EXPECT_TRUE(group->KeyControls().empty());
  EXPECT_EQ(InputControlGroup::GetInputControlGroup("Player"), group);
  EXPECT_TRUE(group->IsRunning());
}

TEST_F(InputKeyControlTest, RegistryAndGroupMisuseMessages) {
  auto group = InputControlGroup::CreateInputControlGroup("Menu");
  // The messages are compared word for word, which EXPECT_THROW cannot do; FAIL() ends the test if
  // nothing was thrown.
  try {
    InputControlGroup::CreateInputControlGroup("Menu");
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_STREQ(e.what(),
                 "存在相同组名的按键分组,请检查!An item with the same key has already been added. "
                 "Key: Menu");
  }
  try {
    InputControlGroup::GetInputControlGroup("Nope");
    FAIL();
  } catch (const System::NullReferenceException& e) {
    EXPECT_STREQ(e.what(), "没有通过CreateEventTriggerGroup方法创建按键分组,请检查:groupName:Nope");
  }
  group->AddKeyControl(std::make_shared<InputKeyControl>("Ok", Key::Enter));
  try {
    // The key differs from the first "Ok", so the refusal rests on the name alone. The group keeps
    // the first control with Enter, as the checks below show.
    group->AddKeyControl(std::make_shared<InputKeyControl>("Ok", Key::Space));
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_STREQ(e.what(),
                 "添加按键异常(这个按键已经有了)keyName:Ok --- An item with the same key has "
                 "already been added. Key: Ok");
  }
  EXPECT_EQ(group->KeyControls().size(), 1u);
  EXPECT_EQ(group->KeyControls()[0]->Key(), Key::Enter);
  // The group was created by name only, so every operation that needs an input action throws; the
  // two checks after this one also pin the wording of their messages.
  EXPECT_THROW(group->AutoPerformInteractiveRebinding(0, nullptr, nullptr),
               System::NullReferenceException);
  try {
    group->FindBindingIndex("Space");
    FAIL();
  } catch (const System::NullReferenceException& e) {
    EXPECT_STREQ(e.what(),
                 "该按键绑定分组没有设置InputAction,无法获取BindingIndex InputControlGroup "
                 "GroupName:Menu");
  }
  try {
    group->PerformIntarctiveRebinding(0, nullptr, nullptr);
    FAIL();
  } catch (const System::NullReferenceException& e) {
    EXPECT_STREQ(e.what(),
                 "该按键绑定分组没有设置InputAction,无法配置对InputAction的改键 "
                 "InputControlGroup GroupName:Menu");
  }
  // Removing a name the group does not have is ignored, without an exception.
  group->RemoveKeyControl("Missing");
  group->RemoveKeyControl(*group->KeyControls()[0]);
  EXPECT_TRUE(group->KeyControls().empty());

  // Released without clearing: the name stays taken.
  InputControlGroup::ReleaseGroup("Menu", false);
  EXPECT_THROW(InputControlGroup::CreateInputControlGroup("Menu"), System::Exception);
  // Only a release with clearing frees the name, so the creation that just threw now succeeds.
  InputControlGroup::ReleaseGroup("Menu", true);
  EXPECT_NO_THROW(InputControlGroup::CreateInputControlGroup("Menu"));
}

TEST_F(InputKeyControlTest, GroupsByNameAndByActionMapInRegistryOrder) {
  const std::vector<std::string> names{"A", "B"};
  InputControlGroup::CreateInputControlGroups(&names);
  // The list is passed by pointer, and null is accepted as no names at all.
  InputControlGroup::CreateInputControlGroups(nullptr);
  QuarnEngine::InputActionMap map("Player");
  map.AddAction("Jump", QuarnEngine::InputActionType::Button, "<Keyboard>/space");
  map.AddAction("Fire", QuarnEngine::InputActionType::Button, "<Mouse>/leftButton");
  // Makes one group per action, named after it and in the order of the map, so index 1 is "Fire".
  // They join the registry behind A and B.
  auto groups = InputControlGroup::CreateInputControlGroupsByInputAction(map);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[1]->InputAction(), map.FindAction("Fire"));
  std::vector<std::string> order;
  InputControlGroup::ForEach(System::Action<const std::shared_ptr<InputControlGroup>&>(
      [&](const std::shared_ptr<InputControlGroup>& group) {
        order.push_back(group->GroupName());
      }));
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "Jump", "Fire"}));
  // A null callback is tolerated and visits nothing.
  InputControlGroup::ForEach(nullptr);
  // Released groups with clearing leave the registry empty.
  InputControlGroup::Release(true);
  // Looking up an unregistered name throws rather than returning null, so callers cannot use this
  // call as a quiet existence test.
  EXPECT_THROW(InputControlGroup::GetInputControlGroup("A"), System::NullReferenceException);
}

TEST_F(InputKeyControlTest, ActionGroupsForwardPhasesAndPersistRebinding) {
  auto keyboard = InputSystem::AddDevice<QuarnEngine::Keyboard>();
  auto action = std::make_shared<QuarnEngine::InputAction>(
      "Fire", QuarnEngine::InputActionType::Button, "<Keyboard>/space");
  // The group takes its name from the action, which is also why the saved override is found again
  // further down under the same name.
  auto group = InputControlGroup::CreateInputControlGroupByInputAction(action);
  EXPECT_EQ(group->GroupName(), "Fire");
  EXPECT_FALSE(action->enabled());  // a stopped group leaves the action as it was
  group->Enable();
  EXPECT_TRUE(action->enabled());
  // Looks the binding up by its shown name: 0 is the action's first binding, and -1 means that
  // none matches.
  EXPECT_EQ(group->FindBindingIndex("Space"), 0);
  EXPECT_EQ(group->FindBindingIndex("Enter"), -1);

  int downs = 0, ups = 0;
  group->onKeyDown.Add(InputCallBackContext(
      [&](const QuarnEngine::InputAction::CallbackContext& context, InputKeyControl* control) {
        EXPECT_EQ(context.action, action.get());
        // The reverse of a polled group: the context carries the action and the control is null,
        // so a handler used for both kinds must check the control first.
        EXPECT_EQ(control, nullptr);
        ++downs;
      }));
  group->onKeyUp.Add(InputCallBackContext(
      [&](const QuarnEngine::InputAction::CallbackContext&, InputKeyControl*) { ++ups; }));
  InputSystem::Press((*keyboard)[Key::Space]);
  StepFrame();
  InputSystem::Release((*keyboard)[Key::Space]);
  StepFrame();
  // One press and one release over two frames give exactly one call each.
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);

  // Cancelled rebinding of a running group: enabled again, cancel callbacks run.
  int cancels = 0, groupCancels = 0, rebounds = 0, groupRebinds = 0;
  group->onBindCancel.Add(System::Action<>([&] { ++groupCancels; }));
  group->onBindRebind.Add(System::Action<>([&] { ++groupRebinds; }));
  auto op = group->PerformIntarctiveRebinding(0, System::Action<>([&] { ++rebounds; }),
                                              System::Action<>([&] { ++cancels; }));
  // The action is already disabled although the operation has not started. The caller receives it
  // unstarted and can still add options, such as the cancel path on the next line.
  EXPECT_FALSE(action->enabled());
  op->WithCancelingThrough("<Keyboard>/escape").Start();
  // Escape ends the operation instead of becoming the new binding. Both the caller's and the
  // group's cancel callbacks run, and the action is enabled again because the group was running.
  InputSystem::Press((*keyboard)[Key::Escape]);
  StepFrame();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(groupCancels, 1);
  EXPECT_TRUE(action->enabled());
  // Lets Escape go, so that no key is held when the next rebinding begins to listen.
  InputSystem::Release((*keyboard)[Key::Escape]);
  StepFrame();

  // A completed rebinding saves the overrides under the group's key.
  group->AutoPerformInteractiveRebinding(0, System::Action<>([&] { ++rebounds; }), nullptr);
  // The automatic form needs no Start() from the caller: the next key pressed, Enter, becomes the
  // binding.
  InputSystem::Press((*keyboard)[Key::Enter]);
  StepFrame();
  // Still 1 after two operations, since the cancelled one never ran its rebind callback.
  EXPECT_EQ(rebounds, 1);
  EXPECT_EQ(groupRebinds, 1);
  EXPECT_TRUE(action->enabled());
  // The key is spelled out in full on purpose: if its form changed, overrides already saved under
  // it would no longer be found.
  const std::string key = "Fire_INPUTACTIONSAVINTKEY_INPUTKEYCONTROLEVENTTRIGGERGROUP_Fire";
  EXPECT_EQ(group->inputActionSavingKey(), key);
  EXPECT_NE(PlayerPrefs::GetString(key).find("enter"), std::string::npos);

  // A stopped group's cancelled rebinding leaves its action disabled.
  group->Disable();
  auto stopped = group->PerformIntarctiveRebinding(0, nullptr, nullptr);
  stopped->Start();
  // Cancelled from code rather than by a key. The caller passed null for both callbacks, which is
  // accepted, and the group's own cancel callback still runs.
  stopped->Cancel();
  EXPECT_EQ(groupCancels, 2);
  EXPECT_FALSE(action->enabled());
  // Frees the name "Fire"; without clearing, the second group of that name below could not be
  // created.
  InputControlGroup::ReleaseGroup("Fire", true);

  // A new action attached to a group of the same name loads the saved override.
  PlayerPrefs::Close();
  // Starts out bound to Space, so finding Enter at index 0 later proves that the saved override
  // was applied when the group was created.
  auto fresh = std::make_shared<QuarnEngine::InputAction>(
      "Fire", QuarnEngine::InputActionType::Button, "<Keyboard>/space");
  auto again = InputControlGroup::CreateInputControlGroupByInputAction(fresh);
  EXPECT_EQ(again->FindBindingIndex("Enter"), 0);
  // Loading an override does not enable the action; that waits for the group to be enabled.
  EXPECT_FALSE(fresh->enabled());
}

TEST_F(InputKeyControlTest, UnreadableSavedOverridesLeaveTheActionsOwnBindings) {
  // Stored before the group exists, under the key that a group and action named "Menu" look up, so
  // that creating the group has to read the broken text.
  PlayerPrefs::SetString("Menu_INPUTACTIONSAVINTKEY_INPUTKEYCONTROLEVENTTRIGGERGROUP_Menu",
                         "{not json");
  auto action = std::make_shared<QuarnEngine::InputAction>(
      "Menu", QuarnEngine::InputActionType::Button, "<Keyboard>/escape");
  // Declared outside the macro so that the result can still be used after the no-throw check.
  std::shared_ptr<InputControlGroup> group;
  ASSERT_NO_THROW(group = InputControlGroup::CreateInputControlGroupByInputAction(action));
  EXPECT_EQ(group->FindBindingIndex("Escape"), 0);
  // Text that cannot be parsed is dropped as a whole: the binding stays at Escape with no override
  // attached.
  EXPECT_FALSE(action->bindings()[0].hasOverrides());
}

}  // namespace
