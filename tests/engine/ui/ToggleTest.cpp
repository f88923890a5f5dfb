// Toggles and toggle groups: the setter notifies like a tap, the silent setter does not, and a
// group keeps one toggle on.
#include <gtest/gtest.h>

#include <vector>

#include "UITestSupport.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace QuarnEngine::Testing {
namespace {

using namespace QuarnEngine::UI;

// Drives toggles through their setters or scripted taps and checks the value, the notifications
// and the alpha of the check mark. `MakeToggle` builds each toggle with a listener that appends
// its name and "+" or "-" to the shared `changes` list, so the order of notifications across
// several toggles can be compared. Tests clear that list between steps to look at one change at a
// time. Setter results are checked at once, while fades, taps and the group's start need frames to
// pass.
class ToggleTest : public UITest {
 protected:
  Ref<Toggle> MakeToggle(const std::string& name, const Ref<ToggleGroup>& group = nullptr,
                         bool on = false) {
    auto rt = MakeRect(name, canvas->gameObject(), Vector2(100.0f, 100.0f));
    // The toggle's own image gives taps something to hit; the check mark is a separate child
    // image, so its alpha can change on its own.
    rt->gameObject()->AddComponent<Image>();
    auto check = MakeRect(name + "Check", rt->gameObject(), Vector2(50.0f, 50.0f));
    auto checkImage = check->gameObject()->AddComponent<Image>();
    auto toggle = rt->gameObject()->AddComponent<Toggle>();
    toggle->SetGraphic(checkImage);
    // The start value is set silently and before joining the group, so a toggle made with `on` is
    // already on when it joins.
    toggle->SetIsOnWithoutNotify(on);
    if (group) toggle->SetGroup(group);
    // The listener is added last, which keeps the setup steps above out of `changes`. It captures
    // the fixture, whose list has to outlive the toggle's use.
    toggle->onValueChanged().AddListener(
        System::Action<bool>([this, name](bool v) { changes.push_back(name + (v ? "+" : "-")); }));
    return toggle;
  }

  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
  }

  Ref<Canvas> canvas;
  std::vector<std::string> changes;
};

TEST_F(ToggleTest, SetterNotifiesOnChangeOnlyAndSilentSetterNever) {
  auto t = MakeToggle("A");
  t->SetIsOn(true);
  // Setting the value it already has adds no entry, hence two entries from three calls.
  t->SetIsOn(true);
  t->SetIsOn(false);
  EXPECT_EQ(changes, (std::vector<std::string>{"A+", "A-"}));
  changes.clear();
  t->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(changes.empty());
}

TEST_F(ToggleTest, CheckMarkFollowsTheValue) {
  auto t = MakeToggle("A");
  StepFrame();  // Start shows the current value at once
  // Without a transition the alpha jumps inside the setter, so no frame is needed before the
  // checks.
  t->SetToggleTransition(Toggle::ToggleTransition::None);
  t->SetIsOn(true);
  EXPECT_FLOAT_EQ(t->graphic()->GetRendererAlpha(), 1.0f);
  t->SetIsOn(false);
  EXPECT_FLOAT_EQ(t->graphic()->GetRendererAlpha(), 0.0f);
  // The fade runs over 0.1 s of unscaled time.
  t->SetToggleTransition(Toggle::ToggleTransition::Fade);
  t->SetIsOn(true);
  // Half of the fade has passed; the wide bounds only require a value in between, whatever the
  // curve.
  StepFrame(0.05f);
  EXPECT_GT(t->graphic()->GetRendererAlpha(), 0.1f);
  EXPECT_LT(t->graphic()->GetRendererAlpha(), 0.9f);
  // Two more steps bring the total to 0.15 s, past the end of the fade.
  StepFrames(2, 0.05f);
  EXPECT_FLOAT_EQ(t->graphic()->GetRendererAlpha(), 1.0f);
}

TEST_F(ToggleTest, TapFlipsTheToggleAndNotifies) {
  MakeEventSystem();
  auto t = MakeToggle("A");
  auto input = ScriptInput();
  input->Press(1, Vector2(kCenterX, kCenterY))
      .Release(2)
      .Press(4, Vector2(kCenterX, kCenterY))
      .Release(5);
  // Two separate taps, the second starting two frames after the first is released. Without a group
  // the second one switches the toggle off again.
  StepFrames(7);
  EXPECT_EQ(changes, (std::vector<std::string>{"A+", "A-"}));
}

TEST_F(ToggleTest, GroupSwitchesTheOthersOffAndKeepsOneOn) {
  auto groupObject = CreateObject("Group");
  auto group = groupObject->AddComponent<ToggleGroup>();
  auto a = MakeToggle("A", group, true);
  auto b = MakeToggle("B", group);
  auto c = MakeToggle("C", group);
  b->SetIsOn(true);
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  // A is switched off before B reports its change, so listeners see "A-" first.
  EXPECT_EQ(changes, (std::vector<std::string>{"A-", "B+"}));

  // Without allowSwitchOff the last toggle on stays on (and says so).
  changes.clear();
  b->SetIsOn(false);
  EXPECT_TRUE(b->isOn());
  EXPECT_EQ(changes, (std::vector<std::string>{"B+"}));

  // The silent setter also silences the group's other toggles.
  changes.clear();
  c->SetIsOnWithoutNotify(true);
  EXPECT_FALSE(b->isOn());
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(group->GetFirstActiveToggle(), c);

  // With this allowed, the last toggle can go off and the group is left with none on.
  group->SetAllowSwitchOff(true);
  c->SetIsOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleTest, GroupWithoutAToggleOnTurnsTheFirstOnWhenItStarts) {
  auto groupObject = CreateObject("Group");
  auto group = groupObject->AddComponent<ToggleGroup>();
  auto a = MakeToggle("A", group);
  auto b = MakeToggle("B", group);
  // The toggles join with none on, and the group only puts that right when it starts, in this
  // frame. A joined first and is the one chosen.
  StepFrame();
  EXPECT_TRUE(a->isOn());
  EXPECT_FALSE(b->isOn());
}

TEST_F(ToggleTest, DisabledToggleLeavesItsGroup) {
  auto groupObject = CreateObject("Group");
  auto group = groupObject->AddComponent<ToggleGroup>();
  auto a = MakeToggle("A", group, true);
  auto b = MakeToggle("B", group);
  a->SetEnabled(false);
  // A left the group when it was disabled, so switching B on no longer reaches it. A keeps its
  // value, and the group counts B as its single active toggle.
  b->SetIsOn(true);
  EXPECT_TRUE(a->isOn());
  EXPECT_EQ(group->ActiveToggles().size(), 1u);
}

}  // namespace
}  // namespace QuarnEngine::Testing
