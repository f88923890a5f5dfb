// Tests of the component event triggers: one trigger per object and kind, handlers in binding
// order, the stored event relayed only for layers in the mask (contact kinds) or always
// (pointer kinds), mouse triggers without relay, emptying through a token, and the animator
// event listener.
#include "framework/utilities/MonoAPI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;
using QuarnEngine::Ref;

namespace {

// Drives the event triggers by calling the engine's notifications directly, so no physics or input
// has to happen. Binding a handler puts the trigger component on the object; a stored event may
// then be assigned, and a frame must pass before the trigger relays to it. After that, each
// notification runs the bound handlers first and then, where the kind and the layer mask allow it,
// the stored event. Counters and a list of texts record who was called and in which order.
class MonoAPITest : public QuarnEngine::Testing::EngineTest {
 protected:
  // The engine calls the notifications through the component base.
  static QuarnEngine::MonoBehaviour& Engine(QuarnEngine::MonoBehaviour& component) {
    return component;
  }
  // Handlers append here, so one comparison checks both the number and the order of the calls.
  std::vector<std::string> calls;
};

TEST_F(MonoAPITest, ContactTriggersRelayToTheStoredEventOnlyForLayersInTheMask) {
  auto self = CreateObject("self");
  auto layer8 = CreateObject("wall");
  layer8->SetLayer(8);
  auto layer3 = CreateObject("floor");
  layer3->SetLayer(3);
  auto token = OnCollisionEnterExtension::BindCollisionEnterEvent(
      self, System::Action<Collision3DArg>([this](Collision3DArg) { calls.push_back("first"); }));
  // Binding through the Transform reaches the same object, so the existing trigger is reused and
  // the handler is added behind "first".
  OnCollisionEnterExtension::BindCollisionEnterEvent(
      self->transform(),
      System::Action<Collision3DArg>([this](Collision3DArg) { calls.push_back("second"); }));
  ASSERT_EQ(self->GetComponents<OnCollisionEnterEvent>().size(), 1u);
  auto trigger = self->GetComponent<OnCollisionEnterEvent>();
  // The test creates the stored event itself and has to do so before the frame step below, at
  // which the relay is set up.
  trigger->onQuarnEvent.onQuarnEvent = std::make_shared<QuarnEngine::QuarnEvent<Collision3DArg>>();
  trigger->onQuarnEvent.onQuarnEvent->AddListener(System::Action<Collision3DArg>(
      [this](Collision3DArg c) { calls.push_back("stored " + c.gameObject()->name()); }));
  StepFrame();  // the relay joins at the component's first frame

  // The collision carries only the other object's collider, through which its name and layer are
  // reached; contacts and velocities play no part here.
  QuarnEngine::Collision wall(layer8->AddComponent<QuarnEngine::BoxCollider>(), nullptr, {}, {},
                              {});
  QuarnEngine::Collision floor(layer3->AddComponent<QuarnEngine::BoxCollider>(), nullptr, {}, {},
                               {});
  Engine(*trigger).OnCollisionEnter(wall);  // mask 0: nothing stored
  // The mask has one bit per layer: 1 << 8 lets layer 8 through, while layer 3 has a different bit
  // and is held back.
  trigger->onQuarnEvent.layerMask = QuarnEngine::LayerMask(1 << 8);
  Engine(*trigger).OnCollisionEnter(wall);
  Engine(*trigger).OnCollisionEnter(floor);
  // Three notifications give 2 + 3 + 2 entries: the bound handlers run each time, and the stored
  // event only for the wall after the mask is set. It comes last because the relay joined after
  // both bindings.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "second", "stored wall",
                                             "first", "second"}));

  // The token came from the first binding, yet it empties the whole trigger, so "second" falls
  // silent as well.
  token->UnRegisterAllEvent();  // every binding and the relay go
  calls.clear();
  // The component is still on the object and still takes notifications; it just has nobody left to
  // call.
  Engine(*trigger).OnCollisionEnter(wall);
  EXPECT_TRUE(calls.empty());
}

// These kinds receive a collider instead of a collision, so the layer is read from that collider's
// object. One 3D kind and one 2D kind share the counters.
TEST_F(MonoAPITest, TriggerVolumeKindsTestTheOtherCollidersObject) {
  auto self = CreateObject("self");
  auto other = CreateObject("other");
  other->SetLayer(8);
  auto other2d = CreateObject("other2d");
  int bound = 0, stored = 0;
  OnTriggerEnterEventExtension::BindTriggerEnterEvent(
      self, System::Action<Collider3DArg>([&](Collider3DArg) { ++bound; }));
  OnTriggerExit2DEventExtension::BindTriggerExit2DEvent(
      self, System::Action<Collider2DArg>([&](Collider2DArg) { ++bound; }));
  auto enter = self->GetComponent<OnTriggerEnterEvent>();
  auto exit2d = self->GetComponent<OnTriggerExit2DEvent>();
  // Only the 3D trigger gets a mask. The 2D one keeps the default of 0, which matches no layer, so
  // its stored event stays silent.
  enter->onQuarnEvent.layerMask = QuarnEngine::LayerMask(1 << 8);
  enter->onQuarnEvent.onQuarnEvent = std::make_shared<QuarnEngine::QuarnEvent<Collider3DArg>>();
  enter->onQuarnEvent.onQuarnEvent->AddListener(
      System::Action<Collider3DArg>([&](Collider3DArg) { ++stored; }));
  exit2d->onQuarnEvent.onQuarnEvent = std::make_shared<QuarnEngine::QuarnEvent<Collider2DArg>>();
  exit2d->onQuarnEvent.onQuarnEvent->AddListener(
      System::Action<Collider2DArg>([&](Collider2DArg) { ++stored; }));
  // Both relays are set up in this frame; without it, "stored" would stay 0 whatever the mask.
  StepFrame();
  Engine(*enter).OnTriggerEnter(other->AddComponent<QuarnEngine::BoxCollider>());
  Engine(*exit2d).OnTriggerExit2D(other2d->AddComponent<QuarnEngine::BoxCollider2D>());  // mask 0
  // Both bound handlers ran regardless of layer, but only the 3D stored event was raised.
  EXPECT_EQ(bound, 2);
  EXPECT_EQ(stored, 1);
}

TEST_F(MonoAPITest, PointerTriggersAlwaysRelayAndMouseTriggersNever) {
  auto self = CreateObject("card");
  // The object gets a layer and the drag trigger no mask. A contact kind would hold its stored
  // event back in this state, but the pointer kind still raises it.
  self->SetLayer(5);
  int dragged = 0, stored = 0, pressed = 0;
  BindDragEventTriggerExtension::BindDragEvent(
      self, System::Action<PointerArg>([&](PointerArg) { ++dragged; }));
  auto drag = self->GetComponent<BindDragEventTrigger>();
  drag->onQuarnEvent.onQuarnEvent = std::make_shared<QuarnEngine::QuarnEvent<PointerArg>>();
  drag->onQuarnEvent.onQuarnEvent->AddListener(
      System::Action<PointerArg>([&](PointerArg) { ++stored; }));
  OnMouseDownEventExtension::BindMouseDownEvent(self, System::Action<>([&] { ++pressed; }));
  StepFrame();
  QuarnEngine::EventSystems::PointerEventData data(nullptr);
  // The drag call goes through the handler interface, the way an event system would deliver it,
  // while the mouse call below goes through the component base.
  static_cast<QuarnEngine::EventSystems::IDragHandler&>(*drag).OnDrag(data);
  Engine(*self->GetComponent<OnMouseDownEvent>()).OnMouseDown();
  EXPECT_EQ(dragged, 1);
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(pressed, 1);
  // Clear drops the relay as well: the same drag afterwards leaves "stored" at 1.
  drag->Clear();
  static_cast<QuarnEngine::EventSystems::IDragHandler&>(*drag).OnDrag(data);
  EXPECT_EQ(stored, 1);
}

TEST_F(MonoAPITest, AnimatorEventListenerAndPerFrameListeners) {
  auto self = CreateObject("animated");
  auto listener = self->AddComponent<AnimatorEventListener>();
  std::vector<std::string> names;
  // The delegate is kept in a variable because the same one has to be passed again to remove it.
  System::Action<std::string> record([&](std::string name) { names.push_back(name); });
  listener->AddListener(record);
  listener->OnAnimatorEvent("Step");
  listener->RemoveListener(record);
  // By now the listener is gone, so this name is not recorded and nothing is raised for the lack
  // of listeners.
  listener->OnAnimatorEvent("Lost");
  EXPECT_EQ(names, (std::vector<std::string>{"Step"}));

  int frames = 0;
  // The handler runs once per frame, starting with the first frame after it was bound: 3 frames, 3
  // calls.
  MonoAPIExtension::UpdateListener(*listener, System::Action<>([&] { ++frames; }));
  StepFrames(3);
  EXPECT_EQ(frames, 3);
}

}  // namespace
