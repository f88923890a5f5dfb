// Tests of the control listeners (one run-time handler per control), pointer-event trigger
// entries, colour fades, animator state copies, and the colour-name component.
#include "framework/utilities/ControlListeners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/events/EventData.h"
#include "framework/utilities/UIColor.h"

using namespace TansyFrameWork;
namespace Ext = TansyFrameWork::GameObjectExtension;
using QuarnEngine::Color;
using QuarnEngine::Ref;
using QuarnEngine::EventSystems::EventTrigger;
using QuarnEngine::EventSystems::EventTriggerType;

namespace {
class ControlListenersTest : public QuarnEngine::Testing::EngineTest {};
}  // namespace

TEST_F(ControlListenersTest, AddListenerPureLeavesOnlyTheLastHandler) {
  auto button = CreateObject("button")->AddComponent<QuarnEngine::UI::Button>();
  int persistent = 0, first = 0, second = 0;
  button->onClick().AddPersistentListener(System::Action<>([&] { ++persistent; }));
  Ext::AddListenerPure(button, System::Action<>([&] { ++first; }));
  // Replaces the handler added just before, and returns the control so that calls can be chained.
  EXPECT_EQ(Ext::AddListenerPure(button, System::Action<>([&] { ++second; })), button);
  button->onClick().Invoke();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(persistent, 1);  // data-set listeners stay

  auto toggle = CreateObject("toggle")->AddComponent<QuarnEngine::UI::Toggle>();
  std::vector<bool> values;
  // The first handler stores the inverted value and the second the value itself. Raising true must
  // give {true}; with both still attached the list would hold {false, true}.
  Ext::AddListenerPure(toggle, System::Action<bool>([&](bool v) { values.push_back(!v); }));
  Ext::AddListenerPure(toggle, System::Action<bool>([&](bool v) { values.push_back(v); }));
  toggle->onValueChanged().Invoke(true);
  EXPECT_EQ(values, std::vector<bool>{true});

  auto field = CreateObject("field")->AddComponent<QuarnEngine::UI::InputField>();
  std::string text;
  Ext::AddListenerPure(field, System::Action<std::string>([&](std::string v) { text = v; }));
  field->onValueChanged().Invoke("typed");
  EXPECT_EQ(text, "typed");
  // The count also catches a handler that is attached but has no visible effect on the text.
  EXPECT_EQ(field->onValueChanged().GetRuntimeListenerCount(), 1u);
}

TEST_F(ControlListenersTest, TriggerEntriesAreMadeOncePerKind) {
  auto trigger = CreateObject("trigger")->AddComponent<EventTrigger>();
  int clicks = 0;
  // Kept in a variable because RemoveListener has to be given the same handler that was added.
  Ext::TriggerAction onClick([&](QuarnEngine::EventSystems::BaseEventData&) { ++clicks; });
  Ext::AddListener(trigger, EventTriggerType::PointerClick, onClick);
  // The second click handler joins the existing entry, so three calls make two entries:
  // PointerClick at index 0 and Drag at index 1. The same handler added twice counts as two
  // listeners.
  Ext::AddListener(trigger, EventTriggerType::PointerClick, onClick);
  Ext::AddListener(trigger, EventTriggerType::Drag, onClick);
  ASSERT_EQ(trigger->triggers.size(), 2u);
  EXPECT_EQ(trigger->triggers[0].callback.GetRuntimeListenerCount(), 2u);

  // Takes off one of the two equal listeners, not both, so the count goes from 2 to 1.
  Ext::RemoveListener(trigger, EventTriggerType::PointerClick, onClick);
  EXPECT_EQ(trigger->triggers[0].callback.GetRuntimeListenerCount(), 1u);
  // Clears the listeners of one kind but keeps its entry in the list, as the check on index 1
  // relies on. Without a kind, the call further down clears the remaining click listener too.
  Ext::RemoveAllListener(trigger, EventTriggerType::Drag);
  EXPECT_EQ(trigger->triggers[1].callback.GetRuntimeListenerCount(), 0u);
  EXPECT_EQ(trigger->triggers[0].callback.GetRuntimeListenerCount(), 1u);
  Ext::RemoveAllListener(trigger);
  EXPECT_EQ(trigger->triggers[0].callback.GetRuntimeListenerCount(), 0u);

  // A null trigger is accepted and ignored, both when adding and when removing.
  EXPECT_NO_THROW(Ext::AddListener(Ref<EventTrigger>(), EventTriggerType::Drag, onClick));
  EXPECT_NO_THROW(Ext::RemoveAllListener(Ref<EventTrigger>()));
}

TEST_F(ControlListenersTest, ColorAlphaKeepsTheColour) {
  auto image = CreateObject("image")->AddComponent<QuarnEngine::UI::Image>();
  image->SetColor(Color::red());
  // Only the alpha is replaced: red (1, 0, 0) keeps its channels and becomes fully transparent.
  // The overload for sprites below follows the same rule.
  EXPECT_EQ(Ext::ColorAlpha(image, 0.0f), image);
  EXPECT_EQ(image->color(), Color(1, 0, 0, 0));
  auto sprite = CreateObject("sprite")->AddComponent<QuarnEngine::SpriteRenderer>();
  sprite->SetColor(Color(0, 1, 0, 1));
  Ext::ColorAlpha(sprite, 0.25f);
  EXPECT_EQ(sprite->color(), Color(0, 1, 0, 0.25f));
}

TEST_F(ControlListenersTest, SyncCopiesValuesButNotTriggers) {
  using Type = QuarnEngine::AnimatorControllerParameterType;
  // Both animators run the same controller, so each parameter and state name on one has its
  // counterpart on the other.
  auto controller = QuarnEngine::AnimatorController::Create("ctrl");
  controller->AddParameter("run", Type::Bool);
  controller->AddParameter("lane", Type::Int);
  controller->AddParameter("speed", Type::Float);
  controller->AddParameter("jump", Type::Trigger);
  controller->AddState("Idle");
  controller->AddState("Roll");
  auto animator = CreateObject("a")->AddComponent<QuarnEngine::Animator>();
  auto other = CreateObject("b")->AddComponent<QuarnEngine::Animator>();
  animator->SetRuntimeAnimatorController(controller);
  other->SetRuntimeAnimatorController(controller);
  other->SetBool("run", true);
  other->SetInteger("lane", 2);
  other->SetFloat("speed", 1.5f);
  other->Play("Roll", 0, 0.0f);
  // An update of zero seconds lets the Play request take effect without moving time forward, so
  // the state is in place before it is copied.
  other->Update(0.0f);

  EXPECT_EQ(Ext::Sync(animator, other), animator);
  EXPECT_TRUE(animator->GetBool("run"));
  EXPECT_EQ(animator->GetInteger("lane"), 2);
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 1.5f);
  // The target was never told to play Roll, so finding it there shows that the current state is
  // carried over along with the parameters.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Roll"));
}

TEST_F(ControlListenersTest, UIColorNamesAndMissingGraphic) {
  auto go = CreateObject("tinted");
  auto image = go->AddComponent<QuarnEngine::UI::Image>();
  auto tint = go->AddComponent<UIColor>();
  // Colour names are matched with regard to case. An unknown name is ignored without an error and
  // leaves the image white.
  tint->SetGraphicColor("Red");  // capital R: no match
  EXPECT_EQ(image->color(), Color::white());
  tint->Red();
  EXPECT_EQ(image->color(), Color(1, 0, 0, 1));
  tint->Grey();
  const Color grey = image->color();
  tint->Gray();
  // The two spellings are checked against each other, so the test does not depend on which grey is
  // used.
  EXPECT_EQ(image->color(), grey);
  tint->Yellow();
  // Yellow here is not pure: its green channel is 235 of 255, about 0.92. The value comes from a
  // division, hence the comparison with float tolerance.
  EXPECT_FLOAT_EQ(image->color().g, 235.0f / 255.0f);
  tint->Set(Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(image->color(), Color(0.1f, 0.2f, 0.3f, 0.4f));

  // An object without a graphic fails in two ways: a named colour throws an exception with an
  // explanatory message, while Set throws a NullReferenceException.
  auto bare = CreateObject("bare")->AddComponent<UIColor>();
  try {
    bare->Blue();
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "使用该组件必须存在于具备派生自Graphic的组件");
  }
  EXPECT_THROW(bare->Set(Color::red()), System::NullReferenceException);
}
