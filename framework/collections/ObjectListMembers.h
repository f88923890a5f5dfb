// ObjectListMembers<List, T>: the untyped members of a list (IObjectList) written once over the
// list's typed operations, for FastList and ListSafe.
#pragma once

#include <any>
#include <cstdint>
#include <span>
#include <typeinfo>

#include "framework/collections/ElementTraits.h"
#include "framework/collections/IObjectList.h"
#include "framework/collections/ListAlgorithms.h"
#include "framework/collections/ThrowHelper.h"

namespace TansyFrameWork {

// The list derives from ObjectListMembers<itself, T> and provides operator[], Set, Add, Insert,
// Contains, IndexOf, Remove and Count. Values of another type are argument errors
// ("Arg_WrongType") for the writing members and give false, -1 or no change for the searching
// ones; an empty value stands for T() where T can be empty and is a null-argument error where
// it cannot.
template <typename List, typename T>
class ObjectListMembers : public IObjectList {
 public:
  std::any GetObject(int32_t index) const override { return std::any(Self()[index]); }

  void SetObject(int32_t index, const std::any& value) override {
    Self().Set(index, FromObject(value, ExceptionArgument::value));
  }

  int32_t AddObject(const std::any& value) override {
    Self().Add(FromObject(value, ExceptionArgument::item));
    return Self().Count() - 1;
  }

  void InsertObject(int32_t index, const std::any& value) override {
    Self().Insert(index, FromObject(value, ExceptionArgument::item));
  }

  bool ContainsObject(const std::any& value) const override {
    return Detail::IsCompatibleObject<T>(value, CanHoldEmpty<T>) &&
           Self().Contains(ObjectValue(value));
  }

  int32_t IndexOfObject(const std::any& value) const override {
    if (!Detail::IsCompatibleObject<T>(value, CanHoldEmpty<T>)) return -1;
    return Self().IndexOf(ObjectValue(value));
  }

  void RemoveObject(const std::any& value) override {
    if (Detail::IsCompatibleObject<T>(value, CanHoldEmpty<T>)) Self().Remove(ObjectValue(value));
  }

  // Copies the items as std::any values; bad positions are array-range errors. (A C++ array
  // of std::any has one dimension and takes any item type, so the runtime's rank and
  // array-type errors cannot arise.)
  void CopyToObjects(std::span<std::any> array, int32_t arrayIndex) const override {
    const List& list = Self();
    const int32_t count = list.Count();
    ListAlgorithms::CheckBlock(0, count, static_cast<int32_t>(array.size()), arrayIndex, count);
    for (int32_t i = 0; i < count; ++i)
      array[static_cast<size_t>(arrayIndex + i)] = std::any(list[i]);
  }

 protected:
  ObjectListMembers() = default;
  ObjectListMembers(const ObjectListMembers&) = default;
  ObjectListMembers& operator=(const ObjectListMembers&) = default;
  ~ObjectListMembers() override = default;

  static T ObjectValue(const std::any& value) {
    if (Detail::IsEmptyObject(value)) return T();
    return *std::any_cast<T>(&value);
  }

  static T FromObject(const std::any& value, ExceptionArgument argName) {
    ThrowHelper::IfNullAndNullsAreIllegalThenThrow<T>(
        Detail::IsEmptyObject(value) ? std::any() : value, argName);
    if (!Detail::IsCompatibleObject<T>(value, CanHoldEmpty<T>))
      ThrowHelper::ThrowWrongValueTypeArgumentException(value, typeid(T));
    return ObjectValue(value);
  }

 private:
  const List& Self() const { return static_cast<const List&>(*this); }
  List& Self() { return static_cast<List&>(*this); }
};

}  // namespace TansyFrameWork
