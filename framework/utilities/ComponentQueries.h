// GameObjectExtension, component queries and delegate adapters: components of a subtree
// gathered into fast lists of (transform, components...) tuples, list filters, and conversions
// between plain actions and the engine's serializable events.
#pragma once

#include <tuple>

#include "engine/core/QuarnEvent.h"
#include "engine/system/Delegate.h"
#include "framework/collections/FastList.h"
#include "framework/utilities/GameObjectExtension.h"

namespace TansyFrameWork::GameObjectExtension {

template <class... T>
using ComponentTuple = std::tuple<Ref<Transform>, Ref<T>...>;

// One tuple (component's transform, component) per T1 on core and its descendants, depth first,
// core first; inactive objects only with includeInactive. Each call builds a new list.
template <ComponentType T1>
FastList<ComponentTuple<T1>> QueryComponentsInChildren(const Ref<GameObject>& core,
                                                       bool includeInactive = false) {
  FastList<ComponentTuple<T1>> result;
  for (const Ref<T1>& component : core->GetComponentsInChildren<T1>(includeInactive)) {
    result.Add(ComponentTuple<T1>(component->transform(), component));
  }
  return result;
}

namespace Detail {
// The tuples of `narrower` whose object also has a TNext, extended by it, in order.
template <ComponentType TNext, class... T>
FastList<ComponentTuple<T..., TNext>> Widen(const FastList<ComponentTuple<T...>>& narrower) {
  FastList<ComponentTuple<T..., TNext>> result;
  for (int32_t i = 0; i < narrower.Count(); ++i) {
    const auto& tuple = narrower[i];
    Ref<TNext> next = std::get<0>(tuple)->template GetComponent<TNext>();
    if (!next) continue;
    result.Add(std::tuple_cat(tuple, std::make_tuple(next)));
  }
  return result;
}
}  // namespace Detail

template <ComponentType T1, ComponentType T2>
FastList<ComponentTuple<T1, T2>> QueryComponentsInChildren(const Ref<GameObject>& core,
                                                           bool includeInactive = false) {
  return Detail::Widen<T2>(QueryComponentsInChildren<T1>(core, includeInactive));
}
template <ComponentType T1, ComponentType T2, ComponentType T3>
FastList<ComponentTuple<T1, T2, T3>> QueryComponentsInChildren(const Ref<GameObject>& core,
                                                               bool includeInactive = false) {
  return Detail::Widen<T3>(QueryComponentsInChildren<T1, T2>(core, includeInactive));
}
template <ComponentType T1, ComponentType T2, ComponentType T3, ComponentType T4>
FastList<ComponentTuple<T1, T2, T3, T4>> QueryComponentsInChildren(const Ref<GameObject>& core,
                                                                   bool includeInactive = false) {
  return Detail::Widen<T4>(QueryComponentsInChildren<T1, T2, T3>(core, includeInactive));
}
// The component forms act on the component's scene object.
template <ComponentType... T>
requires(sizeof...(T) >= 1 && sizeof...(T) <= 4)
    FastList<ComponentTuple<T...>> QueryComponentsInChildren(const Ref<Component>& core,
                                                             bool includeInactive = false) {
  return QueryComponentsInChildren<T...>(core->gameObject(), includeInactive);
}

// A new list of the elements for which condition is true, in order.
template <class T, class L>
FastList<T> Condition(const L& list, const System::Func<bool, T>& condition) {
  FastList<T> result;
  for (const auto& item : list) {
    if (condition(item)) result.Add(item);
  }
  return result;
}
// A new list holding the elements of any sequence, in order.
template <class T, class E>
FastList<T> ToFastList(const E& list) {
  FastList<T> result;
  for (const auto& item : list) result.Add(item);
  return result;
}

// ---- delegate adapters (the argument types are kept)
// An action that invokes *uEvent with its arguments when uEvent is set (the event must outlive
// the action), and otherwise does nothing.
template <class... Args>
System::Action<Args...> ToSystemAction(const QuarnEngine::QuarnEvent<Args...>* uEvent) {
  return System::Action<Args...>([uEvent](Args... args) {
    if (uEvent != nullptr) uEvent->Invoke(args...);
  });
}
// An engine callback that invokes the action when it is set.
template <class... Args>
System::Action<Args...> ToQuarnAction(System::Action<Args...> uEvent) {
  return System::Action<Args...>([uEvent](Args... args) {
    if (uEvent) uEvent(args...);
  });
}
// A new serializable event holding one run-time listener that invokes the action when set.
template <class... Args>
QuarnEngine::QuarnEvent<Args...> ToQuarnEvent(System::Action<Args...> uEvent) {
  QuarnEngine::QuarnEvent<Args...> event;
  event.AddListener(ToQuarnAction(std::move(uEvent)));
  return event;
}

}  // namespace TansyFrameWork::GameObjectExtension
