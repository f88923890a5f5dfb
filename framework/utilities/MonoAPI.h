// The component event triggers: components that turn the engine's notifications to a scene
// object (3D and 2D contacts and trigger volumes, user-interface pointer events, mouse
// messages, animator IK passes, validation) into easy events, with one binding function per
// kind; the animator event listener; and the per-frame listener extensions.
//
// Sections: bases | contact triggers | other relaying triggers | mouse triggers | animator
// event listener | MonoAPIExtension.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/QuarnEvent.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/system/Delegate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/events/EventData.h"
#include "engine/ui/events/EventInterfaces.h"
#include "framework/core/BindablePropertyOrEventExtension.h"
#include "framework/core/OnGameObjectTrigger.h"
#include "framework/events/EasyEvent.h"
#include "framework/events/IUnRegister.h"

namespace TansyFrameWork {

// ===================================================================================== bases
// The event and the handler type of a trigger; `onEvent` always exists. Clear() empties it
// (the relay too). Main thread.
template <class T, class Action>
class DefaultAPI : public QuarnEngine::MonoBehaviour {
 public:
  // The event is made with the component, not in Start, because the binding functions register a
  // handler straight after adding the component.
  DefaultAPI() : onEvent(std::make_shared<T>()) {}
  virtual std::shared_ptr<IUnRegister> Register(Action callBack) = 0;
  // Does nothing here, so triggers built on MouseAPI bind no relay; MonoAPI overrides it to bind
  // one.
  void Start() override {}
  // The relay is bound in Start, so after a later Clear the stored event stays silent while
  // handlers registered afterwards still work. A Clear before Start leaves the relay to be added
  // as usual. Bindings made by unrelated callers on the same component are dropped together.
  void Clear() { onEvent->UnRegisterAllEvent(); }

  // Public, but it must not be reset to null: registering, clearing and sending use it without a
  // check.
  std::shared_ptr<T> onEvent;
};

// A stored engine event with the layers it is invoked for (contact triggers) or invoked on
// every notification (the others). Null `onQuarnEvent`: nothing configured.
template <class T>
struct SerializeCollisionQuarnEvent {
  // Filters the stored event alone. Handlers bound through Register get contacts from every layer
  // and must do their own filtering.
  QuarnEngine::LayerMask layerMask;
  // Tested before each invocation, so a component added from code, with nothing configured, simply
  // serves its bound handlers.
  std::shared_ptr<QuarnEngine::QuarnEvent<T>> onQuarnEvent;
};

// A trigger over one argument: bound handlers get every notification; from its first frame the
// component's own OnTrigger relays it to the stored event (behind the handlers bound earlier).
template <class T>
class MonoAPI : public DefaultAPI<EasyEvent<T>, System::Action<T>> {
 public:
  std::shared_ptr<IUnRegister> Register(System::Action<T> callBack) override {
    return this->onEvent->RegisterEvent(std::move(callBack));
  }
  // Until this has run, notifications reach the bound handlers but not the stored event. A derived
  // class that overrides Start must call this version, or its stored event is never relayed.
  void Start() override {
    // OnTrigger is virtual, so the member pointer reaches the override of the actual class; this
    // is how the contact triggers get their layer check although the binding is written once here.
    this->onEvent->RegisterEvent(System::Action<T>(this, &MonoAPI::OnTrigger));
  }
  // This version applies no layer test. The animator IK and pointer triggers use it as it stands,
  // so layerMask has no effect on them; the contact triggers replace it with
  // Detail::RelayForLayer.
  virtual void OnTrigger(T t) {
    if (onQuarnEvent.onQuarnEvent) onQuarnEvent.onQuarnEvent->Invoke(t);
  }

  // The outer member and the pointer inside it share a name, hence the doubled
  // onQuarnEvent.onQuarnEvent where it is used.
  SerializeCollisionQuarnEvent<T> onQuarnEvent;

 protected:
  // The single way in for notifications: the engine's message override calls Send, the event calls
  // the bound handlers, and the relay among them passes the argument on to the stored event. T is
  // often a const reference, so a handler that needs the data after the call should take its own
  // copy.
  void Send(T t) { this->onEvent->SendEvent(t); }
};

// A trigger without argument, stored event or relay.
class MouseAPI : public DefaultAPI<EasyEvent<>, System::Action<>> {
 public:
  // The derived mouse triggers send through onEvent directly, since there is no argument to pass
  // on and no Send in this branch.
  std::shared_ptr<IUnRegister> Register(System::Action<> callBack) override {
    return onEvent->RegisterEvent(std::move(callBack));
  }
};

namespace Detail {
// Keeps to one trigger of a type per object when bindings go through here: the first call adds the
// component and later ones find it, so their handlers share one event. The object is used without
// a check and must exist.
template <class C>
QuarnEngine::Ref<C> GetOrAddTrigger(const QuarnEngine::Ref<QuarnEngine::GameObject>& go) {
  QuarnEngine::Ref<C> found = go->GetComponent<C>();
  return found ? found : go->AddComponent<C>();
}
// The stored event of a contact trigger is invoked only for other objects on its layers.
template <class T>
void RelayForLayer(MonoAPI<T>& trigger, const QuarnEngine::Ref<QuarnEngine::GameObject>& other,
                   T t) {
  // The null test has to come first, because the layer is read from the other object. A contact
  // without an object is dropped for the stored event, while bound handlers have still been told
  // of it.
  if (!other ||
      !BindablePropertyOrEventExtension::Contains(trigger.onQuarnEvent.layerMask, other->layer()))
    return;
  // A contact on a matching layer still does nothing when no stored event was configured.
  if (trigger.onQuarnEvent.onQuarnEvent) trigger.onQuarnEvent.onQuarnEvent->Invoke(t);
}
// The OtherOf overloads let one macro serve all contact arguments: the argument type picks the way
// to the other object. The macro calls them with the Detail:: prefix, so an overload for a new
// argument type must be declared above the place where the macro is expanded.
inline QuarnEngine::Ref<QuarnEngine::GameObject> OtherOf(const QuarnEngine::Collision& c) {
  return c.gameObject();
}
inline QuarnEngine::Ref<QuarnEngine::GameObject> OtherOf(const QuarnEngine::Collision2D& c) {
  return c.gameObject();
}
// Covers the trigger volumes, 3D and 2D alike, whose argument is a reference to the other collider
// rather than a collision record.
template <class C>
QuarnEngine::Ref<QuarnEngine::GameObject> OtherOf(const QuarnEngine::Ref<C>& collider) {
  // A null collider yields a null object, which RelayForLayer then rejects, so neither function
  // reads through an empty reference.
  return collider ? collider->gameObject() : nullptr;
}
}  // namespace Detail

// One binding class: on a scene object, or on any component (acting on its object). Returns the
// trigger's event as the token.
#define TANSY_TRIGGER_BINDING(EXTENSION, FUNCTION, COMPONENT, HANDLER)                \
  struct EXTENSION {                                                                  \
    static std::shared_ptr<IUnRegister> FUNCTION(                                     \
        const QuarnEngine::Ref<QuarnEngine::GameObject>& self, HANDLER callBack) {    \
      return Detail::GetOrAddTrigger<COMPONENT>(self)->Register(std::move(callBack)); \
    }                                                                                 \
    template <class C>                                                                \
    requires std::is_base_of_v<QuarnEngine::Component, C>                             \
    static std::shared_ptr<IUnRegister> FUNCTION(const QuarnEngine::Ref<C>& self,     \
                                                 HANDLER callBack) {                  \
      return FUNCTION(self->gameObject(), std::move(callBack));                       \
    }                                                                                 \
  };

// ========================================================================= contact triggers
#define TANSY_CONTACT_TRIGGER(COMPONENT, ARG, MESSAGE, EXTENSION, FUNCTION)                      \
  class COMPONENT : public MonoAPI<ARG> {                                                        \
   public:                                                                                       \
    void OnTrigger(ARG t) override { Detail::RelayForLayer<ARG>(*this, Detail::OtherOf(t), t); } \
                                                                                                 \
   private:                                                                                      \
    void MESSAGE(ARG t) override { Send(t); }                                                    \
  };                                                                                             \
  TANSY_TRIGGER_BINDING(EXTENSION, FUNCTION, COMPONENT, System::Action<ARG>)

using Collision3DArg = const QuarnEngine::Collision&;
using Collision2DArg = const QuarnEngine::Collision2D&;
using Collider3DArg = const QuarnEngine::Ref<QuarnEngine::Collider>&;
using Collider2DArg = const QuarnEngine::Ref<QuarnEngine::Collider2D>&;

// Each use makes a component class and its binding struct. For this one, BindCollisionEnterEvent
// finds or adds an OnCollisionEnterEvent on the object and registers the handler; when the engine
// calls OnCollisionEnter, Send runs the handlers and, once Start has run, the layer-checked relay.
// MESSAGE is declared override, so a name or argument that matches no virtual method of the base
// fails to compile. Further contact triggers must stand before the #undef that ends this list.
TANSY_CONTACT_TRIGGER(OnCollisionEnterEvent, Collision3DArg, OnCollisionEnter,
                      OnCollisionEnterExtension, BindCollisionEnterEvent)
TANSY_CONTACT_TRIGGER(OnCollisionStayEvent, Collision3DArg, OnCollisionStay,
                      OnCollisionStayExtension, BindCollisionStayEvent)
TANSY_CONTACT_TRIGGER(OnCollisionExitEvent, Collision3DArg, OnCollisionExit,
                      OnCollisionExitExtension, BindCollisionExitEvent)
TANSY_CONTACT_TRIGGER(OnCollisionEnter2DEvent, Collision2DArg, OnCollisionEnter2D,
                      OnCollisionEnter2DExtension, BindCollisionEnter2DEvent)
TANSY_CONTACT_TRIGGER(OnCollisionStay2DEvent, Collision2DArg, OnCollisionStay2D,
                      OnCollisionStay2DExtension, BindCollisionStay2DEvent)
TANSY_CONTACT_TRIGGER(OnCollisionExit2DEvent, Collision2DArg, OnCollisionExit2D,
                      OnCollisionExit2DExtension, BindCollisionExit2DEvent)
TANSY_CONTACT_TRIGGER(OnTriggerEnterEvent, Collider3DArg, OnTriggerEnter,
                      OnTriggerEnterEventExtension, BindTriggerEnterEvent)
TANSY_CONTACT_TRIGGER(OnTriggerStayEvent, Collider3DArg, OnTriggerStay, OnTriggerStayEventExtension,
                      BindTriggerStayEvent)
TANSY_CONTACT_TRIGGER(OnTriggerExitEvent, Collider3DArg, OnTriggerExit, OnTriggerExitEventExtension,
                      BindTriggerExitEvent)
TANSY_CONTACT_TRIGGER(OnTriggerEnter2DEvent, Collider2DArg, OnTriggerEnter2D,
                      OnTriggerEnter2DEventExtension, BindTriggerEnter2DEvent)
TANSY_CONTACT_TRIGGER(OnTriggerStay2DEvent, Collider2DArg, OnTriggerStay2D,
                      OnTriggerStay2DEventExtension, BindTriggerStay2DEvent)
TANSY_CONTACT_TRIGGER(OnTriggerExit2DEvent, Collider2DArg, OnTriggerExit2D,
                      OnTriggerExit2DEventExtension, BindTriggerExit2DEvent)
#undef TANSY_CONTACT_TRIGGER

// =================================================================== other relaying triggers
class OnAnimatorIKEvent : public MonoAPI<int32_t> {
 private:
  // Passes through one event for all animator layers; a handler that cares about one of them has
  // to compare the index it receives.
  void OnAnimatorIK(int layerIndex) override { Send(layerIndex); }
};
// The class above is written by hand, so just the binding half of the macros is used.
TANSY_TRIGGER_BINDING(OnAnimatorIKExtension, BindAnimatorIKEvent, OnAnimatorIKEvent,
                      System::Action<int32_t>)

using PointerArg = const QuarnEngine::EventSystems::PointerEventData&;
using BaseEventArg = const QuarnEngine::EventSystems::BaseEventData&;
using AxisArg = const QuarnEngine::EventSystems::AxisEventData&;

// The event system calls these through its handler interfaces.
#define TANSY_POINTER_TRIGGER(COMPONENT, ARG, DATA, INTERFACE, MESSAGE, EXTENSION, FUNCTION) \
  class COMPONENT : public MonoAPI<ARG>, public QuarnEngine::EventSystems::INTERFACE {       \
   public:                                                                                   \
    void MESSAGE(QuarnEngine::EventSystems::DATA& eventData) override { Send(eventData); }   \
  };                                                                                         \
  TANSY_TRIGGER_BINDING(EXTENSION, FUNCTION, COMPONENT, System::Action<ARG>)

// ARG and DATA are given separately because the interface method takes a mutable reference while
// handlers receive a const one; both must name the same event data type. The method is public
// here, unlike the contact messages, and implements the named interface, so INTERFACE and MESSAGE
// have to belong together. Handlers run inside the event system's call.
TANSY_POINTER_TRIGGER(BindBeginDragEventTrigger, PointerArg, PointerEventData, IBeginDragHandler,
                      OnBeginDrag, BindBeginDragEventTriggerExtension, BindBeginDragEvent)
TANSY_POINTER_TRIGGER(BindCancelEventTrigger, BaseEventArg, BaseEventData, ICancelHandler, OnCancel,
                      BindCancelEventTriggerExtension, BindCancelEvent)
TANSY_POINTER_TRIGGER(BindDeselectEventTrigger, BaseEventArg, BaseEventData, IDeselectHandler,
                      OnDeselect, BindDeselectEventTriggerExtension, BindDeselectEvent)
TANSY_POINTER_TRIGGER(BindDragEventTrigger, PointerArg, PointerEventData, IDragHandler, OnDrag,
                      BindDragEventTriggerExtension, BindDragEvent)
TANSY_POINTER_TRIGGER(BindDropEventTrigger, PointerArg, PointerEventData, IDropHandler, OnDrop,
                      BindDropEventTriggerExtension, BindDropEvent)
TANSY_POINTER_TRIGGER(BindEndDragEventTrigger, PointerArg, PointerEventData, IEndDragHandler,
                      OnEndDrag, BindEndDragEventTriggerExtension, BindEndDragEvent)
TANSY_POINTER_TRIGGER(BindInitializePotentialDragEventTrigger, PointerArg, PointerEventData,
                      IInitializePotentialDragHandler, OnInitializePotentialDrag,
                      BindInitializePotentialDragEventTriggerExtension,
                      BindInitializePotentialDragEvent)
TANSY_POINTER_TRIGGER(BindMoveEventTrigger, AxisArg, AxisEventData, IMoveHandler, OnMove,
                      BindMoveEventTriggerExtension, BindMoveEvent)
TANSY_POINTER_TRIGGER(BindPointerClickEventTrigger, PointerArg, PointerEventData,
                      IPointerClickHandler, OnPointerClick, BindPointerClickEventTriggerExtension,
                      BindPointerClickEvent)
TANSY_POINTER_TRIGGER(BindPointerDownEventTrigger, PointerArg, PointerEventData,
                      IPointerDownHandler, OnPointerDown, BindPointerDownEventTriggerExtension,
                      BindPointerDownEvent)
TANSY_POINTER_TRIGGER(BindPointerEnterEventTrigger, PointerArg, PointerEventData,
                      IPointerEnterHandler, OnPointerEnter, BindPointerEnterEventTriggerExtension,
                      BindPointerEnterEvent)
TANSY_POINTER_TRIGGER(BindPointerExitEventTrigger, PointerArg, PointerEventData,
                      IPointerExitHandler, OnPointerExit, BindPointerExitEventTriggerExtension,
                      BindPointerExitEvent)
TANSY_POINTER_TRIGGER(BindPointerUpEventTrigger, PointerArg, PointerEventData, IPointerUpHandler,
                      OnPointerUp, BindPointerUpEventTriggerExtension, BindPointerUpEvent)
TANSY_POINTER_TRIGGER(BindScrollEventTrigger, PointerArg, PointerEventData, IScrollHandler,
                      OnScroll, BindScrollEventTriggerExtension, BindScrollEvent)
TANSY_POINTER_TRIGGER(BindSelectEventTrigger, BaseEventArg, BaseEventData, ISelectHandler, OnSelect,
                      BindSelectEventTriggerTriggerExtension, BindSelectEvent)
TANSY_POINTER_TRIGGER(BindSubmitEventTrigger, BaseEventArg, BaseEventData, ISubmitHandler, OnSubmit,
                      BindSubmitEventTriggerExtension, BindSubmitEvent)
TANSY_POINTER_TRIGGER(BindUpdateSelectedEventTrigger, BaseEventArg, BaseEventData,
                      IUpdateSelectedHandler, OnUpdateSelected,
                      BindUpdateSelectedEventTriggerExtension, BindUpdateSelectedEvent)
#undef TANSY_POINTER_TRIGGER

// ============================================================================ mouse triggers
#define TANSY_MOUSE_TRIGGER(COMPONENT, MESSAGE, EXTENSION, FUNCTION) \
  class COMPONENT : public MouseAPI {                                \
   private:                                                          \
    void MESSAGE() override { onEvent->SendEvent(); }                \
  };                                                                 \
  TANSY_TRIGGER_BINDING(EXTENSION, FUNCTION, COMPONENT, System::Action<>)

TANSY_MOUSE_TRIGGER(OnMouseDownEvent, OnMouseDown, OnMouseDownEventExtension, BindMouseDownEvent)
TANSY_MOUSE_TRIGGER(OnMouseDragEvent, OnMouseDrag, OnMouseDragEventExtension, BindMouseDragEvent)
TANSY_MOUSE_TRIGGER(OnMouseEnterEvent, OnMouseEnter, OnMouseEnterEventExtension,
                    BindMouseEnterEvent)
TANSY_MOUSE_TRIGGER(OnMouseExitEvent, OnMouseExit, OnMouseExitEventExtension, BindMouseExitEvent)
TANSY_MOUSE_TRIGGER(OnMouseUpAsButtonEvent, OnMouseUpAsButton, OnMouseUpAsButtonExtension,
                    BindMouseUpAsButton)
TANSY_MOUSE_TRIGGER(OnMouseUpEvent, OnMouseUp, OnMouseUpEventExtension, BindMouseUpEvent)
TANSY_MOUSE_TRIGGER(OnValidateEvent, OnValidate, OnValidateEventExtension, BindValidateEvent)
#undef TANSY_MOUSE_TRIGGER
#undef TANSY_TRIGGER_BINDING

// =================================================================== animator event listener
using AnimatorEvent = QuarnEngine::QuarnEvent<std::string>;

// Animation clips call OnAnimatorEvent by name (through the engine's message table).
class AnimatorEventListener : public QuarnEngine::MonoBehaviour {
 public:
  // The method name is part of the contract with the clips: renaming it means changing the message
  // table and the clips as well. The string parameter tells the listeners which event was reached.
  void OnAnimatorEvent(const std::string& name) {
    // The pointer is public and may have been cleared, in which case the clip's call is ignored.
    if (onAnimatorEvent) onAnimatorEvent->Invoke(name);
  }
  void AddListener(System::Action<std::string> action) {
    // Needs the event to exist, which it does from construction on unless onAnimatorEvent is
    // replaced by null; the two removal methods rely on the same.
    onAnimatorEvent->AddListener(std::move(action));
  }
  void RemoveListener(const System::Action<std::string>& action) {
    onAnimatorEvent->RemoveListener(action);
  }
  void RemoveAllListeners() { onAnimatorEvent->RemoveAllListeners(); }

  // Created along with the listener, so other components can add their actions before any clip
  // plays.
  std::shared_ptr<AnimatorEvent> onAnimatorEvent = std::make_shared<AnimatorEvent>();
};

// ========================================================================= MonoAPIExtension
namespace MonoAPIExtension {
// The canvas's transform as a rectangle transform, or null.
inline QuarnEngine::Ref<QuarnEngine::RectTransform> GetRectTransform(
    const QuarnEngine::Ref<QuarnEngine::Canvas>& canvas) {
  // The canvas must not be null, as its transform is read before the cast; a null result therefore
  // speaks about the kind of transform, not about a missing canvas.
  return QuarnEngine::RefCast<QuarnEngine::RectTransform>(canvas->transform());
}
// Handlers on the object's OnGameObjectTrigger (added when missing); no token is returned.
inline void UpdateListener(const QuarnEngine::Component& component, System::Action<> onUpdate) {
  // Every call registers one more handler, and the token from RegisterEvent is discarded, so the
  // caller cannot use it to unregister later. Whatever the handler captures must stay valid for as
  // long as the trigger can call it.
  OnGameObjectTrigger::GetOrAdd(component)->OnUpdate().RegisterEvent(std::move(onUpdate));
}
inline void FixedUpdateListener(const QuarnEngine::Component& component,
                                System::Action<> onFixedUpdate) {
  // The component serves to locate the trigger through GetOrAdd, the same lookup the other two
  // listeners use; the handler is tied to that trigger, not to the component passed in.
  OnGameObjectTrigger::GetOrAdd(component)->OnFixedUpdate().RegisterEvent(std::move(onFixedUpdate));
}
inline void LateUpdateListener(const QuarnEngine::Component& component,
                               System::Action<> onLateUpdate) {
  // Registers on an event separate from the update and fixed-update ones, so a handler wanted in
  // several phases has to be added once for each.
  OnGameObjectTrigger::GetOrAdd(component)->OnLateUpdate().RegisterEvent(std::move(onLateUpdate));
}
}  // namespace MonoAPIExtension

}  // namespace TansyFrameWork
