// ArrayExtend: growth, loops and searches over arrays, lists and sets; bulk switches and
// destruction of scene objects and components held in a collection; member access by name on
// every element. TypeExtend: generic arguments and interfaces of a registered type. Three empty
// script components.
#pragma once

#include <algorithm>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Sprite.h"
#include "engine/system/Exceptions.h"
#include "engine/system/Type.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace TansyFrameWork {

// Arrays are std::vector; the by-reference forms take a pointer to the caller's variable.
// Nothing checks its arguments beyond what the element access does. Main thread.
namespace ArrayExtend {

// ------------------------------------------------------------------------------ growth
template <class T>
std::vector<T> Add(const std::vector<T>& array, T item) {
  std::vector<T> grown(array);
  grown.push_back(std::move(item));
  return grown;
}
template <class T>
void Add(std::vector<T>* array, T item) {
  *array = Add(*array, std::move(item));
}
// A new array without the element at index; the source array is left as it was.
// System::IndexOutOfRangeException for an index outside [0, length).
template <class T>
std::vector<T> RemoveAt(const std::vector<T>& array, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= array.size())
    throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
  std::vector<T> shrunk;
  shrunk.reserve(array.size() - 1);
  shrunk.insert(shrunk.end(), array.begin(), array.begin() + index);
  shrunk.insert(shrunk.end(), array.begin() + index + 1, array.end());
  return shrunk;
}
template <class T>
void RemoveAt(std::vector<T>* array, int32_t index) {
  *array = RemoveAt(*array, index);
}
// Without the first element equal to item; an unchanged copy when there is none.
template <class T>
std::vector<T> Remove(const std::vector<T>& array, const T& item) {
  auto found = std::find(array.begin(), array.end(), item);
  if (found == array.end()) return array;
  return RemoveAt(array, static_cast<int32_t>(found - array.begin()));
}
// Leaves the variable alone when nothing equals item.
template <class T>
void Remove(std::vector<T>* array, const T& item) {
  auto found = std::find(array->begin(), array->end(), item);
  if (found != array->end())
    *array = RemoveAt(*array, static_cast<int32_t>(found - array->begin()));
}

// --------------------------------------------------------------------- loops and searches
template <class T, class F>
requires std::is_invocable_v<F, const T&>
void For(const std::vector<T>& array, F&& action) {
  for (const T& item : array) action(item);
}
template <class T, class C, class A, class F>
void For(const std::set<T, C, A>& set, F&& action) {
  for (const T& item : set) action(item);
}
template <class T, class F>
requires(std::is_invocable_v<F, int32_t> &&
         !std::is_invocable_v<F, const T&>) void ForIndex(const std::vector<T>& array, F&& action) {
  for (int32_t i = 0; i < static_cast<int32_t>(array.size()); ++i) action(i);
}
template <class T, class F>
requires std::is_invocable_v<F, int32_t, const T&>
void For(const std::vector<T>& array, F&& action) {
  for (int32_t i = 0; i < static_cast<int32_t>(array.size()); ++i) action(i, array[i]);
}
// Elements from index to the last.
template <class T, class F>
void For(const std::vector<T>& array, int32_t index, F&& action) {
  for (int32_t i = index; i < static_cast<int32_t>(array.size()); ++i) action(array.at(i));
}
// Elements at index .. count-1: `count` is an exclusive end position.
template <class T, class F>
void For(const std::vector<T>& array, int32_t index, int32_t count, F&& action) {
  for (int32_t i = index; i < count; ++i) action(array.at(static_cast<size_t>(i)));
}
template <class T, class P>
T Find(const std::vector<T>& list, P&& predicate) {
  for (const T& item : list)
    if (predicate(item)) return item;
  return T{};
}
template <class T, class P>
bool Find(const std::vector<T>& list, P&& predicate, T& item) {
  for (const T& candidate : list)
    if (predicate(candidate)) {
      item = candidate;
      return true;
    }
  item = T{};
  return false;
}
template <class T, class C, class A>
std::vector<T> ToArray(const std::set<T, C, A>& set) {
  return std::vector<T>(set.begin(), set.end());
}

// -------------------------------------------------------------------------- bulk switches
namespace Detail {
// A scene object is switched directly; a script component through its object (active) or its
// own enabled flag; anything else (null, a transform, other built-in components) is skipped.
template <class E>
void SwitchActive(const E& element, bool active) {
  if constexpr (std::is_same_v<E, QuarnEngine::Ref<QuarnEngine::GameObject>>) {
    if (element) element->SetActive(active);
  } else {
    using Pointee = typename E::element_type;
    if constexpr (std::is_base_of_v<QuarnEngine::Component, Pointee>) {
      auto script = QuarnEngine::RefCast<QuarnEngine::MonoBehaviour>(element);
      if (script) script->gameObject()->SetActive(active);
    }
  }
}
template <class E>
void SwitchEnabled(const E& element, bool active) {
  if constexpr (!std::is_same_v<E, QuarnEngine::Ref<QuarnEngine::GameObject>>) {
    using Pointee = typename E::element_type;
    if constexpr (std::is_base_of_v<QuarnEngine::Component, Pointee>) {
      auto script = QuarnEngine::RefCast<QuarnEngine::MonoBehaviour>(element);
      if (script) script->SetEnabled(active);
    }
  }
}
}  // namespace Detail

template <class E>
void SetActives(const std::vector<E>& list, bool active) {
  for (const E& e : list) Detail::SwitchActive(e, active);
}
template <class E>
void SetEnableds(const std::vector<E>& list, bool active) {
  for (const E& e : list) Detail::SwitchEnabled(e, active);
}
// Only positions start .. end-1.
template <class E>
void SetActives(const std::vector<E>& list, bool active, int32_t start, int32_t end) {
  for (int32_t i = start; i < end; ++i)
    Detail::SwitchActive(list.at(static_cast<size_t>(i)), active);
}
// Position index gets `active`, every other position the opposite.
template <class E>
void SetActiveAll(const std::vector<E>& list, bool active, int32_t index) {
  for (int32_t i = 0; i < static_cast<int32_t>(list.size()); ++i)
    Detail::SwitchActive(list[i], i == index ? active : !active);
}
template <class E>
void SetEnabledsAll(const std::vector<E>& list, bool active, int32_t index) {
  for (int32_t i = 0; i < static_cast<int32_t>(list.size()); ++i)
    Detail::SwitchEnabled(list[i], i == index ? active : !active);
}
// Positions in [start, end) get `active`, all others the opposite.
template <class E>
void SetActiveAll(const std::vector<E>& list, bool active, int32_t start, int32_t end) {
  for (int32_t i = 0; i < static_cast<int32_t>(list.size()); ++i)
    Detail::SwitchActive(list[i], i >= start && i < end ? active : !active);
}
template <class E>
void SetEnabledsAll(const std::vector<E>& list, bool active, int32_t start, int32_t end) {
  for (int32_t i = 0; i < static_cast<int32_t>(list.size()); ++i)
    Detail::SwitchEnabled(list[i], i >= start && i < end ? active : !active);
}

// ----------------------------------------------------------------------------- destruction
// Destroys every scene object (or the object of every component), then empties the list.
template <class E>
void ClearObjects(std::vector<E>& list) {
  for (const E& e : list) {
    if (!e) continue;
    if constexpr (std::is_same_v<E, QuarnEngine::Ref<QuarnEngine::GameObject>>)
      QuarnEngine::Object::Destroy(e);
    else
      QuarnEngine::Object::Destroy(e->gameObject());
  }
  list.clear();
}
// Destroys every element itself (a component element: only that component); the array stays.
template <class E>
void ClearArrayObjects(const std::vector<E>& array) {
  for (const E& e : array)
    if (e) QuarnEngine::Object::Destroy(e);
}
template <class K, class V, class C, class A>
void ClearObjects(std::map<K, V, C, A>& dictionary) {
  for (const auto& [key, value] : dictionary)
    if (value) QuarnEngine::Object::Destroy(value);
  dictionary.clear();
}
void ClearChildObjects(const QuarnEngine::Ref<QuarnEngine::GameObject>& core);
void ClearChildObjects(const QuarnEngine::Ref<QuarnEngine::Transform>& core);

// ------------------------------------------------------------------ single-object helpers
// Sets the layer of the object's direct children only.
void SetLayer(const QuarnEngine::Ref<QuarnEngine::GameObject>& core, int32_t layer);
void SetSprites(const std::vector<QuarnEngine::Ref<QuarnEngine::UI::Image>>& images,
                const QuarnEngine::Ref<QuarnEngine::Sprite>& sprite);
// Each toggle on exactly at isOnIndex, then its value-changed event raised with that value.
void SetIsOn(const std::vector<QuarnEngine::Ref<QuarnEngine::UI::Toggle>>& toggles,
             int32_t isOnIndex);
template <class E>
void SortTransforms(const std::vector<E>& list, int32_t offset) {
  for (int32_t i = 0; i < static_cast<int32_t>(list.size()); ++i)
    list[i]->transform()->SetSiblingIndex(offset + i);
}

// ------------------------------------------------------------------ member access by name
// The member is looked up once among the registered public members of the declared element
// type T; only registered members are ever called or set. A name that matches nothing fails at
// the first element with System::NullReferenceException (an empty collection fails nothing).
namespace Detail {
const System::MethodInfo* PublicMethod(const System::Type& type, const std::string& name);
const System::FieldInfo* PublicField(const System::Type& type, const std::string& name);
}  // namespace Detail

template <class T>
void InvokeMethod(const std::vector<std::shared_ptr<T>>& list, const std::string& name,
                  const std::vector<std::any>& pars) {
  const System::MethodInfo* method = Detail::PublicMethod(System::TypeOf<T>(), name);
  for (const auto& element : list) {
    if (method == nullptr || !element) throw System::NullReferenceException();
    method->Invoke(element.get(), pars);
  }
}
template <class T>
void SetField(const std::vector<std::shared_ptr<T>>& list, const std::string& name,
              const std::any& value) {
  const System::FieldInfo* field = Detail::PublicField(System::TypeOf<T>(), name);
  for (const auto& element : list) {
    if (field == nullptr || !element) throw System::NullReferenceException();
    field->SetValue(element.get(), value);
  }
}
// A property is its registered setter method "Set" + name taking one value.
template <class T>
void SetProperty(const std::vector<std::shared_ptr<T>>& list, const std::string& name,
                 const std::any& value) {
  const System::MethodInfo* setter = Detail::PublicMethod(System::TypeOf<T>(), "Set" + name);
  if (setter != nullptr && setter->GetParameters().size() != 1) setter = nullptr;
  for (const auto& element : list) {
    if (setter == nullptr || !element) throw System::NullReferenceException();
    setter->Invoke(element.get(), {value});
  }
}

}  // namespace ArrayExtend

namespace TypeExtend {
// The generic arguments of the first interface that has some (for an array, its element type;
// for a generic collection, its own arguments: the registry lists no interfaces for those);
// System::Exception "获取接口失败!" when there is none.
std::vector<const System::Type*> GetInterfaceGenericTypeArguments(const System::Type& type);
// The first of those arguments, or null.
const System::Type* GetArrayItemType(const System::Type& type);
bool IsInterfaceType(const System::Type& type,
                     const std::vector<const System::Type*>& interfaceTypes);
}  // namespace TypeExtend

class NewBehaviourScript : public QuarnEngine::MonoBehaviour {};
class NewBehaviourScript1 : public QuarnEngine::MonoBehaviour {};
class NewBehaviourScript2 : public QuarnEngine::MonoBehaviour {};

}  // namespace TansyFrameWork
