// CloneHelper: copies of registered plain data objects through the type registry: a shallow
// copy of every field, and a deep copy that recreates nested objects, arrays and lists while
// sharing values of chosen types.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/system/Attribute.h"
#include "engine/system/MemberInfo.h"
#include "engine/system/Type.h"

namespace TansyFrameWork {

// On a registered field holding a nested object: the deep copy leaves it at the copy's
// constructor value (scalars and lists so marked are copied all the same).
class NonSerializedAttribute : public System::Attribute {};

// Fields are the registered ones (GlobalReflectionSystem's order). A field is copied as it is
// (shared) when its value is a scalar, text, an engine handle or of a type the copy cannot walk;
// fields holding a dictionary (a generic type of two or more arguments) keep the copy's own.
// The copy walks into fields of the nested types announced with Register<U>() (held as
// std::shared_ptr<U>, as U by value, or in a std::vector of either): the registry hands out
// field values type-erased, so each walkable type is announced once. A reference met again is
// copied again (each list slot gets its own copy), except one that is an ancestor of the object
// being copied: that is a cycle, and it ends there (a field keeps its constructor value, an
// element slot stays empty). Any thread; a copy uses no shared state beyond the announced types.
class CloneHelper {
 public:
  CloneHelper() = default;

  template <class U>
  static void Register();

  // A new T (parameterless constructor) with every registered field set to target's value.
  template <class T>
  static std::shared_ptr<T> Copy(const T& target);

  // Engine objects are shared by default (they are never walked).
  template <class T>
  static std::shared_ptr<T> DeepCopy(const std::shared_ptr<T>& target) {
    return DeepCopy<T>(target, {});
  }
  // copyTypes: types whose values (and subtypes') are taken over by reference.
  template <class T>
  static std::shared_ptr<T> DeepCopy(const std::shared_ptr<T>& target,
                                     const std::vector<const System::Type*>& copyTypes);
  // The untyped core: a new object of `type` filled from target. System::NullReferenceException
  // for a missing target; System::MissingMethodException when `type` cannot be constructed.
  static System::ObjectHandle DeepCopy(const System::Type& type, const System::ObjectHandle& target,
                                       const std::vector<const System::Type*>& copyTypes);

  // How the copy reads and rebuilds values of one announced shape (framework use).
  struct Adapter {
    enum class Kind { Handle, HandleList, Value, ValueList };
    Kind kind = Kind::Handle;
    const System::Type* type = nullptr;  // the element / pointee type
    std::function<System::ObjectHandle(const std::any&)> handle;
    std::function<std::any(const System::ObjectHandle&)> fromHandle;
    std::function<std::vector<System::ObjectHandle>(const std::any&)> handles;
    std::function<std::any(const std::vector<System::ObjectHandle>&)> fromHandles;
    std::function<System::ObjectHandle(const std::any&)> valueCopy;  // a boxed copy of a U
    std::function<std::any(const System::ObjectHandle&)> unbox;
    std::function<std::vector<System::ObjectHandle>(const std::any&)> valueCopies;
    std::function<std::any(const std::vector<System::ObjectHandle>&)> fromValueCopies;
  };
  static const Adapter* FindAdapter(std::type_index type);

 private:
  static void AddAdapter(std::type_index type, Adapter adapter);
  static System::ObjectHandle HandleOf(const std::shared_ptr<void>& object,
                                       const std::type_info& runtime, const System::Type& declared);
};

template <class U>
void CloneHelper::Register() {
  const System::Type* type = &System::TypeOf<U>();
  auto toHandle = [type](const std::shared_ptr<U>& p) -> System::ObjectHandle {
    if (!p) return {};
    if constexpr (std::is_polymorphic_v<U>)
      return HandleOf(std::shared_ptr<void>(p, dynamic_cast<void*>(p.get())), typeid(*p), *type);
    else
      return {std::shared_ptr<void>(p, p.get()), type};
  };
  auto fromHandle = [type](const System::ObjectHandle& h) -> std::shared_ptr<U> {
    if (!h.object) return nullptr;
    void* asU = h.type->CastTo(h.object.get(), *type);
    return asU == nullptr ? nullptr : std::shared_ptr<U>(h.object, static_cast<U*>(asU));
  };
  Adapter single;
  single.kind = Adapter::Kind::Handle;
  single.type = type;
  single.handle = [toHandle](const std::any& v) {
    return toHandle(std::any_cast<const std::shared_ptr<U>&>(v));
  };
  single.fromHandle = [fromHandle](const System::ObjectHandle& h) {
    return std::any(fromHandle(h));
  };
  AddAdapter(typeid(std::shared_ptr<U>), std::move(single));

  Adapter list;
  list.kind = Adapter::Kind::HandleList;
  list.type = type;
  list.handles = [toHandle](const std::any& v) {
    std::vector<System::ObjectHandle> out;
    for (const auto& p : std::any_cast<const std::vector<std::shared_ptr<U>>&>(v))
      out.push_back(toHandle(p));
    return out;
  };
  list.fromHandles = [fromHandle](const std::vector<System::ObjectHandle>& hs) {
    std::vector<std::shared_ptr<U>> out;
    for (const auto& h : hs) out.push_back(fromHandle(h));
    return std::any(std::move(out));
  };
  AddAdapter(typeid(std::vector<std::shared_ptr<U>>), std::move(list));

  if constexpr (std::is_copy_constructible_v<U> && !std::is_abstract_v<U>) {
    Adapter value;
    value.kind = Adapter::Kind::Value;
    value.type = type;
    value.valueCopy = [type](const std::any& v) {
      return System::ObjectHandle{std::make_shared<U>(std::any_cast<const U&>(v)), type};
    };
    value.unbox = [](const System::ObjectHandle& h) {
      return std::any(*static_cast<U*>(h.object.get()));
    };
    AddAdapter(typeid(U), std::move(value));

    Adapter values;
    values.kind = Adapter::Kind::ValueList;
    values.type = type;
    values.valueCopies = [type](const std::any& v) {
      std::vector<System::ObjectHandle> out;
      for (const U& u : std::any_cast<const std::vector<U>&>(v))
        out.push_back({std::make_shared<U>(u), type});
      return out;
    };
    values.fromValueCopies = [](const std::vector<System::ObjectHandle>& hs) {
      std::vector<U> out;
      for (const auto& h : hs) out.push_back(*static_cast<U*>(h.object.get()));
      return std::any(std::move(out));
    };
    AddAdapter(typeid(std::vector<U>), std::move(values));
  }
}

template <class T>
std::shared_ptr<T> CloneHelper::Copy(const T& target) {
  auto copy = std::make_shared<T>();
  for (const System::FieldInfo& field : System::TypeOf<T>().GetFields())
    if (field.CanGet() && field.CanSet()) field.SetValue(copy.get(), field.GetValue(&target));
  return copy;
}

template <class T>
std::shared_ptr<T> CloneHelper::DeepCopy(const std::shared_ptr<T>& target,
                                         const std::vector<const System::Type*>& copyTypes) {
  if (!target) throw System::NullReferenceException();
  System::ObjectHandle source{std::shared_ptr<void>(target, target.get()), &System::TypeOf<T>()};
  System::ObjectHandle made = DeepCopy(System::TypeOf<T>(), source, copyTypes);
  if (!made.object) return nullptr;
  return std::shared_ptr<T>(made.object, static_cast<T*>(made.object.get()));
}

}  // namespace TansyFrameWork
