// Tests of the pointer trigger: callback order, one trigger shared by extension calls on one
// object, notifications without callbacks, and destruction letting go of the callbacks.
#include "kits/event/EventTrigger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/EngineFixture.h"
#include "engine/ui/Image.h"

using Brace::Event::EventTrigger;
using Brace::Event::EventTriggerExtension;
using QuarnEngine::Ref;
using QuarnEngine::EventSystems::PointerEventData;

namespace {

// The tests need live objects and a frame to step, which the engine fixture provides.
class EventTriggerTest : public QuarnEngine::Testing::EngineTest {};

TEST_F(EventTriggerTest, ClickCallbacksRunInTheOrderAdded) {
  auto trigger = CreateWithComponent<EventTrigger>("Button");
  std::vector<std::string> log;
  // Given a callable, OnPointerClick stores it and returns the trigger, which allows chaining;
  // given event data, as below, it runs the stored callbacks.
  trigger->OnPointerClick([&](PointerEventData&) { log.push_back("first"); })
      .OnPointerClick([&](PointerEventData&) { log.push_back("second"); });
  PointerEventData data(nullptr);
  trigger->OnPointerClick(data);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(EventTriggerTest, ExtensionCallsOnOneObjectShareOneTrigger) {
  auto go = CreateObject("Panel");
  auto image = go->AddComponent<QuarnEngine::UI::Image>();
  auto transform = go->transform();
  int begins = 0, drags = 0;
  // One call receives an image and the next a transform. Both lead to the same owning object, so
  // the first adds the trigger and the second must find it instead of adding another.
  EventTriggerExtension::OnBeginDrag(image, [&](PointerEventData&) { ++begins; });
  EventTriggerExtension::OnDrag(transform, [&](PointerEventData&) { ++drags; });
  EXPECT_EQ(go->GetComponents<EventTrigger>().size(), 1u);
  auto trigger = go->GetComponent<EventTrigger>();
  PointerEventData data(nullptr);
  trigger->OnBeginDrag(data);
  // Each kind of event has its own callbacks: two drags raise drags to 2 and leave begins at 1.
  trigger->OnDrag(data);
  trigger->OnDrag(data);
  trigger->OnEndDrag(data);  // no callbacks: nothing happens
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(drags, 2);
}

TEST_F(EventTriggerTest, DestroyingTheTriggerLetsGoOfItsCallbacks) {
  auto trigger = CreateWithComponent<EventTrigger>("Button");
  auto captured = std::make_shared<int>(0);
  trigger->OnPointerClick([captured](PointerEventData&) { ++*captured; });
  // One owner is the local variable, the other the copy inside the stored callback.
  EXPECT_EQ(captured.use_count(), 2);
  QuarnEngine::Object::Destroy(trigger->gameObject());
  // Destruction takes effect when the frame ends, so the count is read after a step. The local
  // trigger handle is still in scope, so the release cannot depend on it going away.
  StepFrame();
  EXPECT_EQ(captured.use_count(), 1);
}

}  // namespace
